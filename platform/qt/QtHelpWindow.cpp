#include "platform/qt/QtHelpWindow.h"

#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace pcb {

namespace {

constexpr int HelpWidth = 640, HelpHeight = 560, MinHelpWidth = 320, MinHelpHeight = 200;

// Esc closes the window; the window that asked for help gets the focus back, which
// without a window manager would go nowhere.
class THelpFrame : public QWidget {
public:
    explicit THelpFrame(QPointer<QWidget>& owner) : owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        close();
        if (owner_ && owner_->isVisible()) {
            owner_->raise();
            owner_->activateWindow();
        }
    }

private:
    QPointer<QWidget>& owner_;
};

// The pages are those of both programs: where they name the program, in
// <span class="program">...</span>, the browser shows the name of the one that runs.
class THelpBrowser : public QTextBrowser {
public:
    THelpBrowser(QString program, QWidget* parent)
        : QTextBrowser(parent), program_(std::move(program)) {}

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant page = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !page.isValid()) return page;
        static const QRegularExpression named(R"(<span class="program">[^<]*</span>)");
        QString text = page.userType() == QMetaType::QByteArray
                           ? QString::fromUtf8(page.toByteArray())
                           : page.toString();
        return text.replace(named, program_.toHtmlEscaped());
    }

private:
    QString program_;
};

// The frames of the other shown windows of the program (the package preview, say), which
// may stay on top of the help window.
std::vector<QRect> OtherWindows(const QWidget& help, const QWidget& owner) {
    std::vector<QRect> windows;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != &help && top != &owner && top->isVisible())
            windows.push_back(top->frameGeometry());
    return windows;
}

// The frames of the window's shown panels and menus (its child surfaces) on the screen.
std::vector<QRect> OpenPanels(const QWidget& owner) {
    std::vector<QRect> panels;
    const QRect inside(QPoint(0, 0), owner.size());
    for (const auto* panel : owner.findChildren<TSurfaceWidget*>()) {
        if (!panel->isVisible()) continue;
        const QRect shown(panel->mapTo(&owner, QPoint(0, 0)), panel->size());
        if (shown.intersects(inside))
            panels.push_back(shown.translated(owner.mapToGlobal(QPoint(0, 0))));
    }
    return panels;
}

} // namespace

// 1. Clear of the owner's frame: on its side with more room when that room is wide
//    enough, else above or below it when that room is high enough.
// 2. Else clear of the bounds of its open panels, likewise.
// 3. Else at the screen's right edge.
QRect HelpWindowPlace(const QRect& screen, const QRect& owner, const std::vector<QRect>& panels,
                      QSize size) {
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    const int x = std::clamp(owner.left(), screen.left(), screen.right() + 1 - width);
    const int y = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - height);
    QRect panelBounds;
    for (const QRect& panel : panels)
        panelBounds |= panel;
    std::vector<QRect> keepClear{owner};
    if (!panelBounds.isNull()) keepClear.push_back(panelBounds);
    for (const QRect& clear : keepClear) {
        const int left = clear.left() - screen.left(), right = screen.right() - clear.right();
        if (const int room = std::max(left, right); room >= MinHelpWidth) {
            const int w = std::min(width, room);
            return {right >= left ? clear.right() + 1 : clear.left() - w, y, w, height};
        }
        const int above = clear.top() - screen.top(), below = screen.bottom() - clear.bottom();
        if (const int room = std::max(above, below); room >= MinHelpHeight) {
            const int h = std::min(height, room);
            return {x, below >= above ? clear.bottom() + 1 : clear.top() - h, width, h};
        }
    }
    return {screen.right() + 1 - width, y, width, height};
}

TQtHelpWindow::TQtHelpWindow(std::string program) : program_(std::move(program)) {}

void TQtHelpWindow::Make() {
    window_ = new THelpFrame(owner_);
    window_->setWindowTitle(QString::fromStdString(program_ + " Help"));
    window_->resize(HelpWidth, HelpHeight);
    auto* layout = new QVBoxLayout(window_);
    notice_ = new QLabel(window_);
    notice_->setWordWrap(true);
    notice_->hide();
    browser_ = new THelpBrowser(QString::fromStdString(program_), window_);
    // Pages link only to each other; nothing leaves the help folder.
    browser_->setOpenExternalLinks(false);
    layout->addWidget(notice_);
    layout->addWidget(browser_);
}

TQtHelpWindow::~TQtHelpWindow() {
    delete window_;
}

// The first time beside the owner; later where it was last, unless that covers one of the
// owner's open panels. The program's other windows count as part of the owner and as open
// panels: the help window stands clear of them too, or else above them.
void TQtHelpWindow::Place() {
    if (!owner_) return;
    std::vector<QRect> panels = OpenPanels(*owner_);
    QRect owner = owner_->frameGeometry();
    const std::vector<QRect> others = OtherWindows(*window_, *owner_);
    for (const QRect& other : others) {
        panels.push_back(other);
        owner |= other;
    }
    const QRect frame = window_->frameGeometry();
    const bool overPanel = std::any_of(panels.begin(), panels.end(),
                                       [&frame](const QRect& p) { return p.intersects(frame); });
    if (placed_ && !overPanel) return;
    const QScreen* screen = owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame's margins as the desktop gives them; until it has framed the window, those
    // of the owner.
    const QWidget& framed = placed_ ? *window_ : *owner_;
    const QSize margins = framed.frameGeometry().size() - framed.size();
    const QRect place = HelpWindowPlace(screen->availableGeometry(), owner, panels,
                                        QSize(HelpWidth, HelpHeight) + margins);
    window_->move(place.topLeft());
    window_->resize(place.size() - margins);
    // Where the screen has no place clear of them, it stays on top of them instead: they
    // may stay on top themselves.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint,
                           std::any_of(others.begin(), others.end(),
                                       [&place](const QRect& o) { return o.intersects(place); }));
    placed_ = true;
}

void TQtHelpWindow::ShowPage(const std::string& page, const std::string& notice) {
    if (!window_) Make();
    if (QWidget* active = QApplication::activeWindow(); active && active != window_)
        owner_ = active;
    // Asked before any window of the program was activated: its first shown window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!owner_ && top != window_ && top->isVisible() && dynamic_cast<TSurfaceWidget*>(top))
            owner_ = top;
    notice_->setText(QString::fromStdString(notice));
    notice_->setVisible(!notice.empty());
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
    Place();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TQtHelpWindow::IsVisible() const {
    return window_ && window_->isVisible();
}

void TQtHelpWindow::Close() {
    if (window_) window_->close();
}

std::string TQtHelpWindow::CurrentPage() const {
    return window_ ? browser_->source().toLocalFile().toStdString() : std::string();
}

std::string TQtHelpWindow::Notice() const {
    return window_ ? notice_->text().toStdString() : std::string();
}

} // namespace pcb
