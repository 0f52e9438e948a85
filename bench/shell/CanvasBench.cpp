// The primitives of the Qt canvas as the board view uses them, in the raster mode it
// draws with on a light background.
#include "platform/qt/QtCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace pcb {
namespace {

// Times single drawing calls on an 800 x 600 canvas: short lines, a filled track outline, a
// rounded pad, an arc and a rectangle. Each benchmark builds its own TBenchCanvas, which sets the
// pen and brush first, and prepares its shapes before the loop.
constexpr int32_t Width = 800, Height = 600;
constexpr TColor Ground = 0xE0FFFF, Copper = 0x0000A0;

struct TBenchCanvas {
    TBenchCanvas() {
        // The constructor body may use the canvas although it is declared below, because members
        // are initialised before the body runs.
        canvas.SetPen(Copper, 0, TRasterMode::Mask);
        canvas.SetBrush(Copper);
    }
    TQtCanvas canvas{Width, Height, Ground};
};

void BM_ThinLines(benchmark::State& state) {
    TBenchCanvas b;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int32_t> x(0, Width - 1), y(0, Height - 1), d(-8, 8);
    std::vector<TCanvasPoint> ends;
    for (int i = 0; i < 4096; ++i) {
        TCanvasPoint p{x(rng), y(rng)};
        ends.push_back(p);
        ends.push_back({p.X + d(rng), p.Y + d(rng)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Pen and brush are set again for every line, so their cost is part of the time.
        b.canvas.SetPen(Copper, 0, TRasterMode::Mask);
        b.canvas.SetBrush(Copper);
        b.canvas.MoveTo(ends[i].X, ends[i].Y);
        b.canvas.LineTo(ends[i + 1].X, ends[i + 1].Y);
        // Points are stored in pairs, so the index moves by two and wraps after 4096 lines.
        i = (i + 2) % ends.size();
    }
}
BENCHMARK(BM_ThinLines);

// The outline of a track HalfWidth pixels to each side from (100, 100) to (100 + Length,
// 100 + Length / 2), its ends cut as octagons.
std::vector<TCanvasPoint> Track(int32_t length, int32_t half) {
    // 0.4142 is the tangent of 22.5 degrees, which gives a regular octagon: half = 12 makes a cut
    // of 5.
    const int32_t cut = int32_t(std::lround(half * 0.4142));
    const TCanvasPoint p{100, 100}, q{100 + length, 100 + length / 2};
    return {{p.X - cut, p.Y - half}, {q.X + cut, q.Y - half}, {q.X + half, q.Y - cut},
            {q.X + half, q.Y + cut}, {q.X + cut, q.Y + half}, {p.X - cut, p.Y + half},
            {p.X - half, p.Y + cut}, {p.X - half, p.Y - cut}};
}

void BM_FilledTrack(benchmark::State& state) {
    TBenchCanvas b;
    const std::vector<TCanvasPoint> track = Track(int32_t(state.range(0)), 12);
    for (auto _ : state)
        b.canvas.Polygon(track);
}
BENCHMARK(BM_FilledTrack)->Arg(40)->Arg(400);

void BM_FilledPad(benchmark::State& state) {
    TBenchCanvas b;
    const int32_t h = int32_t(state.range(0));
    // The corner ellipse is as high as the pad, so the ends are fully round: h = 5 gives 21 x 11
    // with corners of 11.
    for (auto _ : state)
        b.canvas.RoundRect(200, 200, 200 + 4 * h + 1, 200 + 2 * h + 1, 2 * h + 1, 2 * h + 1);
}
BENCHMARK(BM_FilledPad)->Arg(5)->Arg(60);

void BM_QuarterArc(benchmark::State& state) {
    TBenchCanvas b;
    const int32_t r = int32_t(state.range(0));
    b.canvas.SetPen(Copper, int32_t(state.range(1)), TRasterMode::Mask);
    // The box is centred on (300, 300); the arc runs between the points right of the centre and
    // above it.
    for (auto _ : state)
        b.canvas.Arc(300 - r, 300 - r, 301 + r, 301 + r, 300 + r, 300, 301, 300 - r);
}
BENCHMARK(BM_QuarterArc)->Args({200, 0})->Args({200, 9});

void BM_GroundFill(benchmark::State& state) {
    TBenchCanvas b;
    const int32_t size = int32_t(state.range(0));
    for (auto _ : state)
        b.canvas.Rectangle(10, 10, 10 + size, 10 + size);
}
BENCHMARK(BM_GroundFill)->Arg(300);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
