// The isolation check on a plain store: a test editor behind the check's interface, the
// default tables, and the report read back in both search modes.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/store/Comps.h"
#include "routing/checks/Isolate.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace pcb::test {

class TTestGapEditor : public TGapEditor {
public:
    explicit TTestGapEditor(int32_t capacity = 4000) : Board(capacity, 200) {}

    TCompList Board;
    TBox Window;
    int LayerA_ = 9, LayerB_ = 14, DefaultLayer_ = 9;
    int Flagged = 0, Redrawn = 0;

    TElemList& Store() override { return Board; }
    TBox LastWindow() override { return Window; }
    void FlagRedraw() override { ++Flagged; }
    void RedrawNow() override { ++Redrawn; }
    int LayerA() override { return LayerA_; }
    int LayerB() override { return LayerB_; }
    int DefaultLayer() override { return DefaultLayer_; }

    void Mark(int32_t handle) { ChangeFlags(*Board.Elem(handle), FlagOperand(efMarked)); }
    std::set<int32_t> Marked() const {
        std::set<int32_t> handles;
        for (int32_t p = 1; p <= Board.Count(); ++p)
            if (Board.ElemAt(p)->Has(efMarked)) handles.insert(Board.HandleAt(p));
        return handles;
    }
    // Every element's flags by handle.
    std::vector<uint16_t> Flags() const {
        std::vector<uint16_t> flags;
        for (int32_t h = 1; h <= Board.Capacity(); ++h)
            flags.push_back(Board.Elem(h) ? Board.Elem(h)->Flags() : 0);
        return flags;
    }
};

// A check in the reference sweep or the fast path.
class IsolateTest : public DefaultDimensions, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { Isolate.ReferenceSweep = GetParam(); }
    void TearDown() override { ResetAllModules(); }

    std::vector<std::string> Report(TLayerMask layers = TLayerMask(1) << 9) {
        std::vector<std::string> lines;
        CollectIsolationReport(editor, layers, lines);
        return lines;
    }

    TTestGapEditor editor;
    TCompList& board = editor.Board;
};

inline std::string ModeName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "Sweep" : "Grid";
}

} // namespace pcb::test
