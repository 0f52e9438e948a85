// The netlist commands' interface filled with the board editor: its view, the editor's
// netlist state and its cursor modes; and the editor's overlay and change hooks filled
// with the netlist check.
#pragma once

#include "editing/Editors.h"
#include "routing/Netlist.h"

namespace pcb {

class TEditorNetlist : public TNetlistEditor {
public:
    explicit TEditorNetlist(TBoardEditor& board) : board_(board) {}

    TBoardView& NetlistBoard() override { return board_; }
    uint8_t& NetlistState() override { return Editors.NetlistState; }
    void SetCursorMode(int mode) override { board_.SetCursorMode(TCursorMode(mode)); }

    // The board editor draws this netlist's overlays and makes it stale.
    void HookEditor() {
        Editors.DrawNetlistOverlays = [this] { DrawNetlistOverlays(*this); };
        Editors.MakeNetlistStale = [this] { MakeNetlistStale(*this); };
    }

private:
    TBoardEditor& board_;
};

} // namespace pcb
