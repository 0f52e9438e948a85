// Framework controls that a window carries beside what our own code paints: a panel that
// holds bevels and labels. Controls never take the keyboard focus, so every key still
// reaches the window's key events, and a click on a panel is the panel's own, not the
// window's. Texts are in the single-byte code page.
#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace pcb {

enum class TAlignment : uint8_t { Left, Right, Center };

class TControl {
public:
    virtual ~TControl() = default;

    virtual TScreenRect Bounds() const = 0; // in the parent's client pixels
    virtual void SetBounds(const TScreenRect& bounds) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // The tool tip shown while the pointer rests on the control.
    virtual void SetHint(const std::string& hint) = 0;
    virtual std::string Hint() const = 0;
};

// A lowered frame.
class TBevel : public TControl {};

class TLabel : public TControl {
public:
    // Shown as it is: '&' is no accelerator.
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    virtual void SetFont(const TFont& font) = 0;
    virtual TFont Font() const = 0;
    virtual void SetTextColor(TColor color) = 0;
    virtual TColor TextColor() const = 0;
    // A transparent label shows what lies under it; an opaque one fills its bounds with
    // its background colour.
    virtual void SetTransparent(bool transparent) = 0;
    virtual bool Transparent() const = 0;
    virtual void SetBackground(TColor color) = 0;
    virtual TColor Background() const = 0;
    virtual void SetAlignment(TAlignment alignment) = 0;
    virtual TAlignment Alignment() const = 0;
    // Shows the label's present state now instead of at the next pump.
    virtual void Repaint() = 0;
};

// Pixels row by row from the top, 0x00BBGGRR each.
struct TPicture {
    int Width = 0, Height = 0;
    std::vector<TColor> Pixels;
};

// A picture stretched over the control's bounds.
class TImage : public TControl {
public:
    virtual void SetPicture(const TPicture& picture) = 0;
    virtual const TPicture& Picture() const = 0;
};

// A plain panel in the button-face colour; its controls are created in it and go with it.
class TPanel : public TControl {
public:
    virtual std::unique_ptr<TBevel> CreateBevel(const TScreenRect& bounds) = 0;
    // A label with the given font, opaque in the panel's colour, left-aligned, shown.
    virtual std::unique_ptr<TLabel> CreateLabel(const TScreenRect& bounds, const TFont& font) = 0;
    // Shown, empty until it gets a picture.
    virtual std::unique_ptr<TImage> CreateImage(const TScreenRect& bounds) = 0;
};

} // namespace pcb
