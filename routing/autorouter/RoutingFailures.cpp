// The failures that an Optimize pass need not search again. Optimize searches without
// rip-up, so a search that no wave could complete depends on the copper of its link's net
// (its seeds, its targets, what is no obstacle to it), on the costs of the pass, and on
// the grid only where its wave went and one cell beyond, which it read; or, as well, only
// where a wave could have come from to reach a target and one cell beyond, when that is
// less: either set stays out of the other. Copper of another net added anywhere only adds
// obstacles, which cannot open a way. So a failure stays known until copper joined to a
// pin of its net changes, or an element that changed or went comes, with the reach of its
// obstacles, into the box of the cells that decide it; until then the search would fail as
// it did, laying nothing, and is not made. A failure whose waves laid paths to other pins
// of its net before one failed, taken back whole, depends in the same way on the cells
// every one of its waves wrote and one beyond; there copper laid can change a path, so it
// is forgotten also when copper is laid there.
#include "routing/autorouter/Routing.h"

#include "board/copper/Connect.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"

#include <algorithm>
#include <iterator>
#include <span>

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

TKnownFailure KnownFailureOf(const TLinkEntry& link, const std::vector<TPoint>& cells) {
    TKnownFailure f;
    f.Link = link;
    f.Step = Routing.KnownFailures.Step;
    f.ChangesBefore = Routing.KnownFailures.StepChanges.size();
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

bool MeetsAny(const TKnownFailure& f, std::span<const TBox> boxes) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const TBox& box) { return MeetsWave(f, box); });
}

std::vector<int32_t> StorePositions(const TElemEditor& board) {
    std::vector<int32_t> handles(std::size_t(board.Count()));
    for (int32_t p = 1; p <= board.Count(); ++p)
        handles[std::size_t(p - 1)] = board.HandleAt(p);
    return handles;
}

// The counts of RouterStats that an attempt adds to.
constexpr int32_t RouterStats::*StatCounts[] = {&RouterStats::Routed, &RouterStats::Secondary,
                                                &RouterStats::RippedUp, &RouterStats::Dropped};

RouterStats Added(const RouterStats& after, const RouterStats& before) {
    RouterStats added;
    for (int32_t RouterStats::*count : StatCounts)
        added.*count = after.*count - before.*count;
    return added;
}

void AddStats(RouterStats& stats, const RouterStats& added) {
    for (int32_t RouterStats::*count : StatCounts)
        stats.*count += added.*count;
}

// Each wave of the attempt adds the cells that decide it: for one that reached a target
// every cell it wrote, as the path it found depends on all of them.
void NoteWave(bool found) {
    TAttemptWaves& attempt = Routing.KnownFailures.Attempt;
    if (LeeState.Settled < 0) {
        attempt.Complete = false;
        return;
    }
    if (found) {
        ForWaveCells([&](int32_t x, int32_t y) { attempt.Cells.push_back({x, y}); });
        return;
    }
    attempt.LastFailed = DecidingCells();
    attempt.Cells.insert(attempt.Cells.end(), attempt.LastFailed.begin(), attempt.LastFailed.end());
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
    const auto f = std::find_if(known.Links.begin(), known.Links.end(),
                                [&](const TKnownFailure& f) { return f.Link == link; });
    if (f == known.Links.end()) return false;
    // A failure taken back gives out handles as its attempt would, or is made again when
    // the store could not give them all.
    if (Routing.CheckKnown || (f->TakenBack && !Board().ReplayHandleUses(f->HandleUses))) {
        if (Routing.CheckKnown) {
            known.Checking = true;
            Routing.KnownChecks += 1;
            Routing.KnownTakenBack += f->TakenBack;
            known.Checked = std::move(*f);
        }
        known.Links.erase(f);
        return false;
    }
    AddStats(Routing.RouteStats, f->Stats);
    return true;
}

