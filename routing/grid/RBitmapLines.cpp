// Obstacles of lines, free segments, texts and quarter arcs.
#include "board/base/IntMath.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"

#include <cmath>

namespace pcb {

namespace {

enum { AxisE, AxisN, AxisW, AxisS };
enum { CutNE, CutNW, CutSW, CutSE };

// A centre cell, the extents along the axes in cells and the depths of the four diagonal
// cuts. Cut I lies between axes I and I + 1.
struct TOctagon {
    int32_t CX = 0, CY = 0;
    int32_t Axis[4] = {};
    int32_t Cut[4] = {};
};

// Division rounded down for the dividends of the cuts, which stay above -96000.
int32_t FloorSteps(int32_t v) {
    const int32_t g = CellSize, bias = 96000 / g * g;
    return (v + bias) / g - bias / g;
}

// The cells whose centres lie strictly within C beyond the box, with the cuts unclamped.
// P and Q place the element's diagonal extremes inside the box.
TOctagon OctagonOf(const TBox& b, int32_t c, int32_t p, int32_t q) {
    const int32_t g = CellSize;
    TOctagon o;
    o.CX = (b.X1 + b.X2 + g) / (2 * g);
    o.CY = (b.Y1 + b.Y2 + g) / (2 * g);
    int32_t* a = o.Axis;
    a[AxisE] = Max((b.X2 + c - o.CX * g - 1) / g, 0);
    a[AxisN] = Max((b.Y2 + c - o.CY * g - 1) / g, 0);
    a[AxisW] = Max((o.CX * g + c - b.X1 - 1) / g, 0);
    a[AxisS] = Max((o.CY * g + c - b.Y1 - 1) / g, 0);
    const int32_t u = MulDivTrunc(c, 14142135, 10000000);
    o.Cut[CutNE] = (o.CX + a[AxisE] + o.CY + a[AxisN]) - FloorSteps(b.X2 + b.Y2 + u - p);
    o.Cut[CutNW] = (a[AxisW] - o.CX + o.CY + a[AxisN]) - FloorSteps(b.Y2 - b.X1 + u - q);
    o.Cut[CutSW] = (a[AxisW] - o.CX + a[AxisS] - o.CY) - FloorSteps(u - p - b.X1 - b.Y1);
    o.Cut[CutSE] = (o.CX + a[AxisE] - o.CY + a[AxisS]) - FloorSteps(b.X2 - b.Y1 + u - q);
    return o;
}

void ClampCuts(TOctagon& o) {
    for (int32_t& cut : o.Cut)
        cut = Max(cut, 0);
}

// No cut may reach past the opposite side of the octagon.
void MakeConsistent(TOctagon& o) {
    for (int i = 0; i < 4; ++i) {
        int32_t& next = o.Cut[i];
        int32_t& prev = o.Cut[(i + 3) % 4];
        const int32_t bound = o.Axis[i] + o.Axis[(i + 2) % 4] - prev;
        if (next > bound) {
            next = bound;
            if (bound < 0) {
                prev += bound;
                next = 0;
            }
        }
    }
}

void FillOctagon(const TOctagon& o, uint32_t bits) {
    const int32_t e = o.Axis[AxisE], n = o.Axis[AxisN], w = o.Axis[AxisW], s = o.Axis[AxisS];
    for (int32_t y = Max(o.CY - s, 0); y <= Min(o.CY + n, MaxRow); ++y) {
        const int32_t dy = y - o.CY;
        const int32_t ls = Max(0, Max(o.Cut[CutNW] + dy - n, o.Cut[CutSW] - s - dy));
        const int32_t rs = Max(0, Max(o.Cut[CutNE] + dy - n, o.Cut[CutSE] - s - dy));
        OrSpan(y, Max(o.CX - w + ls, 0), Min(o.CX + e - rs, MaxColumn), bits);
    }
}

// A cut of -1 means the diagonal lies one cell beyond the corner of the axes: the axes
// beside it grow by one and the cut takes the new corner cell off again. False for a cut
// further out, which this octagon cannot describe.
bool WidenNegativeCuts(TOctagon& o) {
    for (int i = 0; i < 4; ++i) {
        if (o.Cut[i] < -1) return false;
        if (o.Cut[i] == -1) {
            o.Cut[i] = 1;
            ++o.Axis[i];
            ++o.Axis[(i + 1) % 4];
            ++o.Cut[(i + 3) % 4];
            ++o.Cut[(i + 1) % 4];
        }
    }
    return true;
}

TBox RelativeBox(const TElem& e) {
    TBox b;
    ElemBox(e, b);
    return TBox{b.X1 - GridOriginX, b.Y1 - GridOriginY, b.X2 - GridOriginX, b.Y2 - GridOriginY};
}

// Offsets of the element's extreme points along the two diagonals within its box.
void DiagonalOffsets(const TElem& e, int32_t& p, int32_t& q) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ElemEnds(e, x1, y1, x2, y2);
    p = q = 0;
    switch (e.Type()) {
    case etDiagonal45: q = x2 - x1; break;
    case etDiagonal135: p = y2 - y1; break;
    case etFreeRising: q = Min(x2 - x1, y2 - y1); break;
    case etFreeFalling: p = Min(x1 - x2, y2 - y1); break;
    default: break;
    }
}

int64_t ISqrt(int64_t v) {
    int64_t s = int64_t(std::sqrt(double(v)));
    while (s * s > v)
        --s;
    while ((s + 1) * (s + 1) <= v)
        ++s;
    return s;
}

// One quadrant of cells seen from the arc's centre: cell I of the run outwards along X lies
// D0X + I * g from the centre, cell J along Y D0Y + J * g.
struct TQuadrant {
    int32_t X0, Y0, SX, SY, D0X, D0Y;
    int32_t Column(int32_t i) const { return X0 + SX * i; }
    int32_t Row(int32_t j) const { return Y0 + SY * j; }
    // Lower-left cell of the grid square outward of cell (I, J).
    int32_t SquareColumn(int32_t i) const { return SX > 0 ? X0 + i : X0 - i - 1; }
    int32_t SquareRow(int32_t j) const { return SY > 0 ? Y0 + j : Y0 - j - 1; }
    void Span(int32_t j, int32_t i1, int32_t i2, uint32_t bits) const {
        if (i2 < i1) return;
        const int32_t a = Column(i1), b = Column(i2);
        OrSpan(Row(j), Min(a, b), Max(a, b), bits);
    }
};

TQuadrant QuadrantOf(int quadrant, int32_t cx, int32_t cy) {
    const int32_t g = CellSize;
    TQuadrant q;
    q.SX = quadrant == 0 || quadrant == 3 ? 1 : -1;
    q.SY = quadrant <= 1 ? 1 : -1;
    q.X0 = q.SX > 0 ? CeilDiv(cx, g) : FloorDiv(cx, g);
    q.Y0 = q.SY > 0 ? CeilDiv(cy, g) : FloorDiv(cy, g);
    q.D0X = q.SX * (q.X0 * g - cx);
    q.D0Y = q.SY * (q.Y0 * g - cy);
    return q;
}

// The number of cells from the start of a run with D0 + I * g whose distance from the
// centre, with the row offset DY, is below R.
int32_t CellsWithin(int32_t r, int32_t dy, int32_t d0) {
    const int64_t rest = int64_t(r) * r - int64_t(dy) * dy;
    if (rest <= 0) return 0;
    const int64_t s = ISqrt(rest - 1);
    return s < d0 ? 0 : int32_t((s - d0) / CellSize) + 1;
}

int32_t RowsBelow(int32_t r, int32_t d0) {
    return r > d0 ? (r - d0 - 1) / CellSize + 1 : 0;
}

// Cells of the closed quadrant with Ri <= d < Ro.
void FillQuadrantBand(const TQuadrant& q, int32_t ri, int32_t ro, uint32_t bits) {
    for (int32_t j = 0, rows = RowsBelow(ro, q.D0Y); j < rows; ++j) {
        const int32_t dy = q.D0Y + j * CellSize;
        q.Span(j, CellsWithin(ri, dy, q.D0X), CellsWithin(ro, dy, q.D0X) - 1, bits);
    }
}

// The track ring, from the outermost row towards the centre row. Each row starts at most
// one cell beyond the previous row's last cell, so consecutive rows touch; where that
// start was pulled in, the square between them gets a corner bit.
void FillQuadrantRing(const TQuadrant& q, int32_t ri, int32_t ro, uint32_t track, uint32_t corner) {
    int32_t prevLast = -1;
    for (int32_t j = RowsBelow(ro, q.D0Y) - 1; j >= 0; --j) {
        const int32_t dy = q.D0Y + j * CellSize;
        int32_t start = 0;
        if (prevLast >= 0) {
            start = CellsWithin(ri, dy, q.D0X);
            if (start > prevLast) {
                start = prevLast + 1;
                OrCellClipped(q.SquareColumn(prevLast), q.SquareRow(j), corner);
            }
        }
        const int32_t last = Max(start, CellsWithin(ro, dy, q.D0X) - 1);
        q.Span(j, start, last, track);
        prevLast = last;
    }
}

} // namespace

