// The failures that an Optimize pass need not search again. Optimize searches without
// rip-up, so a search that no wave could complete depends on the copper of its link's net
// (its seeds, its targets, what is no obstacle to it), on the costs of the pass, and on
// the grid only where its wave went and one cell beyond, which it read; or, as well, only
// where a wave could have come from to reach a target and one cell beyond, when that is
// less: either set stays out of the other. Copper of another net added anywhere only adds
// obstacles, which cannot open a way. So a failure stays known until copper joined to a
// pin of its net changes, or an element that changed or went comes, with the reach of its
// obstacles, into the box of the cells that decide it; until then the search would fail as
// it did, laying nothing, and is not made.
#include "routing/autorouter/Routing.h"

#include "board/copper/Connect.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"

#include <algorithm>
#include <iterator>

namespace pcb {

namespace {

// A wave that reaches no target leaves EndDir alone.
constexpr int NoWaveEnd = -1;

// Fn(X, Y) for each cell that the last wave wrote on either layer (its sources too), all
// inside its window.
template <class Fn> void ForWaveCells(Fn fn) {
    const TBox& w = RouteWindow;
    for (int32_t y = std::max(w.Y1, 0); y <= std::min(w.Y2, MaxRow); ++y)
        for (int32_t x = std::max(w.X1, 0); x <= std::min(w.X2, MaxColumn); ++x) {
            const uint32_t cell = GridRows[y][x];
            if ((cell & CellWaveCode) >= DirSeed || (cell >> 16 & CellWaveCode) >= DirSeed)
                fn(x, y);
        }
}

// The tile of a cell of the box, in columns and rows.
TPoint TileOf(const TKnownFailure& f, int32_t x, int32_t y) {
    return {(x - f.Cells.X1) / f.Tile, (y - f.Cells.Y1) / f.Tile};
}

std::size_t TileAt(const TKnownFailure& f, TPoint tile) {
    const int32_t columns = TileOf(f, f.Cells.X2, f.Cells.Y2).X + 1;
    return std::size_t(tile.Y) * std::size_t(columns) + std::size_t(tile.X);
}

// The cells that decide a failure: those from which a wave could reach a target when they
// are fewer than the cells the wave settled, else those the wave wrote. Either set keeps
// the targets out of the seeds' reach while its cells and their neighbours keep their
// obstacles.
std::vector<TPoint> DecidingCells() {
    std::vector<TPoint> cells;
    std::vector<TGridCell> reaching;
    const auto settled = std::size_t(LeeState.Settled);
    if (CellsReachingTargets(LeeState.LastWave, settled, reaching) && reaching.size() < settled) {
        for (const TGridCell& c : reaching)
            cells.push_back({c.X, c.Y});
        return cells;
    }
    ForWaveCells([&](int32_t x, int32_t y) { cells.push_back({x, y}); });
    return cells;
}

TKnownFailure WaveCells(const TLinkEntry& link) {
    TKnownFailure f{link,
                    TBox{},
                    MinKnownTile,
                    {},
                    Routing.KnownFailures.Step,
                    Routing.KnownFailures.StepChanges.size()};
    const std::vector<TPoint> cells = DecidingCells();
    for (const TPoint& c : cells)
        ExtendBox(f.Cells, c.X, c.Y);
    if (IsEmptyBox(f.Cells)) return f;
    const int32_t side = std::max(f.Cells.X2 - f.Cells.X1, f.Cells.Y2 - f.Cells.Y1) + 1;
    f.Tile = std::max(MinKnownTile, CeilDiv(side, KnownTiles));
    f.Tiles.assign(TileAt(f, TileOf(f, f.Cells.X2, f.Cells.Y2)) + 1, false);
    for (const TPoint& c : cells)
        f.Tiles[TileAt(f, TileOf(f, c.X, c.Y))] = true;
    return f;
}

// Whether an element whose box was Box could have drawn into a cell that the wave read
// (one beside a cell it wrote): Box grown by that cell and by the reach that the router's
// rip-up search allows an element's obstacles beyond its box.
bool MeetsWave(const TKnownFailure& f, const TBox& box) {
    TBox reach = box;
    GrowBox(reach, (2 * MaxClearanceSteps + 1) * CellSize);
    const int32_t g = CellSize;
    TBox cells{FloorDiv(reach.X1 - GridOriginX, g), FloorDiv(reach.Y1 - GridOriginY, g),
               FloorDiv(reach.X2 - GridOriginX, g), FloorDiv(reach.Y2 - GridOriginY, g)};
    IntersectBox(cells, f.Cells);
    if (IsEmptyBox(cells)) return false;
    const TPoint low = TileOf(f, cells.X1, cells.Y1), high = TileOf(f, cells.X2, cells.Y2);
    for (int32_t ty = low.Y; ty <= high.Y; ++ty)
        for (int32_t tx = low.X; tx <= high.X; ++tx)
            if (f.Tiles[TileAt(f, {tx, ty})]) return true;
    return false;
}

bool ReachesNet(const TElemEditor& board, const TLinkEntry& link,
                const std::vector<int32_t>& pins) {
    return AnyPinOfNet(board, link.From, [&](int32_t pin) {
        return std::binary_search(pins.begin(), pins.end(), pin);
    });
}

} // namespace

void AddIsland(TElemEditor& board, int32_t pin, TIsland& island) {
    if (board.Elem(pin)->Has(efVisited)) return;
    FloodConnected(
        board, board.PositionOf(pin),
        [&](int32_t p) {
            const TElem& e = *board.ElemAt(p);
            island.Marked = island.Marked || e.Has(efMarked);
            const int32_t h = board.HandleAt(p);
            if (e.Type() == etPad && board.IsConnected(h)) island.Pins.push_back(h);
        },
        false);
    std::sort(island.Pins.begin(), island.Pins.end());
}

TIsland VisitIsland(TElemEditor& board, int32_t pin) {
    TIsland island;
    board.ClearVisited();
    AddIsland(board, pin, island);
    return island;
}

void BeginNetStep() {
    TKnownFailures& known = Routing.KnownFailures;
    known.Step += 1;
    known.StepChanges.clear();
    known.StepPins.clear();
}

// Under the check the failure is searched again, and made known again.
bool FailsAgain(const TLinkEntry& link) {
    TKnownFailures& known = Routing.KnownFailures;
    auto same = [&](const TKnownFailure& f) { return f.Link == link; };
    if (!Routing.CheckKnown) return std::any_of(known.Links.begin(), known.Links.end(), same);
    known.Checking = std::erase_if(known.Links, same) != 0;
    Routing.KnownChecks += known.Checking;
    return false;
}

void BeginAttempt() {
    EndDir = NoWaveEnd;
    RouterState.Laid.clear();
}

namespace {

// The boxes of the elements that changed or went since the newest undo marker, as they
// were.
std::vector<TBox> ChangedBoxes() {
    std::vector<TBox> changed;
    VisitImagesToMarker(Board(), [&](const TElem& e) {
        TBox box;
        ElemBox(e, box);
        changed.push_back(box);
    });
    return changed;
}

void ForgetAfter(const std::vector<int32_t>& pins, const std::vector<TBox>& changed) {
    TElemEditor& board = Board();
    std::erase_if(Routing.KnownFailures.Links, [&](const TKnownFailure& f) {
        return ReachesNet(board, f.Link, pins) ||
               std::any_of(changed.begin(), changed.end(),
                           [&](const TBox& box) { return MeetsWave(f, box); });
    });
}

} // namespace

// A failure whose wave reached no target laid nothing and is kept; any other failure was
// taken back whole. A completed attempt changed what is above the newest marker and laid
// copper joined to one of its pins, which only adds obstacles to the other nets; the step
// keeps both for a put-back. Without an undo log nothing tells what changed, so nothing is
// kept.
void NoteAttempt(const TLinkEntry& link, bool done) {
    TKnownFailures& known = Routing.KnownFailures;
    if (known.Checking && (done || EndDir != NoWaveEnd)) Routing.KnownMisses += 1;
    known.Checking = false;
    if (Routing.LiteralPasses || !UndoRecording) return;
    if (!done) {
        if (EndDir == NoWaveEnd && LeeState.Settled >= 0) known.Links.push_back(WaveCells(link));
        return;
    }
    TElemEditor& board = Board();
    TIsland island = VisitIsland(board, link.From);
    AddIsland(board, link.To, island);
    board.ClearVisited();
    const std::vector<TBox> changed = ChangedBoxes();
    ForgetAfter(island.Pins, changed);
    const std::size_t before = known.StepChanges.size();
    known.StepChanges.insert(known.StepChanges.end(), changed.begin(), changed.end());
    for (int32_t h : RouterState.Laid)
        if (const TElem* e = board.Elem(h)) {
            TBox box;
            ElemBox(*e, box);
            known.StepChanges.push_back(box);
        }
    ForgetNetsAfter(island.Pins,
                    std::vector<TBox>(known.StepChanges.begin() + std::ptrdiff_t(before),
                                      known.StepChanges.end()));
    std::vector<int32_t> pins;
    std::merge(known.StepPins.begin(), known.StepPins.end(), island.Pins.begin(), island.Pins.end(),
               std::back_inserter(pins));
    known.StepPins = std::move(pins);
}

void ForgetAfterChange(const std::vector<int32_t>& pins) {
    const std::vector<TBox> changed = ChangedBoxes();
    ForgetAfter(pins, changed);
    ForgetNetsAfter(pins, changed);
}

// A failure of the step held on its board as it was made: with the copper taken up, and
// with what the step had changed before it. Put back, the board gets that copper again,
// which only adds obstacles to the other nets, and loses what the step laid; the failures
// made before the step held on the board put back.
void ForgetStepFailures(const std::vector<int32_t>& pins) {
    TElemEditor& board = Board();
    TKnownFailures& known = Routing.KnownFailures;
    std::erase_if(known.Links, [&](const TKnownFailure& f) {
        if (f.Step != known.Step) return false;
        const auto changes = known.StepChanges.begin();
        return ReachesNet(board, f.Link, pins) || ReachesNet(board, f.Link, known.StepPins) ||
               std::any_of(changes, changes + std::ptrdiff_t(f.ChangesBefore),
                           [&](const TBox& box) { return MeetsWave(f, box); });
    });
}

} // namespace pcb
