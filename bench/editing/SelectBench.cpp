// The Select and Edit menus on a generated board of 10^5 elements: All Elements, the
// covered search, and Line Width and Truncate of 10^4 marked segments, logged for undo.
#include "bench/editing/BenchEditor.h"
#include "board/undo/UndoRedo.h"
#include "editing/select/Select.h"

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

// The bench board as the current editor, the undo log recording.
class TSelectBench : public TBenchEditor {
public:
    explicit TSelectBench(int32_t size) : TBenchEditor(size) {
        CurrentEditor = board.get();
        AllocUndoBuffers();
        SetUndoShell(&shell);
        UndoRecording = true;
    }
    ~TSelectBench() {
        UndoRecording = false;
        SetUndoShell(nullptr);
        CurrentEditor = nullptr;
    }
    // The first Count segments marked; the number marked.
    int32_t MarkSegments(int32_t count) {
        int32_t marked = 0;
        for (int32_t p = 1; p <= board->Count() && marked < count; ++p) {
            TElem& e = *board->ElemAt(p);
            if ((kinds::Segments & TypeBit(e.Type())) == 0 || e.Has(efMember)) continue;
            ChangeFlags(e, FlagOperand(efMarked));
            ++marked;
        }
        return marked;
    }

    TEditorUndoShell shell;
};

void BM_SelectAllElements(benchmark::State& state) {
    TSelectBench bench(int32_t(state.range(0)));
    uint8_t op = soAdd;
    for (auto _ : state) {
        SelectState.SelectOperation = op;
        ApplySelect(kinds::All, [](const TElem&) { return true; });
        op = op == soAdd ? soSubtract : soAdd;
    }
}
BENCHMARK(BM_SelectAllElements)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelectCovered(benchmark::State& state) {
    TSelectBench bench(int32_t(state.range(0)));
    for (auto _ : state)
        SelectCovered();
}
BENCHMARK(BM_SelectCovered)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LineWidthOfMarkedSegments(benchmark::State& state) {
    TSelectBench bench(100000);
    state.counters["marked"] = bench.MarkSegments(int32_t(state.range(0)));
    uint8_t type = 3;
    for (auto _ : state) {
        ChangeMarked(kinds::LinesAndTexts, [type](TElemEditor&, TElem& e) { e.SetLineType(type); });
        type = type == 3 ? 5 : 3;
    }
}
BENCHMARK(BM_LineWidthOfMarkedSegments)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TruncateMarkedSegments(benchmark::State& state) {
    TSelectBench bench(100000);
    state.counters["marked"] = bench.MarkSegments(int32_t(state.range(0)));
    for (auto _ : state)
        TruncateMarked();
}
BENCHMARK(BM_TruncateMarkedSegments)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
