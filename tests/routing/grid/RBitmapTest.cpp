/*
 * Tests the routing grid's workspace: allocation and reset, coordinate conversion, clearing,
 * clearance sizes, and the drawing and refreshing of obstacles. Most tests call MakeGrid, which
 * allocates the cells and then computes clearances from the type tables, the gaps and the elements
 * on the board. Tables and board contents must therefore be in place first, or SetupClearances
 * must run again. Elements become obstacle bits only through a rebuild or refresh, and the tests
 * read those bits back cell by cell. The grid and its settings are global.
 */
#include "RouterTestSupport.h"

#include "board/base/Assertions.h"

namespace pcb::test {
namespace {

using Workspace = GridTest;

// The largest accepted grid is 12001 by 6001 cells, and a size or step of zero or less is refused
// with result 1.
TEST_F(Workspace, LimitsAndEmptySizesAreRefused) {
    struct Case {
        int32_t columns, rows, step;
        int result;
    };
    const Case cases[] = {
        {12001, 6001, 10, 0}, {12002, 6001, 10, 1}, {12001, 6002, 10, 1},
        {0, 10, 10, 1},       {10, 0, 10, 1},       {-5, 10, 10, 1},
        {10, -1, 10, 1},      {10, 10, 0, 1},       {1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // A small grid is held first, so a refused size has to drop an existing workspace as well
        // as fail.
        ASSERT_EQ(AllocWorkspace(4, 4, 0, 0, 10), 0);
        EXPECT_EQ(AllocWorkspace(c.columns, c.rows, 0, 0, c.step), c.result)
            << c.columns << " x " << c.rows << " step " << c.step;
        if (c.result == 0) {
            EXPECT_EQ(MaxColumn, c.columns - 1);
            EXPECT_EQ(MaxRow, c.rows - 1);
            EXPECT_EQ(CellAt(MaxColumn, MaxRow), 0u);
        } else {
            EXPECT_EQ(MaxRow, -1) << "a refused size leaves no workspace";
        }
    }
    FreeWorkspace();
    // Freeing again with nothing allocated must leave the same state. MaxRow of -1 makes loops up
    // to MaxRow run zero times.
    FreeWorkspace();
    EXPECT_EQ(MaxRow, -1);
}

TEST_F(Workspace, ResetFreesTheGridAndForgetsTheRoutedTypes) {
    // Origin and types are nonzero, so the zeros expected after the reset can't be left over from
    // the setup.
    MakeGrid(30, 20, 10, 100, 200, 2, 3);
    ViasAtPadsEnabled = true;
    ObstaclesValid = true;
    RBitmapState.Reset();
    EXPECT_EQ(MaxRow, -1);
    EXPECT_EQ(MaxColumn, -1);
    EXPECT_EQ(GridRows[0], nullptr);
    EXPECT_EQ(RBitmapState.GridBlock, nullptr);
    EXPECT_EQ(RouterBoard, nullptr);
    EXPECT_FALSE(ViasAtPadsEnabled);
    EXPECT_FALSE(ObstaclesValid);
    EXPECT_EQ(GridOriginX, 0);
    EXPECT_EQ(CellSize, 1);
    EXPECT_EQ(RoutedLineType, 0);
    EXPECT_EQ(MaxClearanceSteps, 0);
}

TEST_F(Workspace, CoordinatesAndBoxes) {
    MakeGrid(50, 40, 25, 100, 200);
    // 100 + 3 * 25 = 175 and 200 + 4 * 25 = 300.
    EXPECT_EQ(GridToBoard(3, 4), (TPoint{175, 300}));
    // Lower corner rounded down, upper corner rounded up.
    EXPECT_EQ(BoardToGridBox(TBox{160, 226, 176, 250}), (TBox{2, 1, 4, 2}));
    // A point exactly on the grid, (175 - 100) / 25 = 3, is not widened by the rounding.
    EXPECT_EQ(BoardToGridBox(TBox{175, 200, 175, 200}), (TBox{3, 0, 3, 0}));
    // The inner box leaves out the outermost cell on each side: columns 0 and 49, rows 0 and 39.
    EXPECT_EQ(InnerGridBox(), (TBox{1, 1, 48, 38}));
}

TEST_F(Workspace, ClearingKeepsWhatItMust) {
    MakeGrid(20, 20, 10);
    ASSERT_EQ(MaxClearanceSteps, 3);
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x)
            SetCell(x, y, 0xFFFFFFFF);
    // The box grows by the clearance steps and is clipped to the grid.
    ClearObstacles(TBox{5, 5, 6, 6});
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x) {
            // The box 5 to 6 grown by 3 steps is 2 to 9. Inside it only the low four bits of each
            // layer's half survive.
            const bool inside = x >= 2 && x <= 9 && y >= 2 && y <= 9;
            ASSERT_EQ(CellAt(x, y), inside ? 0x000F000Fu : 0xFFFFFFFFu) << x << "," << y;
        }
    ClearObstacles(TBox{5, 5, 4, 4});
    EXPECT_EQ(CellAt(9, 9), 0x000F000Fu) << "an empty box clears nothing";
    // Grown by 3 this would reach from 15 to 22. It stops at the last cell, 19, and leaves 14
    // untouched.
    ClearObstacles(TBox{18, 18, 19, 19});
    EXPECT_EQ(CellAt(19, 19), 0x000F000Fu);
    EXPECT_EQ(CellAt(14, 14), 0xFFFFFFFFu);

