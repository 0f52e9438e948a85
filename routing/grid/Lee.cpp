#include "routing/grid/Lee.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"

#include <new>

namespace pcb {

constinit TLeeState LeeState;
const TModuleReset LeeStateReset{LeeState};

namespace {

// A neighbour on the layer is free without track bits and with wave code 0 or 1.
constexpr uint16_t NotFree = CellTrack | CellFixedTrack | 0x000E;
// What even the rip-up expansion cannot cross.
constexpr uint16_t NeverOpen = CellFixedTrack | 0x000E;

// The plain expansion's tests of a step: into a free neighbour, across a free corner
// square, through a via from a word without a via obstacle.
constexpr bool IsFree(uint16_t word) {
    return (word & NotFree) == 0;
}
constexpr bool IsFreeCorner(uint16_t corner) {
    return (corner & (CellCorner | CellFixedCorner)) == 0;
}
constexpr bool ViaAllowedFrom(uint16_t word) {
    return (word & (CellVia | CellFixedVia)) == 0;
}

void SeedCell(const TWaveInput& wave, int32_t x, int32_t y, int k, int64_t cost) {
    CellAt(x, y) |= uint32_t(wave.SeedCode) << (16 * k);
    if (wave.SeedCode == SeedSource)
        wave.Queue->Push(x, y, k, DirSeed, cost);
    else
        LeeState.TargetCells.push_back(TGridCell{x, y, k});
}

// The cell's eight neighbours all lie in the box.
bool IsInterior(int32_t x, int32_t y, const TBox& box) {
    return x > box.X1 && x < box.X2 && y > box.Y1 && y < box.Y2;
}

bool OnGridPoint(int32_t rx, int32_t ry) {
    return rx % CellSize == 0 && ry % CellSize == 0;
}

// Every grid point of a segment that runs on a grid line, from its start to its end.
void SeedGridLine(const TWaveInput& wave, const TElem& e, int k, int64_t cost) {
    const int32_t g = CellSize;
    const int32_t rx = e.X() - GridOriginX, ry = e.Y() - GridOriginY, length = e.Length();
    constexpr int dxs[4] = {1, 1, 0, -1}, dys[4] = {0, 1, 1, 1};
    const int type = e.Type();
    int32_t first = 0;
    switch (type) {
    case etHorizontal:
        if (ry % g != 0) return;
        first = CeilDiv(rx, g) * g - rx;
        break;
    case etDiagonal45:
        if ((rx - ry) % g != 0) return;
        first = CeilDiv(rx, g) * g - rx;
        break;
    case etVertical:
        if (rx % g != 0) return;
        first = CeilDiv(ry, g) * g - ry;
        break;
    default:
        if ((rx + ry) % g != 0) return;
        first = rx - FloorDiv(rx, g) * g;
        break;
    }
    for (int32_t t = first; t <= length; t += g) {
        const int32_t x = (rx + dxs[type] * t) / g, y = (ry + dys[type] * t) / g;
        if (XYInBox(x, y, wave.Window)) SeedCell(wave, x, y, k, cost);
    }
}

// The search of one expansion: the popped cell and the cost rule of its steps.
template <bool RipUp> class TWave {
public:
    explicit TWave(const TWaveInput& input)
        : queue_(*input.Queue), stop_(input.Stop), window_(input.Window), costs_(input.Costs),
          stepCost_(input.StepCost), targetX_(input.TargetCellX), targetY_(input.TargetCellY) {}

    bool Run(TGridCell& endCell, int& endDir) {
        const TBox inner = InnerGridBox();
        Assert(IsEmptyBox(window_) || (window_.X1 >= inner.X1 && window_.Y1 >= inner.Y1 &&
                                       window_.X2 <= inner.X2 && window_.Y2 <= inner.Y2),
               "Lee", __LINE__);
        try {
            while (!queue_.IsEmpty()) {
                if ((++pops_ & StopPollPops) == 0 && stop_ && stop_()) {
                    LeeState.Settled = -1;
                    return false;
                }
                queue_.Pop(x_, y_, layer_, dir_, cost_);
                if (Settle()) {
                    endCell = TGridCell{x_, y_, layer_};
                    endDir = dir_;
                    LeeState.Settled = settled_;
                    return true;
                }
            }
            LeeState.Settled = settled_;
        } catch (const std::bad_alloc&) {
            // A queue that cannot grow ends the search without a path.
            LeeState.Settled = -1;
        }
        return false;
    }

private:
    // True when the popped cell is a target.
    bool Settle() {
        const int shift = 16 * layer_;
        uint32_t* row = GridRows[y_];
        word_ = uint16_t(row[x_] >> shift);
        code_ = word_ & CellWaveCode;
        if (code_ == SeedTarget || code_ == SeedBoth) return true;
        if (code_ >= FirstLayerDir) return false;
        row[x_] = (row[x_] & ~(0xFFu << shift)) | uint32_t(dir_) << shift;
        ++settled_;
        // A source inside a fixed track is left only through its other seeds.
        if ((word_ & CellFixedTrack) != 0) return false;

        interior_ = IsInterior(x_, y_, window_);
        const uint32_t* below = GridRows[y_ - 1];
        const uint32_t* above = GridRows[y_ + 1];
        const uint16_t west = uint16_t(row[x_ - 1] >> shift);
        const uint16_t east = uint16_t(row[x_ + 1] >> shift);
        const uint16_t south = uint16_t(below[x_] >> shift);
        const uint16_t north = uint16_t(above[x_] >> shift);
        const uint16_t southWest = uint16_t(below[x_ - 1] >> shift);
        const uint16_t southEast = uint16_t(below[x_ + 1] >> shift);
        const uint16_t northWest = uint16_t(above[x_ - 1] >> shift);
        const uint16_t northEast = uint16_t(above[x_ + 1] >> shift);
        Straight(x_ - 1, y_, west, DirWest);
        Straight(x_, y_ - 1, south, DirSouth);
        Straight(x_ + 1, y_, east, DirEast);
        Straight(x_, y_ + 1, north, DirNorth);
        // A diagonal crosses the grid square whose lower-left cell carries its corner bit.
        Diagonal(x_ - 1, y_ - 1, southWest, southWest, DirSouthWest);
        Diagonal(x_ + 1, y_ - 1, southEast, south, DirSouthEast);
        Diagonal(x_ - 1, y_ + 1, northWest, west, DirNorthWest);
        Diagonal(x_ + 1, y_ + 1, northEast, word_, DirNorthEast);
        const uint16_t other = uint16_t(row[x_] >> (16 - shift));
        if (IsFree(other) && ViaAllowedFrom(word_))
            PushNeighbour(x_, y_, 1 - layer_, other, DirVia, cost_);
        else if (RipUp && (other & NeverOpen) == 0 && (word_ & CellVia) == 0)
            PushNeighbour(x_, y_, 1 - layer_, other, DirVia, cost_ + RipUpCost);
        return false;
    }

    // Of a neighbour of the popped cell.
    bool InWindow(int32_t x, int32_t y) const { return interior_ || XYInBox(x, y, window_); }

    void Straight(int32_t x, int32_t y, uint16_t word, int dir) {
        if (!InWindow(x, y)) return;
        if (IsFree(word))
            PushNeighbour(x, y, layer_, word, dir, cost_);
        else if (RipUp && (word & NeverOpen) == 0)
            PushNeighbour(x, y, layer_, word, dir, cost_ + RipUpCost);
    }

    void Diagonal(int32_t x, int32_t y, uint16_t word, uint16_t corner, int dir) {
        if (!InWindow(x, y)) return;
        if (IsFree(word) && IsFreeCorner(corner))
            PushNeighbour(x, y, layer_, word, dir, cost_);
        else if (RipUp && (word & NeverOpen) == 0 && (corner & CellCorner) == 0)
            PushNeighbour(x, y, layer_, word, dir, cost_ + RipUpCost);
    }

    void PushNeighbour(int32_t x, int32_t y, int layer, uint16_t word, int dir, int64_t base) {
        int64_t c = stepCost_[layer * 16 + dir];
        if (c <= 0) return;
        if ((word & word_ & CellHug) == 0) c += costs_.TraceHugging;
        if (dir != dir_) c += 1;
        const bool diagonal = IsDiagonalDir(dir);
        if (code_ == SeedSource && diagonal) c += costs_.Approach90;
        if ((word & CellWaveCode) == SeedTarget) {
            if (diagonal) c += costs_.Approach90;
            if (x != targetX_ || y != targetY_) c += costs_.Chaining;
        }
        queue_.Push(x, y, layer, dir, base + c);
    }

    // Pops between two polls of Stop, less one.
    static constexpr uint32_t StopPollPops = 0x3FFF;

    TQueue& queue_;
    bool (*const stop_)();
    uint32_t pops_ = 0;
    const TBox window_;
    const RouterCosts costs_;
    const int64_t* const stepCost_;
    const int32_t targetX_, targetY_;
    int32_t x_ = 0, y_ = 0;
    int layer_ = 0, dir_ = 0, code_ = 0;
    int64_t cost_ = 0;
    int64_t settled_ = 0;
    uint16_t word_ = 0;
    bool interior_ = false; // every neighbour of the popped cell lies in the window
};

// Whether the plain wave from the queued seeds can reach a target, found without costs:
// which cells a wave reaches does not depend on the order it settles them in, only on
// the obstacles, the window and the directions allowed. When it reaches none, the cells
// are left as that wave leaves them, each with an arrival direction (which one, nothing
// reads, and the next seeding clears it), and the count of cells settled is the wave's:
// each seed queued, and each other cell once.
class TReach {
public:
    explicit TReach(const TWaveInput& input) : input_(input) {
        front_.clear();
        written_.clear();
    }

