// The board view drawing a generated board into the Qt back buffer: a full redraw at the
// zoom that fits the board, and the repair of one erased element at zoom 100.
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

// Tracks of every direction on both copper sides, pads, arcs, texts and free segments.
TElemBuffer RandomElem(std::mt19937& rng) {
    // The far ends set from len stay at or below 31000 + 600 = 31600.
    std::uniform_int_distribution<int32_t> coord(100, 31000), len(20, 600), kind(0, 9);
    std::uniform_int_distribution<int> lineType(0, 6);
    TElemBuffer b;
    TElem& e = b.elem();
    const int32_t x = coord(rng), y = coord(rng);
    e.SetX(x), e.SetY(y);
    e.SetLayer(rng() % 2 ? 9 : 14), e.SetLineType(uint8_t(lineType(rng)));
    // A kind from 0 to 3 is also the element type, so about four elements in ten are tracks and
    // three are pads. Only the text replaces the layer chosen above.
    switch (int k = kind(rng)) {
    case 0:
    case 1:
    case 2:
    case 3: e.SetType(k), e.SetLength(len(rng)); break;
    case 4:
    case 5:
    case 6: e.SetType(etPad), e.SetPadType(uint16_t(1 + rng() % 3)); break;
    case 7: e.SetType(etArc0 + int(rng() % 4)), e.SetRadius(len(rng)); break;
    case 8:
        e.SetType(etText), e.SetLayer(21), e.SetX2(x + 200), e.SetY2(y + 60), e.SetHeight(10);
        e.SetText("R12");
        break;
    default: e.SetType(etFreeRising), e.SetX2(x + len(rng)), e.SetY2(y + len(rng)); break;
    }
    return b;
}

// Members are built in the order of their declaration, canvas, window, view, so the constructor
// body can hand a finished window to the global drawing state.
class TBenchView {
public:
    explicit TBenchView(int32_t size) : view(size + 16, 16) {
        // The library may call a benchmark function several times in one process, so global state
        // left by an earlier run is cleared first.
        ResetBoardViewState();
        ResetUndoRedo();
        UndoRecording = false;
        SetDrawWindows(&window, nullptr, nullptr);
        std::mt19937 rng(7);
        // Elements go in between ClearSorted and Sort, so the order is made once for the whole
        // board and not at each insertion.
        view.ClearSorted();
        for (int32_t i = 0; i < size; ++i)
            view.Insert(RandomElem(rng).elem());
        view.Sort();
    }
    // The body runs before the members are destroyed, so the global pointer to the window is
    // dropped while the window still exists.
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
    // Both ends of a range are included. The ranges give only candidates, and the box test keeps
    // those that meet the view.
    for (int type = 0; type < etComponent; ++type)
        for (int32_t p = ranges[type].From; p <= ranges[type].To; ++p)
            if (ElemMeetsBox(*b.view.ElemAt(p), b.view.VisibleRect))
                shown.push_back(b.view.HandleAt(p));
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps: with 500 handles, iteration 500 starts again at shown[0]. The list
        // needs at least one entry, as its size is the divisor.
        b.view.HideElement(shown[i++ % shown.size()]);
        b.view.RepairDamage();
    }
    state.counters["elements"] = double(shown.size());
}
BENCHMARK(BM_RepairOneElementAtZoom100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
