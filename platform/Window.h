// Windows and surfaces of the desktop: a top-level window and the child surfaces that our
// own code paints (menus, panels). Events reach the program through replaceable callbacks,
// so a panel can take over a window's mouse-down handler and give it back later.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

struct TScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

// Left, top inclusive; right, bottom exclusive.
struct TScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

// Modifier keys and mouse buttons held during an event.
using TShiftState = uint8_t;
enum : TShiftState {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
constexpr TShiftState ssModifiers = ssShift | ssAlt | ssCtrl;

enum class TMouseButton : uint8_t { Left, Right, Middle };

enum class TCursorShape : uint8_t { Normal, Hourglass, NoEntry, Hand };

class TCanvas;
class TScrollBar;

class TSurface {
public:
    virtual ~TSurface() = default;

    virtual TScreenRect Bounds() const = 0; // in the parent's client pixels
    virtual void SetBounds(const TScreenRect& bounds) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // Asks for a paint event of the whole client area or of a part of it.
    virtual void Invalidate() = 0;
    virtual void Invalidate(const TScreenRect& rect) = 0;
    // Paints the invalid parts now instead of at the next pump.
    virtual void Repaint() = 0;
    virtual TScreenPoint ClientToScreen(const TScreenPoint& p) const = 0;
    virtual TScreenPoint ScreenToClient(const TScreenPoint& p) const = 0;
    virtual std::unique_ptr<TSurface> CreateChild(const TScreenRect& bounds) = 0;
    // The mouse cursor shown over the surface.
    virtual void SetCursor(TCursorShape shape) = 0;
    virtual TCursorShape Cursor() const = 0;
    // The surface's persistent back buffer, as large as its client area. What OnPaint
    // draws there shows in that paint; what is drawn there at other times shows from the
    // next pump on, which asks for paints of the drawn parts only.
    virtual TCanvas& Canvas() = 0;
    // A hidden vertical scroll bar on the surface; the plain one shows nothing.
    virtual std::unique_ptr<TScrollBar> CreateScrollBar();
    // The tooltip shown while the pointer rests on the surface, empty for none.
    virtual void SetHint(const std::string& text) { hint_ = text; }
    const std::string& Hint() const { return hint_; }
    // Takes down a tooltip that shows or is about to show.
    virtual void CancelHint() {}

    // Client pixels; the clip rectangle is the part to paint.
    std::function<void(TSurface& surface, const TScreenRect& clip)> OnPaint;
    std::function<void(TSurface& surface)> OnResize;
    // VirtualKey is a Windows-style virtual-key number (see VirtualKeys.h), 0 for keys
    // without one. Returning true marks the key handled: no character event follows.
    std::function<bool(int virtualKey, TShiftState shift)> OnKeyDown;
    // A typed character in the single-byte code page.
    std::function<void(uint8_t ch)> OnKeyPress;
    std::function<void(int virtualKey, TShiftState shift)> OnKeyUp;
    // One wheel notch each; returning true marks the event handled.
    std::function<bool(TShiftState shift)> OnWheelUp;
    std::function<bool(TShiftState shift)> OnWheelDown;
    // Shift holds the buttons down, the pressed one included.
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
    // Shift holds the buttons still down after the release.
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;

private:
    std::string hint_;
};

enum class TWindowState : uint8_t { Normal, Minimized, Maximized };

class TPanel;

class TWindow : public TSurface {
public:
    // Caption in the single-byte code page.
    virtual void SetCaption(const std::string& caption) = 0;
    // The window is the active window of the desktop.
    virtual bool IsForeground() const = 0;
    virtual void Activate() = 0;

    // Placement. Bounds are the client area in screen pixels; the normal bounds are those
    // of the normal state, kept also while the window is maximised or minimised.
    virtual TScreenRect NormalBounds() const = 0;
    virtual void SetNormalBounds(const TScreenRect& bounds) = 0;
    virtual TWindowState State() const = 0;
    virtual void SetState(TWindowState state) = 0;
    virtual void SetMinimumSize(int width, int height) = 0;
    // Keeps the size and centres the window on the screen it is on.
    virtual void CenterOnScreen() = 0;
    // A panel of framework controls in the client area, above what the window paints.
    virtual std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) = 0;

    // Asked when the user closes the window; false keeps it open.
    std::function<bool()> OnCloseQuery;
};

} // namespace pcb
