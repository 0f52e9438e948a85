// The one-line messages of the main window as the key and macro modules see them; the
// message panels implement it.
#pragma once

#include <string>

namespace pcb {

enum TMessageKind : int {
    mkBusy = 0,
    mkElement = 1,
    mkWarning = 2, // with the information bell and the message pause
    mkMacro = 3,   // the macro line, hidden while empty
    mkPrompt = 4,
};

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void ShowMessageLine(int kind, const std::string& text) = 0;
};

} // namespace pcb
