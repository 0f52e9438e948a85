/*
 * Connects the program's surfaces and windows to Qt widgets: Qt events are translated and passed
 * to the surface's handlers, and drawing goes to an image that paint events copy to the screen.
 * Drawing may happen at any time; the canvas records the touched parts, and RequestAllPaints turns
 * them into update requests for the live widgets. The surface classes hold the widget and forward
 * geometry, cursor, hint and state calls to it. Key, wheel and mouse events without a handler are
 * ignored, so Qt offers them to the parent widget.
 */
#include "platform/qt/QtWindow.h"

#include "board/base/CodePage.h"
#include "platform/ScrollBar.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtHints.h"
#include "platform/qt/QtKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace pcb {

namespace {

// Qt counts wheel turns in eighths of a degree; a usual notch is 15 degrees, thus 120.
constexpr int WheelNotch = 120;

// Only on these platforms is the native scan code an xkb key code; elsewhere the key handlers pass
// 0 and the digit row is found by its Qt key.
bool IsXkbPlatform() {
    const QString name = QGuiApplication::platformName();
    return name == "xcb" || name.startsWith("wayland");
}

// QScrollBar under the plain bar's numbers; a move by the user reaches OnScroll. Qt's page
// step is also the thumb's size, so it follows the page size, not the large change.
class TQtScrollBar : public TScrollBar {
public:
    explicit TQtScrollBar(QWidget* parent) : bar_(new QScrollBar(Qt::Vertical, parent)) {
        bar_->setFocusPolicy(Qt::NoFocus);
        bar_->hide();
        QObject::connect(bar_, &QScrollBar::valueChanged, [this](int value) {
            // Changes made by SetParams are not the user's and must not come back as scrolling; a
            // value equal to the known position is no move either.
            if (updating_ || value == position_) return;
            position_ = value;
            if (OnScroll) OnScroll(value);
        });
    }
    // The parent widget may have deleted the bar already; the QPointer is then null and the delete
    // does nothing.
    ~TQtScrollBar() override { delete bar_.data(); }

