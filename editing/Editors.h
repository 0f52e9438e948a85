// The board editor: the editor level that owns the board file's modified flag and the
// caption's modified mark.
#pragma once

#include "board/boardfiles/RdWrElem.h"
#include "board/undo/UndoRedo.h"
#include "editing/ElemEdit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pcb {

struct TEditorsState {
    // The netlist check's state: 0 stale, 1 compared, 2 the rats' nest and 3 the
    // histogram shown over the board.
    uint8_t NetlistState = 0;
    // The netlist check lives above the editor and fills these: its overlay after every
    // full redraw, and its state made stale when the elements change.
    std::function<void()> DrawNetlistOverlays;
    std::function<void()> MakeNetlistStale;
    // Both pins of every missing link, the comparison run first when it is stale.
    std::function<void(std::vector<int32_t>& pins)> MissingLinkPins;
};
extern TEditorsState Editors;
void ResetEditors();

class TBoardEditor : public TElemEditor {
public:
    // The layer pair, default layer and tool types are the board's Setup values.
    TBoardEditor(int32_t elementCapacity, int32_t componentCapacity);

    // Components that the last replacement pushed back inside the board limits.
    int32_t ShiftedCount = 0;

    // Marks the board file modified; the first mark shows in the caption. A change of the
    // elements makes the netlist check stale.
    void Changed(bool modified) override;
    void DrawOverlays() override;
};

// The undo log's shell: the current editor, the message line and the open menus.
class TEditorUndoShell : public TUndoShell {
public:
    TUndoList& CurrentEditor() override;
    void ShowBusy(const std::string& text) override;
    void ShowError(const std::string& text, int32_t help) override;
    void HideMenus() override;
    void RefreshMenus() override;
};

// The board files' host for the board: its view takes the Setup values that a read
// brings and gives them back before a write; store errors go to the editor's report.
class TEditorFileHost : public TBoardFileHost {
public:
    explicit TEditorFileHost(TElemEditor& board) : board_(board) {}
    void ReportStoreError(TCompList& store) override;
    // The board's clean-up is the editor's Cleanup command.
    void Cleanup(TCompList& store) override;
    void ApplySetupView(const TBoardSetup& setup) override;
    void TakeSetupView(const TCompList& store, TBoardSetup& setup) override;
    // The part list's missing parts come from the libraries' catalogue.
    void BeginPartList() override;
    bool PlacePart(const std::string& name, const std::string& value,
                   const std::string& package) override;
    // To the part list's report windows through the board-file commands' hook.
    void ReportLine(const std::string& window, const std::string& line) override;

private:
    TElemEditor& board_;
};

} // namespace pcb
