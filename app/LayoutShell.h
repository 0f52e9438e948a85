// What the program fills in for the modules below it until the editor exists: the board
// as a view whose keys beyond the cursor keys ring the bad-key bell, the undo log's shell
// and the board files' host.
#pragma once

#include "board/boardfiles/RdWrElem.h"
#include "board/undo/UndoRedo.h"
#include "shell/view/BoardView.h"

namespace pcb {

class TProgramBoard : public TBoardView {
public:
    using TBoardView::TBoardView;
    void HandleKey(TKeyCode key) override;
};

class TLayoutShell : public TUndoShell, public TBoardFileHost {
public:
    explicit TLayoutShell(TProgramBoard& board) : board_(board) {}

    TUndoList& CurrentEditor() override { return board_; }
    void ShowBusy(const std::string& text) override;
    void ShowError(const std::string& text, int32_t help) override;
    // No menus exist yet.
    void HideMenus() override {}
    void RefreshMenus() override {}

    // The board opens where it was saved: its zoom and grid, centred on its cursor.
    void ApplySetupView(const TBoardSetup& setup) override;

private:
    TProgramBoard& board_;
};

} // namespace pcb
