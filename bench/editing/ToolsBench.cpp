// The Tools menu's heavy commands: rotating a floating group of 10^4 elements, and
// Insert Dimensions for 10^3 marked segments on a board of 10^5 elements with its
// clean-up.
#include "bench/editing/BenchEditor.h"
#include "editing/tools/Tools.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace pcb {
namespace {

// Times three heavy commands: turning a floating group, inserting dimensions for marked elements,
// and the board clean-up by itself. The rotation keeps one group for all passes and turns it there
// and back. The other two build a new board in each pass, with the timer stopped, since the
// command has changed the last one.
void BM_RotateFloatingGroup(benchmark::State& state) {
    TBenchEditor bench(0);
    std::mt19937 rng(11);
    ClearFloatGroup();
    for (int64_t i = 0; i < state.range(0); ++i)
        FloatGroup.Insert(RandomElem(rng).elem());
    Tools.ToolCentreX = 16000;
    Tools.ToolCentreY = 16000;
    long double angle = 30;
    for (auto _ : state) {
        const long double a = angle * std::numbers::pi_v<long double> / 180;
        // A rotation matrix by rows: for 30 degrees about 0.866, -0.5, 0.5, 0.866. The next pass
        // uses -30 degrees, which swaps the signs of the sines and turns the group back.
        Tools.ToolMatrix = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a)};
        TransformFloatGroup(0);
        angle = -angle;
    }
    state.counters["left"] = double(FloatGroup.Count());
    Tools.Reset();
}
BENCHMARK(BM_RotateFloatingGroup)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_InsertDimensions(benchmark::State& state) {
    int32_t inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The second argument also sets the spare room: 1000 marked segments give space for 10000
        // more elements.
        TBenchEditor bench(int32_t(state.range(0)), int32_t(10 * state.range(1)));
        TBoardEditor& b = *bench.board;
        SetCurrentEditor(&b);
        int32_t marked = 0;
        // Stops at the end of the horizontal range or at the wanted number, so a board with too
        // few horizontals gets fewer marks.
        for (int32_t p = b.Range(etHorizontal).From;
             p <= b.Range(etHorizontal).To && marked < state.range(1); ++p, ++marked)
            b.ElemAt(p)->SetFlags(b.ElemAt(p)->Flags() | efMarked);
        const auto texts = [&b] { return b.Range(etText).To - b.Range(etText).From + 1; };
        const int32_t before = texts();
        state.ResumeTiming();
        InsertDimensions();
        state.PauseTiming();
        // The text count comes from the sorted ranges, so the board is sorted again before the new
        // texts are counted.
        b.Sort();
        inserted = texts() - before;
        SetCurrentEditor(nullptr);
        state.ResumeTiming();
    }
    state.counters["texts"] = inserted;
}
// The pass count is fixed because the library would otherwise choose it from the timed part alone,
// and each pass also pays for an untimed board.
BENCHMARK(BM_InsertDimensions)->Args({100000, 1000})->Unit(benchmark::kMillisecond)->Iterations(5);

// The clean-up of the same board alone, which Insert Dimensions ends with.
void BM_BoardCleanup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TBenchEditor bench(int32_t(state.range(0)));
        state.ResumeTiming();
        bench.board->Cleanup();
    }
}
BENCHMARK(BM_BoardCleanup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
