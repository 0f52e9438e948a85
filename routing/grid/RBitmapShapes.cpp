// Rounded rectangles, their corner bits, and the obstacles of pads.
#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"

#include <cstdlib>

namespace pcb {

namespace {

// A cell at (DX, DY) from the centre of a rounded rectangle, within its bounding box, lies
// inside it: within the cross of its straight edges or within R of a corner circle's
// centre.
bool InRoundedOutline(int32_t dx, int32_t dy, int32_t innerW, int32_t innerH, int32_t r) {
    // Folding the offset into one quadrant lets a single corner circle stand for all four.
    dx = std::abs(dx), dy = std::abs(dy);
    return dx < innerW || dy < innerH ||
           InCircle(std::abs(dx - std::abs(innerW)), std::abs(dy - std::abs(innerH)), r);
}

} // namespace

// The bounds are strict: a cell exactly halfW or halfH from the centre lies outside. The second
// half size comes last, after r, and both are int32_t, so swapped arguments would compile
// unnoticed.
void RasterRoundRect(int32_t cx, int32_t cy, int32_t halfW, uint32_t bits, int32_t r,
                     int32_t halfH) {
    const int32_t g = CellSize;
    // With g 25, cx 100 and halfW 25, xlo is 100 / 25 = 4 and xhi is 124 / 25 = 4, so columns 3
    // and 5, exactly on the edge, are left out.
    const int32_t xlo = Max((cx + g - halfW) / g, 0), xhi = Min((cx + halfW - 1) / g, MaxColumn);
    const int32_t ylo = Max((cy + g - halfH) / g, 0), yhi = Min((cy + halfH - 1) / g, MaxRow);
    if (xlo > MaxColumn || xhi < 0 || ylo > MaxRow || yhi < 0) return;
    const int32_t xc = Limit((cx + g / 2) / g, 0, MaxColumn);
    const int32_t yc = Limit((cy + g / 2) / g, 0, MaxRow);
    // When no column falls inside, xlo exceeds xhi: g 25, cx 110 and halfW 5 give 5 and 4. Min and
    // Max keep the range in order.
    NoteReach(Min(Min(xlo, xhi), xc), Min(Min(ylo, yhi), yc), Max(Max(xlo, xhi), xc),
              Max(Max(ylo, yhi), yc));
    if (xlo >= xhi) {
        // Thinner than a step: the column nearest the centre still blocks.
        for (int32_t y = Min(ylo, yhi); y <= Max(ylo, yhi); ++y)
            GridRows[y][xc] |= bits;
    } else if (ylo < yhi) {
        const int32_t innerW = halfW - r, innerH = halfH - r;
        for (int32_t y = ylo; y <= yhi; ++y) {
            const int32_t dy = y * g - cy;
            // Level with the straight sides the whole span is inside, so no cell needs the corner
            // test.
            if (std::abs(dy) < innerH) {
                OrSpan(y, xlo, xhi, bits);
                continue;
            }
            uint32_t* row = GridRows[y];
            for (int32_t x = xlo; x <= xhi; ++x)
                if (InRoundedOutline(x * g - cx, dy, innerW, innerH, r)) row[x] |= bits;
        }
        // The corner test can drop the outermost cells of a small circle. With g 25, r 27 and
        // centre (112, 100), the nearest cell of row 3 is (12, 25) away, and 769 exceeds 729.
        // These four cells keep the shape's full extent blocked.
        GridRows[ylo][xc] |= bits;
        GridRows[yhi][xc] |= bits;
        GridRows[yc][xlo] |= bits;
        GridRows[yc][xhi] |= bits;
    } else {
        OrSpan(yc, xlo, xhi, bits);
    }
}

void BlockCornerSquare(TCornerKind kind, int32_t sx, int32_t sy, TPoint centre, int32_t r,
                       uint32_t bits) {
    if (sx < 0 || sx > MaxColumn || sy < 0 || sy > MaxRow) return;
    const int32_t g = CellSize;
    const TPoint ll{sx * g, sy * g}, lr{ll.X + g, ll.Y}, ul{ll.X, ll.Y + g}, ur{lr.X, ul.Y};
    // Each diagonal is directed so that the inside of the shape lies on its right.
    bool blocked = false;
    // Opposite corners share a diagonal and differ only in its direction.
    switch (kind) {
    case ckLowerLeft: blocked = BeyondLine(centre, lr, ul, r); break;
    case ckUpperRight: blocked = BeyondLine(centre, ul, lr, r); break;
    case ckLowerRight: blocked = BeyondLine(centre, ur, ll, r); break;
    case ckUpperLeft: blocked = BeyondLine(centre, ll, ur, r); break;
    }
    if (blocked) OrCellClipped(sx, sy, bits);
}

void RasterRoundCorners(int32_t cx, int32_t cy, int32_t halfW, uint32_t bits, int32_t r,
                        int32_t halfH) {
    const int32_t g = CellSize;
    // The square of cell MaxColumn reaches one step further, hence the + 1.
    if (cx - halfW >= (MaxColumn + 1) * g || cx + halfW <= -g || cy - halfH >= (MaxRow + 1) * g ||
        cy + halfH <= -g)
        return;
    const int32_t innerW = halfW - r, innerH = halfH - r;
    // The cells strictly inside the outline, which the rectangle blocks.
    auto covered = [&](int32_t x, int32_t y) {
        const int32_t dx = x * g - cx, dy = y * g - cy;
        // The box test is needed because InRoundedOutline accepts a cell at any height once dx is
        // below innerW.
        return std::abs(dx) < halfW && std::abs(dy) < halfH &&
               InRoundedOutline(dx, dy, innerW, innerH, r);
    };
    // Each corner's diagonals, inwards as far as the outline's centre.
    for (int kind = ckLowerLeft; kind <= ckUpperRight; ++kind) {
        const int32_t sx = CornerSX[kind], sy = CornerSY[kind];
        // The fourth argument is the outline's centre projected on the corner's outward direction:
        // signs -1, -1 and centre (100, 100) give -200.
        BlockCornerDiagonals(TCornerKind(kind), TPoint{cx + sx * innerW, cy + sy * innerH}, r,
                             sx * cx + sy * cy, covered, bits);
    }
}

void RasterPad(const TElem& pad, bool rippable) {
    Assert(pad.Type() == etPad, "RBitmap", 401);
    const int32_t cx = pad.X() - GridOriginX, cy = pad.Y() - GridOriginY;
    for (int k = 0; k < 2; ++k) {
        const int layer = k == 0 ? RoutedLayerA : RoutedLayerB;
        int32_t a, b;
        bool round;
        // Only this layer is skipped; the via zone below is still drawn.
        if (!PadObstacleSize(pad.PadType(), layer, a, b, round)) continue;
        const int32_t w = LineTypes[std::size_t(RoutedLineType)][std::size_t(layer)];
        const int32_t gap = LayerGaps[std::size_t(layer)].PadToLine;
        // The pad grows by half the track width and the gap, so a track's centre line can be
        // tested as a point. Width 13, pad 60 and gap 12 give 37 + 12 = 49.
        const int32_t halfW = (w + a + 1) / 2 + gap, halfH = (w + b + 1) / 2 + gap;
        // A square pad's corners are rounded by the growth alone, a round pad's also by half its
        // shorter side. Rounding down here and up above keeps r within both half sizes.
        const int32_t r = w / 2 + gap + (round ? Min(a, b) / 2 : 0);
        RasterRoundRect(cx, cy, halfW, TrackMask(k, rippable), r, halfH);
        RasterRoundCorners(cx, cy, halfW, CornerMask(k, rippable), r, halfH);
    }
    RasterPadViaZone(pad, rippable);
}

// One outline serves both layers: the larger half sizes with the smaller radius cover each layer's
// own outline. Half widths 40 and 35 with radii 30 and 20 give 40 and 20.
void RasterPadViaZone(const TElem& pad, bool rippable) {
    Assert(pad.Type() == etPad, "RBitmap", 363);
    int32_t halfW = 0, halfH = 0, r = 0;
    for (int k = 0; k < 2; ++k) {
        const int layer = k == 0 ? RoutedLayerA : RoutedLayerB;
        int32_t a, b;
        bool round;
        PadObstacleSize(pad.PadType(), layer, a, b, round);
        const int32_t v = ViaSize[layer];
        const int32_t gap = LayerGaps[std::size_t(layer)].PadToPad;
        const int32_t hw = gap + (v + a + 1) / 2, hh = gap + (v + b + 1) / 2;
        const int32_t rk = gap + v / 2 + (round ? Min(a, b) / 2 : 0);
        halfW = k == 0 ? hw : Max(halfW, hw);
        halfH = k == 0 ? hh : Max(halfH, hh);
        r = k == 0 ? rk : Min(r, rk);
    }
    RasterRoundRect(pad.X() - GridOriginX, pad.Y() - GridOriginY, halfW, ViaZoneMask(rippable), r,
                    halfH);
}

} // namespace pcb
