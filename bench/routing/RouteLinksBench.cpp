// Routing a generated board of about 4 by 3 inches (DIP and SOIC packages, two layers,
// router grid 25) link by link as the autorouter does, at rip-up depth 0 and 20, in the
// fast mode and in the literal reference mode. Counters: completion in percent, mean and
// slowest 1 % of milliseconds per link, connections ripped up, and for the fast mode
// whether it laid the same board as the literal mode (compared once per depth).
#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/store/Dimens.h"
#include "tests/support/routing/RouterBoardGen.h"
#include "tests/support/routing/RouterDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace pcb {
namespace {

using test::TBoardSpec;
using test::TLink;
using test::TRouteRun;
using test::TRoutingBoard;

void SetupTables() {
    ResetAllModules();
    BoardSetup.RouterGridStep = 25;
}

// A canonical image of a board's copper and pins by handle, for comparing two runs.
std::string Image(const TUndoList& store) {
    std::string out;
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        const TElem* e = store.Elem(h);
        if (!e) continue;
        out += std::to_string(h) + ':';
        // The scratch marks of the walks are not part of the board.
        const uint16_t flags = e->Flags() & uint16_t(~(efVisited | efRouter));
        out.append(reinterpret_cast<const char*>(&flags), 2);
        out.append(reinterpret_cast<const char*>(e->Bytes()) + 2, ElemSize(*e) - 2);
    }
    return out;
}

struct TResult {
    TRouteRun Run;
    std::string Board;
};

TResult RouteBoard(int32_t links, int32_t depth, bool literal) {
    SetupTables();
    auto board = std::make_unique<TRoutingBoard>();
    TBoardSpec spec;
    spec.Links = links;
    const std::vector<TLink> list = test::GenerateBoard(board->Store, spec);
    UndoRedo.Reset();
    UndoBufferSetting = MinUndoBuffers;
    AllocUndoBuffers();
    if (!test::SetupRouting(*board, literal)) return {};
    TResult result{test::RouteLinks(*board, list, depth), Image(board->Store)};
    FreeWorkspace();
    RouterBoard = nullptr;
    SetUndoShell(nullptr);
    UndoRedo.Reset();
    return result;
}

// The literal mode's board per depth, routed once.
const std::string& LiteralBoard(int32_t links, int32_t depth) {
    static std::map<std::pair<int32_t, int32_t>, std::string> boards;
    auto [it, added] = boards.try_emplace({links, depth});
    if (added) it->second = RouteBoard(links, depth, true).Board;
    return it->second;
}

void BM_RouteLinks(benchmark::State& state) {
    const auto links = int32_t(state.range(0));
    const auto depth = int32_t(state.range(1));
    const bool literal = state.range(2) != 0;
    TResult last;
    for (auto _ : state)
        last = RouteBoard(links, depth, literal);
    const TRouteRun& run = last.Run;
    std::vector<double> ms = run.LinkMs;
    std::sort(ms.begin(), ms.end());
    const std::size_t slow = std::max<std::size_t>(ms.size() / 100, 1);
    const double total = std::accumulate(ms.begin(), ms.end(), 0.0);
    const double slowest = std::accumulate(ms.end() - std::ptrdiff_t(slow), ms.end(), 0.0);
    state.counters["completion_%"] = 100.0 * run.Completed / double(std::max<int32_t>(links, 1));
    state.counters["mean_ms"] = total / double(std::max<std::size_t>(ms.size(), 1));
    state.counters["slowest1%_ms"] = slowest / double(slow);
    state.counters["total_ms"] = total;
    state.counters["RippedUp"] = run.Stats.RippedUp;
    state.counters["Dropped"] = run.Stats.Dropped;
    state.counters["Routed"] = run.Stats.Routed;
    if (!literal) state.counters["same_as_literal"] = last.Board == LiteralBoard(links, depth);
}

BENCHMARK(BM_RouteLinks)
    ->ArgNames({"links", "depth", "literal"})
    ->Args({1500, 0, 0})
    ->Args({1500, 20, 0})
    ->Args({1500, 0, 1})
    ->Args({1500, 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
