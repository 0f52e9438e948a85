// A small board and workspace for router tests: a plain store behind the router's board
// interface, the default tables, and helpers that read the grid back.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "routing/Lee.h"
#include "routing/RBitmap.h"
#include "tests/support/Golden.h"
#include "tests/support/StoreTestSupport.h"
#include "tests/support/TestBoard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

namespace pcb::test {

class TTestBoard : public TRouterBoard {
public:
    test::CheckedStore<TElemList> Store{4000};
    std::set<int32_t> Connected;
    TElemList& Elems() override { return Store; }
    bool IsConnected(int32_t handle) override { return Connected.count(handle) != 0; }
};

// The default copper layers.
constexpr int LayerA = 9, LayerB = 14;

// A grid of Columns x Rows cells of Step board units with its origin at (X0, Y0), routed
// on layers 9 and 14 with line type 0 and via type 1.
class GridTest : public testing::Test {
protected:
    TTestBoard Board;

    void SetUp() override {
        Reset();
        RouterBoard = &Board;
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        DimensState.Reset();
        RBitmapState.Reset();
        LeeState.Reset();
    }

    void MakeGrid(int32_t columns, int32_t rows, int32_t step, int32_t x0 = 0, int32_t y0 = 0,
                  int lineType = 0, int viaType = 1) {
        ASSERT_EQ(AllocWorkspace(columns, rows, x0, y0, step), 0);
        SetupClearances(LayerA, LayerB, lineType, viaType);
    }

    // A fresh pad type with the same shape on both routed layers.
    static uint8_t PadTypeOf(uint8_t t, TPadShape shape, int32_t a, int32_t b, int32_t hole) {
        return DefinePadType(t, {{LayerA, {shape, a, b}}, {LayerB, {shape, a, b}}}, hole);
    }
};

// The cells of the grid that carry all of Bits.
inline std::set<std::pair<int32_t, int32_t>> CellsWith(uint32_t bits) {
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x)
            if ((CellAt(x, y) & bits) == bits) cells.insert({x, y});
    return cells;
}

// A plain PGM image of three planes of the grid, top row first: grey level 4 for a track
// bit, 2 for a corner bit, 1 for a via bit, summed.
inline std::string PlaneImage(uint32_t trackBits, uint32_t cornerBits, uint32_t viaBits) {
    std::ostringstream out;
    out << "P2\n" << MaxColumn + 1 << ' ' << MaxRow + 1 << "\n7\n";
    for (int32_t y = MaxRow; y >= 0; --y) {
        for (int32_t x = 0; x <= MaxColumn; ++x) {
            const uint32_t c = CellAt(x, y);
            const int v =
                ((c & trackBits) ? 4 : 0) | ((c & cornerBits) ? 2 : 0) | ((c & viaBits) ? 1 : 0);
            out << (x ? " " : "") << v;
        }
        out << '\n';
    }
    return out.str();
}

} // namespace pcb::test
