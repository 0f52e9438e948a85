// Pour Copper on the board editor, one core: the autorouter's generated board of 1,500
// links after Route All, poured whole on layer 9 from a pin of its largest net (Whole Net
// On), with Spacing Y 20 at cursor grid 10 and at the router's grid 25, and with Spacing Y
// 50 and 100 (rows every second and fourth step, between the net's pins) at 25; and an empty
// window of 10 by 8 inches beside it at grid 10 with the default spacings. Counters: the
// cells poured, the segments the pour leaves after the clean-up, the early joins, the
// paths that join pads of the net to lines that touch them, and the violations that the
// isolation check (all layers, holes) finds before and after.
//
// With PCB_POUR_BOARDS naming a folder, each of its boards is poured over the whole board
// from a pin of its largest net at the pin, with Whole Net On and Off, and from no seed at
// a free point, on the solder and the component side, at grids 10 and 25, rows every 0, 1, 2
// and 4 steps and columns every 0 and 2: the counters give the pairs the pour added to the
// isolation check's, and the pins of the net that the pour's lines touch, joined and not.
#include "board/boardfiles/RdWrElem.h"
#include "board/copper/Connect.h"
#include "editing/editor/PourSettings.h"
#include "routing/checks/Isolate.h"
#include "routing/pour/Pouring.h"
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RoutedBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // Only where a pour needs them, so that the figures of the pours above stay as they were.
    if (Pouring.LinesJoined + Pouring.LinesLeftTouched + Pouring.PadsLeftTouched +
            Pouring.PadsKeptClear >
        0) {
        state.counters["pads_kept_clear"] = Pouring.PadsKeptClear;
        state.counters["line_paths"] = Pouring.LinesJoined;
        state.counters["left_touched"] = Pouring.PadsLeftTouched + Pouring.LinesLeftTouched;
    }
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

// The pins of the seed's net: of those that a line laid by the pour comes closer to than
// the pad-to-line gap, the ones joined to such a line by copper and the others.
void CountTouchedPins(benchmark::State& state, TElemEditor& board, int32_t pin, int layer,
                      const std::vector<bool>& old) {
    const auto laid = [&](int32_t h) {
        return std::size_t(h) >= old.size() || !old[std::size_t(h)];
    };
    const int32_t gap = LayerGaps[std::size_t(layer)].PadToLine;
    int32_t pins = 0, joined = 0, touched = 0;
    int32_t h = pin;
    do {
        ++pins;
        const TElem& e = *board.Elem(h);
        const bool near = FirstTooClose(
                              board, e, layer, gap, etDiagonal135,
                              [&](int32_t q, const TElem&) { return !laid(board.HandleAt(q)); },
                              [&](const TElem&) { return gap; }) != 0;
        bool reached = false;
        board.ClearVisited();
        FloodConnected(
            board, board.PositionOf(h),
            [&](int32_t q) { reached = reached || laid(board.HandleAt(q)); }, false);
        board.ClearVisited();
        joined += int32_t(reached);
        touched += int32_t(near && !reached);
        h = e.NextInNet();
    } while (h != pin && h != 0);
    state.counters["net_pins"] = pins;
    state.counters["pins_joined"] = joined;
    state.counters["pins_touched_unjoined"] = touched;
}

// A pin of the largest net with copper on the layer.
int32_t LargestNetPinOn(const TElemEditor& board, int layer) {
    const int32_t first = LargestNetPin(board);
    int32_t h = first;
    do {
        const TElem& e = *board.Elem(h);
        if ((PadLayerMasks[e.PadType() & 0xFF] & (TLayerMask(1) << layer)) != 0) return h;
        h = e.NextInNet();
    } while (h != first && h != 0);
    return first;
}

// A point of the board with nothing within 60 units, on its diagonal; its centre when
// there is none.
TPoint FreePoint(TElemEditor& board, const TBox& bounds) {
    for (int k = 1; k < 16; ++k) {
        const TPoint p{bounds.X1 + (bounds.X2 - bounds.X1) * k / 16,
                       bounds.Y1 + (bounds.Y2 - bounds.Y1) * k / 16};
        int where = 0;
        if (board.FindAt(p.X, p.Y, 60, ~TLayerMask(0), TTypeSet(0xFFFF), where) == 0) return p;
    }
    return {(bounds.X1 + bounds.X2) / 2, (bounds.Y1 + bounds.Y2) / 2};
}

// The seeds of the sweep: a pin with Whole Net On or Off, or none at a free point.
enum TSweepSeed { ssWholeNet, ssNet, ssNone };
constexpr const char* SweepSeedNames[] = {"whole", "net", "none"};

void PourBoardFile(benchmark::State& state, const std::string& file, int layer, TSweepSeed seed,
                   int32_t grid, int32_t rows, int32_t columns) {
    test::TBoardSpec spec;
    spec.Links = 0;
    TRoutedBoard b(spec);
    TElemEditor& board = *b.board;
    BoardFile.Store = &board;
    BoardFile.Name = file;
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    BoardFile.Store = nullptr;
    if (!ok) {
        state.SkipWithError("cannot read the board");
        return;
    }
    board.Sort();
    GridStep = grid;
    BoardSetup.PourSpacingY = rows * grid;
    BoardSetup.PourSpacingX = columns * grid;
    PourSettings = {.PourMarkedElements = 0, .PourWholeNet = uint8_t(seed == ssWholeNet)};
    board.DefaultLayer = layer;
    board.ClearVisited();
    const int32_t pin = LargestNetPinOn(board, layer);
    std::vector<bool> old(std::size_t(board.Capacity()) + 1, false);
    for (int32_t p = 1; p <= board.Count(); ++p)
        old[std::size_t(board.HandleAt(p))] = true;
    TBox bounds;
    board.GetBounds(bounds);
    if (seed == ssNone)
        Pour(state, b, 0, FreePoint(board, bounds), bounds);
    else
        Pour(state, b, pin, {board.Elem(pin)->X(), board.Elem(pin)->Y()}, bounds);
    state.counters["pairs_added"] =
        state.counters["violations"].value - state.counters["violations_before"].value;
    CountTouchedPins(state, board, pin, layer, old);
}

// The boards' sweep, when PCB_POUR_BOARDS names their folder.
const bool BoardsRegistered = [] {
    const char* folder = std::getenv("PCB_POUR_BOARDS");
    if (folder == nullptr) return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".PCB") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        for (int layer : {14, 9})
            for (TSweepSeed seed : {ssWholeNet, ssNet, ssNone})
                for (int32_t grid : {10, 25})
                    for (int32_t rows : {0, 1, 2, 4})
                        for (int32_t columns : {0, 2}) {
                            const std::string name = "BM_PourBoardFile/" + file.stem().string() +
                                                     "/layer:" + std::to_string(layer) +
                                                     "/seed:" + SweepSeedNames[seed] +
                                                     "/grid:" + std::to_string(grid) +
                                                     "/rows:" + std::to_string(rows) +
                                                     "/columns:" + std::to_string(columns);
                            benchmark::RegisterBenchmark(name.c_str(),
                                                         [=](benchmark::State& state) {
                                                             PourBoardFile(state, file.string(),
                                                                           layer, seed, grid, rows,
                                                                           columns);
                                                         })
                                ->Unit(benchmark::kMillisecond)
                                ->Iterations(1);
                        }
    return true;
}();

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
