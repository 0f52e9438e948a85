#include "platform/qt/QtApplication.h"

#include "board/base/CodePage.h"
#include "platform/qt/QtControlOf.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/QtHints.h"
#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

// A signal handler may only write to a pipe; the event loop reads the other end.
int TerminatePipe[2] = {-1, -1};

void OnTerminateSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(TerminatePipe[1], &byte, 1);
}

} // namespace

namespace {

// Everything is painted into images by the raster engine: without this, the X platform
// sets up OpenGL for the first window, which a start-up would wait for.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

TQtApplication::TQtApplication(int& argc, char** argv) : app_(MakeApplication(argc, argv)) {
    clock_.start();
    if (TerminatePipe[0] < 0 && pipe2(TerminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    terminate_ = std::make_unique<QSocketNotifier>(TerminatePipe[0], QSocketNotifier::Read);
    // One byte a signal, one request a byte: two signals that came before the loop looked
    // are two requests. The next byte waits for the next activation, which comes also while
    // this request runs a loop of its own (Quit's questions).
    QObject::connect(terminate_.get(), &QSocketNotifier::activated, [this] {
        char byte;
        if (read(TerminatePipe[0], &byte, 1) == 1 && OnTerminate) OnTerminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

TQtApplication::~TQtApplication() {
    if (!terminate_) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

// The desktop shows the title for the program as the icon name of its windows and forms.
// Qt would append an application display name to every caption, so none is set.
void TQtApplication::SetTitle(const std::string& title) {
    title_ = ToQt(title);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
            w->setWindowIconText(title_);
}

void TQtApplication::SetHintStyle(TColor color, int hidePauseMs) {
    SetQtHintStyle(color, hidePauseMs);
}

void TQtApplication::Pump(bool wait) {
    TSurfaceWidget::RequestAllPaints();
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

void TQtApplication::EndModalLoops() {
    EndQtModalLoops();
}

std::unique_ptr<TTimer> TQtApplication::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

std::unique_ptr<TWindow> TQtApplication::CreateWindow() {
    auto window = std::make_unique<TQtWindow>();
    window->Widget()->setWindowIconText(title_);
    return window;
}

std::unique_ptr<TDialogForm> TQtApplication::CreateDialogForm() {
    auto form = std::make_unique<TQtDialogForm>();
    form->Dialog()->setWindowIconText(title_);
    return form;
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

bool TQtApplication::OnAScreen(const TScreenRect& rect) const {
    constexpr int MinShownWidth = 64, MinShownHeight = 32;
    const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->geometry().intersected(r);
        if (shown.width() >= MinShownWidth && shown.height() >= MinShownHeight) return true;
    }
    return false;
}

} // namespace pcb