    int BarWidth() const override { return bar_->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    void SetBounds(const TScreenRect& bounds) override {
        TScrollBar::SetBounds(bounds);
        bar_->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    }
    void SetParams(int max, int pageSize, int position) override {
        TScrollBar::SetParams(max, pageSize, position);
        // Setting the range can clamp the old value and so emit valueChanged before the new
        // position is in place; the flag keeps that from overwriting position_ and calling
        // OnScroll.
        updating_ = true;
        // With max 99 and a page of 10 the bar runs from 0 to 90, where the last page shows 90 to
        // 99. A page larger than the content leaves the range 0 to 0.
        bar_->setRange(0, std::max(max_ - pageSize_ + 1, 0));
        bar_->setPageStep(pageSize_);
        bar_->setValue(position_);
        updating_ = false;
    }
    void Show() override {
        TScrollBar::Show();
        bar_->show();
    }
    void Hide() override {
        TScrollBar::Hide();
        bar_->hide();
    }

private:
    QPointer<QScrollBar> bar_;
    bool updating_ = false;
};

} // namespace

namespace {

// The live surface widgets, whose drawn parts each pump turns into paint requests.
std::vector<TSurfaceWidget*> SurfaceWidgets;

} // namespace

// The surface must outlive the widget, which keeps a reference to it. A widget without a parent is
// a window and takes the keyboard; child surfaces leave the focus where it is.
TSurfaceWidget::TSurfaceWidget(TSurface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    // Moves are reported also while no button is down.
    setMouseTracking(true);
    setFocusPolicy(parent ? Qt::NoFocus : Qt::StrongFocus);
    // Closing only hides the window; its surface object deletes the widget.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SurfaceWidgets.push_back(this);
}

TSurfaceWidget::~TSurfaceWidget() {
    // RequestAllPaints would otherwise call a deleted widget.
    std::erase(SurfaceWidgets, this);
}

// Makes the image on first use and again when the widget's size has changed. The new image does
// not take over the old drawing, and references to the old canvas end there, so callers should ask
// again after a resize. The size is at least 1 by 1, also for an empty widget.
TTrackedCanvas& TSurfaceWidget::Canvas() {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (!image_ || image_->Width() != w || image_->Height() != h) {
        // The tracked canvas draws on the image, so it goes first.
        canvas_.reset();
        image_ = std::make_unique<TQtCanvas>(w, h);
        canvas_ = std::make_unique<TTrackedCanvas>(*image_, w, h);
    }
    return *canvas_;
}

void TSurfaceWidget::RequestPaints() {
    if (!canvas_) return;
    for (const TScreenRect& r : canvas_->Drawn())
        update(r.left, r.top, r.Width(), r.Height());
    // Each drawn part is requested once; without this every pump would ask for it again.
    canvas_->Forget();
}

void TSurfaceWidget::RequestAllPaints() {
    for (TSurfaceWidget* widget : SurfaceWidgets)
        widget->RequestPaints();
}

// Only the parts to paint are copied, straight from the image.
void TSurfaceWidget::paintEvent(QPaintEvent* event) {
    if (!surface_.OnPaint) return;
    // What was drawn before the paint shows by its own request; what the paint handler
    // draws shows now.
    RequestPaints();
    const QRect r = event->rect();
    // QRect's right and bottom are the last pixels inside, while our rectangles end one past them:
    // 10 pixels from 0 have right 9 and are passed as 0 to 10.
    surface_.OnPaint(surface_, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    // What the handler drew is copied below, and leaving it recorded would request another paint
    // after each paint. The call also makes the image if the handler drew nothing, so image_ is
    // set for the copy.
    Canvas().Forget();
    QPainter painter(this);
    for (const QRect& part : event->region())
        painter.drawImage(part, image_->Buffer(), part);
}

void TSurfaceWidget::resizeEvent(QResizeEvent*) {
    if (surface_.OnResize) surface_.OnResize(surface_);
}

void TSurfaceWidget::keyPressEvent(QKeyEvent* event) {
    if (!surface_.OnKeyDown && !surface_.OnKeyPress) {
        event->ignore();
        return;
    }
    const int vk = VirtualKeyOf(event->key(), event->modifiers(),
                                IsXkbPlatform() ? event->nativeScanCode() : 0);
    const TShiftState shift = ShiftStateOf(event->modifiers(), {}, event->key());
    // A key that OnKeyDown reports as handled produces no characters. Otherwise each byte of its
    // text in the code page goes to OnKeyPress, so a key with no text sends none.
    const bool handled = surface_.OnKeyDown && surface_.OnKeyDown(vk, shift);
    if (!handled && surface_.OnKeyPress)
        for (char ch : Utf8ToCp1250(event->text().toStdString()))
            surface_.OnKeyPress(uint8_t(ch));
}

void TSurfaceWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!surface_.OnKeyUp) {
        event->ignore();
        return;
    }
    if (event->isAutoRepeat()) return; // a held key is still down
    const int vk = VirtualKeyOf(event->key(), event->modifiers(),
                                IsXkbPlatform() ? event->nativeScanCode() : 0);
    surface_.OnKeyUp(vk, ShiftStateOf(event->modifiers(), {}, event->key(), true));
}

void TSurfaceWidget::wheelEvent(QWheelEvent* event) {
    if (!surface_.OnWheelUp && !surface_.OnWheelDown) {
        event->ignore();
        return;
    }
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    // Fine wheels and touchpads send parts of a notch, which add up across events: three steps of
    // 50 make 150, one call of OnWheelUp, and 30 stay for the next event. The opposite direction
    // first uses up that rest.
    wheelDelta_ += event->angleDelta().y();
    for (; wheelDelta_ >= WheelNotch; wheelDelta_ -= WheelNotch)
        if (surface_.OnWheelUp) surface_.OnWheelUp(shift);
    for (; wheelDelta_ <= -WheelNotch; wheelDelta_ += WheelNotch)
        if (surface_.OnWheelDown) surface_.OnWheelDown(shift);
    event->accept();
}

