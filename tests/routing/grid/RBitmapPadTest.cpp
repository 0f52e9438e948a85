/*
 * Checks the obstacle cells that a single pad leaves in the routing grid against an independent
 * geometric model. Each parameter case places one pad, and RebuildObstacles draws it twice: first
 * as an ordinary obstacle, then as copper being routed. The expected size per layer is grown by
 * half the track or via width plus the gap, and ModelRoundRect turns the grown outline into a set
 * of cells. The grids are shared global state, so a new one is made before the second drawing.
 */
#include "RouterTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace pcb::test {
namespace {

using Cells = std::set<std::pair<int32_t, int32_t>>;

// Cells whose centre lies strictly inside the rounded rectangle, plus the cells that keep a
// thin shape visible: the column nearest the centre when at most one column is inside, the
// row nearest the centre when one row is, and else the four cells where the axes through
// the nearest cell leave the shape.
Cells ModelRoundRect(int32_t cx, int32_t cy, int32_t halfW, int32_t r, int32_t halfH) {
    const int32_t g = CellSize, iw = halfW - r, ih = halfH - r;
    Cells cells;
    // The first and last column and row whose centres lie strictly inside the box.
    auto floorDiv = [g](int32_t v) { return v >= 0 ? v / g : -((-v + g - 1) / g); };
    // Both bounds are strict. At step 10 a lower edge of 120 gives column 13 and an upper edge of
    // 190 gives floorDiv(189) = 18, so centres lying on the edge are left out.
    auto first = [&](int32_t lo) { return floorDiv(lo) + 1; };
    auto last = [&](int32_t hi) { return floorDiv(hi - 1); };
    const int32_t xlo = std::max(first(cx - halfW), 0), xhi = std::min(last(cx + halfW), MaxColumn);
    const int32_t ylo = std::max(first(cy - halfH), 0), yhi = std::min(last(cy + halfH), MaxRow);
    if (xlo > MaxColumn || xhi < 0 || ylo > MaxRow || yhi < 0) return cells;
    // Rounds to the nearest grid point and clamps to the grid. A centre of 373 at step 50 gives
    // (373 + 25) / 50 = 7.
    const int32_t xc = std::clamp((cx + g / 2) / g, 0, MaxColumn);
    const int32_t yc = std::clamp((cy + g / 2) / g, 0, MaxRow);
    if (xlo >= xhi) {
        // When no row centre is inside either, ylo is yhi + 1. A centre of 225 with half height 20
        // at step 50 gives ylo 5 and yhi 4, so min and max make the loop draw rows 4 and 5.
        for (int32_t y = std::min(ylo, yhi); y <= std::max(ylo, yhi); ++y)
            cells.insert({xc, y});
        return cells;
    }
    if (ylo >= yhi) {
        for (int32_t x = xlo; x <= xhi; ++x)
            cells.insert({x, yc});
        return cells;
    }
    for (int32_t y = ylo; y <= yhi; ++y)
        for (int32_t x = xlo; x <= xhi; ++x) {
            const int64_t dx = std::abs(x * g - cx), dy = std::abs(y * g - cy);
            // Outside the two straight bands a cell must lie within r of the corner circle's
            // centre. The squares are formed in 64 bits, and a distance of exactly r is outside.
            if (dx < iw || dy < ih ||
                (dx - iw) * (dx - iw) + (dy - ih) * (dy - ih) < int64_t(r) * r)
                cells.insert({x, y});
        }
    // The circle test can reject cells the shape must keep. With step 10, centre (155, 155) and
    // all radii 6, the four nearest centres have a squared distance of 50 against 36, so only this
    // line adds cells: (16, 15), (16, 16) and (15, 16).
    cells.insert({{xc, ylo}, {xc, yhi}, {xlo, yc}, {xhi, yc}});
    return cells;
}

// A and B are the extents along x and y after any turn and after the hole has been taken into
// account. Both zero means that the layer gets no track obstacle.
struct PadSize {
    int32_t A = 0, B = 0;
    bool Round = false;
    bool None() const { return A == 0 && B == 0; }
};

struct PadCase {
    const char* what;
    int32_t step;
    int32_t x, y;
    TPadShape shapeA, shapeB;
    int32_t a, b, hole;
    bool turned;
    PadSize expectA, expectB; // the obstacle's size on each routed layer
};

class PadObstacles : public GridTest, public testing::WithParamInterface<PadCase> {};

TEST_P(PadObstacles, EqualTheCellsInsideTheGrownOutline) {
    const PadCase& c = GetParam();
    // Set before MakeGrid, which computes the clearances from these gaps.
    LayerGaps[LayerB] = {9, 7, 5};
    FreshPadType(150);
    PadTypes[150].Layers[LayerA] = {c.shapeA, c.a, c.b};
    PadTypes[150].Layers[LayerB] = {c.shapeB, c.a, c.b};
    PadTypes[150].Hole = c.hole;
    MakeGrid(40, 30, c.step, 7, 3, 1);
    const int32_t h = Board.Store.AddPad(c.x, c.y, uint16_t(150 | (c.turned ? PadTurned : 0)));
    ASSERT_TRUE(RebuildObstacles());

    // The model works relative to the grid's origin (7, 3), so a pad at (157, 153) sits at (150,
    // 150), exactly on a grid point at step 10.
    const int32_t cx = c.x - GridOriginX, cy = c.y - GridOriginY;
    const PadSize sizes[2] = {c.expectA, c.expectB};
    int32_t zoneW = 0, zoneH = 0, zoneR = 0;
    for (int k = 0; k < 2; ++k) {
        const int layer = k == 0 ? LayerA : LayerB;
        const PadSize& s = sizes[k];
        const int32_t w = LineTypes[1][layer], gap = LayerGaps[layer].PadToLine;
        const int32_t halfW = (w + s.A + 1) / 2 + gap, halfH = (w + s.B + 1) / 2 + gap;
        // For track width 8, gap 12 and a round pad of 40, halfW is 24 + 12 = 36 and r is 4 + 12 +
        // 20 = 36, a full circle. A square pad keeps r = 16, which rounds only its grown corners.
        const int32_t r = w / 2 + gap + (s.Round ? std::min(s.A, s.B) / 2 : 0);
        const Cells expected = s.None() ? Cells{} : ModelRoundRect(cx, cy, halfW, r, halfH);
        EXPECT_EQ(CellsWith(TrackMask(k, false)), expected) << c.what << ", layer " << k;

        const int32_t v = ViaSize[layer], pp = LayerGaps[layer].PadToPad;
        const int32_t hw = pp + (v + s.A + 1) / 2, hh = pp + (v + s.B + 1) / 2;
        const int32_t rk = pp + v / 2 + (s.Round ? std::min(s.A, s.B) / 2 : 0);
        // One via zone serves both layers, so the model takes the larger half sizes and the
        // smaller corner radius. A layer without an obstacle still takes part with size 0 and can
        // lower the radius.
        zoneW = k == 0 ? hw : std::max(zoneW, hw);
        zoneH = k == 0 ? hh : std::max(zoneH, hh);
        zoneR = k == 0 ? rk : std::min(zoneR, rk);
    }

    // The same pad as copper being routed: only its via zone is left.
    FreeWorkspace();
    MakeGrid(40, 30, c.step, 7, 3, 1);
    // The flag must be set before the rebuild, because the drawing depends on it.
    Board.Store.Elem(h)->SetFlags(uint16_t(Board.Store.Elem(h)->Flags() | efVisited));
    ASSERT_TRUE(RebuildObstacles());
    EXPECT_TRUE(CellsWith(CellTrack).empty());
    // The second routed layer uses the upper 16 bits of each cell.
    EXPECT_TRUE(CellsWith(CellTrack << 16).empty());
    EXPECT_EQ(CellsWith(FixedViaZone), ModelRoundRect(cx, cy, zoneW, zoneR, zoneH)) << c.what;
}

// In the cases below a hole widens smaller copper, and stands alone as a round obstacle where a
// layer has none. Rings count to their outer edge as squares: 20 + 2 * 10 = 40 for the annulus and
// 30 + 2 * 5 = 40 for the thermal.
const PadSize Round40{40, 40, true}, Round36{36, 36, true};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, PadObstacles,
    testing::Values(
        PadCase{"round on a grid point", 10, 157, 153, psRound, psRound, 40, 40, 24, false, Round40, Round40},
        PadCase{"round between grid points", 10, 162, 158, psRound, psRound, 40, 40, 24, false, Round40, Round40},
        PadCase{"round off the grid", 10, 160, 151, psRound, psRound, 40, 40, 24, false, Round40, Round40},
        PadCase{"oval", 10, 160, 151, psRound, psRound, 30, 70, 0, false, {30, 70, true}, {30, 70, true}},
        PadCase{"rectangle", 10, 161, 149, psSquare, psSquare, 30, 90, 20, false, {30, 90, false}, {30, 90, false}},
        PadCase{"turned rectangle", 10, 161, 149, psSquare, psSquare, 30, 90, 20, true, {90, 30, false}, {90, 30, false}},
        PadCase{"turned oval", 7, 150, 150, psRound, psRound, 20, 50, 10, true, {50, 20, true}, {50, 20, true}},
        PadCase{"hole larger than the copper", 10, 157, 153, psSquare, psSquare, 20, 30, 36, false, {36, 36, false}, {36, 36, false}},
        PadCase{"smaller than a step", 50, 360, 260, psRound, psRound, 6, 6, 0, false, {6, 6, true}, {6, 6, true}},
        PadCase{"thin across a step", 50, 380, 250, psSquare, psSquare, 4, 120, 0, false, {4, 120, false}, {4, 120, false}},
        PadCase{"flat across a step", 50, 380, 250, psSquare, psSquare, 120, 4, 0, false, {120, 4, false}, {120, 4, false}},
        PadCase{"surface pad on layer A", 10, 157, 153, psSquare, psNone, 40, 40, 0, false, {40, 40, false}, {}},
        PadCase{"drilled without copper on B", 10, 157, 153, psRound, psNone, 50, 50, 30, false, {50, 50, true}, {30, 30, true}},
        PadCase{"hole only", 10, 157, 153, psNone, psNone, 0, 0, 36, false, Round36, Round36},
        PadCase{"annulus", 10, 157, 153, psAnnulus, psAnnulus, 20, 10, 16, false, {40, 40, false}, {40, 40, false}},
        PadCase{"thermal", 10, 157, 153, psThermal, psThermal, 30, 5, 16, false, {40, 40, false}, {40, 40, false}},
        PadCase{"at the grid's edge", 10, 9, 290, psRound, psRound, 40, 40, 24, false, Round40, Round40}));
// clang-format on

} // namespace
} // namespace pcb::test
