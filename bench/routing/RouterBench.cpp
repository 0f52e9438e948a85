// Obstacle rasterisation and wave expansion, beside two measures of what the machine can
// do at best: a plain binary-heap wave with the same pushes and a memory pass over a
// grid-sized buffer.
#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "routing/grid/Lee.h"
#include "routing/grid/Queue.h"
#include "routing/grid/RBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <vector>

namespace pcb {
namespace {

// Times the rebuild of the obstacle grid for a generated board, the router's flood of a grid and
// the router's queue, with a std::priority_queue flood, a plain heap load and a memory pass as
// yardsticks. The grid benchmarks share one global workspace, so each allocates it, works on its
// cells and frees it before the next one starts. Both floods take their grid from MakeWaveGrid and
// their costs from WaveCosts, and both queue loads draw their costs from the same seed, which is
// what makes their rates comparable.
constexpr int LayerA = 9, LayerB = 14;

// Peak resident memory of the process in MB.
double PeakMB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    // VmHWM is the high-water mark of the whole process in kB, so it never falls: a small run
    // after a large one still reports the large one's peak.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return double(kb) / 1024.0;
}

class TBenchBoard : public TRouterBoard {
public:
    explicit TBenchBoard(int32_t capacity) : Store(capacity) {}
    TElemList Store;
    TElemList& Elems() override { return Store; }
    bool IsConnected(int32_t) override { return true; }
};

// Pads, tracks in all eight directions, free segments, arcs and texts spread over a board
// of 24000 x 16000 units.
std::unique_ptr<TBenchBoard> GeneratedBoard(int32_t count) {
    auto board = std::make_unique<TBenchBoard>(count + 10);
    // The fixed seed gives repeated runs of one build the same board; how the distribution maps
    // the numbers is up to the standard library.
    std::mt19937 rng(12345);
    auto r = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    TElemList& s = board->Store;
    s.ClearSorted();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = r(500, 23500), y = r(500, 15500);
        const int layer = r(0, 1) ? LayerA : LayerB;
        const int lineType = r(0, 6);
        // Each eight elements hold two pads and one of every other kind, so 10000 elements give
        // 2500 pads and 1250 of each of the rest.
        switch (i % 8) {
        case 0:
        case 1: s.AddPad(x, y, uint16_t(r(0, 16) | (r(0, 1) ? PadTurned : 0))); break;
        case 2: s.AddLine(x, y, x + r(50, 400), y, lineType, layer); break;
        case 3: s.AddLine(x, y, x, y + r(50, 400), lineType, layer); break;
        case 4: {
            // One length serves both axes, which keeps the segment at exactly 45 degrees; the
            // random sign picks which diagonal.
            const int32_t d = r(50, 300);
            s.AddLine(x, y, x + d, y + (r(0, 1) ? d : -d), lineType, layer);
            break;
        }
        case 5: s.AddLine(x, y, x + r(50, 300), y + r(-300, 300), lineType, layer); break;
        case 6: s.AddArc(x, y, r(20, 300), r(0, 3), lineType, layer); break;
        default: s.AddText(x, y, r(10, 40), uint16_t(r(0, 3)), lineType, layer, "U12"); break;
        }
    }
    s.Sort();
    return board;
}

void BM_RasterObstacles(benchmark::State& state) {
    InitDimensions();
    CalcMaxPadExtent();
    const auto board = GeneratedBoard(int32_t(state.range(0)));
    const int32_t step = int32_t(state.range(1));
    RouterBoard = board.get();
    // The extra one gives both board edges a grid point: step 25 makes 961 x 641 cells, step 50
    // makes 481 x 321.
    const int32_t columns = 24000 / step + 1, rows = 16000 / step + 1;
    for (auto _ : state) {
        // Allocation and clearance setup are inside the timed loop, so the time covers more than
        // the rasterising itself.
        if (AllocWorkspace(columns, rows, 0, 0, step) != 0) state.SkipWithError("no workspace");
        SetupClearances(LayerA, LayerB, 2, 1);
        benchmark::DoNotOptimize(RebuildObstacles());
    }
    // Counts on the grid of the last iteration. The mask takes the top two bits of both 16-bit
    // halves, one half per layer, and a cell occupied on both layers counts once.
    int64_t occupied = 0;
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x)
            occupied += (CellAt(x, y) & 0xC000C000u) != 0;
    state.counters["elements/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["occupied%"] = 100.0 * double(occupied) / (double(columns) * rows);
    state.counters["peakMB"] = PeakMB();
    FreeWorkspace();
    // The global holds a plain pointer to a board that this function owns, so it must be cleared
    // before the board is destroyed on return.
    RouterBoard = nullptr;
}
BENCHMARK(BM_RasterObstacles)
    ->ArgsProduct({{10000, 100000}, {25, 50}})
    ->Unit(benchmark::kMillisecond);

