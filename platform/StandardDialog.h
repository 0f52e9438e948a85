// A modal dialog of the desktop (open, save, colour, print).
#pragma once

#include "platform/Window.h"

namespace pcb {

class TStandardDialog {
public:
    virtual ~TStandardDialog() = default;
    // The window the dialog belongs to; it gets the focus before the dialog runs.
    virtual TWindow* Owner() const = 0;
    // Runs the dialog; true when the user accepted it.
    virtual bool Execute() = 0;
};

} // namespace pcb
