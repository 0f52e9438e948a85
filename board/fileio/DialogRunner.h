// How the document layer runs a standard file dialog: the shell builds the desktop's dialog
// and runs it through the macro system, so that a playing macro can accept its preset with
// Enter or let the user work it after WAIT; tests answer from a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

enum class TFileDialogKind : uint8_t { Open, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    std::string Title;
    uint16_t HelpContext = 0;
    // Pairs of a description and a pattern, each followed by '|' except the last.
    std::string Filter;
    int FilterIndex = 1;  // 1-based entry of Filter preselected
    std::string FileName; // preset name
    std::string InitialDir;
    // Without its dot. The dialog adds nothing itself: the caller decides what a name
    // without extension means.
    std::string DefaultExt;
    bool MustExist = false;
    bool MultiSelect = false;
    // The dialog asks itself before a chosen file is replaced.
    bool OverwritePrompt = false;
};

class TDialogRunner {
public:
    virtual ~TDialogRunner() = default;
    // True when accepted; Files then holds the chosen names as the dialog gave them (the
    // preset name when a macro accepted the dialog unseen).
    virtual bool RunFileDialog(const TFileDialogRequest& request,
                               std::vector<std::string>& files) = 0;
};

// Returns the previous runner; nullptr restores the default, which cancels every dialog.
TDialogRunner* SetDialogRunner(TDialogRunner* runner);
TDialogRunner& CurrentDialogRunner();

} // namespace pcb
