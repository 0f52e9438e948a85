// A small tool window beside the main window: it stays on top, has the system menu only,
// never keeps the keyboard focus from the main window, and carries check boxes and a
// status text over what it paints.
#pragma once

#include "platform/Controls.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace pcb {

// A box with a caption that the user ticks with the mouse; it takes no keyboard focus.
class TCheckBox : public TControl {
public:
    virtual void SetChecked(bool checked) = 0;
    virtual bool Checked() const = 0;
    virtual std::string Text() const = 0;

    // After the user changed the state; SetChecked does not call it.
    std::function<void()> OnClick;
};

// One line of text in a status bar along the window's bottom edge.
class TStatusText : public TControl {
public:
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
};

class TToolWindowKit {
public:
    virtual ~TToolWindowKit() = default;
    // A hidden tool window.
    virtual std::unique_ptr<TWindow> CreateToolWindow() = 0;
    // Controls on a window of this kit, in its client pixels, above its panels; shown.
    virtual std::unique_ptr<TCheckBox> CreateCheckBox(TWindow& window, const TScreenRect& bounds,
                                                      const std::string& text) = 0;
    virtual std::unique_ptr<TStatusText> CreateStatusText(TWindow& window,
                                                          const TScreenRect& bounds) = 0;
};

} // namespace pcb
