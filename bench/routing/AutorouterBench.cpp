// The Autorouter menu's commands on the board editor: Route All with the default settings
// (router grid 25 from the cursor grid, the whole board) on the connection router's
// generated board of 1,500 links, and Optimize of 10 + 10 passes after Route All on a
// 6 by 4 inch board of the generator that Route All completes, and on the dense board.
// Beside them, the growth sizes (the dense board's area scaled with its links) and a
// congested board on which a quarter or more of the links fail.
// Counters: completion in percent, failures, connections ripped up, vias, track length in
// inches, and the violations that the isolation check (all layers, holes) finds; for
// Optimize the slowest and the mean pass, expansions per pass, and what it kept.
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RoutedBoard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace pcb {
namespace {

constexpr int32_t CongestedNetRadius = 600;

struct TCopper {
    int32_t Vias = 0;
    double LengthInches = 0;
};

TCopper CopperOf(const TElemEditor& board) {
    TCopper c;
    for (int32_t p = 1; p <= board.Count(); ++p) {
        const TElem& e = *board.ElemAt(p);
        if (e.Has(efMember) || !e.Has(efMarked)) continue;
        if (e.Type() == etPad) {
            ++c.Vias;
        } else if (IsStraightSegment(e.Type()) || IsFreeSegment(e.Type())) {
            TPoint a, b;
            ElemEndPoints(e, a, b);
            c.LengthInches += std::hypot(double(a.X) - b.X, double(a.Y) - b.Y) / 1000.0;
        }
    }
    return c;
}

void RouteAllCounters(benchmark::State& state, TRoutedBoard& b, int32_t links) {
    const TCopper copper = CopperOf(*b.board);
    state.counters["completion_%"] = 100.0 * Routing.RouteCompleted / double(links);
    state.counters["failures"] = Routing.RouteFailures;
    state.counters["ripped_up"] = Routing.RouteStats.RippedUp;
    state.counters["vias"] = copper.Vias;
    state.counters["length_in"] = copper.LengthInches;
}

// The generator's dense board, of Links links over an area that grows with them: the work
// of a link should not grow with the board.
test::TBoardSpec ScaledSpec(int64_t links) {
    test::TBoardSpec spec;
    const double scale = std::sqrt(double(links) / spec.Links);
    spec.Width = int32_t(std::lround(spec.Width * scale));
    spec.Height = int32_t(std::lround(spec.Height * scale));
    spec.Links = int32_t(links);
    return spec;
}

// The dense board with nets spread wide and as many links on the same area: a quarter or
// more of the links fail, as on a real board routed too tight.
test::TBoardSpec CongestedSpec(int64_t links) {
    test::TBoardSpec spec = ScaledSpec(links);
    spec.NetRadius = CongestedNetRadius;
    return spec;
}

void RouteAllOn(benchmark::State& state, const test::TBoardSpec& spec) {
    std::unique_ptr<TRoutedBoard> b;
    int32_t links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        b = std::make_unique<TRoutedBoard>(spec);
        state.ResumeTiming();
        AutorouterMenuHook(0);
        links = Netlist.LinkCount;
        RouteAll();
    }
    RouteAllCounters(state, *b, links);
    state.counters["links"] = links;
    state.counters["violations"] = test::Violations(*b->board);
}

void BM_RouteAll(benchmark::State& state) {
    test::TBoardSpec spec;
    spec.Links = int32_t(state.range(0));
    RouteAllOn(state, spec);
}
BENCHMARK(BM_RouteAll)->ArgName("links")->Arg(1500)->Unit(benchmark::kMillisecond)->Iterations(1);

// The growth sizes: the dense board's area scaled with its links.
constexpr int64_t GrowthLinks[] = {302, 661, 1323, 2647};

void BM_RouteAllScaled(benchmark::State& state) {
    RouteAllOn(state, ScaledSpec(state.range(0)));
}
BENCHMARK(BM_RouteAllScaled)
    ->ArgName("links")
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t links : GrowthLinks)
            b->Arg(links);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_RouteAllCongested(benchmark::State& state) {
    RouteAllOn(state, CongestedSpec(state.range(0)));
}
BENCHMARK(BM_RouteAllCongested)
    ->ArgName("links")
    ->Arg(302)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Route All, then Optimize: the counters of Route All beside those after Optimize.
