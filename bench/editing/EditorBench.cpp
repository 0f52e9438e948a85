// The editor following the pointer while a track is drawn: per move, the snap (element
// search and isolation stop) and the rebuild of the floating track, on a generated board.
#include "bench/editing/BenchEditor.h"

#include <benchmark/benchmark.h>

namespace pcb {
namespace {

void BM_SnapAndTrackPerMoveInDrawNext(benchmark::State& state) {
    TBenchEditor bench(int32_t(state.range(0)));
    TBoardEditor& board = *bench.board;
    board.SetCursor(16000, 16000);
    board.SetCursorMode(cmDrawFirst);
    FloatGroup.DragPoints[0] =
        TDragPoint{16000, 16000, 16000, 16000, uint16_t(board.DefaultLayer), 0};
    FloatGroup.DragPointCount = 1;
    board.SetCursorMode(cmDrawNext);

    // The pointer sweeps back and forth across the view in steps of 3 pixels.
    int32_t step = 0;
    for (auto _ : state) {
        const int32_t phase = step++ % 400;
        board.MouseX = 100 + 3 * (phase < 200 ? phase : 400 - phase);
        board.MouseY = BenchStatusPanel + 100 + (phase % 97);
        int32_t x = board.CursorX, y = board.CursorY;
        board.SnapCursor(x, y);
        const int32_t dx = x - board.CursorX, dy = y - board.CursorY;
        board.CursorX = x;
        board.CursorY = y;
        board.TrackCursor(dx, dy);
        benchmark::DoNotOptimize(FloatGroup.Count());
    }
}
BENCHMARK(BM_SnapAndTrackPerMoveInDrawNext)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