void RasterRoundEnds(const TElem& e, int32_t c, int k, bool rippable) {
    int32_t x[2] = {}, y[2] = {};
    ElemEnds(e, x[0], y[0], x[1], y[1]);
    auto disc = [&](int32_t px, int32_t py) {
        const int32_t ex = px - GridOriginX, ey = py - GridOriginY;
        RasterRoundRect(ex, ey, c, TrackMask(k, rippable), c, c);
        RasterRoundCorners(ex, ey, c, CornerMask(k, rippable), c, c);
    };
    disc(x[0], y[0]);
    disc(x[1], y[1]);
    // A text's strokes fill its box: each of its four corners is an end.
    if (e.Type() == etText) {
        disc(x[0], y[1]);
        disc(x[1], y[0]);
    }
}

bool RasterSegment(const TElem& e, bool rippable) {
    const TBox box = RelativeBox(e);
    int32_t p, q;
    DiagonalOffsets(e, p, q);
    const std::size_t type = e.LineType(), layer = e.Layer();

    TOctagon zone = OctagonOf(box, ViaLineClearance[type][layer], p, q);
    ClampCuts(zone);
    FillOctagon(zone, ViaZoneMask(rippable));
    const int k = RoutedLayerIndex(int(layer));
    if (k < 0) return true;

    const int32_t c = TrackClearance[type][k];
    TOctagon track = OctagonOf(box, c, p, q);
    ClampCuts(track);
    MakeConsistent(track);
    FillOctagon(track, TrackMask(k, rippable));
    RasterRoundEnds(e, c, k, rippable);

    const int32_t* a = track.Axis;
    const int32_t* cut = track.Cut;
    if (a[AxisE] + a[AxisW] - Max(cut[CutNE] - a[AxisN], cut[CutSE] - a[AxisS]) -
            Max(cut[CutNW] - a[AxisN], cut[CutSW] - a[AxisS]) >
        0)
        return true;
    // At most one cell per row: judge each grid square by its centre. With a clearance C
    // below g / (2 sqrt 2) no cell lies within C, and the cells kept for the track, like
    // the squares whose diagonal crosses the line between them, lie up to g / sqrt 2 - C
    // from it.
    const int32_t g = CellSize;
    const TBox shifted{box.X1 - (g - g / 2), box.Y1 - (g - g / 2), box.X2 - g / 2, box.Y2 - g / 2};
    TOctagon squares = OctagonOf(shifted, Max(c, MulDivTrunc(g, 7071068, 10000000) + 1 - c), p, q);
    if (!WidenNegativeCuts(squares)) return false;
    FillOctagon(squares, CornerMask(k, rippable));
    return true;
}