namespace {

// Hands a press or release of one of the three buttons to Handler; an event without a
// handler goes on to the parent widget.
void ForwardButton(QMouseEvent* event,
                   const std::function<void(TMouseButton, TShiftState, int, int)>& handler) {
    // Other buttons return below without reaching the handler or the parent, as Qt's mouse events
    // start out accepted.
    TMouseButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = TMouseButton::Left; break;
    case Qt::RightButton: button = TMouseButton::Right; break;
    case Qt::MiddleButton: button = TMouseButton::Middle; break;
    default: return;
    }
    if (!handler) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    handler(button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

} // namespace

void TSurfaceWidget::mousePressEvent(QMouseEvent* event) {
    ForwardButton(event, surface_.OnMouseDown);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!surface_.OnMouseMove) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    surface_.OnMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
    ForwardButton(event, surface_.OnMouseUp);
}

void TSurfaceWidget::closeEvent(QCloseEvent* event) {
    const auto* window = dynamic_cast<TWindow*>(&surface_);
    // An ignored close event leaves the window open. Without a query handler, or for a surface
    // that is no window, closing goes ahead.
    if (window && window->OnCloseQuery && !window->OnCloseQuery())
        event->ignore();
    else
        event->accept();
}

// Qt would use Tab to move the focus between widgets; refusing lets Tab and Shift+Tab arrive in
// keyPressEvent like other keys.
bool TSurfaceWidget::focusNextPrevChild(bool) {
    return false;
}

template <class Base>
TQtSurfaceOf<Base>::TQtSurfaceOf(QWidget* parent) : widget_(new TSurfaceWidget(*this, parent)) {}

template <class Base> TQtSurfaceOf<Base>::~TQtSurfaceOf() {
    delete widget_.data();
}

