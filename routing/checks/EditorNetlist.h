// The netlist commands' interface filled with the board editor: its view, the editor's
// netlist state and its cursor modes; and the editor's overlay and change hooks filled
// with the netlist check.
#pragma once

#include "editing/editor/BoardEditor.h"
#include "routing/checks/Netlist.h"

#include <cstdint>
#include <vector>

namespace pcb {

class TEditorNetlist : public TNetlistEditor {
public:
    explicit TEditorNetlist(TBoardEditor& board) : board_(board) {}

    TBoardView& NetlistBoard() override { return board_; }
    uint8_t& NetlistState() override { return BoardEditorState.NetlistState; }
    void SetCursorMode(int mode) override { board_.SetCursorMode(TCursorMode(mode)); }

    // The board editor draws this netlist's overlays and makes it stale.
    void HookEditor() {
        BoardEditorState.DrawNetlistOverlays = [this] { DrawNetlistOverlays(*this); };
        BoardEditorState.MakeNetlistStale = [this] { MakeNetlistStale(*this); };
        BoardEditorState.MissingLinkPins = [this](std::vector<int32_t>& pins) {
            if (NetlistState() == nsStale) CompareNetlist(board_, false, &NetlistState());
            for (int32_t i = 0; i < Netlist.LinkCount; ++i) {
                pins.push_back(Netlist.LinkList[std::size_t(i)].From);
                pins.push_back(Netlist.LinkList[std::size_t(i)].To);
            }
        };
    }

private:
    TBoardEditor& board_;
};

} // namespace pcb
