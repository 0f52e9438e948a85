// The undo log: what logging adds to each change, and restoring one command that deleted
// a whole board through the bulk path, in both directions.
#include "board/undo/UndoRedo.h"
#include "tests/support/shell/QuietUndoShell.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace pcb {
namespace {

TElemBuffer RandomSegment(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> coord(0, 31000), len(1, 400), type(0, 3);
    TElemBuffer b;
    b.elem().SetType(type(rng));
    b.elem().SetX(coord(rng));
    b.elem().SetY(coord(rng));
    b.elem().SetLength(len(rng));
    return b;
}

// A store of Size segments loaded without history, then one command that deletes them all.
std::unique_ptr<TUndoList> DeletedBoard(int32_t size) {
    std::mt19937 rng(7);
    auto store = std::make_unique<TUndoList>(size + 16, 16);
    StopUndo();
    store->ClearSorted();
    for (int32_t i = 0; i < size; ++i)
        store->Insert(RandomSegment(rng).elem());
    store->Sort();
    StartUndo();
    MarkUndoCommand(*store);
    while (store->Count() > 0)
        store->Delete(store->Count());
    MarkUndoCommand(*store);
    return store;
}

void BM_LogInPlaceChange(benchmark::State& state) {
    UndoRedo.Reset();
    std::mt19937 rng(3);
    TUndoList store(64, 1);
    int32_t h = store.Insert(RandomSegment(rng).elem());
    for (auto _ : state) {
        store.BeforeChange(h);
        store.AfterChange(h);
    }
    state.SetItemsProcessed(state.iterations());
    UndoRedo.Reset();
}
BENCHMARK(BM_LogInPlaceChange);

void BM_LogInsertAndDelete(benchmark::State& state) {
    UndoRedo.Reset();
    std::mt19937 rng(5);
    TUndoList store(64, 1);
    TElemBuffer segment = RandomSegment(rng);
    for (auto _ : state) {
        int32_t h = store.Insert(segment.elem());
        store.Delete(store.PositionOf(h));
    }
    state.SetItemsProcessed(2 * state.iterations());
    UndoRedo.Reset();
}
BENCHMARK(BM_LogInsertAndDelete);

// Undo Command of the deletion: every image comes back in unsorted mode, one sort at the end.
void BM_UndoCommandOfBulkDelete(benchmark::State& state) {
    const auto size = int32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        UndoRedo.Reset();
        UndoBufferSetting = MaxUndoBuffers;
        AllocUndoBuffers();
        auto store = DeletedBoard(size);
        test::TQuietUndoShell shell(*store);
        SetUndoShell(&shell);
        state.ResumeTiming();
        UndoCommand();
        benchmark::DoNotOptimize(store->Count());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * size);
    UndoRedo.Reset();
}
BENCHMARK(BM_UndoCommandOfBulkDelete)->Arg(100000)->Unit(benchmark::kMillisecond);

// Redo Command of the same deletion: every element is taken out again in unsorted mode.
void BM_RedoCommandOfBulkDelete(benchmark::State& state) {
    const auto size = int32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        UndoRedo.Reset();
        UndoBufferSetting = MaxUndoBuffers;
        AllocUndoBuffers();
        auto store = DeletedBoard(size);
        test::TQuietUndoShell shell(*store);
        SetUndoShell(&shell);
        UndoCommand();
        state.ResumeTiming();
        RedoCommand();
        benchmark::DoNotOptimize(store->Count());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * size);
    UndoRedo.Reset();
}
BENCHMARK(BM_RedoCommandOfBulkDelete)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
