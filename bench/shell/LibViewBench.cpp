// One paint of the package preview in its Qt window, offscreen, for a library package of
// 2,000 elements: it repaints at every move of a pick list's highlight.
#include "board/boardfiles/LibCore.h"
#include "board/store/Dimens.h"
#include "platform/qt/QtToolWindow.h"
#include "shell/view/LibView.h"
#include "tests/support/board/CompTestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

// 400 pins in a 20 x 20 grid of 50 mil, 1,597 outline segments over it and the three texts:
// about 1,000 mil square, so that the preview draws it at a readable scale.
int32_t AddLargePackage(TCompList& store) {
    using namespace test;
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    TElem& b = builder.elem();
    b.SetHandleAt(NameSlot, store.Insert(Text(1000, 2000, 1200, 2060, "BIG").elem()));
    b.SetHandleAt(ValueSlot, store.Insert(Text(1000, 2100, 1200, 2160, "").elem()));
    b.SetHandleAt(PackageSlot, store.Insert(Text(1000, 2200, 1200, 2260, "").elem()));
    for (int32_t pin = 1; pin <= 400; ++pin)
        SetBuilderPin(
            b, pin,
            store.Insert(
                Pad(1000 + 50 * ((pin - 1) % 20), 1000 + 50 * ((pin - 1) / 20), 4, pin).elem()));
    for (int32_t i = 0; i < 1597; ++i) {
        TElemBuffer line = Segment(i % 2 ? etHorizontal : etVertical, 1000 + (i % 40) * 25,
                                   1000 + (i / 40) * 25, 40, 21);
        line.elem().SetLineType(2);
        AddBuilderBody(b, store.Insert(line.elem()));
    }
    return store.InsertComp(b);
}

void BM_PaintComponentView2000(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_LibView";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    InitDimensions();
    LibraryList.Reset();
    LibraryList.Add("/bench/Large.PCB");
    TLibraryEntry& entry = LibraryList.Entry(1);
    entry.Library = std::make_unique<TLibElemList>();
    entry.Store = entry.Library.get();
    entry.Loaded = true;
    const int32_t comp = AddLargePackage(*entry.Store);
    TQtToolWindowKit kit;
    TComponentView view(kit);
    view.ShowPackage(1, comp);
    view.FormPaint();
    for (auto _ : state)
        view.FormPaint();
    state.SetLabel(view.StatusBar->Text().substr(0, view.StatusBar->Text().find('%') + 1));
    state.counters["elements"] = double(entry.Store->Elem(comp)->Count());
    LibraryList.Reset();
}
BENCHMARK(BM_PaintComponentView2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
