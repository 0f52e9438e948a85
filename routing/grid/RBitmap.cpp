/*
 * Keeps the one routing grid, turns the board's copper into blocked cells, and wipes obstacles or
 * wave codes from parts of it. AllocWorkspace comes first, then SetupClearances, which needs
 * CellSize to express clearances in cells and marks the obstacles stale. RebuildObstacles or
 * RefreshObstacles then clears cells and has RasterWindow draw the elements found in the board
 * store. Drawing only ORs bits in, so a shape that has gone disappears only by clearing and
 * redrawing. The shared state is RBitmapState, whose generation counter tells holders of older
 * obstacles that theirs are out of date.
 */
#include "routing/grid/RBitmap.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "routing/grid/RBitmapRaster.h"

#include <cmath>
#include <cstdlib>

namespace pcb {

constinit TRBitmapState RBitmapState;
const TModuleReset RBitmapStateReset{RBitmapState};

void TRBitmapState::Reset() {
    // Must precede the assignment, which overwrites the only pointer to the block.
    std::free(GridBlock);
    *this = TRBitmapState{};
}

namespace {

// Clips a cell box to the grid; false when nothing is left.
bool ClipToGrid(TBox& box) {
    box.X1 = Max(box.X1, 0);
    box.Y1 = Max(box.Y1, 0);
    box.X2 = Min(box.X2, MaxColumn);
    box.Y2 = Min(box.Y2, MaxRow);
    return !IsEmptyBox(box);
}

// Bits set in the mask survive and the others are cleared. The box is a copy, so clipping leaves
// the caller's box alone.
void AndBox(TBox box, uint32_t mask) {
    if (MaxRow < 0 || !ClipToGrid(box)) return;
    const int32_t cells = box.X2 - box.X1 + 1;
    for (int32_t y = box.Y1; y <= box.Y2; ++y)
        AndLongs(GridRows[y] + box.X1, mask, std::size_t(cells));
}

// The largest clearance of any pad or line on the board, in board units.
int32_t LargestClearance() {
    TElemList& store = RouterBoard->Elems();
    TPadTypeCounts pads{};
    store.CountPadTypes(pads);
    // The via and line type being routed count as present even if none is on the board yet.
    pads[std::size_t(RoutedViaType)] += 1;
    TLineTypeCounts lines{};
    store.CountLineTypes(lines);
    lines[std::size_t(RoutedLineType)][RoutedLayerA] += 1;
    lines[std::size_t(RoutedLineType)][RoutedLayerB] += 1;

    int32_t mc = 0;
    for (int p = 0; p < PadTypeCount; ++p) {
        if (pads[std::size_t(p)] == 0) continue;
        for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l) {
            int32_t a, b;
            bool round;
            PadObstacleSize(uint16_t(p), l, a, b, round);
            const TLayerGaps& gaps = LayerGaps[std::size_t(l)];
            // Half the size plus half the gap, rounded up: a 60-unit pad with a gap of 12 gives
            // (60 + 12 + 1) / 2 = 36.
            mc = Max(mc, (Max(a, b) + Max(gaps.PadToPad, gaps.PadToLine) + 1) / 2);
        }
    }
    for (int t = 0; t < LineTypeCount; ++t) {
        bool present = false;
        for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l)
            present = present || lines[std::size_t(t)][std::size_t(l)] != 0;
        if (!present) continue;
        for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l) {
            const TLayerGaps& gaps = LayerGaps[std::size_t(l)];
            mc = Max(mc, (LineTypes[std::size_t(t)][std::size_t(l)] +
                          Max(gaps.PadToLine, gaps.LineToLine) + 1) /
                             2);
        }
    }
    return mc;
}

} // namespace

// The old workspace is gone even when this fails. MaxColumn and MaxRow are set last, so after a
// failure they still say that there is no workspace.
int AllocWorkspace(int32_t columns, int32_t rows, int32_t x0, int32_t y0, int32_t step) {
    FreeWorkspace();
    ++GridGeneration;
    if (columns < 1 || rows < 1 || columns > MaxGridColumns || rows > MaxGridRows || step < 1)
        return 1;
    GridOriginX = x0;
    GridOriginY = y0;
    CellSize = step;
    RBitmapState.GridBlock = static_cast<uint32_t*>(
        std::calloc(std::size_t(int64_t(columns) * int64_t(rows)), sizeof(uint32_t)));
    if (RBitmapState.GridBlock == nullptr) return 2;
    for (int32_t y = 0; y < rows; ++y)
        GridRows[y] = RBitmapState.GridBlock + std::size_t(int64_t(y) * columns);
    MaxColumn = columns - 1;
    MaxRow = rows - 1;
    return 0;
}

