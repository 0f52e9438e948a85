// The Dimensions menu on a generated board: what opening the pad-type list computes (the
// counts, the sort by size and the rows) and the statistics of the whole board.
#include "bench/support/BenchBoard.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "editing/dimensions/DimMenu.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace pcb {
namespace {

void FillBoard(TElemList& board, int32_t size) {
    std::mt19937 rng(7);
    board.ClearSorted();
    for (int32_t i = 0; i < size; ++i)
        board.Insert(RandomElem(rng).elem());
    board.Sort();
}

void BM_OpenPadTypeList(benchmark::State& state) {
    ResetAllModules();
    const auto size = int32_t(state.range(0));
    TElemList board(size + 16);
    FillBoard(board, size);
    std::string row;
    for (auto _ : state) {
        TPadTypeCounts counts{};
        board.CountPadTypes(counts);
        SortPadTypes();
        for (uint8_t t : PadTypeOrder)
            PadTypeRowText(t, counts[t], row);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_OpenPadTypeList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GatherStatistics(benchmark::State& state) {
    ResetAllModules();
    const auto size = int32_t(state.range(0));
    TElemList board(size + 16);
    FillBoard(board, size);
    for (auto _ : state) {
        TDimStatistics stats;
        GatherStatistics(board, stats);
        benchmark::DoNotOptimize(stats.Total.Area);
    }
}
BENCHMARK(BM_GatherStatistics)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
