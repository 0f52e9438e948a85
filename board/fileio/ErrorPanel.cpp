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
ErrorPanel* current = nullptr;

} // namespace

ErrorPanel* SetErrorPanel(ErrorPanel* panel) {
    ErrorPanel* previous = current;
    current = panel;
    return previous;
}

ErrorPanel& CurrentErrorPanel() {
    return current ? *current : stderrPanel;
}

} // namespace pcb