template <class Base> TScreenRect TQtSurfaceOf<Base>::Bounds() const {
    const QRect g = widget_->geometry();
    // Built from the width and height, since QRect's own right and bottom lie one pixel short of
    // our exclusive edges.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

template <class Base> void TQtSurfaceOf<Base>::SetBounds(const TScreenRect& bounds) {
    widget_->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
}

template <class Base> void TQtSurfaceOf<Base>::Invalidate(const TScreenRect& rect) {
    widget_->update(rect.left, rect.top, rect.Width(), rect.Height());
}

template <class Base> TScreenPoint TQtSurfaceOf<Base>::ClientToScreen(const TScreenPoint& p) const {
    const QPoint q = widget_->mapToGlobal(QPoint(p.x, p.y));
    return {q.x(), q.y()};
}

template <class Base> TScreenPoint TQtSurfaceOf<Base>::ScreenToClient(const TScreenPoint& p) const {
    const QPoint q = widget_->mapFromGlobal(QPoint(p.x, p.y));
    return {q.x(), q.y()};
}

template <class Base>
std::unique_ptr<TSurface> TQtSurfaceOf<Base>::CreateChild(const TScreenRect& bounds) {
    // A child is a plain surface even when its parent is a window. The caller owns the returned
    // object, while Qt places its widget inside this one.
    auto child = std::make_unique<TQtSurface>(widget_);
    child->SetBounds(bounds);
    return child;
}

template <class Base> void TQtSurfaceOf<Base>::SetCursor(TCursorShape shape) {
    cursor_ = shape;
    switch (shape) {
    case TCursorShape::Normal: widget_->unsetCursor(); break;
    case TCursorShape::Hourglass: widget_->setCursor(Qt::WaitCursor); break;
    case TCursorShape::NoEntry: widget_->setCursor(Qt::ForbiddenCursor); break;
    case TCursorShape::Hand: widget_->setCursor(Qt::PointingHandCursor); break;
    }
}

template <class Base> TCanvas& TQtSurfaceOf<Base>::Canvas() {
    return widget_->Canvas();
}

template <class Base> std::unique_ptr<TScrollBar> TQtSurfaceOf<Base>::CreateScrollBar() {
    return std::make_unique<TQtScrollBar>(widget_);
}

template <class Base> void TQtSurfaceOf<Base>::SetHint(const std::string& text) {
    TSurface::SetHint(text);
    SetQtHint(*widget_, text);
}

template <class Base> void TQtSurfaceOf<Base>::CancelHint() {
    // Qt shows one tooltip at a time, so this hides the current one whichever widget it belongs
    // to.
    QToolTip::hideText();
}

// The template's bodies stand in this source file, so the two forms in use are instantiated here
// for other sources to link to.
template class TQtSurfaceOf<TSurface>;
template class TQtSurfaceOf<TWindow>;

TQtWindow::TQtWindow() : TQtSurfaceOf<TWindow>(nullptr) {}

void TQtWindow::SetCaption(const std::string& caption) {
    Widget()->setWindowTitle(QString::fromStdString(Cp1250ToUtf8(caption)));
}

std::string WindowCaption(TWindow& window) {
    auto* qt = dynamic_cast<TQtWindow*>(&window);
    // The title comes back in UTF-8, not in the code page that SetCaption takes. A window of
    // another kind gives an empty string.
    return qt ? qt->Widget()->windowTitle().toStdString() : std::string();
}

bool TQtWindow::IsForeground() const {
    return Widget()->isActiveWindow();
}

void TQtWindow::Activate() {
    Widget()->raise();
    Widget()->activateWindow();
    // Windows that stay on top stay above it also where no window manager keeps them there.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Widget() && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            w->raise();
}

TScreenRect TQtWindow::NormalBounds() const {
    const QWidget* w = Widget();
    // While the window is maximized, minimized or full screen, its geometry is not the one it
    // returns to; Qt keeps that one separately.
    const QRect g = w->isMaximized() || w->isMinimized() || w->isFullScreen() ? w->normalGeometry()
                                                                              : w->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void TQtWindow::SetNormalBounds(const TScreenRect& bounds) {
    QWidget* w = Widget();
    const Qt::WindowStates state = w->windowState();
    // Bounds set on a maximized window would not become its normal ones, so it goes back to normal
    // for the change and then takes its former state again.
    if (state != Qt::WindowNoState) w->setWindowState(Qt::WindowNoState);
    w->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (state != Qt::WindowNoState) w->setWindowState(state);
}

TWindowState TQtWindow::State() const {
    // Tested first, because a window minimized from the maximized state can carry both flags.
    if (Widget()->isMinimized()) return TWindowState::Minimized;
    if (Widget()->isMaximized()) return TWindowState::Maximized;
    return TWindowState::Normal;
}

void TQtWindow::SetState(TWindowState state) {
    // This replaces the whole state, so a full-screen window leaves full screen as well.
    Widget()->setWindowState(state == TWindowState::Minimized   ? Qt::WindowMinimized
                             : state == TWindowState::Maximized ? Qt::WindowMaximized
                                                                : Qt::WindowNoState);
}

void TQtWindow::SetMinimumSize(int width, int height) {
    Widget()->setMinimumSize(width, height);
}

void TQtWindow::CenterOnScreen() {
    QWidget* w = Widget();
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // On an area of 1920 pixels from 0 the centre is 959, so a window 800 wide goes to 559. The
    // available area leaves out taskbars and docks.
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

std::unique_ptr<TPanel> TQtWindow::CreatePanel(const TScreenRect& bounds) {
    return CreateQtPanel(Widget(), bounds);
}

// Both casts are unchecked: the surface must be one of this Qt implementation. The reference holds
// until the surface makes a new image, as after a resize.
const TQtCanvas& BackBufferOf(TSurface& surface) {
    return static_cast<const TQtCanvas&>(static_cast<TTrackedCanvas&>(surface.Canvas()).Target());
}

// Writes what has been drawn so far without asking for a paint; false means that the file could
// not be written.
bool SaveBackBuffer(TSurface& surface, const std::string& path) {
    return BackBufferOf(surface).Buffer().save(QString::fromStdString(path), "PNG");
}

} // namespace pcb