void RasterArc(const TElem& e, bool rippable) {
    int32_t cx, cy;
    ArcCentre(e, cx, cy);
    cx -= GridOriginX;
    cy -= GridOriginY;
    const int32_t r = e.Radius();
    const int quadrant = e.Type() - etArc0;
    const std::size_t type = e.LineType(), layer = e.Layer();
    const TQuadrant q = QuadrantOf(quadrant, cx, cy);

    const int32_t zone = ViaLineClearance[type][layer];
    FillQuadrantBand(q, Max(r - zone, 0), r + zone, ViaZoneMask(rippable));
    const int k = RoutedLayerIndex(int(layer));
    if (k < 0) return;

    const int32_t c = TrackClearance[type][k];
    const int32_t ri = Max(r - c, 0), ro = r + c, g = CellSize;
    FillQuadrantRing(q, ri, ro, TrackMask(k, rippable), CornerMask(k, rippable));
    // Around the outer edge's 45-degree point a diagonal could cut across the ring; the
    // ring covers the cells between the two circles.
    auto covered = [&](int32_t x, int32_t y) {
        const int32_t dx = x * g - cx, dy = y * g - cy;
        return InCircle(dx, dy, ro) && !InCircle(dx, dy, ri);
    };
    constexpr TCornerKind kinds[4] = {ckUpperRight, ckUpperLeft, ckLowerLeft, ckLowerRight};
    const TCornerKind kind = kinds[quadrant];
    BlockCornerDiagonals(kind, TPoint{cx, cy}, ro,
                         CornerSX[kind] * cx + CornerSY[kind] * cy +
                             MulDivTrunc(ri, 14142135, 10000000) + 1,
                         covered, CornerMask(k, rippable));
    RasterRoundEnds(e, c, k, rippable);
}

} // namespace pcb