// A grid of about Cells cells, 3:2, with every fifth row and column walled on alternate
// layers (with gaps) when Obstructed.
void MakeWaveGrid(int64_t cells, bool obstructed) {
    // For 1000000 cells this gives 816 rows and 1225 columns, 999600 cells, because both divisions
    // round down.
    const int32_t rows = int32_t(std::sqrt(double(cells) / 1.5));
    const int32_t columns = int32_t(cells / rows);
    AllocWorkspace(columns, rows, 0, 0, 10);
    if (!obstructed) return;
    // The same seed and the same order of draws give both wave benchmarks identical walls. About
    // one wall cell in eight stays open, so the wave can pass.
    std::mt19937 rng(99);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            if (y % 5 == 0 && rng() % 8 != 0) SetCell(x, y, FixedTrackA);
            if (x % 5 == 0 && rng() % 8 != 0) SetCell(x, y, FixedTrackB);
            if (rng() % 50 == 0) SetCell(x, y, FixedViaZone);
        }
}

constexpr RouterCosts WaveCosts{10, 10, 14, 10, 10, 14, 50, 0, 0, 0, 0};

// The whole grid is flooded from one source: no target ends the wave early.
void BM_Expand(benchmark::State& state) {
    const int64_t cells = state.range(0);
    const bool obstructed = state.range(1) != 0;
    MakeWaveGrid(cells, obstructed);
    int64_t settled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearAllWaveCodes();
        TQueue queue;
        const TWaveInput wave = WaveInput(InnerGridBox(), queue, WaveCosts);
        // Cell (2, 2) lies off the walls, which stand on multiples of five. The wave starts there
        // on layer 0 at cost 0.
        CellAt(2, 2) |= SeedSource;
        queue.Push(2, 2, 0, DirSeed, 0);
        state.ResumeTiming();
        TGridCell end;
        int dir;
        benchmark::DoNotOptimize(Expand(wave, end, dir));
        state.PauseTiming();
        for (int32_t y = 0; y <= MaxRow; ++y)
            for (int32_t x = 0; x <= MaxColumn; ++x) {
                const uint32_t c = CellAt(x, y);
                // Each layer has its own direction code, in the low four bits of its half, so a
                // cell reached on both layers counts twice. The plain heap wave counts in the same
                // unit.
                settled += (c & 0xF) != 0;
                settled += (c & 0xF0000) != 0;
            }
        state.ResumeTiming();
    }
    state.counters["cells/s"] = benchmark::Counter(double(settled), benchmark::Counter::kIsRate);
    state.counters["peakMB"] = PeakMB();
    FreeWorkspace();
}
BENCHMARK(BM_Expand)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The reference: the same grid, the same neighbours, step costs and pushes, through
// std::priority_queue on (cost, packed cell), with no extras beyond the bend.
void BM_PlainHeapWave(benchmark::State& state) {
    const int64_t cells = state.range(0);
    const bool obstructed = state.range(1) != 0;
    MakeWaveGrid(cells, obstructed);
    int64_t stepCost[32];
    // The table has 16 entries per layer, indexed by layer * 16 + direction.
    BuildStepCosts(WaveCosts, stepCost);
    const TBox win = InnerGridBox();
    using Entry = std::pair<int64_t, uint32_t>;
    int64_t settled = 0;
    constexpr int dirs[8] = {DirWest,      DirSouth,     DirEast,      DirNorth,
                             DirSouthWest, DirSouthEast, DirNorthWest, DirNorthEast};
    for (auto _ : state) {
        state.PauseTiming();
        // Codes left by the previous iteration would pass for settled cells and stop the new wave.
        ClearAllWaveCodes();
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
        // An entry packs x in bits 0 to 13, y in 14 to 26, the direction in 27 to 30 and the layer
        // in bit 31. The largest grid here, 3874 x 2581, fits these fields.
        heap.push({0, uint32_t(2 | 2 << 14 | DirSeed << 27)});
        state.ResumeTiming();
        while (!heap.empty()) {
            const auto [cost, e] = heap.top();
            heap.pop();
            const int32_t x = int32_t(e & 0x3FFF), y = int32_t(e >> 14 & 0x1FFF);
            const int dir = int(e >> 27 & 0xF), layer = int(e >> 31);
            const int shift = 16 * layer;
            uint32_t& cell = GridRows[y][x];
            const uint16_t w = uint16_t(cell >> shift);
            // The heap cannot lower a cost in place, so a cell may be queued several times. The
            // cheapest entry comes out first and settles it; later ones are dropped here.
            if ((w & 0xF) != 0) continue;
            cell |= uint32_t(dir) << shift;
            ++settled;
            for (int d : dirs) {
                const int32_t nx = x + StepDX[d], ny = y + StepDY[d];
                // This must come before the read of GridRows, since a neighbour of an edge cell
                // can lie outside the grid.
                if (!XYInBox(nx, ny, win)) continue;
                const uint16_t nw = uint16_t(GridRows[ny][nx] >> shift);
                // Skips a neighbour that already has a direction code or has bit 11 or 15 set on
                // this layer.
                if ((nw & 0x880F) != 0) continue;
                // A step in another direction than the one that entered the cell costs one more.
                const int64_t c = stepCost[layer * 16 + d] + (d != dir);
                heap.push({cost + c, uint32_t(nx) | uint32_t(ny) << 14 | uint32_t(d) << 27 |
                                         uint32_t(layer) << 31});
            }
            // Fetches the other layer's half of the same cell: on layer 0 the shift is 16, on
            // layer 1 it is 0.
            const uint16_t o = uint16_t(cell >> (16 - shift));
            // A layer change needs the other half to be free by the same test as a neighbour, and
            // bits 10 and 14 clear in this one.
            if ((o & 0x880F) == 0 && (w & 0x4400) == 0)
                heap.push({cost + stepCost[(1 - layer) * 16 + DirVia] + 1,
                           uint32_t(x) | uint32_t(y) << 14 | uint32_t(DirVia) << 27 |
                               uint32_t(1 - layer) << 31});
        }
    }
    state.counters["cells/s"] = benchmark::Counter(double(settled), benchmark::Counter::kIsRate);
    FreeWorkspace();
}
BENCHMARK(BM_PlainHeapWave)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Pushes N random costs into a plain binary heap and pops them all.
void BM_HeapPushPop(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::mt19937_64 rng(3);
    std::vector<int64_t> costs(static_cast<std::size_t>(n));
    for (int64_t& c : costs)
        c = int64_t(rng() % 100000000);
    using Entry = std::pair<int64_t, uint32_t>;
    for (auto _ : state) {
        // The heap starts empty in each iteration, so the growth of its vector is part of the
        // time.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
        for (std::size_t i = 0; i < costs.size(); ++i)
            heap.push({costs[i], uint32_t(i)});
        while (!heap.empty())
            heap.pop();
    }
    // Each iteration makes n pushes and n pops, hence 2 * n operations.
    state.counters["ops/s"] =
        benchmark::Counter(double(2 * n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeapPushPop)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The same push/pop load through the router's queue.
void BM_QueuePushPop(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::mt19937_64 rng(3);
    std::vector<int64_t> costs(static_cast<std::size_t>(n));
    for (int64_t& c : costs)
        c = int64_t(rng() % 100000000);
    for (auto _ : state) {
        TQueue q;
        // Spreads i over distinct cells within the field sizes: i = 20000 becomes x = 3616, y = 1.
        // Coordinates would repeat only from 134217728 entries on.
        for (std::size_t i = 0; i < costs.size(); ++i)
            q.Push(int32_t(i % 16384), int32_t(i / 16384 % 8192), 0, DirWest, costs[i]);
        int32_t x, y;
        int layer, dir;
        int64_t cost;
        while (!q.IsEmpty())
            q.Pop(x, y, layer, dir, cost);
    }
    state.counters["ops/s"] =
        benchmark::Counter(double(2 * n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QueuePushPop)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// One read-modify-write pass over a buffer of Cells 32-bit cells.
void BM_MemoryPass(benchmark::State& state) {
    std::vector<uint32_t> buffer(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state) {
        for (uint32_t& c : buffer)
            c &= 0xFF00FF00u;
        // Makes the compiler treat the buffer as observed, so the stores of the pass are not
        // optimised away.
        benchmark::ClobberMemory();
    }
    // Eight bytes per cell: four read and four written.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 8);
    state.counters["cells/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemoryPass)->Arg(1000000)->Arg(10000000);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