void BeginAttempt(bool optimizing) {
    EndDir = NoWaveEnd;
    RouterState.Laid.clear();
    const bool noting = optimizing && !Routing.LiteralPasses && UndoRecording;
    RouterState.WaveEnded = noting ? NoteWave : nullptr;
    TAttemptWaves& attempt = Routing.KnownFailures.Attempt;
    attempt = TAttemptWaves{};
    if (noting) {
        attempt.Positions = StorePositions(Board());
        attempt.Stats = Routing.RouteStats;
    }
    Board().TraceHandles(noting ? &attempt.Handles : nullptr);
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

// Copper added only adds obstacles, which cannot open a way for a failure that no wave
// completed; for one taken back it can change a path its waves found.
void ForgetAfter(const std::vector<int32_t>& pins, const std::vector<TBox>& changed,
                 const std::vector<TBox>& added) {
    TElemEditor& board = Board();
    std::erase_if(Routing.KnownFailures.Links, [&](const TKnownFailure& f) {
        return ReachesNet(board, f.Link, pins) || MeetsAny(f, changed) ||
               (f.TakenBack && MeetsAny(f, added));
    });
}

// A roll-back puts back what an attempt split at the first of the positions with its key,
// which can change the order in which that net's copper is walked, and with it the paths
// its waves find.
void ForgetTakenBackOfNet(const TLinkEntry& link) {
    TElemEditor& board = Board();
    std::erase_if(Routing.KnownFailures.Links, [&](const TKnownFailure& f) {
        return f.TakenBack &&
               AnyPinOfNet(board, f.Link.From, [&](int32_t pin) { return pin == link.From; });
    });
}

bool IsMiss(const TKnownFailure& known, bool done, const TAttemptWaves& attempt,
            const RouterStats& added) {
    if (done) return true;
    if (known.TakenBack)
        return EndDir == NoWaveEnd || !(added == known.Stats) ||
               RelativeHandleUses(attempt.Handles) != known.HandleUses;
    return EndDir != NoWaveEnd;
}

} // namespace

// A failure whose wave reached no target laid nothing and is kept. A failure whose waves
// laid paths before one failed is kept when its roll-back left every element where it
// was. A completed attempt changed what is above the newest marker and laid copper joined
// to one of its pins; the step keeps both for a put-back. Without an undo log nothing
// tells what changed, so nothing is kept.
void NoteAttempt(const TLinkEntry& link, bool done) {
    TKnownFailures& known = Routing.KnownFailures;
    TElemEditor& board = Board();
    RouterState.WaveEnded = nullptr;
    board.TraceHandles(nullptr);
    TAttemptWaves attempt = std::move(known.Attempt);
    known.Attempt = TAttemptWaves{};
    const RouterStats added = Added(Routing.RouteStats, attempt.Stats);
    if (known.Checking && IsMiss(known.Checked, done, attempt, added)) Routing.KnownMisses += 1;
    known.Checking = false;
    if (Routing.LiteralPasses || !UndoRecording) return;
    if (!done) {
        if (EndDir == NoWaveEnd) {
            if (LeeState.Settled >= 0)
                known.Links.push_back(KnownFailureOf(link, attempt.LastFailed));
        } else if (attempt.Complete && LeeState.Settled >= 0 && board.Status == lsNone &&
                   StorePositions(board) == attempt.Positions) {
            TKnownFailure f = KnownFailureOf(link, attempt.Cells);
            f.TakenBack = true;
            f.Stats = added;
            f.HandleUses = RelativeHandleUses(attempt.Handles);
            known.Links.push_back(std::move(f));
        } else {
            ForgetTakenBackOfNet(link);
        }
        return;
    }
    TIsland island = VisitIsland(board, link.From);
    AddIsland(board, link.To, island);
    board.ClearVisited();
    const std::vector<TBox> changed = ChangedBoxes();
    std::vector<TBox> laid;
    for (int32_t h : RouterState.Laid)
        if (const TElem* e = board.Elem(h)) {
            TBox box;
            ElemBox(*e, box);
            laid.push_back(box);
        }
    ForgetAfter(island.Pins, changed, laid);
    const std::size_t before = known.StepChanges.size();
    known.StepChanges.insert(known.StepChanges.end(), changed.begin(), changed.end());
    known.StepChanges.insert(known.StepChanges.end(), laid.begin(), laid.end());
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
    ForgetAfter(pins, changed, {});
    ForgetNetsAfter(pins, changed);
}

// A failure of the step held on its board as it was made: with the copper taken up, and
// with what the step had changed before it. Put back, the board gets that copper again,
// which only adds obstacles to the other nets (but can change the paths of a failure
// taken back), and loses what the step laid; the failures made before the step held on
// the board put back, but the put-back walks the copper of the nets it restores in another
// order.
void ForgetStepFailures(const std::vector<int32_t>& pins) {
    TElemEditor& board = Board();
    TKnownFailures& known = Routing.KnownFailures;
    std::erase_if(known.Links, [&](const TKnownFailure& f) {
        const bool restored =
            ReachesNet(board, f.Link, pins) || ReachesNet(board, f.Link, known.StepPins);
        if (f.Step != known.Step) return f.TakenBack && restored;
        const auto changes = known.StepChanges.begin();
        return restored || f.TakenBack ||
               MeetsAny(f, std::span(changes, changes + std::ptrdiff_t(f.ChangesBefore)));
    });
}

} // namespace pcb
