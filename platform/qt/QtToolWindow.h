// Tool windows, check boxes and status texts as Qt widgets.
#pragma once

#include "platform/ToolWindow.h"

namespace pcb {

// Windows of this kit are TQtWindow; its controls go only on those.
class TQtToolWindowKit : public TToolWindowKit {
public:
    std::unique_ptr<TWindow> CreateToolWindow() override;
    std::unique_ptr<TCheckBox> CreateCheckBox(TWindow& window, const TScreenRect& bounds,
                                              const std::string& text) override;
    std::unique_ptr<TStatusText> CreateStatusText(TWindow& window,
                                                  const TScreenRect& bounds) override;
};

} // namespace pcb
