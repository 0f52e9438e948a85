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

// Returns the previous panel; nullptr restores the default, which writes to stderr.
ErrorPanel* SetErrorPanel(ErrorPanel* panel);
ErrorPanel& CurrentErrorPanel();

} // namespace pcb
