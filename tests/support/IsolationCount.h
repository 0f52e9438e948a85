// The violations that the isolation check finds on a board editor's board: every
// conductive layer, then the holes, in the standard mode.
#pragma once

#include "editing/ElemEdit.h"
#include "routing/Isolate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::test {

class TCheckedBoard : public TGapEditor {
public:
    explicit TCheckedBoard(TElemEditor& board) : board_(board) {}
    TElemList& Store() override { return board_; }
    TBox LastWindow() override { return board_.LastWindow; }
    void FlagRedraw() override {}
    void RedrawNow() override {}
    int LayerA() override { return board_.LayerA; }
    int LayerB() override { return board_.LayerB; }
    int DefaultLayer() override { return board_.DefaultLayer; }

private:
    TElemEditor& board_;
};

inline int32_t Violations(TElemEditor& board) {
    TCheckedBoard checked(board);
    Isolate.Reset();
    std::vector<std::string> lines;
    CollectIsolationReport(checked, ConductiveLayerMask(), lines);
    int32_t n = 0;
    for (int c = 0; c < GapClassCount; ++c)
        n += Isolate.Current.Count[std::size_t(c)];
    SelectGapItems(checked);
    CheckHoleGaps(checked);
    ClearGapSelection(checked);
    return n + Isolate.Current.Count[gcHoleToHole];
}

} // namespace pcb::test
