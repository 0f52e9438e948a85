// What the units of the menu system share.
#pragma once

#include "shell/keys/KbdForm.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

// The application of the main window that owns the panels.
inline TApplication& App() {
    return TextMsg.Form->Macros().App();
}

} // namespace pcb