void FreeWorkspace() {
    ++GridGeneration;
    std::free(RBitmapState.GridBlock);
    RBitmapState.GridBlock = nullptr;
    // Needs the old MaxRow, so the limits are reset after the loop. Without a workspace the loop
    // does not run.
    for (int32_t y = 0; y <= MaxRow; ++y)
        GridRows[y] = nullptr;
    MaxColumn = -1;
    MaxRow = -1;
}

// Adds bits to those already there. The coordinates must lie on the grid, as nothing is clipped
// here.
void SetCell(int32_t x, int32_t y, uint32_t bits) {
    Assert(x >= 0, "RBitmap", 274);
    Assert(x <= MaxColumn, "RBitmap", 275);
    Assert(y >= 0, "RBitmap", 276);
    Assert(y <= MaxRow, "RBitmap", 277);
    GridRows[y][x] |= bits;
}

TPoint GridToBoard(int32_t x, int32_t y) {
    return TPoint{GridOriginX + x * CellSize, GridOriginY + y * CellSize};
}

// The low edges are divided down and the high edges up, so the cells enclose the box. With origin
// 1000 and step 20, X from 1015 to 1041 gives columns 0 to 3. Division truncates towards zero, so
// a low edge less than one step before the origin gives 0, not -1.
TBox BoardToGridBox(const TBox& box) {
    const int32_t g = CellSize;
    return TBox{(box.X1 - GridOriginX) / g, (box.Y1 - GridOriginY) / g,
                (box.X2 + g - GridOriginX - 1) / g, (box.Y2 + g - GridOriginY - 1) / g};
}

// Leaves out the outermost cells, so a step in any of the eight directions from inside stays on
// the grid.
TBox InnerGridBox() {
    return TBox{1, 1, MaxColumn - 1, MaxRow - 1};
}

bool PadObstacleSize(uint16_t padTypeWord, int layer, int32_t& a, int32_t& b, bool& round) {
    TPadLayer t;
    GetPadLayer(padTypeWord, layer, t);
    // The low byte of the word selects the pad type. The hole is a lower limit on the size, even
    // where the copper is smaller.
    const int32_t hole = PadTypes[padTypeWord & 0xFF].Hole;
    switch (t.Shape) {
    case psNone:
        a = b = hole;
        round = true;
        break;
    case psAnnulus:
    case psThermal:
        // A is the inner diameter and B the ring width: the copper reaches A + 2B.
        a = b = Max(t.A + 2 * t.B, hole);
        round = false;
        break;
    default:
        a = Max(t.A, hole);
        b = Max(t.B, hole);
        round = t.Shape == psRound;
        break;
    }
    return a != 0 || b != 0;
}

int RoutedLayerIndex(int layer) {
    if (layer == RoutedLayerA) return 0;
    if (layer == RoutedLayerB) return 1;
    return -1;
}

void SetupClearances(int layerA, int layerB, int lineType, int viaType) {
    // The layers and types must be stored before LargestClearance runs, because it reads them.
    RoutedLayerA = uint8_t(layerA);
    RoutedLayerB = uint8_t(layerB);
    RoutedLineType = lineType;
    RoutedViaType = viaType;
    for (int l = 0; l < LayerCount; ++l) {
        int32_t a, b;
        bool round;
        PadObstacleSize(uint16_t(viaType), l, a, b, round);
        ViaSize[l] = a;
        for (int t = 0; t < LineTypeCount; ++t)
            ViaLineClearance[t][l] =
                (LineTypes[std::size_t(t)][std::size_t(l)] + ViaSize[l] + 1) / 2 +
                LayerGaps[std::size_t(l)].PadToLine;
    }
    for (int k = 0; k < 2; ++k) {
        const std::size_t l = k == 0 ? RoutedLayerA : RoutedLayerB;
        for (int t = 0; t < LineTypeCount; ++t)
            TrackClearance[t][k] =
                (LineTypes[std::size_t(t)][l] + LineTypes[std::size_t(lineType)][l] + 1) / 2 +
                LayerGaps[l].LineToLine;
    }
    // Rounded up to whole cells: 45 units at step 20 make 3.
    MaxClearanceSteps = (LargestClearance() + CellSize - 1) / CellSize;
    CalcPadLayerMasks();
    ObstaclesValid = false;
    ++GridGeneration;
}

