// Copper connectivity on generated boards of 10^4 and 10^5 copper elements: a grid of
// through pads joined by tracks of horizontal, diagonal and vertical runs on two layers,
// with vias where a track changes side. Tracks are laid in pieces, some twice, and some
// end on the middle of another, so that the clean-up finds work as after editing.
#include "board/base/IntMath.h"
#include "board/copper/Connect.h"
#include "board/store/Dimens.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace pcb {
namespace {

constexpr int Top = 9, Bottom = 14;

void AddTrackPiece(TElemList& store, std::mt19937& rng, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int layer) {
    std::uniform_int_distribution<int> chance(0, 9);
    int lineType = 2 + chance(rng) % 2;
    if (chance(rng) < 3 && (x1 != x2 || y1 != y2)) {
        // Drawn in two collinear pieces.
        int32_t mx = x1 + (x2 - x1) / 2, my = y1 + (y2 - y1) / 2;
        if ((x2 - x1) % 2 == 0 && (y2 - y1) % 2 == 0) {
            store.AddLine(x1, y1, mx, my, lineType, layer);
            store.AddLine(mx, my, x2, y2, lineType, layer);
            return;
        }
    }
    store.AddLine(x1, y1, x2, y2, lineType, layer);
    if (chance(rng) == 0) store.AddLine(x1, y1, x2, y2, lineType, layer); // drawn twice
}

std::unique_ptr<TElemList> GeneratedBoard(int32_t elements) {
    InitDimensions();
    CalcMaxPadExtent();
    std::mt19937 rng(12345);
    auto store = std::make_unique<TElemList>(elements * 2 + 1000);
    store->ClearSorted();
    int32_t side = int32_t(std::sqrt(elements / 2.5)) + 1;
    int32_t pitch = Max(30000 / side / 10 * 10, 40);
    std::uniform_int_distribution<int32_t> pick(0, side - 1), step(1, 3), chance(0, 9);
    for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j)
            store->AddPad(500 + i * pitch, 500 + j * pitch, 0);
    // Mostly two-pin nets: each pad starts or ends at most one track.
    std::vector<char> used(std::size_t(side * side), 0);
    auto take = [&](int32_t i, int32_t j) -> char& {
        return used[std::size_t(i) * std::size_t(side) + std::size_t(j)];
    };
    for (int32_t tries = 0; store->Count() < elements && tries < 50 * elements; ++tries) {
        int32_t i = pick(rng), j = pick(rng);
        int32_t di = Min(step(rng), side - 1 - i), dj = Min(step(rng), side - 1 - j);
        if (di == 0 || dj == 0 || take(i, j) || take(i + di, j + dj)) continue;
        take(i, j) = take(i + di, j + dj) = 1;
        int32_t x1 = 500 + i * pitch, y1 = 500 + j * pitch;
        int32_t x2 = x1 + di * pitch, y2 = y1 + dj * pitch;
        // Horizontal run, a 45-degree jog, then vertical to the target pad.
        int32_t jog = Min(x2 - x1, y2 - y1) / 2;
        int32_t hx = x2 - jog, vy = y1 + jog;
        int layer = chance(rng) < 5 ? Top : Bottom;
        AddTrackPiece(*store, rng, x1, y1, hx, y1, layer);
        if (chance(rng) < 2) {
            // A via at the corner takes the rest of the track to the other side.
            store->AddPad(hx, y1, 47);
            layer = layer == Top ? Bottom : Top;
        }
        AddTrackPiece(*store, rng, hx, y1, x2, vy, layer);
        AddTrackPiece(*store, rng, x2, vy, x2, y2, layer);
        if (chance(rng) == 0) // a stub ending on the middle of the horizontal run
            store->AddLine((x1 + hx) / 2, y1 - pitch / 3, (x1 + hx) / 2, y1, 2, layer);
    }
    store->Sort();
    return store;
}

std::unique_ptr<TElemList> Copy(const TElemList& board) {
    auto copy = std::make_unique<TElemList>(board.Capacity());
    copy->ClearSorted();
    for (int32_t p = 1; p <= board.Count(); ++p)
        copy->Insert(*board.ElemAt(p));
    copy->Sort();
    return copy;
}

// Every net of the board: a flood from each element not reached yet.
void BM_FloodAll(benchmark::State& state) {
    auto board = GeneratedBoard(int32_t(state.range(0)));
    int32_t nets = 0;
    for (auto _ : state) {
        board->ChangeAllFlags(FlagOperand(0, efVisited));
        nets = 0;
        for (int32_t p = 1; p <= board->Count(); ++p) {
            if (board->ElemAt(p)->Has(efVisited)) continue;
            FloodConnected(*board, p, NullVisitor, false);
            ++nets;
        }
        benchmark::DoNotOptimize(nets);
    }
    state.counters["nets"] = nets;
    state.SetItemsProcessed(state.iterations() * board->Count());
}
BENCHMARK(BM_FloodAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The largest net from one of its elements, as net highlighting does.
void BM_FloodOneNet(benchmark::State& state) {
    auto board = GeneratedBoard(int32_t(state.range(0)));
    int32_t start = 0, size = 0;
    board->ChangeAllFlags(FlagOperand(0, efVisited));
    for (int32_t p = 1; p <= board->Count(); ++p) {
        if (board->ElemAt(p)->Has(efVisited)) continue;
        int32_t n = 0;
        FloodConnected(
            *board, p, [&](int32_t) { ++n; }, false);
        if (n > size) size = n, start = p;
    }
    board->ChangeAllFlags(FlagOperand(0, efVisited));
    std::vector<int32_t> reached;
    for (auto _ : state) {
        reached.clear();
        FloodConnected(
            *board, start, [&](int32_t p) { reached.push_back(p); }, false);
        for (int32_t p : reached)
            ChangeFlags(*board->ElemAt(p), FlagOperand(0, efVisited));
    }
    state.counters["net"] = size;
}
BENCHMARK(BM_FloodOneNet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The clean-up of the whole board, on a fresh copy each time.
void BM_CleanupBoard(benchmark::State& state) {
    auto board = GeneratedBoard(int32_t(state.range(0)));
    int32_t after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = Copy(*board);
        state.ResumeTiming();
        CleanupCopper(*copy, {0, 0, 32000, 32000});
        after = copy->Count();
    }
    state.counters["before"] = board->Count();
    state.counters["after"] = after;
}
BENCHMARK(BM_CleanupBoard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The clean-up of a touched area of 2000 x 2000 units, as after placing a track.
void BM_CleanupArea(benchmark::State& state) {
    auto board = GeneratedBoard(int32_t(state.range(0)));
    CleanupCopper(*board, {0, 0, 32000, 32000});
    for (auto _ : state) {
        board->AddLine(15000, 15000, 17000, 15000, 2, Top);
        CleanupCopper(*board, {15000, 14000, 17000, 16000});
    }
}
BENCHMARK(BM_CleanupArea)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
