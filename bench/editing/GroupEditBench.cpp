// The floating group's heavy operations on generated boards: picking and placing a moved
// window, the net hint's rubber line per cursor move, and the consistency check that
// runs after every key.
#include "bench/editing/BenchEditor.h"

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

void BM_PickAndPlaceMovedWindow(benchmark::State& state) {
    TBenchEditor bench(int32_t(state.range(0)));
    TBoardEditor& b = *bench.board;
    int32_t shift = 100, picked = 0;
    for (auto _ : state) {
        b.Mode = cmMoveWindowSecond;
        b.WindowRect = TBox{10000, 10000, 19800, 19800};
        b.SetCursor(10000, 10000);
        b.SetCursorMode(cmMoveWindowPlace);
        picked = FloatGroup.Count();
        b.SetCursor(10000 + shift, 10000);
        b.TrackCursor(shift, 0);
        benchmark::DoNotOptimize(b.PlaceGroup());
        b.Mode = cmMoveWindowFirst;
        b.SetCursorMode(cmMoveWindowFirst);
        shift = -shift;
    }
    state.counters["picked"] = picked;
}
BENCHMARK(BM_PickAndPlaceMovedWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NetHintRubberLinePerMove(benchmark::State& state) {
    TBenchEditor bench(int32_t(state.range(0)) - 200);
    TBoardEditor& b = *bench.board;
    // A net of twenty pins, each at the end of a track of five segments.
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t x = 2000 + 1400 * i, y = 3000 + 1300 * (i % 7);
        SetBuilderPin(builder.elem(), i + 1, b.AddPin({x, y}, 1, i + 1));
        for (int32_t s = 0; s < 5; ++s)
            b.AddLine(x + 100 * s, y, x + 100 * (s + 1), y, 4, 9);
    }
    const int32_t comp = b.InsertComp(builder.elem());
    for (int32_t i = 2; i <= 20; ++i)
        b.JoinNets(b.Elem(comp)->HandleAt(PinSlot(1)), b.Elem(comp)->HandleAt(PinSlot(i)));
    const int32_t start = b.Elem(comp)->HandleAt(PinSlot(1));
    b.SetCursor(2000, 3000);
    b.DefaultLayer = 9;
    b.FindNetHint();
    int32_t step = 0;
    for (auto _ : state) {
        const int32_t phase = step++ % 400;
        b.RubberToNearest(start, 2000 + 60 * phase, 3000 + 20 * (phase % 97));
        benchmark::DoNotOptimize(b.NetHintTo);
    }
    state.counters["elements"] = b.Count();
}
BENCHMARK(BM_NetHintRubberLinePerMove)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_CheckConsistency(benchmark::State& state) {
    TBenchEditor bench(int32_t(state.range(0)));
    for (auto _ : state)
        bench.board->CheckConsistency();
}
BENCHMARK(BM_CheckConsistency)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
