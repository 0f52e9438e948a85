// Where the board layer shows an error: the shell plugs in its error panel, tests a recorder.
#pragma once

#include <cstdint>
#include <string>

namespace pcb {

class ErrorPanel {
public:
    virtual ~ErrorPanel() = default;
    virtual void ShowError(const std::string& text, uint16_t helpNumber) = 0;
};

// The module's state: the panel plugged in, none for the default, which writes to stderr.
struct TErrorPanelState {
    ErrorPanel* Panel = nullptr;

    void Reset() { *this = TErrorPanelState{}; }
};
extern TErrorPanelState ErrorPanelState;

// Returns the previous panel; nullptr restores the default.
ErrorPanel* SetErrorPanel(ErrorPanel* panel);
ErrorPanel& CurrentErrorPanel();

} // namespace pcb