    // Unlike the obstacle clearing, this box is not grown, so column 14 keeps its bits. The low
    // byte of each half is cleared and the rest stays.
    ClearWaveCodes(TBox{15, 0, 19, 0});
    EXPECT_EQ(CellAt(15, 0), 0xFF00FF00u);
    EXPECT_EQ(CellAt(14, 0), 0xFFFFFFFFu);
    ClearAllWaveCodes();
    EXPECT_EQ(CellAt(0, 19), 0xFF00FF00u);
    // Clearing the obstacles had left 0x000F000F here, and clearing the wave codes removes those
    // last bits.
    EXPECT_EQ(CellAt(5, 5), 0u);
}

TEST_F(Workspace, ClearancesOfTheRoutedTypes) {
    LayerGaps[LayerB] = {20, 15, 10};
    MakeGrid(10, 10, 10, 0, 0, 2, 1);
    // Via type 1: round 40, hole 24; line type 2: width 8.
    EXPECT_EQ(ViaSize[LayerA], 40);
    EXPECT_EQ(ViaSize[0], 24) << "a layer without copper: the hole";
    // Indexed by line type and board layer: 28 + 12 = 40 here and 28 + 15 = 43 on layer B.
    EXPECT_EQ(ViaLineClearance[5][LayerA], (16 + 40 + 1) / 2 + 12);
    EXPECT_EQ(ViaLineClearance[5][LayerB], (16 + 40 + 1) / 2 + 15);
    // Here the second index is the routed layer, 0 or 1, not the board layer. The values are 12 +
    // 12 = 24 and 12 + 10 = 22.
    EXPECT_EQ(TrackClearance[5][0], (16 + 8 + 1) / 2 + 12);
    EXPECT_EQ(TrackClearance[5][1], (16 + 8 + 1) / 2 + 10);
    // The via (40) with the larger of its gaps on layer B: (40 + 20 + 1) div 2, 3 steps.
    EXPECT_EQ(MaxClearanceSteps, 3);
    // New clearances make drawn obstacles out of date, so a rebuild has to follow.
    EXPECT_FALSE(ObstaclesValid);

    // Pads and lines on the board count; lines only when on a copper layer.
    LineTypes[15].fill(300);
    Board.Store.AddPad(50, 50, 12); // round 200: (200 + 20 + 1) div 2
    // Layer 3 is not copper, so this line's width of 300 must not count and the pad decides: 110 /
    // 10 = 11 steps.
    Board.Store.AddLine(0, 0, 50, 0, 15, 3);
    SetupClearances(LayerA, LayerB, 2, 1);
    EXPECT_EQ(MaxClearanceSteps, 11);
    Board.Store.AddLine(0, 0, 50, 0, 15, 11); // (300 + 15 + 1) div 2 with layer B's gaps
    SetupClearances(LayerA, LayerB, 2, 1);
    // Steps are rounded up: 158 board units at step 10 need 16.
    EXPECT_EQ(MaxClearanceSteps, 16);
}

// A ring's copper reaches its outer diameter, not its inner one.
TEST_F(Workspace, RingsCountWithTheirOuterDiameter) {
    for (TPadShape shape : {psAnnulus, psThermal}) {
        // The outer diameter is the inner one plus the ring on both sides: 20 + 2 * 30 = 80.
        const uint8_t via = PadTypeOf(200, shape, 20, 30, 16);
        MakeGrid(10, 10, 10, 0, 0, 0, via);
        EXPECT_EQ(ViaSize[LayerA], 80);
        EXPECT_EQ(ViaLineClearance[0][LayerA], (4 + 80 + 1) / 2 + 12);
        EXPECT_EQ(MaxClearanceSteps, (80 + 12 + 1) / 2 / 10 + 1);
        int32_t a, b;
        bool round;
        ASSERT_TRUE(PadObstacleSize(via, LayerA, a, b, round));
        EXPECT_EQ(a, 80);
        EXPECT_EQ(b, 80);
        // PadObstacleSize reads the type table directly, so the larger hole counts without a new
        // SetupClearances.
        PadTypes[via].Hole = 100;
        PadObstacleSize(via, LayerA, a, b, round);
        EXPECT_EQ(a, 100) << "at least the hole";
        FreeWorkspace();
    }
}

TEST_F(Workspace, RefreshRedrawsOnlyAroundAChange) {
    MakeGrid(60, 40, 10);
    const int32_t moved = Board.Store.AddLine(100, 100, 200, 100, 0, LayerA);
    Board.Store.AddLine(100, 300, 500, 300, 0, LayerA);
    ASSERT_TRUE(RebuildObstacles());
    const auto before = CellsWith(CellTrack);
    CellAt(50, 5) |= 2; // a wave code survives the refresh

    TBox changed;
    // The box has to be taken while the element still exists, since it tells the refresh where to
    // redraw.
    ElemBox(*Board.Store.Elem(moved), changed);
    Board.Store.Delete(Board.Store.PositionOf(moved));
    ASSERT_TRUE(RefreshObstacles(changed));
    // The deleted track ran along row 10 and the remaining one runs along row 30, so row 25
    // separates their obstacles.
    for (const auto& cell : CellsWith(CellTrack))
        EXPECT_GE(cell.second, 25) << "only the remaining track";
    EXPECT_FALSE(CellsWith(CellTrack).empty());
    EXPECT_EQ(CellAt(50, 5) & 0xF, 2u);

    // Invalid obstacles are rebuilt whole, whatever the box.
    Board.Store.AddLine(100, 100, 200, 100, 0, LayerA);
    // The box below covers only the corner at the origin, away from the new track on row 10. That
    // track can appear only if the whole grid is redrawn.
    ObstaclesValid = false;
    ASSERT_TRUE(RefreshObstacles(TBox{0, 0, 0, 0}));
    EXPECT_EQ(CellsWith(CellTrack), before);
}

TEST_F(Workspace, ProgrammingErrorsAssert) {
    MakeGrid(10, 10, 10);
    // While this object lives, a failed assertion throws AssertionFailure, which the checks below
    // catch.
    ThrowingAssertions throwing;
    // With 10 columns the last valid one is 9, so column 10 is the first outside.
    EXPECT_THROW(SetCell(10, 0, 1), AssertionFailure);
    EXPECT_THROW(SetCell(0, -1, 1), AssertionFailure);
    const int32_t pad = Board.Store.AddPad(50, 50, 1);
    const int32_t line = Board.Store.AddLine(0, 0, 50, 0, 0, LayerA);
    // Pads and other elements have separate rasterisers, and each refuses the other's kind.
    EXPECT_THROW(RasterElement(*Board.Store.Elem(pad), false), AssertionFailure);
    EXPECT_THROW(RasterPad(*Board.Store.Elem(line), false), AssertionFailure);
    EXPECT_THROW(RasterPadViaZone(*Board.Store.Elem(line), false), AssertionFailure);
}

// Which masks an element leaves in the grid, by its flags and layer: everything drawn lies
// within Allowed and covers Required.
TEST_F(Workspace, FlagsToMasks) {
    // Corner bits are allowed but not required for tracks and pads on the routed layers. The layer
    // is used for lines only.
    struct Case {
        const char* what;
        bool pad;
        uint16_t flags;
        int layer;
        bool viasAtPads;
        uint32_t required, allowed;
    };
    const uint32_t fixedA = FixedTrackA | FixedViaZone,
                   rippableA = RippableTrackA | RippableViaZone;
    const uint32_t fixedPad = FixedTrackA | FixedTrackB | FixedViaZone;
    // A marked track is rippable only without the router, member or hidden flag, and a marked pad
    // stays fixed. A visited track leaves nothing, while a visited pad keeps its via zone unless
    // vias at pads are enabled. Copper on a layer that isn't routed still blocks vias.
    const Case cases[] = {
        {"free track", false, 0, LayerA, false, fixedA, fixedA | FixedCornerA},
        {"marked track", false, efMarked, LayerA, false, rippableA, rippableA | RippableCornerA},
        {"marked, router mark", false, efMarked | efRouter, LayerA, false, fixedA,
         fixedA | FixedCornerA},
        {"marked member", false, efMarked | efMember, LayerA, false, fixedA, fixedA | FixedCornerA},
        {"marked hidden", false, efMarked | efHidden, LayerA, false, fixedA, fixedA | FixedCornerA},
        {"visited track", false, efVisited, LayerA, false, 0, 0},
        {"marked on layer B", false, efMarked, LayerB, false, RippableTrackB | RippableViaZone,
         RippableTrackB | RippableViaZone | RippableCornerB},
        {"other copper layer", false, 0, 11, false, FixedViaZone, FixedViaZone},
        {"outside the copper", false, 0, 3, false, 0, 0},
        {"pad", true, 0, 0, false, fixedPad, fixedPad | FixedCornerA | FixedCornerB},
        {"marked pad", true, efMarked, 0, false, fixedPad, fixedPad | FixedCornerA | FixedCornerB},
        {"visited pad", true, efVisited, 0, false, FixedViaZone, FixedViaZone},
        {"visited pad, vias at pads", true, efVisited, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared before MakeGrid, because the clearances also depend on the elements on the
        // board.
        Board.Store.Clear();
        MakeGrid(40, 40, 10);
        ViasAtPadsEnabled = c.viasAtPads;
        const int32_t h = c.pad ? Board.Store.AddPad(200, 200, 1)
                                : Board.Store.AddLine(100, 200, 300, 200, 0, c.layer);
        TElem& e = *Board.Store.Elem(h);
        e.SetFlags(uint16_t(e.Flags() | c.flags));
        EXPECT_TRUE(RebuildObstacles());
        EXPECT_TRUE(ObstaclesValid);
        // Bits are gathered over the whole grid, so required bits may come from different cells,
        // while one stray bit in a single cell breaks the allowed mask.
        uint32_t drawn = 0;
        for (int32_t y = 0; y <= MaxRow; ++y)
            for (int32_t x = 0; x <= MaxColumn; ++x)
                drawn |= CellAt(x, y);
        EXPECT_EQ(drawn & c.required, c.required) << c.what;
        EXPECT_EQ(drawn & ~c.allowed, 0u) << c.what;
        FreeWorkspace();
    }
}

} // namespace
} // namespace pcb::test
