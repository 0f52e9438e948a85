// One paint of the pad-stack preview in its Qt window, offscreen.
#include "board/store/Dimens.h"
#include "platform/qt/QtToolWindow.h"
#include "shell/view/PadView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

// Sets up one pad type, a round pad with a hole, shows it in a preview window without a display
// and times its repaint.
void BM_PaintPadStackView(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_PadView";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process and keeps references to argc and argv, hence
    // the statics; the platform variable must be set before it is created.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    DimensState.Reset();
    TQtToolWindowKit kit;
    TPadStackView view(kit);
    TPadType& type = PadTypes[1];
    type.Layers[0] = {psRound, 64, 64};
    for (int n = 1; n < LayerCount; ++n)
        type.Layers[std::size_t(n)] = {psSameAs, 0, 0};
    type.Hole = 32;
    view.ShowPadType(1);
    for (auto _ : state)
        view.FormPaint();
}
BENCHMARK(BM_PaintPadStackView)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
