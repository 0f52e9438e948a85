// The start screen: the About box before the configuration is read, when the program was
// started without an argument.
#pragma once

#include "platform/Application.h"
#include "shell/app/AboutBox.h"

namespace pcb {

// Shown modally until OK, Enter or Esc, or its timer after 10 seconds. A termination
// request meanwhile closes it and sets Quitting: the run then ends at once, without reading
// or writing the configuration.
void ShowStartScreen(TAboutBox& box, TApplication& app, bool hasArgument);

} // namespace pcb
