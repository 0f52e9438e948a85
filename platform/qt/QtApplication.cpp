#include "platform/qt/QtApplication.h"

#include "platform/CodePage.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QTimer>

namespace pcb {

namespace {

class TQtTimer : public TTimer {
public:
    TQtTimer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

QString ToQt(const std::string& text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

} // namespace

TQtApplication::TQtApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)) {
    clock_.start();
}

TQtApplication::~TQtApplication() = default;

void TQtApplication::SetTitle(const std::string& title) {
    QGuiApplication::setApplicationDisplayName(ToQt(title));
}

void TQtApplication::Pump(bool wait) {
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

std::unique_ptr<TTimer> TQtApplication::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

std::unique_ptr<TWindow> TQtApplication::CreateWindow() {
    return std::make_unique<TQtWindow>();
}

TScreenPoint TQtApplication::PointerPos() const {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void TQtApplication::SetPointerPos(const TScreenPoint& p) {
    QCursor::setPos(p.x, p.y);
}

void TQtApplication::Beep(TBeepKind) {
    // The desktop has one alert sound for all three kinds.
    QApplication::beep();
}

bool TQtApplication::ClipboardText(std::string& text) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QString t = clipboard->text();
    if (t.isEmpty()) return false;
    text = Utf8ToCp1250(t.toStdString());
    return true;
}

bool TQtApplication::SetClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(ToQt(text));
    return true;
}

TTextSize TQtApplication::TextExtent(const TFont& font, const std::string& text) const {
    const QFontMetrics metrics(ToQFont(font));
    return {metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}

} // namespace pcb
