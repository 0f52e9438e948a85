// One side of a generated board of 10^5 elements printed on an A4 page at 600 dpi, with
// colours that cover (copy) and colours that mix like inks (mask).
#include "bench/support/BenchBoard.h"
#include "board/store/Elems.h"
#include "output/print/PrintPCB.h"
#include "output/print/PrntMenu.h"
#include "output/print/WPrint.h"
#include "platform/qt/QtCanvas.h"

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

void PrintA4Side(benchmark::State& state) {
    InitDimensions();
    PrntMenu.Reset();
    TElemList store(120000);
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i)
        store.Insert(RandomElem(rng).elem());
    TStoreBoard board(store);
    AWDriver.Board = &board;
    // 31000 mils at a quarter: 197 mm.
    PrinterEquipment.Divisor = 4;
    PrinterEquipment.OpaqueColors = state.range(0) ? 1 : 0;
    LayerPrintSide[9] = LayerPrintSide[21] = psSideA;
    PrintColor[9] = 0xFFFF00;
    PrintColor[21] = 0x00FFFF;
    const TPrinterPage a4{210, 297, 600, 600, 4960, 7016};
    InitPrinterDescr(PrinterEquipment, a4);
    TQtCanvas page(a4.WidthPx, a4.HeightPx, 0xFFFFFF);
    WPrint.Canvas = &page;
    for (auto _ : state) {
        bool ok = false;
        PrintSide(TLayerMask(1) << 9 | TLayerMask(1) << 21, true, ok);
        if (!ok) state.SkipWithError("the board does not fit");
    }
    WPrint.Reset();
    AWDriver.Board = nullptr;
}
BENCHMARK(PrintA4Side)->ArgName("opaque")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
