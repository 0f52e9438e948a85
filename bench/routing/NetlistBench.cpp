// The netlist check on the router's generated board of 1,500 links, unrouted and after one
// routing pass at depth 0, and on one net of 10,000 unconnected pins; the rats' nest of the
// board drawn into the Qt back buffer. Each in the fast path and in the literal reference.
// Counter Links: the missing links found.
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/store/Dimens.h"
#include "platform/qt/QtCanvas.h"
#include "routing/checks/Netlist.h"
#include "shell/view/BoardView.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/routing/RouterBoardGen.h"
#include "tests/support/routing/RouterDriver.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace pcb {
namespace {

constexpr int32_t Width = 800, Height = 600, StatusPanel = 48;

// Replaces the hooks with empty functions so that a comparison calls nothing outside the check.
// The benchmarks call it after Netlist.Reset(), so the empty hooks are the ones in force when the
// work starts.
void Quiet() {
    Netlist.Hooks.ShowBusy = [](const std::string&) {};
    Netlist.Hooks.EndBusy = [] {};
    Netlist.Hooks.ShowError = [](const std::string&, uint16_t) {};
}

// The generated board in a view store; Routed lays its links with the router first.
class TBenchBoard {
public:
    // Generates the board in a local store, routes it there if asked, then copies it into the view
    // under the same handles. The members are already built when this body runs, so the window can
    // be registered at once.
    explicit TBenchBoard(bool routed) {
        ResetAllModules();
        BoardSetup.RouterGridStep = 25;
        UndoRecording = false;
        SetDrawWindows(&window, nullptr, nullptr);
        test::TRoutingBoard source;
        test::TBoardSpec spec;
        const std::vector<test::TLink> links = test::GenerateBoard(source.Store, spec);
        if (routed) {
            UndoBufferSetting = MinUndoBuffers;
            AllocUndoBuffers();
            // Links are routed only if the setup succeeds. If it fails, the clean-up below still
            // runs and the board stays unrouted.
            if (test::SetupRouting(source, false)) test::RouteLinks(source, links, 0);
            FreeWorkspace();
            // These globals outlive the constructor while source does not, so they are cleared
            // before the copy starts.
            RouterBoard = nullptr;
            SetUndoShell(nullptr);
            UndoRedo.Reset();
            UndoRecording = false;
        }
        view.ClearSorted();
        // Everything but the components is copied first, so that the pins a component refers to by
        // handle are in place when the second pass adds it. Keeping each element's handle is what
        // keeps those references valid.
        for (int32_t p = 1; p <= source.Store.Count(); ++p)
            if (source.Store.ElemAt(p)->Type() != etComponent)
                view.PutAt(*source.Store.ElemAt(p), source.Store.HandleAt(p));
        for (int32_t p = 1; p <= source.Store.Count(); ++p)
            if (source.Store.ElemAt(p)->Type() == etComponent) {
                view.PutAt(*source.Store.ElemAt(p), source.Store.HandleAt(p));
                view.AddName(source.Store.HandleAt(p));
            }
        view.Sort();
        view.ChangeAllFlags(FlagOperand(0, efVisited | efRouter));
        TBox bounds;
        view.GetBounds(bounds);
        view.ZoomToRect(bounds);
    }
    // Runs before the members are destroyed, so the global window pointer is gone before the
    // window itself.
    ~TBenchBoard() { SetDrawWindows(nullptr, nullptr, nullptr); }

