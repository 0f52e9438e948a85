// A small board and workspace for router tests: a plain store behind the router's board
// interface, the default tables, and helpers that read the grid back.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "tests/support/Golden.h"
#include "tests/support/board/StoreTestSupport.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <span>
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

    void SetUp() override { RouterBoard = &Board; }
    void TearDown() override { ResetAllModules(); }

    void MakeGrid(int32_t columns, int32_t rows, int32_t step, int32_t x0 = 0, int32_t y0 = 0,
                  int lineType = 0, int viaType = 1) {
        ASSERT_EQ(AllocWorkspace(columns, rows, x0, y0, step), 0);
        SetupClearances(LayerA, LayerB, lineType, viaType);
    }

    // A fresh pad type with the same shape on both routed layers.
    static uint8_t PadTypeOf(uint8_t t, TPadShape shape, int32_t a, int32_t b, int32_t hole) {
        return DefinePadType(t, {{LayerA, {shape, a, b}}, {LayerB, {shape, a, b}}}, hole);
    }
    // True when the step from cell (X, Y) by (DX, DY) is one the expansion may take on
    // layer A.
    static bool StepAllowed(int32_t x, int32_t y, int dx, int dy) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx > MaxColumn || ny > MaxRow) return false;
        if ((CellWord(x, y, 0) & CellTrack) || (CellWord(nx, ny, 0) & CellTrack)) return false;
        if (dx != 0 && dy != 0)
            return (CellWord(std::min(x, nx), std::min(y, ny), 0) &
                    (CellCorner | CellFixedCorner)) == 0;
        return true;
    }
};

// Random grids for the property tests of the rasterisers, from a fixed seed.
class RandomGridTest : public GridTest {
protected:
    explicit RandomGridTest(uint32_t seed) : rng(seed) {}

    std::mt19937 rng;
    int32_t Rand(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    }

    // The grid's step and origin, and the span of coordinates MARGIN steps and a via's
    // clearance inside its edges.
    struct TRandomGrid {
        int32_t Step = 0, X0 = 0, Y0 = 0, Lo = 0, Hi = 0;
    };
    // A fresh grid of SIZE by SIZE cells on an empty board, its step one of STEPS and its
    // origin a random offset within a step, with random track and via widths and gaps on
    // layer A; false when the span inside is shorter than four steps.
    bool RandomGrid(std::span<const int32_t> steps, int32_t size, int32_t margin,
                    TRandomGrid& grid) {
        const int32_t g = steps[Rand(0, static_cast<int32_t>(steps.size()) - 1)];
        const int32_t x0 = Rand(0, g - 1), y0 = Rand(0, g - 1);
        LineTypes[0][LayerA] = Rand(1, 3 * g / 2 + 1);
        LineTypes[3][LayerA] = Rand(1, 2 * g);
        LayerGaps[LayerA] = {Rand(0, g), Rand(0, g), Rand(0, g)};
        FreeWorkspace();
        Board.Store.Clear();
        if (AllocWorkspace(size, size, x0, y0, g) != 0) return false;
        SetupClearances(LayerA, LayerB, 0, 1);
        const int32_t inside = TrackClearance[3][0] + margin * g;
        grid = {g, x0, y0, x0 + inside, x0 + size * g - inside};
        return grid.Hi - grid.Lo >= 4 * g;
    }

    // A random element of KIND between LO and HI of GRID: a segment of that type up to
    // 3, a free segment at 4, an arc at 5, a text of a box at most TEXTREACH wide and high
    // at 6; false when the free segment came out straight or at 45 degrees.
    bool RandomElement(int kind, const TRandomGrid& grid, int32_t textReach, TElemBuffer& b) {
        const int32_t lo = grid.Lo, hi = grid.Hi;
        if (kind <= 3) {
            const int32_t len = Rand(1, (hi - lo) / 2);
            int32_t x = Rand(lo, hi - len), y = Rand(lo, hi - len);
            if (kind == etDiagonal135) x += len;
            b = Segment(kind, x, y, len, LayerA);
        } else if (kind == 4) {
            int32_t x1 = Rand(lo, hi), x2 = Rand(lo, hi), y1 = Rand(lo, hi), y2 = Rand(lo, hi);
            if (x1 == x2 || y1 == y2 || std::abs(x2 - x1) == std::abs(y2 - y1)) return false;
            b = Boxed(Rand(0, 1) ? etFreeRising : etFreeFalling, std::min(x1, x2), std::min(y1, y2),
                      std::max(x1, x2), std::max(y1, y2));
        } else if (kind == 5) {
            const int32_t r = Rand(1, (hi - lo) / 2);
            b = Arc(Rand(0, 3), Rand(lo, hi - r), Rand(lo, hi - r), r);
        } else {
            const int32_t x1 = Rand(lo, hi), y1 = Rand(lo, hi);
            b = Boxed(etText, x1, y1, Rand(x1, std::min(hi, x1 + textReach)),
                      Rand(y1, std::min(hi, y1 + textReach)));
        }
        TElem& e = b.elem();
        e.SetLayer(LayerA);
        e.SetLineType(3);
        return true;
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
