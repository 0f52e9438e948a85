// Whatever the element, step and clearances, no step that the expansion may take between
// two free cells crosses the element's centre line. A text is crossed when a step meets
// its box, which its strokes fill.
#include "RouterTestSupport.h"

#include "tests/support/board/StoreTestSupport.h"

#include <cmath>
#include <random>

namespace pcb::test {
namespace {

struct TSeg {
    int64_t x1, y1, x2, y2;
};

int Orientation(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    const int64_t v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return (v > 0) - (v < 0);
}

bool OnSegment(const TSeg& s, int64_t x, int64_t y) {
    return std::min(s.x1, s.x2) <= x && x <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= y &&
           y <= std::max(s.y1, s.y2);
}

bool SegmentsMeet(const TSeg& a, const TSeg& b) {
    const int o1 = Orientation(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
    const int o2 = Orientation(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
    const int o3 = Orientation(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
    const int o4 = Orientation(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && OnSegment(a, b.x1, b.y1)) || (o2 == 0 && OnSegment(a, b.x2, b.y2)) ||
           (o3 == 0 && OnSegment(b, a.x1, a.y1)) || (o4 == 0 && OnSegment(b, a.x2, a.y2));
}

bool MeetsBox(const TSeg& s, const TBox& b) {
    return OnSegment(TSeg{b.X1, b.Y1, b.X2, b.Y2}, s.x1, s.y1) ||
           SegmentsMeet(s, TSeg{b.X1, b.Y1, b.X2, b.Y1}) ||
           SegmentsMeet(s, TSeg{b.X1, b.Y2, b.X2, b.Y2}) ||
           SegmentsMeet(s, TSeg{b.X1, b.Y1, b.X1, b.Y2}) ||
           SegmentsMeet(s, TSeg{b.X2, b.Y1, b.X2, b.Y2});
}

// The quarter circle of radius R around C, quadrant Q counter-clockwise from +X.
bool MeetsArc(const TSeg& s, int64_t cx, int64_t cy, int64_t r, int q) {
    const double dx = double(s.x2 - s.x1), dy = double(s.y2 - s.y1);
    const double fx = double(s.x1 - cx), fy = double(s.y1 - cy);
    const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy),
                 c = fx * fx + fy * fy - double(r) * double(r);
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    const int sx = q == 0 || q == 3 ? 1 : -1, sy = q <= 1 ? 1 : -1;
    for (double t : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)}) {
        if (t < 0 || t > 1) continue;
        if (sx * (fx + t * dx) >= -1e-9 && sy * (fy + t * dy) >= -1e-9) return true;
    }
    return false;
}

struct TCrossingCase {
    TElemBuffer elem;
    std::string what;
};

class Crossing : public RandomGridTest {
protected:
    Crossing() : RandomGridTest(20240611) {}
};

TEST_F(Crossing, NoFreeStepCrossesAnElement) {
    constexpr int32_t steps[] = {3, 5, 7, 10, 16, 25, 40};
    constexpr int32_t size = 48;
    int tried = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        TRandomGrid grid;
        if (!RandomGrid(steps, size, 2, grid)) continue;
        const auto [g, x0, y0, lo, hi] = grid;
        constexpr const char* kinds[] = {"segment",      "segment", "segment", "segment",
                                         "free segment", "arc",     "text"};
        const int kind = Rand(0, 6);
        TElemBuffer b;
        if (!RandomElement(kind, grid, hi - lo, b)) continue;
        const std::string what = kinds[kind];
        TElem& e = b.elem();
        ASSERT_TRUE(RasterElement(e, false));
        ++tried;

        int32_t ex1, ey1, ex2, ey2, acx = 0, acy = 0;
        ElemEnds(e, ex1, ey1, ex2, ey2);
        if (IsArc(e.Type())) ArcCentre(e, acx, acy);
        TBox box;
        ElemBox(e, box);
        const TSeg line{ex1, ey1, ex2, ey2};
        for (int32_t y = 0; y <= MaxRow; ++y)
            for (int32_t x = 0; x <= MaxColumn; ++x)
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        if ((dx == 0 && dy == 0) || !StepAllowed(x, y, dx, dy)) continue;
                        const TPoint p = GridToBoard(x, y), q = GridToBoard(x + dx, y + dy);
                        const TSeg step{p.X, p.Y, q.X, q.Y};
                        const bool crosses =
                            e.Type() == etText ? MeetsBox(step, box)
                            : IsArc(e.Type())
                                ? MeetsArc(step, acx, acy, e.Radius(), e.Type() - etArc0)
                                : SegmentsMeet(step, line);
                        ASSERT_FALSE(crosses)
                            << what << " type " << e.Type() << " (" << ex1 << "," << ey1 << ")-("
                            << ex2 << "," << ey2 << ") r " << e.Radius() << " step " << g
                            << " origin " << x0 << "," << y0 << " clearance "
                            << TrackClearance[3][0] << " from cell " << x << "," << y << " by "
                            << dx << "," << dy << "\n"
                            << PlaneImage(CellTrack, CellCorner, 0);
                    }
    }
    EXPECT_GT(tried, 1500);
}