    // Members are built in the order of declaration, and window takes canvas, so canvas must stay
    // first.
    TQtCanvas canvas{Width, Height, DefaultBackgroundColor};
    test::TTestWindow window{canvas, Width, Height, StatusPanel};
    TBoardView view{60000, 2000};
};

// Builds each board on first use and keeps it until the program ends. The library may call a
// benchmark function several times to settle its iteration count, and this avoids generating and
// routing the board again each time.
TBenchBoard& Board(bool routed) {
    static std::map<bool, std::unique_ptr<TBenchBoard>> boards;
    auto& b = boards[routed];
    if (!b) b = std::make_unique<TBenchBoard>(routed);
    return *b;
}

void BM_CompareNetlist(benchmark::State& state, bool routed, bool literal) {
    TBenchBoard& b = Board(routed);
    Netlist.Reset();
    Quiet();
    Netlist.LiteralMode = literal;
    for (auto _ : state)
        CompareNetlist(b.view, false);
    state.counters["Links"] = Netlist.TotalLinks;
    state.counters["ShortTracks"] = Netlist.ShortTracks;
}

// The comparison runs once, untimed, to find the links that are then drawn. The board is also
// drawn beforehand, so the loop times the rats' nest alone.
void BM_DrawRatsNest(benchmark::State& state, bool routed) {
    TBenchBoard& b = Board(routed);
    Netlist.Reset();
    Quiet();
    CompareNetlist(b.view, false);
    b.view.RedrawAll();
    for (auto _ : state)
        DrawRatsNest(b.view);
    state.counters["Links"] = Netlist.TotalLinks;
}

// 10,000 pins in one ring: a random scatter over 6 by 6 inches, or a lattice of 100 by 100
// at a pitch of 60 (every distance ties).
void BM_CompareWideNet(benchmark::State& state, bool literal, bool lattice) {
    InitDimensions();
    UndoRedo.Reset();
    UndoRecording = false;
    TUndoList store(40000, 20);
    std::mt19937 rng(10000);
    std::vector<int32_t> pins;
    // A component takes at most 999 pins, so ten hold 9,990 and the eleventh takes the last 10.
    for (int c = 0; c < 11; ++c) {
        TCompBuffer buf;
        InitCompRecord(buf.elem());
        buf.elem().SetHandleAt(NameSlot, store.AddText(1000, 900, 40, 0, 1, 21, "W" + IntStr(c)));
        for (int32_t pin = 1; pin <= 999 && pins.size() < 10000; ++pin) {
            // The running pin number gives the lattice place: pin 250 falls in column 50 of row 2,
            // at (4000, 1120).
            const auto k = int32_t(pins.size());
            const TPoint at =
                lattice ? TPoint{1000 + 60 * (k % 100), 1000 + 60 * (k / 100)}
                        : TPoint{1000 + int32_t(rng() % 6000), 1000 + int32_t(rng() % 6000)};
            const int32_t h = store.AddPin(at, 1, pin);
            SetBuilderPin(buf.elem(), pin, h);
            // Each pin is joined to the one before it, so 9,999 joins make a single net. The first
            // pin has no predecessor and is skipped.
            if (!pins.empty()) store.JoinNets(pins.back(), h);
            pins.push_back(h);
        }
        // Inserted only after its pins, whose handles the buffer has collected.
        store.InsertComp(buf.elem());
    }
    store.Sort();
    Netlist.Reset();
    Quiet();
    Netlist.LiteralMode = literal;
    for (auto _ : state)
        CompareNetlist(store, false);
    state.counters["Links"] = Netlist.TotalLinks;
}

BENCHMARK_CAPTURE(BM_CompareNetlist, Links1500Unrouted, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompareNetlist, Links1500UnroutedLiteral, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompareNetlist, Links1500Routed, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompareNetlist, Links1500RoutedLiteral, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawRatsNest, Links1500Unrouted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawRatsNest, Links1500Routed, true)->Unit(benchmark::kMillisecond);
// The two flags here are literal and lattice, while those of BM_CompareNetlist are routed and
// literal.
BENCHMARK_CAPTURE(BM_CompareWideNet, Pins10000, false, false)->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the library from repeating the literal comparison to gather more time.
BENCHMARK_CAPTURE(BM_CompareWideNet, Pins10000Literal, true, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CompareWideNet, Pins10000Lattice, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompareWideNet, Pins10000LatticeLiteral, true, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
