// The board view drawing a generated board into the Qt back buffer: a full redraw at the
// zoom that fits the board, and the repair of one erased element at zoom 100.
#include "bench/support/BenchBoard.h"
#include "board/base/ModuleReset.h"
#include "board/undo/UndoRedo.h"
#include "platform/qt/QtCanvas.h"
#include "shell/view/BoardView.h"
#include "tests/support/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace pcb {
namespace {

constexpr int32_t Width = 800, Height = 600, StatusPanel = 48;

class TBenchView {
public:
    explicit TBenchView(int32_t size) : view(size + 16, 16) {
        ResetAllModules();
        UndoRecording = false;
        SetDrawWindows(&window, nullptr, nullptr);
        std::mt19937 rng(7);
        view.ClearSorted();
        for (int32_t i = 0; i < size; ++i)
            view.Insert(RandomElem(rng).elem());
        view.Sort();
    }
    ~TBenchView() { SetDrawWindows(nullptr, nullptr, nullptr); }

    TQtCanvas canvas{Width, Height, DefaultBackgroundColor};
    test::TTestWindow window{canvas, Width, Height, StatusPanel};
    TBoardView view;
};

void BM_FullRedrawAtFitZoom(benchmark::State& state) {
    TBenchView b(int32_t(state.range(0)));
    TBox bounds;
    b.view.GetBounds(bounds);
    b.view.ZoomToRect(bounds);
    for (auto _ : state)
        b.view.RedrawAll();
    state.counters["zoom"] = b.view.Zoom;
}
BENCHMARK(BM_FullRedrawAtFitZoom)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RepairOneElementAtZoom100(benchmark::State& state) {
    TBenchView b(int32_t(state.range(0)));
    b.view.ZoomAt(100, 16000, 16000);
    b.view.RedrawAll();
    // The tracks, pads and arcs in view, one after the other.
    std::vector<int32_t> shown;
    TPosRange ranges[ElemTypeCount];
    b.view.SearchRect(b.view.VisibleRect, ranges);
    for (int type = 0; type < etComponent; ++type)
        for (int32_t p = ranges[type].From; p <= ranges[type].To; ++p)
            if (ElemMeetsBox(*b.view.ElemAt(p), b.view.VisibleRect))
                shown.push_back(b.view.HandleAt(p));
    std::size_t i = 0;
    for (auto _ : state) {
        b.view.HideElement(shown[i++ % shown.size()]);
        b.view.RepairDamage();
    }
    state.counters["elements"] = double(shown.size());
}
BENCHMARK(BM_RepairOneElementAtZoom100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
