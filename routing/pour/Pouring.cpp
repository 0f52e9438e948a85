#include "routing/pour/Pouring.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/copper/Connect.h"
#include "board/undo/UndoRedo.h"
#include "editing/editor/PourSettings.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/Isolate.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"
#include "shell/keys/MessageSink.h"
#include "shell/panels/TextMsg.h"

#include <vector>

namespace pcb {

TPouringState Pouring;
const TModuleReset PouringReset{Pouring};

namespace {

// A seed of these types has no copper of its own to join.
bool SeedsNothing(const TElem& e) {
    const int type = e.Type();
    return type == etText || type == etComponent || type == etBox || type == 13 || type == 15;
}

// The seed's copper, through the nets with Whole Net.
void FloodSeedCopper(int32_t seed, const TVisitor& visitor) {
    TElemEditor& board = Board();
    FloodConnected(board, board.PositionOf(seed), visitor, PourSettings.PourWholeNet != 0);
}

bool OnGridPoint(TPoint p) {
    return (p.X - GridOriginX) % CellSize == 0 && (p.Y - GridOriginY) % CellSize == 0;
}

// Copper that the pour's lines can end on: a pad centred on a grid point of the cells it
// fills, a straight segment of its own with both ends on grid points.
bool JoinableByGrid(const TElem& e) {
    TPoint a, b;
    if (e.Type() == etPad) {
        const int32_t x = FloorDiv(e.X() - GridOriginX, CellSize),
                      y = FloorDiv(e.Y() - GridOriginY, CellSize);
        return OnGridPoint({e.X(), e.Y()}) && XYInBox(x, y, InnerGridBox());
    }
    if (!IsStraightSegment(e.Type()) || e.Has(efMember)) return false;
    ElemEndPoints(e, a, b);
    return OnGridPoint(a) && OnGridPoint(b);
}

// The seed's copper that the grid cannot join would be poured over without a junction, copper
// touching copper with no common point: it keeps its clearance instead.
void KeepUnjoinableClear(TElemEditor& board) {
    for (int32_t p = 1; p <= board.Count(); ++p)
        if (TElem& e = *board.ElemAt(p); e.Has(efVisited) && !JoinableByGrid(e))
            ChangeFlags(e, FlagOperand(0, efVisited));
}

// 0 for no lines, else at least one grid step.
int32_t SpacingSteps(int32_t setting, int32_t g) {
    return setting == 0 ? 0 : Max(RoundToGrid(setting, g) / g, 1);
}

// A drawing of a seed's copper: a line or arc on a layer that is no copper.
bool IsDrawing(const TElem& e) {
    return e.Type() != etPad && !SeedsNothing(e) && !IsConductive(e.Layer());
}

// The copper that board point P lies on, as the isolation check draws it: a pad on a
// conductive layer first, then a line or arc; 0 for none.
int32_t CopperAt(TElemEditor& board, TPoint p) {
    TGapShape point;
    point.Kind = gkCircle;
    point.X1 = p.X, point.Y1 = p.Y;
    const auto on = [&](const TElem& e, int layer) {
        int32_t size = 0;
        TGapShape shape;
        if (!GapItemSize(e, layer, size)) return false;
        BuildGapShape(e, layer, shape);
        return ShapeDistance(shape, point) <= 0;
    };
    TBox box{p.X, p.Y, p.X, p.Y};
    GrowBox(box, MaxPadExtent);
    TPosRange ranges[ElemTypeCount];
    board.SearchRect(box, ranges);
    for (int32_t q = ranges[etPad].From; q <= ranges[etPad].To; ++q)
        for (int layer = FirstConductiveLayer; layer <= LastConductiveLayer; ++layer)
            if (on(*board.ElemAt(q), layer)) return board.HandleAt(q);
    for (int type = etHorizontal; type <= etArc3; ++type)
        for (int32_t q = ranges[type].From; q <= ranges[type].To; ++q)
            if (const TElem& e = *board.ElemAt(q);
                type != etPad && type != etText && IsConductive(e.Layer()) && on(e, e.Layer()))
                return board.HandleAt(q);
    return 0;
}

// A line over every maximal run of poured cells of every Spacing-th row, or column.
void Hatch(int32_t spacing, bool columns) {
    const int32_t last = columns ? MaxColumn : MaxRow, length = columns ? MaxRow : MaxColumn;
    const auto poured = [&](int32_t line, int32_t t) {
        return columns ? IsPouredCell(line, t) : IsPouredCell(t, line);
    };
    for (int32_t line = 0; line <= last; line += spacing)
        for (int32_t t = 0; t <= length; ++t) {
            if (!poured(line, t)) continue;
            const int32_t first = t;
            while (t < length && poured(line, t + 1))
                ++t;
            if (columns)
                AddPourLine(line, first, line, t);
            else
                AddPourLine(first, line, t, line);
        }
}

// The edges of the 2x2 block with lower-left cell (M, R): the poured cells give the code
// 1 (M, R), 2 (M+1, R), 4 (M, R+1), 8 (M+1, R+1). A corner bit of (M, R) means an obstacle
// covers the square's centre: no diagonal crosses it.
void OutlineBlock(int32_t m, int32_t r) {
    const int32_t i = m + 1;
    const int code = int(IsPouredCell(m, r)) | int(IsPouredCell(i, r)) << 1 |
                     int(IsPouredCell(m, r + 1)) << 2 | int(IsPouredCell(i, r + 1)) << 3;
    const bool corner = (CellWord(m, r, 0) & CellCorner) != 0;
    const auto diagonal = [&] {
        if (code == 6 || code == 7 || code == 14)
            AddPourLine(i, r, m, r + 1);
        else
            AddPourLine(m, r, i, r + 1);
    };
    switch (code) {
    case 3: AddPourLine(m, r, i, r); break;
    case 12: AddPourLine(m, r + 1, i, r + 1); break;
    case 5: AddPourLine(m, r, m, r + 1); break;
    case 10: AddPourLine(i, r, i, r + 1); break;
    case 6:
    case 9:
        if (!corner) diagonal();
        break;
    case 7:
    case 11:
    case 13:
    case 14:
        if (!corner) {
            diagonal();
            break;
        }
        // The two sides that meet at the poured cell opposite the empty one.
        if ((code & 3) == 3) AddPourLine(m, r, i, r);
        if ((code & 12) == 12) AddPourLine(m, r + 1, i, r + 1);
        if ((code & 5) == 5) AddPourLine(m, r, m, r + 1);
        if ((code & 10) == 10) AddPourLine(i, r, i, r + 1);
        break;
    default: break;
    }
}

// The outline's one-step segments of the columns since the last join are joined when
// the store's free room runs low.
void JoinWhenFull(int32_t column) {
    TElemEditor& board = Board();
    const int32_t free = board.Capacity() - board.Count();
    if (free >= 2 * MaxRow || Pouring.FreeAtJoin - free <= MaxRow) return;
    const TBox& window = board.LastWindow;
    JoinSegments(board, TBox{GridToBoard(Pouring.JoinColumn, 0).X, window.Y1,
                             GridToBoard(column, 0).X, window.Y2});
    Pouring.FreeAtJoin = board.Capacity() - board.Count();
    Pouring.JoinColumn = column - 1;
    ++Pouring.EarlyJoins;
}

// The pour's step rolled back, the store's status as it was before the pour (a store that
// ran full refuses the next pour's lines), the hidden elements purged again and the poured
// cells cleared.
void TakeBackPour(TElemEditor& board, TListStatus before) {
    board.Status = lsNone;
    RollBackStep();
    if (board.Status == lsNone) board.Status = before;
    board.DeleteHidden();
    ClearAllWaveCodes();
}

void Outline() {
    for (int32_t i = 1; i <= MaxColumn; ++i) {
        for (int32_t r = 0; r < MaxRow; ++r)
            OutlineBlock(i - 1, r);
        JoinWhenFull(i);
    }
}

// Every element but the seed's copper an obstacle on the pour layer, the marked copper,
// the copper the grid cannot join and the pads in Kept as well; the seed's pads that
// stay free.
std::vector<int32_t> SetUpObstacles(TElemEditor& board, int32_t seed,
                                    const std::vector<int32_t>& kept) {
    Routing.Hooks.ShowBusy("Setting up the obstacles . . . ");
    board.ClearVisited();
    if (seed != 0) {
        FloodSeedCopper(seed, NullVisitor);
        if (PourSettings.PourMarkedElements != 0)
            for (int32_t p = 1; p <= board.Count(); ++p)
                if (TElem& e = *board.ElemAt(p); e.Has(efMarked))
                    ChangeFlags(e, FlagOperand(0, efVisited));
        KeepUnjoinableClear(board);
        for (int32_t h : kept)
            ChangeFlags(*board.Elem(h), FlagOperand(0, efVisited));
    }
    const TElem* s = board.Elem(seed);
    const int layer = s != nullptr && s->Type() != etPad ? s->Layer() : board.DefaultLayer;
    SetupClearances(layer, 0, BoardSetup.PourLineType, board.ViaType);
    RebuildObstacles();
    std::vector<int32_t> free = FreeSeedPads(board);
    Routing.Hooks.EndBusy();
    return free;
}

} // namespace

// 1. The seed under the cursor; hidden elements go first. A drawing under the cursor gives
//    way to the copper under it.
// 2. The workspace over the marked window at the cursor grid.
// 3. Every element but the seed's copper is an obstacle on the pour layer; with Marked
//    Elements the marked copper of the seed's net keeps its clearance as well, and so does
//    the seed's copper off the grid's points or, for pads, outside the cells it fills.
// 4. The pour, then the clean-up of the window; the lines that join the seed's copper and
//    the pour's pieces to the pour end on other lines, and a second clean-up splits those
//    there.
// 5. A pad of the seed's copper that the pour still comes too close to without a joint
//    (its centre not poured, or no path to it) keeps its clearance: the pour is taken
//    back, held whole in the undo log, and laid again.
// 6. A pour that laid nothing says why: the seed's copper could not be joined on this grid
//    and keeps its clearance, or the cursor cell is no free cell of the window.
void PourCopper() {
    TElemEditor& board = Board();
    int32_t seed = board.ElementUnderCursor();
    board.DeleteHidden();
    if (board.Elem(seed) == nullptr) seed = 0;
    if (seed != 0 && IsDrawing(*board.Elem(seed))) {
        seed = CopperAt(board, {board.CursorX, board.CursorY});
        if (seed == 0) {
            ShowMessageLine(mkWarning, NoCopperText);
            board.ReportStoreError();
            return;
        }
    }
    AttachEditorRouter(board);
    TBox box = board.LastWindow;
    const int32_t g = GridStep;
    const int result = AllocBoxWorkspace(box, g);
    if (result == 0) {
        HoldAttempt();
        const TListStatus status = board.Status;
        std::vector<int32_t> kept;
        for (bool again = true; again;) {
            if (seed != 0 && SeedsNothing(*board.Elem(seed))) seed = 0;
            const std::vector<int32_t> free = SetUpObstacles(board, seed, kept);

            Routing.Hooks.ShowBusy("Pouring copper . . . ");
            PourArea(seed, board.CursorX, board.CursorY, SpacingSteps(BoardSetup.PourSpacingY, g),
                     SpacingSteps(BoardSetup.PourSpacingX, g), TBox{0, 0, MaxColumn, MaxRow});
            CleanupCopper(board, board.LastWindow);
            std::vector<int32_t> cut;
            if (JoinTouchedCopper(free, cut) > 0) CleanupCopper(board, board.LastWindow);
            Routing.Hooks.EndBusy();
            again = !cut.empty() && HasUndoRecords();
            if (again) TakeBackPour(board, status);
            kept.insert(kept.end(), cut.begin(), cut.end());
        }
        ReleaseAttempt(board);
        Pouring.PadsKeptClear = int32_t(kept.size());
        if (Pouring.LinesLaid == 0)
            ShowMessageLine(mkWarning, seed != 0 && !JoinableByGrid(*board.Elem(seed))
                                           ? SeedOffGridText
                                           : NothingFreeText);
    }
    ShowWorkspaceError(result);
    FreeWorkspace();
    board.ReportStoreError();
}

int PourArea(int32_t seed, int32_t x, int32_t y, int32_t rowSpacing, int32_t columnSpacing,
             const TBox& cellWindow) {
    TElemEditor& board = Board();
    TQueue queue;
    TWaveInput wave = WaveInput(cellWindow, queue, WorkingCosts);
    Pouring.CellsPoured = 0;
    Pouring.LinesLaid = 0;
    Pouring.PadsJoined = Pouring.PadsLeftTouched = 0;
    Pouring.LinesJoined = Pouring.LinesLeftTouched = 0;
    if (seed != 0) {
        board.ClearVisited();
        wave.SeedCode = SeedSource;
        FloodSeedCopper(seed, [&](int32_t position) { SeedFromElement(wave, position); });
    }
    const int32_t g = CellSize;
    const int32_t cx = FloorDiv(x - GridOriginX + g / 2, g),
                  cy = FloorDiv(y - GridOriginY + g / 2, g);
    if (XYInBox(cx, cy, wave.Window) && (CellWord(cx, cy, 0) & CellTrack) == 0)
        FloodSeed(wave, cx, cy);
    FloodFill(wave);
    board.RedrawPending = true;
    Pouring.FreeAtJoin = board.Capacity() - board.Count();
    Pouring.JoinColumn = 0;
    Pouring.EarlyJoins = 0;
    if (rowSpacing > 0) Hatch(rowSpacing, false);
    if (columnSpacing > 0) Hatch(columnSpacing, true);
    Outline();
    return 0;
}

int32_t AddPourLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 && y1 == y2) return 0;
    ++Pouring.LinesLaid;
    return RouterStore().AddLineLT(GridToBoard(x1, y1), GridToBoard(x2, y2), RoutedLineType,
                                   RoutedLayerA);
}

bool IsPouredCell(int32_t x, int32_t y) {
    // Bits 4-14 cleared, read signed.
    return int16_t(CellWord(x, y, 0) & (CellTrack | CellWaveCode)) > 0;
}

} // namespace pcb