void Optimize(benchmark::State& state, const test::TBoardSpec& spec) {
    std::unique_ptr<TRoutedBoard> b;
    double before = 0;
    int32_t links = 0, completedBefore = 0;
    TCopper routed;
    int64_t expansions = 0;
    int32_t violationsBefore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        b = std::make_unique<TRoutedBoard>(spec);
        Routing.LinearPasses = int32_t(state.range(1));
        Routing.ConstantPasses = int32_t(state.range(2));
        AutorouterMenuHook(0);
        links = Netlist.LinkCount;
        RouteAll();
        completedBefore = Routing.RouteCompleted;
        routed = CopperOf(*b->board);
        violationsBefore = test::Violations(*b->board);
        b->Compared.clear();
        expansions = LeeState.Expansions;
        state.ResumeTiming();
        before = TRoutedBoard::Now();
        OptimizeRouting();
    }
    const double end = TRoutedBoard::Now();
    std::vector<double> passes;
    for (std::size_t i = 0; i < b->Compared.size(); ++i)
        passes.push_back((i + 1 < b->Compared.size() ? b->Compared[i + 1] : end) - b->Compared[i]);
    const auto count = int32_t(state.range(1) + state.range(2));
    const TCopper optimized = CopperOf(*b->board);
    state.counters["passes"] = double(passes.size());
    state.counters["slowest_pass_ms"] =
        passes.empty() ? 0 : *std::max_element(passes.begin(), passes.end());
    state.counters["mean_pass_ms"] = (end - before) / count;
    state.counters["expansions_per_pass"] = double(LeeState.Expansions - expansions) / count;
    state.counters["routeall_completion_%"] = 100.0 * completedBefore / double(links);
    state.counters["routeall_vias"] = routed.Vias;
    state.counters["routeall_length_in"] = routed.LengthInches;
    state.counters["routeall_violations"] = violationsBefore;
    state.counters["vias"] = optimized.Vias;
    state.counters["length_in"] = optimized.LengthInches;
    AutorouterMenuHook(2);
    AutorouterMenuHook(0);
    state.counters["kept_%"] = 100.0 * (links - Netlist.LinkCount) / double(links);
    state.counters["violations"] = test::Violations(*b->board);
}

void BM_OptimizeSparse(benchmark::State& state) {
    test::TBoardSpec spec;
    spec.Width = 6000;
    spec.Height = 4000;
    spec.DipPercent = 0;
    spec.Links = int32_t(state.range(0));
    Optimize(state, spec);
}
BENCHMARK(BM_OptimizeSparse)
    ->ArgNames({"links", "linear", "constant"})
    ->Args({500, 10, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_OptimizeDense(benchmark::State& state) {
    test::TBoardSpec spec;
    spec.Links = int32_t(state.range(0));
    Optimize(state, spec);
}
BENCHMARK(BM_OptimizeDense)
    ->ArgNames({"links", "linear", "constant"})
    ->Args({1500, 1, 0})
    ->Args({1500, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_OptimizeScaled(benchmark::State& state) {
    Optimize(state, ScaledSpec(state.range(0)));
}
BENCHMARK(BM_OptimizeScaled)
    ->ArgNames({"links", "linear", "constant"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t links : GrowthLinks)
            b->Args({links, 1, 0});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_OptimizeCongested(benchmark::State& state) {
    Optimize(state, CongestedSpec(state.range(0)));
}
BENCHMARK(BM_OptimizeCongested)
    ->ArgNames({"links", "linear", "constant"})
    ->Args({302, 1, 0})
    ->Args({1500, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