    bool TargetReachable() {
        bool target = false;
        input_.Queue->ForEachCell([&](int32_t x, int32_t y, int layer) {
            const uint16_t word = CellWord(x, y, layer);
            const int code = word & CellWaveCode;
            target = target || code == SeedTarget || code == SeedBoth;
            if (code >= FirstLayerDir) return;
            ++settled_;
            if ((word & CellFixedTrack) == 0) front_.push_back(TGridCell{x, y, layer});
        });
        if (target) return true;
        for (std::size_t i = 0; i < front_.size(); ++i)
            if (Visit(front_[i])) return Undo();
        return false;
    }
    int64_t Settled() const { return settled_; }

private:
    // True when a step from the cell reaches a target.
    bool Visit(TGridCell c) {
        const int shift = 16 * c.Layer;
        const uint32_t* row = GridRows[c.Y];
        const uint32_t* below = GridRows[c.Y - 1];
        const uint16_t word = uint16_t(row[c.X] >> shift);
        const uint16_t west = uint16_t(row[c.X - 1] >> shift);
        const uint16_t south = uint16_t(below[c.X] >> shift);
        const bool interior = IsInterior(c.X, c.Y, input_.Window);
        auto step = [&](int dir, uint16_t corner) {
            const int32_t x = c.X + StepDX[dir], y = c.Y + StepDY[dir];
            if (!interior && !XYInBox(x, y, input_.Window)) return false;
            const uint16_t to = CellWord(x, y, c.Layer);
            if (!IsFree(to) || (IsDiagonalDir(dir) && !IsFreeCorner(corner))) return false;
            return Enter(x, y, c.Layer, to, dir);
        };
        if (step(DirWest, 0) || step(DirSouth, 0) || step(DirEast, 0) || step(DirNorth, 0) ||
            step(DirSouthWest, CellWord(c.X - 1, c.Y - 1, c.Layer)) || step(DirSouthEast, south) ||
            step(DirNorthWest, west) || step(DirNorthEast, word))
            return true;
        const uint16_t other = uint16_t(row[c.X] >> (16 - shift));
        return IsFree(other) && ViaAllowedFrom(word) && Enter(c.X, c.Y, 1 - c.Layer, other, DirVia);
    }

