// Pour Copper on the board editor, one core: the autorouter's generated board of 1,500
// links after Route All, poured whole on layer 9 from a pin of its largest net (Whole Net
// On), with Spacing Y 20 at cursor grid 10 and at the router's grid 25, and with Spacing Y
// 50 and 100 (rows every second and fourth step, between the net's pins) at 25; and an empty
// window of 10 by 8 inches beside it at grid 10 with the default spacings. Counters: the
// cells poured, the segments the pour leaves after the clean-up, the early joins, the
// paths that join pads of the net to lines that touch them, and the violations that the
// isolation check (all layers, holes) finds before and after.
#include "editing/editor/PourSettings.h"
#include "routing/pour/Pouring.h"
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RoutedBoard.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace pcb {
namespace {

// A pin of the net with the most pins.
int32_t LargestNetPin(const TElemEditor& board) {
    int32_t best = 0, bestCount = 0;
    for (int32_t p = 1; p <= board.Count(); ++p) {
        const TElem& e = *board.ElemAt(p);
        if (e.Type() != etPad) continue;
        const int32_t first = board.HandleAt(p);
        int32_t n = 1;
        for (int32_t h = e.NextInNet(); h != first && h != 0; h = board.Elem(h)->NextInNet())
            ++n;
        if (n > bestCount) best = first, bestCount = n;
    }
    return best;
}

void Pour(benchmark::State& state, TRoutedBoard& b, int32_t seed, TPoint at, const TBox& window) {
    TElemEditor& board = *b.board;
    board.LastWindow = window;
    board.CursorX = at.X;
    board.CursorY = at.Y;
    const int32_t before = board.Count();
    state.counters["violations_before"] = test::Violations(board);
    for (auto _ : state) {
        state.PauseTiming();
        board.CursorPos = seed != 0 ? board.PositionOf(seed) : 0;
        MarkUndoStep(board);
        state.ResumeTiming();
        PourCopper();
    }
    state.counters["cells_poured"] = double(Pouring.CellsPoured);
    state.counters["segments"] = board.Count() - before;
    state.counters["early_joins"] = Pouring.EarlyJoins;
    state.counters["pad_paths"] = Pouring.PadsJoined;
    state.counters["violations"] = test::Violations(board);
}

void BM_PourRoutedBoard(benchmark::State& state) {
    test::TBoardSpec spec;
    spec.Links = int32_t(state.range(0));
    TRoutedBoard b(spec);
    AutorouterMenuHook(0);
    RouteAll();
    AutorouterMenuHook(2);
    GridStep = int32_t(state.range(1));
    BoardSetup.PourSpacingY = int32_t(state.range(2));
    // The router marks the tracks it lays: with Marked Elements they would keep clear.
    PourSettings = {.PourMarkedElements = 0, .PourWholeNet = 1};
    b.board->DefaultLayer = 9;
    const int32_t pin = LargestNetPin(*b.board);
    const TElem& p = *b.board->Elem(pin);
    TBox bounds;
    b.board->GetBounds(bounds);
    Pour(state, b, pin, {p.X(), p.Y()}, bounds);
}
BENCHMARK(BM_PourRoutedBoard)
    ->ArgNames({"links", "grid", "spacing"})
    ->Args({1500, 10, 20})
    ->Args({1500, 25, 20})
    ->Args({1500, 25, 50})
    ->Args({1500, 25, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PourEmptyWindow(benchmark::State& state) {
    test::TBoardSpec spec;
    spec.Links = 0;
    TRoutedBoard b(spec);
    GridStep = 10;
    b.board->DefaultLayer = 9;
    Pour(state, b, 0, {10000, 9000}, TBox{5000, 5000, 15000, 13000});
}
BENCHMARK(BM_PourEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
