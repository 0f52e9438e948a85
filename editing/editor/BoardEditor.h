// The board's editor: it owns the board file's modified flag and the caption's modified
// mark, and it draws the netlist check's overlays. The netlist check lives above the
// editor and fills the hooks here.
#pragma once

#include "editing/editor/ElemEdit.h"
#include "editing/editor/NetlistStage.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pcb {

struct TBoardEditorState {
    uint8_t NetlistState = nsStale;
    // The netlist check's overlay after every full redraw, and its state made stale when
    // the elements change.
    std::function<void()> DrawNetlistOverlays;
    std::function<void()> MakeNetlistStale;
    // Both pins of every missing link, the comparison run first when it is stale.
    std::function<void(std::vector<int32_t>& pins)> MissingLinkPins;

    void Reset() { *this = TBoardEditorState{}; }
};
extern TBoardEditorState BoardEditorState;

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

} // namespace pcb
