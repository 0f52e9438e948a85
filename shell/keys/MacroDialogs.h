// The standard dialogs of the program, each run through the macro system: in a playing
// macro, Enter accepts a dialog's presets without showing it and WAIT lets the user work
// it. The document layer reaches the file dialogs through its dialog runner.
#pragma once

#include "board/fileio/DialogRunner.h"
#include "platform/StandardDialog.h"
#include "shell/keys/MacroLow.h"

namespace pcb {

class TMacroDialogRunner : public TDialogRunner {
public:
    TMacroDialogRunner(TDialogFactory& factory, TWindow* owner, TMacroSystem& macros)
        : factory_(factory), owner_(owner), macros_(macros) {}

    // A single file accepted unseen is the preset name; a multiple selection then holds
    // nothing.
    bool RunFileDialog(const TFileDialogRequest& request, std::vector<std::string>& files) override;
    // The custom colours come back also when the dialog is cancelled.
    bool RunColorDialog(TColor& color, uint16_t helpContext,
                        std::array<TColor, CustomColorCount>& customColors);

private:
    TDialogFactory& factory_;
    TWindow* owner_;
    TMacroSystem& macros_;
};

} // namespace pcb
