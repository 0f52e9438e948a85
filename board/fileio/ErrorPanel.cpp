/*
 * Routes errors to the panel plugged in, or to stderr while there is none. The panel is borrowed:
 * its owner must put the previous one back before destroying it.
 */
#include "board/fileio/ErrorPanel.h"

#include <cstdio>

namespace pcb {

namespace {

class StderrPanel : public ErrorPanel {
public:
    void ShowError(const std::string& text, uint16_t helpNumber) override {
        std::fprintf(stderr, "%s (help %u)\n", text.c_str(), unsigned(helpNumber));
    }
};

StderrPanel stderrPanel;

} // namespace

constinit TErrorPanelState ErrorPanelState;

ErrorPanel* SetErrorPanel(ErrorPanel* panel) {
    ErrorPanel* previous = ErrorPanelState.Panel;
    ErrorPanelState.Panel = panel;
    return previous;
}

ErrorPanel& CurrentErrorPanel() {
    return ErrorPanelState.Panel ? *ErrorPanelState.Panel : stderrPanel;
}

} // namespace pcb
