// Helpers shared by the rasterisers of the grid.
#pragma once

#include "board/base/IntMath.h"
#include "routing/grid/RBitmap.h"

#include <cstdint>

namespace pcb {

// Widens the box being recorded, if any, by cells X1..X2 of rows Y1..Y2.
inline void NoteReach(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (TBox* reach = RBitmapState.Reach) {
        reach->X1 = Min(reach->X1, x1);
        reach->Y1 = Min(reach->Y1, y1);
        reach->X2 = Max(reach->X2, x2);
        reach->Y2 = Max(reach->Y2, y2);
    }
}

// ORs Bits into cells X1..X2 of row Y, clipped to the grid.
inline void OrSpan(int32_t y, int32_t x1, int32_t x2, uint32_t bits) {
    if (y < 0 || y > MaxRow) return;
    if (x1 < 0) x1 = 0;
    if (x2 > MaxColumn) x2 = MaxColumn;
    NoteReach(x1, y, x2, y);
    uint32_t* row = GridRows[y];
    for (int32_t x = x1; x <= x2; ++x)
        row[x] |= bits;
}

inline void OrCellClipped(int32_t x, int32_t y, uint32_t bits) {
    if (x < 0 || x > MaxColumn || y < 0 || y > MaxRow) return;
    NoteReach(x, y, x, y);
    GridRows[y][x] |= bits;
}

// Division rounded down and up, for any sign of A; B > 0.
inline int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int32_t CeilDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The corners of a rounded outline, named by the side of the shape they lie on, and the
// signs of their outward directions.
enum TCornerKind { ckLowerLeft, ckLowerRight, ckUpperLeft, ckUpperRight };
constexpr int32_t CornerSX[4] = {-1, 1, -1, 1};
constexpr int32_t CornerSY[4] = {-1, -1, 1, 1};

// Blocks the diagonals of the grid square with lower-left cell (SX, SY) when its diagonal
// across the outline's corner passes closer than R to the corner circle's centre.
void BlockCornerSquare(TCornerKind kind, int32_t sx, int32_t sy, TPoint centre, int32_t r,
                       uint32_t bits);

// Blocks every grid square whose diagonal across the corner Kind of an outline cuts into
// the corner's circle (centre Centre, radius R) with both its ends outside the outline.
// The diagonals across a corner are the lines on which SX * X + SY * Y (the corner's
// outward signs) is a multiple of the step, and each crosses the corner's 45-degree line
// in the square to block. They are taken from the outermost inwards, up to the first
// whose two ends Covered(X, Y) says the outline blocks, or down to SX * X + SY * Y =
// Lowest.
template <class Covered>
void BlockCornerDiagonals(TCornerKind kind, TPoint centre, int32_t r, int32_t lowest,
                          const Covered& covered, uint32_t bits) {
    const int32_t g = CellSize;
    const int32_t sx = CornerSX[kind], sy = CornerSY[kind];
    const int32_t kc = sx * centre.X + sy * centre.Y;
    const int32_t reach = MulDivTrunc(r, 14142135, 10000000) + 1;
    const bool falling = sx == sy;
    // Diagonal N crosses the 45-degree line at half of (BX + SX * N * g, BY + SY * N * g),
    // that is in cells at half of (QX + SX * N, QY + SY * N) plus less than one half; on a
    // line through grid points every other crossing is one.
    const int32_t bx = centre.X - sx * sy * centre.Y, by = centre.Y - sx * sy * centre.X;
    const int32_t qx = FloorDiv(bx, g), qy = FloorDiv(by, g);
    const bool throughGridPoints = bx == qx * g;
    for (int32_t n = FloorDiv(kc + reach, g); n * g >= lowest; --n) {
        const int32_t mx = qx + sx * n, my = qy + sy * n;
        if (throughGridPoints && (mx & 1) == 0) continue; // the outline covers a grid point
        const int32_t i = mx >> 1, j = my >> 1;
        if (falling ? covered(i + 1, j) && covered(i, j + 1)
                    : covered(i, j) && covered(i + 1, j + 1))
            return;
        BlockCornerSquare(kind, i, j, centre, r, bits);
    }
}

void RasterRoundEnds(const TElem& e, int32_t c, int k, bool rippable);
bool RasterSegment(const TElem& e, bool rippable);
void RasterArc(const TElem& e, bool rippable);

} // namespace pcb