bool RebuildObstacles() {
    ++GridGeneration;
    ClearObstacles(TBox{0, 0, MaxColumn, MaxRow});
    ObstaclesValid = RasterWindow(TBox{BoardMin, BoardMin, BoardMax, BoardMax});
    return ObstaclesValid;
}

bool RefreshObstacles(const TBox& boardBox) {
    if (!ObstaclesValid) return RebuildObstacles();
    ++GridGeneration;
    ClearObstacles(BoardToGridBox(boardBox));
    TBox window = boardBox;
    // The window is wider than the cleared margin, so that elements lying just outside it whose
    // clearance reaches in are drawn again. Redrawing bits that are still set changes nothing.
    GrowBox(window, 2 * MaxClearanceSteps * CellSize);
    ObstaclesValid = RasterWindow(window);
    return ObstaclesValid;
}

bool RasterWindow(const TBox& boardBox) {
    TElemList& store = RouterBoard->Elems();
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(boardBox, ranges);
    for (int32_t p = ranges[etPad].From; p <= ranges[etPad].To; ++p) {
        const TElem& pad = *store.ElemAt(p);
        if (!XYInBox(pad.X(), pad.Y(), boardBox)) continue;
        // A visited pad blocks only vias, and nothing at all when vias at pads are enabled.
        if (!pad.Has(efVisited))
            RasterPad(pad, false);
        else if (!ViasAtPadsEnabled)
            RasterPadViaZone(pad, false);
    }
    bool ok = true;
    for (int type = etHorizontal; type <= etArc3; ++type) {
        if (type == etPad) continue;
        for (int32_t p = ranges[type].From; p <= ranges[type].To; ++p) {
            const TElem& e = *store.ElemAt(p);
            if (!ElemMeetsBox(e, boardBox) || e.Has(efVisited) || !IsConductive(e.Layer()))
                continue;
            // RasterElement stands before ok so that the remaining elements are still drawn after
            // one fails.
            ok = RasterElement(e, IsRippable(e)) && ok;
        }
    }
    return ok;
}

// The mask keeps the low four bits of both layer words, so wave codes survive while the obstacle
// bits go.
void ClearObstacles(const TBox& cellBox) {
    if (IsEmptyBox(cellBox)) return;
    const int32_t m = MaxClearanceSteps;
    AndBox(TBox{cellBox.X1 - m, cellBox.Y1 - m, cellBox.X2 + m, cellBox.Y2 + m}, 0x000F000F);
}

// Clears the low byte of both layer words and keeps the obstacle bits. The generation stays as it
// is, since no obstacle changes.
void ClearWaveCodes(const TBox& cellBox) {
    AndBox(cellBox, 0xFF00FF00);
}

void ClearAllWaveCodes() {
    AndBox(TBox{0, 0, MaxColumn, MaxRow}, 0xFF00FF00);
}

// The cross product over the length of AB is the signed distance. For A (0, 0), B (10, 0) and P
// (5, -3) it is 30 / 10 = 3, so D = 4 gives true and D = 3 false. If A equals B the quotient is
// not a number and the result is false.
bool BeyondLine(TPoint p, TPoint a, TPoint b, double d) {
    const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
    const int64_t cross = dx * (int64_t(a.Y) - p.Y) - dy * (int64_t(a.X) - p.X);
    return d > double(cross) / std::sqrt(double(dx * dx + dy * dy));
}

bool RasterElement(const TElem& e, bool rippable) {
    const int type = e.Type();
    if (IsArc(type)) {
        RasterArc(e, rippable);
        return true;
    }
    Assert(IsStraightSegment(type) || IsFreeSegment(type) || type == etText, "RBitmap", 1025);
    return RasterSegment(e, rippable);
}

} // namespace pcb
