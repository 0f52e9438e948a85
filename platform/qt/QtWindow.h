// Windows and child surfaces as Qt widgets that hand their events to the surface's
// callbacks.
#pragma once

#include "platform/TrackedCanvas.h"
#include "platform/Window.h"
#include "platform/qt/QtCanvas.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace pcb {

// The widget of a surface, with the surface's back buffer: an image as large as the widget
// and the parts of it drawn on outside paints.
class TSurfaceWidget : public QWidget {
public:
    TSurfaceWidget(TSurface& surface, QWidget* parent);
    ~TSurfaceWidget() override;

    // The buffer, new and black when the widget's size changed; what is drawn on it
    // outside a paint shows at the next pump.
    TTrackedCanvas& Canvas();
    // Asks for paints of the parts drawn since the last paint or request.
    void RequestPaints();
    // For every surface widget: called by each pump before it handles events.
    static void RequestAllPaints();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab is a key of the program, never a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    TSurface& surface_;
    int wheelDelta_ = 0; // eighths of a degree not yet given out as notches
    std::unique_ptr<TQtCanvas> image_;
    std::unique_ptr<TTrackedCanvas> canvas_;
};

template <class Base> class TQtSurfaceOf : public Base {
public:
    explicit TQtSurfaceOf(QWidget* parent);
    ~TQtSurfaceOf() override;

    TScreenRect Bounds() const override;
    void SetBounds(const TScreenRect& bounds) override;
    int ClientWidth() const override { return widget_->width(); }
    int ClientHeight() const override { return widget_->height(); }
    void Show() override { widget_->show(); }
    void Hide() override { widget_->hide(); }
    bool IsVisible() const override { return widget_->isVisible(); }
    void Invalidate() override { widget_->update(); }
    void Invalidate(const TScreenRect& rect) override;
    void Repaint() override { widget_->repaint(); }
    TScreenPoint ClientToScreen(const TScreenPoint& p) const override;
    TScreenPoint ScreenToClient(const TScreenPoint& p) const override;
    std::unique_ptr<TSurface> CreateChild(const TScreenRect& bounds) override;
    void SetCursor(TCursorShape shape) override;
    TCursorShape Cursor() const override { return cursor_; }
    TCanvas& Canvas() override;
    std::unique_ptr<TScrollBar> CreateScrollBar() override;
    void SetHint(const std::string& text) override;
    void CancelHint() override;

    QWidget* Widget() const { return widget_; }

private:
    TCursorShape cursor_ = TCursorShape::Normal;
    // The parent widget deletes its children, so a child may be gone before its surface.
    QPointer<TSurfaceWidget> widget_;
};

using TQtSurface = TQtSurfaceOf<TSurface>;

class TQtWindow : public TQtSurfaceOf<TWindow> {
public:
    TQtWindow();

    void SetCaption(const std::string& caption) override;
    bool IsForeground() const override;
    void Activate() override;
    TScreenRect NormalBounds() const override;
    void SetNormalBounds(const TScreenRect& bounds) override;
    TWindowState State() const override;
    void SetState(TWindowState state) override;
    void SetMinimumSize(int width, int height) override;
    void CenterOnScreen() override;
    std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) override;
};

// The window's caption as the desktop shows it, in UTF-8.
std::string WindowCaption(TWindow& window);

// The image under a surface's canvas.
const TQtCanvas& BackBufferOf(TSurface& surface);
// Writes the surface's back buffer as a PNG file; false when it cannot be written.
bool SaveBackBuffer(TSurface& surface, const std::string& path);

} // namespace pcb
