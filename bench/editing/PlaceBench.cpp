// Next Marked on a generated board of 10^5 elements with one marked element: each jump
// walks the whole sorted order round to it again.
#include "bench/editing/BenchEditor.h"
#include "editing/place/Place.h"

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

void BM_NextMarkedWithOneMarked(benchmark::State& state) {
    TBenchEditor bench(int32_t(state.range(0)));
    TBoardEditor& b = *bench.board;
    PlaceState.Reset();
    CurrentEditor = &b;
    ChangeFlags(*b.ElemAt(b.Count() / 2), FlagOperand(efMarked));
    b.CountMarked();
    JumpToMarked(0);
    for (auto _ : state) {
        JumpToMarked(PlaceState.LastMarked);
        benchmark::DoNotOptimize(b.CursorX);
    }
    CurrentEditor = nullptr;
    state.counters["elements"] = b.Count();
}
BENCHMARK(BM_NextMarkedWithOneMarked)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