// Thin 45- and 135-degree lines with clearances below half a diagonal: the one free cell
// on each side of the line is too far from it for the track, and so is the centre of the
// square between them, but the step across that square crosses the line.
TEST_F(Crossing, ThinDiagonalsBlockTheSquaresTheyCross) {
    struct Case {
        int type;
        int32_t x, y, length, step, x0, y0, clearance, fromX, fromY;
        int dx, dy;
    };
    const Case cases[] = {
        {etDiagonal45, 249, 291, 151, 10, 2, 9, 3, 26, 28, -1, 1},
        {etDiagonal45, 1356, 194, 253, 40, 38, 6, 5, 34, 5, -1, 1},
        {etDiagonal45, 85, 22, 152, 7, 5, 1, 2, 13, 3, -1, 1},
        {etDiagonal135, 1754, 603, 43, 40, 23, 34, 12, 42, 14, 1, 1},
        {etDiagonal135, 546, 241, 216, 16, 4, 6, 4, 33, 15, 1, 1},
    };
    for (const Case& c : cases) {
        LineTypes[0][LayerA] = LineTypes[3][LayerA] = 1;
        LayerGaps[LayerA] = {0, 0, c.clearance - 1};
        FreeWorkspace();
        MakeGrid(48, 48, c.step, c.x0, c.y0);
        ASSERT_EQ(TrackClearance[3][0], c.clearance);
        TElemBuffer b = Segment(c.type, c.x, c.y, c.length, LayerA);
        b.elem().SetLineType(3);
        ASSERT_TRUE(RasterElement(b.elem(), false));

        int32_t x1, y1, x2, y2;
        ElemEnds(b.elem(), x1, y1, x2, y2);
        const TPoint p = GridToBoard(c.fromX, c.fromY);
        const TPoint q = GridToBoard(c.fromX + c.dx, c.fromY + c.dy);
        ASSERT_TRUE(SegmentsMeet(TSeg{p.X, p.Y, q.X, q.Y}, TSeg{x1, y1, x2, y2}));
        EXPECT_EQ(CellWord(c.fromX, c.fromY, 0) & CellTrack, 0);
        EXPECT_EQ(CellWord(c.fromX + c.dx, c.fromY + c.dy, 0) & CellTrack, 0);
        EXPECT_FALSE(StepAllowed(c.fromX, c.fromY, c.dx, c.dy))
            << "type " << c.type << " at " << c.x << "," << c.y << " step " << c.step << "\n"
            << PlaneImage(CellTrack, CellCorner, 0);
    }
}

// A clearance above half a diagonal always leaves the line's nearest cells blocked, so the
// squares to judge are those within the clearance: a diagonal track may run along the
// free cells beside the line.
TEST_F(Crossing, DiagonalsBesideAThinLineStayOpen) {
    LineTypes[0][LayerA] = LineTypes[3][LayerA] = 10;
    LayerGaps[LayerA] = {5, 5, 5};
    MakeGrid(40, 40, 25);
    ASSERT_EQ(TrackClearance[3][0], 15);
    // Y - X = 27: the cells with Y - X = 25 hold the track, those with 50 lie 16.3 away.
    TElemBuffer b = Segment(etDiagonal45, 100, 127, 300, LayerA);
    b.elem().SetLineType(3);
    ASSERT_TRUE(RasterElement(b.elem(), false));
    EXPECT_NE(CellWord(8, 9, 0) & CellTrack, 0);
    EXPECT_FALSE(StepAllowed(8, 10, 1, -1)) << "across the line";
    EXPECT_TRUE(StepAllowed(8, 10, 1, 1)) << "along the line, 16.3 from it\n"
                                          << PlaneImage(CellTrack, CellCorner, 0);
}
} // namespace
} // namespace pcb::test
