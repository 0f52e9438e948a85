// The element store at board sizes: one insertion, one deletion and one window query.
#include "board/store/Elems.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace pcb {
namespace {

// Mixed elements: segments of every direction, pads, arcs, texts and free segments.
TElemBuffer RandomElem(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> coord(0, 31000), len(1, 400), kind(0, 9);
    TElemBuffer b;
    TElem& e = b.elem();
    int32_t x = coord(rng), y = coord(rng);
    e.SetX(x), e.SetY(y);
    switch (int k = kind(rng)) {
    case 0:
    case 1:
    case 2:
    case 3: e.SetType(k), e.SetLength(len(rng)); break;
    case 4:
    case 5:
    case 6: e.SetType(etPad), e.SetPadType(1); break;
    // Two separate draws: the first picks one of the four arc types by its remainder, the second
    // gives the radius.
    case 7: e.SetType(etArc0 + len(rng) % 4), e.SetRadius(len(rng)); break;
    case 8:
        e.SetType(etText), e.SetX2(x + 200), e.SetY2(y + 60), e.SetHeight(10), e.SetText("R12");
        break;
    default: e.SetType(etFreeRising), e.SetX2(x + len(rng)), e.SetY2(y + len(rng)); break;
    }
    return b;
}

// The generator is passed by reference, so a caller that goes on drawing from it gets new
// elements, not those already stored. The 16 spare places are the room for what a benchmark
// inserts on top of the given size.
std::unique_ptr<TElemList> FilledStore(int32_t size, std::mt19937& rng) {
    auto store = std::make_unique<TElemList>(size + 16);
    store->ClearSorted();
    for (int32_t i = 0; i < size; ++i)
        store->Insert(RandomElem(rng).elem());
    // Sorting here, before the timed loops, means that they measure work on a store already in
    // order.
    store->Sort();
    return store;
}

// The elements are made ahead, so that the timed loops pay for the store and not for random
// numbers.
std::vector<TElemBuffer> RandomElems(std::mt19937& rng) {
    std::vector<TElemBuffer> elems;
    elems.reserve(1024);
    for (int i = 0; i < 1024; ++i)
        elems.push_back(RandomElem(rng));
    return elems;
}

// Each insertion is undone at once, so the count stays at the given size and the time is that of
// the pair.
void BM_InsertDelete(benchmark::State& state) {
    std::mt19937 rng(1);
    auto store = FilledStore(int32_t(state.range(0)), rng);
    std::vector<TElemBuffer> elems = RandomElems(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        int32_t h = store->Insert(elems[i++ % elems.size()].elem());
        // Insert returns a handle but Delete takes a position, so the lookup between them is part
        // of the measured time.
        store->Delete(store->PositionOf(h));
    }
}

void BM_Insert(benchmark::State& state) {
    std::mt19937 rng(2);
    auto store = FilledStore(int32_t(state.range(0)), rng);
    std::vector<TElemBuffer> elems = RandomElems(rng);
    std::vector<int32_t> inserted;
    std::size_t i = 0;
    for (auto _ : state) {
        inserted.push_back(store->Insert(elems[i++ % elems.size()].elem()));
        // The batch of 16 matches the spare capacity of FilledStore, so it must not grow without
        // it. The deletions run with the clock stopped, and the count moves between size and size
        // + 16.
        if (inserted.size() == 16) {
            state.PauseTiming();
            for (int32_t h : inserted)
                store->Delete(store->PositionOf(h));
            inserted.clear();
            state.ResumeTiming();
        }
    }
}

// A 1000 x 1000 window, its candidates tested against their boxes.
void BM_WindowQuery(benchmark::State& state) {
    std::mt19937 rng(3);
    auto store = FilledStore(int32_t(state.range(0)), rng);
    std::uniform_int_distribution<int32_t> coord(0, 31000);
    int64_t found = 0, candidates = 0;
    for (auto _ : state) {
        int32_t x = coord(rng), y = coord(rng);
        TBox window{x, y, x + 1000, y + 1000};
        TPosRange ranges[ElemTypeCount];
        store->SearchRect(window, ranges);
        for (const TPosRange& r : ranges)
            for (int32_t p = r.From; p <= r.To; ++p) {
                // Every position in the ranges is a candidate, and the box test adds 1 to found
                // only for a hit, so found never exceeds candidates.
                ++candidates;
                found += ElemMeetsBox(*store->ElemAt(p), window);
            }
    }
    // The totals are divided by the iterations: 50000 hits in 1000 queries are reported as 50.
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
    state.counters["candidates"] =
        benchmark::Counter(double(candidates), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_InsertDelete)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Insert)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_WindowQuery)->Arg(1000)->Arg(100000)->Arg(1000000);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
