/*
 * Connects the undo log and the board file code to the editors and the shell. TEditorUndoShell
 * forwards to the current editor and the namespace's functions. TEditorFileHost is tied to one
 * board: error reports and clean-up for that store go to the editor, those for others to the base
 * class, and view settings are copied from a setup into the board and back.
 */
#include "editing/component/Editors.h"

#include "board/base/ModuleReset.h"
#include "editing/files/PCBFiles.h"
#include "editing/library/LibCorePick.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

TEditorsState Editors;
const TModuleReset EditorsReset{Editors};

TUndoList& TEditorUndoShell::CurrentEditor() {
    // The pcb:: prefix is required: inside this member the plain name means the function itself.
    // The forwards below need it for the same reason. An editor must be current here.
    return *pcb::CurrentEditor;
}

void TEditorUndoShell::ShowBusy(const std::string& text) {
    pcb::ShowBusy(text);
}

void TEditorUndoShell::ShowError(const std::string& text, int32_t help) {
    // Help numbers are cut to 16 bits, so they must stay below 65536.
    pcb::ShowError(text, uint16_t(help));
}

void TEditorUndoShell::HideMenus() {
    pcb::HideMenus();
}

void TEditorUndoShell::RefreshMenus() {
    pcb::RefreshMenus();
}

void TEditorFileHost::ReportStoreError(TCompList& store) {
    // Stores are compared by address, so another store with equal content still takes the base
    // class path.
    if (&store == &board_)
        board_.ReportStoreError();
    else
        TBoardFileHost::ReportStoreError(store);
}

void TEditorFileHost::Cleanup(TCompList& store) {
    if (&store == &board_)
        board_.Cleanup();
    else
        TBoardFileHost::Cleanup(store);
}

void TEditorFileHost::BeginPartList() {
    pcb::BeginPartList();
}

bool TEditorFileHost::PlacePart(const std::string& name, const std::string& value,
                                const std::string& package) {
    return pcb::PlacePart(board_, name, value, package);
}

// The board opens where it was saved: its grid and zoom, centred on its cursor, with its
// relative zero and marked window.
void TEditorFileHost::ApplySetupView(const TBoardSetup& setup) {
    board_.SetGridStep(setup.GridStep);
    board_.ZoomAt(setup.Zoom, setup.CursorX, setup.CursorY);
    board_.SetCursor(setup.CursorX, setup.CursorY);
    board_.RelZeroX = setup.RelZeroX;
    board_.RelZeroY = setup.RelZeroY;
    board_.LastWindow = TBox{setup.WindowX1, setup.WindowY1, setup.WindowX2, setup.WindowY2};
    board_.WindowRect = board_.LastWindow;
}

void TEditorFileHost::TakeSetupView(const TCompList& store, TBoardSetup& setup) {
    // For other stores the setup keeps the values it came with.
    if (&store != &board_) return;
    setup.Zoom = board_.Zoom;
    setup.CursorX = board_.CursorX;
    setup.CursorY = board_.CursorY;
    setup.RelZeroX = board_.RelZeroX;
    setup.RelZeroY = board_.RelZeroY;
    setup.WindowX1 = board_.LastWindow.X1;
    setup.WindowY1 = board_.LastWindow.Y1;
    setup.WindowX2 = board_.LastWindow.X2;
    setup.WindowY2 = board_.LastWindow.Y2;
    setup.GridStep = GridStep;
}

void TEditorFileHost::ReportLine(const std::string& window, const std::string& line) {
    if (PCBFiles.Hooks.ReportLine)
        PCBFiles.Hooks.ReportLine(window, line);
    else
        TBoardFileHost::ReportLine(window, line);
}

} // namespace pcb
