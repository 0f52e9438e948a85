// The isolation check on generated two-layer boards of 10^5 elements, without and with
// long hatch lines over the free band (as a pour leaves them): All Layers and Holes
// Distance, the fast path and the reference sweep beside it. Counters: items collected,
// pairs measured exactly and violations.
#include "routing/checks/Isolate.h"
#include "tests/support/routing/IsolationBoards.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace pcb {
namespace {

class TBenchEditor : public TGapEditor {
public:
    explicit TBenchEditor(int32_t capacity) : Board(capacity) {}
    TElemList Board;
    TElemList& Store() override { return Board; }
    TBox LastWindow() override { return {}; }
    void FlagRedraw() override {}
    void RedrawNow() override {}
    int LayerA() override { return 9; }
    int LayerB() override { return 14; }
    int DefaultLayer() override { return 9; }
};

std::unique_ptr<TBenchEditor> Board(int32_t elements, bool hatched) {
    DimensState.Reset();
    auto editor = std::make_unique<TBenchEditor>(elements + 20000);
    test::BuildGapBoard(editor->Board, elements, hatched);
    return editor;
}

void Count(benchmark::State& state, int64_t pairs) {
    int32_t violations = 0;
    for (int c = 0; c < GapClassCount; ++c)
        violations += Isolate.Current.Count[std::size_t(c)];
    state.counters["items"] = Isolate.TotalItems;
    state.counters["pairs"] = double(pairs);
    state.counters["violations"] = violations;
}

void AllLayers(benchmark::State& state, bool hatched, bool sweep) {
    auto editor = Board(int32_t(state.range(0)), hatched);
    Isolate.Reset();
    Isolate.ReferenceSweep = sweep;
    std::vector<std::string> lines;
    int64_t pairs = 0;
    for (auto _ : state) {
        editor->Board.ChangeAllFlags(FlagOperand(0, efMarked));
        const int64_t before = Isolate.PairsMeasured;
        CollectIsolationReport(*editor, ConductiveLayerMask(), lines);
        pairs = Isolate.PairsMeasured - before;
        benchmark::DoNotOptimize(lines.data());
    }
    Count(state, pairs);
    state.counters["elements"] = editor->Board.Count();
}

void BM_AllLayers(benchmark::State& state) {
    AllLayers(state, false, false);
}
void BM_AllLayersSweep(benchmark::State& state) {
    AllLayers(state, false, true);
}
void BM_AllLayersHatched(benchmark::State& state) {
    AllLayers(state, true, false);
}
void BM_AllLayersHatchedSweep(benchmark::State& state) {
    AllLayers(state, true, true);
}
BENCHMARK(BM_AllLayers)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersSweep)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersHatched)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersHatchedSweep)->Arg(100000)->Unit(benchmark::kMillisecond);

// Holes Distance: the selection, the hole gaps and the clearing of the selection.
void BM_HolesDistance(benchmark::State& state) {
    auto editor = Board(int32_t(state.range(0)), state.range(1) != 0);
    Isolate.Reset();
    for (auto _ : state) {
        SelectGapItems(*editor);
        CheckHoleGaps(*editor);
        ClearGapSelection(*editor);
    }
    state.counters["violations"] = Isolate.Current.Count[gcHoleToHole];
    state.counters["elements"] = editor->Board.Count();
}
BENCHMARK(BM_HolesDistance)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