    // A step the wave would push: a target ends the search, a free cell is settled.
    bool Enter(int32_t x, int32_t y, int layer, uint16_t word, int dir) {
        if (input_.StepCost[layer * 16 + dir] <= 0) return false;
        if ((word & CellWaveCode) == SeedTarget) return true;
        uint32_t& cell = CellAt(x, y);
        written_.push_back({&cell, cell});
        const int shift = 16 * layer;
        cell = (cell & ~(0xFFu << shift)) | uint32_t(dir) << shift;
        ++settled_;
        front_.push_back(TGridCell{x, y, layer});
        return false;
    }

    // The grid as it was, for the wave to search it.
    bool Undo() {
        for (auto it = written_.rbegin(); it != written_.rend(); ++it)
            *it->first = it->second;
        return true;
    }

    const TWaveInput& input_;
    std::vector<TGridCell>& front_ = LeeState.ReachFront;
    std::vector<std::pair<uint32_t*, uint32_t>>& written_ = LeeState.ReachWritten;
    int64_t settled_ = 0;
};

} // namespace

void BuildStepCosts(const RouterCosts& c, int64_t (&stepCost)[32]) {
    const int32_t dirs[6] = {c.HorizA, c.VertA, c.DiagA, c.HorizB, c.VertB, c.DiagB};
    int64_t cheapest = 0;
    for (int32_t d : dirs)
        if (d != 0 && (cheapest == 0 || d < cheapest)) cheapest = d;
    const int64_t g = CellSize;
    for (int64_t& s : stepCost)
        s = 0;
    for (std::ptrdiff_t layer = 0; layer < 2; ++layer) {
        int64_t* s = stepCost + 16 * layer;
        const int32_t* d = dirs + 3 * layer;
        s[DirWest] = s[DirEast] = g * d[0];
        s[DirSouth] = s[DirNorth] = g * d[1];
        s[DirSouthWest] = s[DirSouthEast] = s[DirNorthEast] = s[DirNorthWest] = g * d[2];
        s[DirVia] = cheapest * c.ViaCost;
    }
}

TWaveInput WaveInput(const TBox& window, TQueue& queue, const RouterCosts& costs) {
    TWaveInput wave;
    wave.Window = window;
    IntersectBox(wave.Window, InnerGridBox());
    wave.Queue = &queue;
    wave.Costs = costs;
    BuildStepCosts(costs, wave.StepCost);
    return wave;
}

void SeedFromElement(const TWaveInput& wave, int32_t position) {
    TElemList& store = RouterBoard->Elems();
    const TElem& e = *store.ElemAt(position);
    const int type = e.Type();
    const int32_t g = CellSize;
    if (type == etPad) {
        const int32_t rx = e.X() - GridOriginX, ry = e.Y() - GridOriginY;
        const int32_t x = (rx + g / 2) / g, y = (ry + g / 2) / g;
        if (!XYInBox(x, y, wave.Window)) return;
        // A free via or a lone pad off the grid is left alone; a net pin snaps to the grid.
        if (!OnGridPoint(rx, ry) && !RouterBoard->IsConnected(store.HandleAt(position))) return;
        for (int k = 0; k < 2; ++k)
            if (PadShapeOf(uint8_t(e.PadType()), k == 0 ? RoutedLayerA : RoutedLayerB) != psNone)
                SeedCell(wave, x, y, k, 0);
        return;
    }
    if (!IsStraightSegment(type) && !IsFreeSegment(type) && !IsArc(type)) return;
    const int k = RoutedLayerIndex(e.Layer());
    if (k < 0) return;
    const int64_t cost = wave.Costs.Chaining;
    if (IsStraightSegment(type) && !e.Has(efMember)) {
        SeedGridLine(wave, e, k, cost);
        return;
    }
    int32_t ex[2] = {}, ey[2] = {};
    ElemEnds(e, ex[0], ey[0], ex[1], ey[1]);
    for (int i = 0; i < 2; ++i) {
        const int32_t rx = ex[i] - GridOriginX, ry = ey[i] - GridOriginY;
        if (OnGridPoint(rx, ry) && XYInBox(rx / g, ry / g, wave.Window))
            SeedCell(wave, rx / g, ry / g, k, cost);
    }
}

void RecordWave(const TWaveInput& wave) {
    LeeState.LastWave = wave;
    LeeState.LastWave.Queue = nullptr;
}

namespace {

template <bool RipUp> bool RunWave(const TWaveInput& wave, TGridCell& endCell, int& endDir) {
    ++LeeState.Expansions;
    RecordWave(wave);
    if (!RipUp && wave.ReachFirst) {
        TReach reach(wave);
        if (!reach.TargetReachable()) {
            LeeState.Settled = reach.Settled();
            *wave.Queue = TQueue{};
            return false;
        }
    }
    return TWave<RipUp>(wave).Run(endCell, endDir);
}

} // namespace

bool Expand(const TWaveInput& wave, TGridCell& endCell, int& endDir) {
    return RunWave<false>(wave, endCell, endDir);
}

bool ExpandWithRipUp(const TWaveInput& wave, TGridCell& endCell, int& endDir) {
    return RunWave<true>(wave, endCell, endDir);
}

// Each cell found is a free cell (or a target) with a step into one found before: a
// cell of the window that would expand (no fixed track, wave code 0) and whose step
// passes the tests of Expand. A wave code of a seed or above on such a cell means the wave
// reached it, and then it would have reached the target.
bool CellsReachingTargets(const TWaveInput& wave, std::size_t limit,
                          std::vector<TGridCell>& cells) {
    cells.clear();
    const TBox w = wave.Window;
    if (IsEmptyBox(w)) return true;
    const auto columns = std::size_t(w.X2 - w.X1) + 1, rows = std::size_t(w.Y2 - w.Y1) + 1;
    std::vector<bool> found(columns * rows * 2, false);
    auto mark = [&](int32_t x, int32_t y, int k) {
        const std::size_t i =
            (std::size_t(y - w.Y1) * columns + std::size_t(x - w.X1)) * 2 + std::size_t(k);
        const bool before = found[i];
        found[i] = true;
        return !before;
    };
    for (const TGridCell& t : LeeState.TargetCells)
        if (XYInBox(t.X, t.Y, w) && (CellWord(t.X, t.Y, t.Layer) & CellWaveCode) == SeedTarget &&
            mark(t.X, t.Y, t.Layer))
            cells.push_back(t);
    // False when the cell would expand into the cells found and the wave reached it.
    auto reach = [&](int32_t x, int32_t y, int k) {
        if (!XYInBox(x, y, w) || !mark(x, y, k)) return true;
        const uint16_t word = CellWord(x, y, k);
        if ((word & CellFixedTrack) != 0 || (word & CellWaveCode) == SeedTarget) return true;
        if ((word & CellWaveCode) != 0) return false;
        cells.push_back(TGridCell{x, y, k});
        return true;
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells.size() > limit) return false;
        const TGridCell n = cells[i];
        if (!IsFree(CellWord(n.X, n.Y, n.Layer))) continue;
        const int64_t* cost = wave.StepCost + std::ptrdiff_t(16) * n.Layer;
        for (int d = FirstLayerDir; d <= LastLayerDir; ++d) {
            const int32_t x = n.X - StepDX[d], y = n.Y - StepDY[d];
            if (cost[d] <= 0 ||
                (IsDiagonalDir(d) && !IsFreeCorner(CellWord(Min(x, n.X), Min(y, n.Y), n.Layer))))
                continue;
            if (!reach(x, y, n.Layer)) return false;
        }
        if (cost[DirVia] > 0 && ViaAllowedFrom(CellWord(n.X, n.Y, 1 - n.Layer)) &&
            !reach(n.X, n.Y, 1 - n.Layer))
            return false;
    }
    return cells.size() <= limit;
}

} // namespace pcb
