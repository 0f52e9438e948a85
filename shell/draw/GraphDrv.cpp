/*
 * Turns board coordinates into pixels and draws lines, arcs, ovals, rectangles and thick lines on
 * the canvas in Scr.Target. Callers set the pen first: SetPen records the mode and colours that
 * SetPenWidth, DrawScreenPixel and Oval read back later. Thick lines also need half widths in Scr,
 * set by SetThickHalf or SetThickWidth. Such a line is the polygon round two octagons, one at each
 * end, filled or traced as an outline.
 */
#include "shell/draw/GraphDrv.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"

#include <algorithm>
#include <vector>

namespace pcb {

TGraphDrvState GraphDrvState;
const TModuleReset GraphDrvStateReset{GraphDrvState};

TCanvas& DrawTarget() {
    Assert(Scr.Target != nullptr, "GraphDrv", __LINE__, "No drawing target");
    return *Scr.Target;
}

void SaveViewParams(TViewParams& params) {
    params = TViewParams{Scr.Scale, Scr.X0, Scr.Y0, Scr.Flags};
}

void RestoreViewParams(const TViewParams& params) {
    Scr.Scale = params.Scale;
    Scr.X0 = params.X0;
    Scr.Y0 = params.Y0;
    Scr.Flags = params.Flags;
}

int32_t BoardToScreenX(int32_t x) {
    // Scale is pixels per 100 board units: with X0 = 1000 and scale 50, x = 1200 lands on pixel
    // 100.
    return MulDivTrunc(x - Scr.X0, Scr.Scale, 100);
}

int32_t BoardToScreenY(int32_t y) {
    // Board y grows upwards from the bottom edge, screen y downwards.
    return Scr.Bottom - MulDivTrunc(y - Scr.Y0, Scr.Scale, 100);
}

int32_t ScreenToBoardX(int32_t sx) {
    // Scale must not be 0 here. Truncation makes the way back inexact: at scale 30 pixel 10 gives
    // 33 board units, and those give pixel 9.
    return MulDivTrunc(sx, 100, Scr.Scale) + Scr.X0;
}

int32_t ScreenToBoardY(int32_t sy) {
    return MulDivTrunc(Scr.Bottom - sy, 100, Scr.Scale) + Scr.Y0;
}

int32_t ScaleHalf(int32_t w) {
    return MulDivTrunc(w, Scr.Scale, 200);
}

// Colours combine by OR on a dark background and by AND on a light one; erasing clears
// the pen's bits, or sets them back.
TRasterMode RasterModeOf(TDrawMode mode, bool lightBackground) {
    switch (mode) {
    case dmDraw: return lightBackground ? TRasterMode::Mask : TRasterMode::Merge;
    case dmErase: return lightBackground ? TRasterMode::MergeNotPen : TRasterMode::MaskNotPen;
    case dmXor: return lightBackground ? TRasterMode::NotXor : TRasterMode::Xor;
    case dmCopy: break;
    }
    return TRasterMode::Copy;
}

TColor ScaleColor(TColor color, int32_t percent) {
    // Percentages above 100 brighten and stop at 255: 200 at 150 percent would be 300.
    auto channel = [percent](uint8_t c) { return uint8_t(Min(c * percent / 100, 255)); };
    return RGBColor(channel(RedOf(color)), channel(GreenOf(color)), channel(BlueOf(color)));
}

// The pen takes the colour in full and the brush the dimmed one, so a filled shape gets a
// full-colour edge. The pen width goes back to 0, so SetPenWidth has to follow this call.
void SetPen(TDrawMode mode, TColor color, int32_t intensity) {
    GraphDrvState.PenMode = RasterModeOf(mode, Scr.LightBackground);
    GraphDrvState.BrushColor = ScaleColor(color, intensity);
    Scr.PenColor = color;
    DrawTarget().SetPen(color, 0, GraphDrvState.PenMode);
    DrawTarget().SetBrush(GraphDrvState.BrushColor);
}

void SetPenWidth(int32_t width) {
    DrawTarget().SetPen(Scr.PenColor, width, GraphDrvState.PenMode);
}

void MoveToScreen(int32_t x, int32_t y) {
    DrawTarget().MoveTo(x, y);
}

void LineToScreen(int32_t x, int32_t y) {
    DrawTarget().LineTo(x, y);
}

void DrawScreenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToScreen(x1, y1);
    // LineTo stops one pixel short of its end, so straight lines aim one past it: 10 to 14 runs to
    // 15. A slanted line adds a short step down to paint its last pixel.
    if (y1 == y2) {
        LineToScreen(x2 >= x1 ? x2 + 1 : x2 - 1, y2);
    } else if (x1 == x2) {
        LineToScreen(x2, y2 >= y1 ? y2 + 1 : y2 - 1);
    } else {
        LineToScreen(x2, y2);
        LineToScreen(x2, y2 + 1);
    }
}

void DrawScreenPixel(int32_t x, int32_t y) {
    DrawTarget().SetPixel(x, y, Scr.PenColor);
}

void DrawCircle(int32_t x, int32_t y, int32_t r) {
    if (r <= 0) {
        DrawScreenPixel(x, y);
        return;
    }
    // The box's right and bottom are exclusive, hence the + 1; equal start and end points give the
    // full circle.
    DrawTarget().Arc(x - r, y - r, x + r + 1, y + r + 1, x - r, y, x - r, y);
}

namespace {

// A quarter of the circle about (x, y) from one point counter-clockwise to the other.
void QuarterArc(int32_t x, int32_t y, int32_t r, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    if (r <= 0)
        DrawScreenPixel(x, y);
    else
        DrawTarget().Arc(x - r, y - r, x + r + 1, y + r + 1, sx, sy, ex, ey);
}

void Oval(int32_t x, int32_t y, int32_t hx, int32_t hy, bool filled) {
    if (hx == 0) {
        DrawScreenLine(x, y - hy, x, y + hy);
    } else if (hy == 0) {
        DrawScreenLine(x - hx, y, x + hx, y);
    } else {
        // The smaller half sets the rounding: halves of 10 and 4 give a corner of 9, the full
        // height, so the short ends are half circles.
        int32_t corner = 2 * Min(hx, hy) + 1;
        if (!filled) DrawTarget().SetClearBrush();
        DrawTarget().RoundRect(x - hx, y - hy, x + hx + 1, y + hy + 1, corner, corner);
        // The brush is put back because later fills rely on the one SetPen chose.
        if (!filled) DrawTarget().SetBrush(GraphDrvState.BrushColor);
    }
}

} // namespace

void DrawArcQ1(int32_t x, int32_t y, int32_t r) {
    // End points are shared out so that neighbouring quarters do not use the same one: this
    // quarter starts on the right-hand axis and ends at x + 1, and DrawArcQ2 starts at the top at
    // x. In XOR a pixel drawn twice would vanish.
    QuarterArc(x, y, r, x + r, y, x + 1, y - r);
}

void DrawArcQ2(int32_t x, int32_t y, int32_t r) {
    QuarterArc(x, y, r, x, y - r, x - r, y);
}

void DrawArcQ3(int32_t x, int32_t y, int32_t r) {
    QuarterArc(x, y, r, x - r, y + 1, x, y + r);
}

void DrawArcQ4(int32_t x, int32_t y, int32_t r) {
    QuarterArc(x, y, r, x + 1, y + r, x + r, y + 1);
}

void OvalContour(int32_t x, int32_t y, int32_t hx, int32_t hy) {
    Oval(x, y, hx, hy, false);
}

void FillOval(int32_t x, int32_t y, int32_t hx, int32_t hy) {
    Oval(x, y, hx, hy, true);
}

void RectContour(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Clamped just outside the target, so that a huge rectangle's sides stay off screen.
    int32_t left = Max(Min(x1, x2), Scr.Left - 1), right = Min(Max(x1, x2), Scr.Right + 1);
    int32_t top = Max(Min(y1, y2), Scr.Top - 1), bottom = Min(Max(y1, y2), Scr.Bottom + 1);
    // A rectangle wholly off one side ends up crossed: with Scr.Left 0, sides at -50 and -20 give
    // left -1 and right -20.
    if (left > right || top > bottom) return;
    const TCanvasPoint corners[] = {
        {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    DrawTarget().Polyline(corners);
}

void FillRect(int32_t left, int32_t top, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    if (w == 1 && h == 1) {
        MoveToScreen(left, top);
        LineToScreen(left + 1, top);
    } else {
        DrawTarget().Rectangle(left, top, left + w, top + h);
    }
}

// Directions 0..7 counter-clockwise from east; screen y grows downwards.
void DrawArrowHead(int32_t x, int32_t y, int32_t n, int dir, int32_t len) {
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    int ux = dx[dir & 7], uy = dy[dir & 7];
    if (dir % 2 == 0) {
        // Across the direction, one pixel longer at each end per step back from the tip.
        for (int32_t i = 0; i < n; ++i) {
            int32_t cx = x - ux * i, cy = y - uy * i;
            // The tip is one pixel and the line three steps back is 7 long. One of ux and uy is 0
            // here, so the swapped pair runs across the direction.
            DrawScreenLine(cx - uy * i, cy - ux * i, cx + uy * i, cy + ux * i);
        }
    } else {
        // Rows behind the tip, whose corner is the right angle.
        for (int32_t i = 0; i <= len; ++i) {
            int32_t row = y - uy * i;
            DrawScreenLine(x - ux * (len - i), row, x, row);
        }
    }
}

void DrawCrossMark(int32_t x, int32_t y, int32_t c, int32_t d) {
    // With c = 2 and d = 5 the notches lie 2 from the centre on the axes, and an arm ends between
    // (7, 5) and (5, 7).
    int32_t e = c + d;
    const TCanvasPoint corners[] = {
        {x + c, y}, {x + e, y + d}, {x + d, y + e}, {x, y + c}, {x - d, y + e}, {x - e, y + d},
        {x - c, y}, {x - e, y - d}, {x - d, y - e}, {x, y - c}, {x + d, y - e}, {x + e, y - d},
    };
    DrawTarget().Polygon(corners);
}

// The amount cut off at the corners of the square about the octagon. For h = 5 it is 11 * 0.2929,
// or 3, which leaves a straight half of 2.
int32_t OctagonCut(int32_t h) {
    // (2h + 1) (1 - 1 / sqrt 2), rounded, in 16-bit fixed point.
    return int32_t(((2 * int64_t(h) + 1) * 19195 + 32768) / 65536);
}

// Both sides get the same half, so the width is odd: w = 10 at scale 100 makes 5 + 1 + 5 = 11
// pixels.
void SetThickHalf(int32_t w) {
    int32_t h = ScaleHalf(w);
    Scr.HalfUp = Scr.HalfDown = h;
    Scr.StraightUp = Scr.StraightDown = h - OctagonCut(h);
}

void SetThickWidth(int32_t w) {
    Scr.HalfDown = MulDivTrunc(w, Scr.Scale, 200);
    // Taking the rest makes the halves add up to the scaled width: w = 15 at scale 50 is 7, split
    // into 3 and 4. The straight half on the longer side then grows by one too, so the corner cut
    // stays 2 on both.
    Scr.HalfUp = MulDivTrunc(w, Scr.Scale, 100) - Scr.HalfDown;
    Scr.StraightDown = Scr.HalfDown - OctagonCut(Scr.HalfDown);
    Scr.StraightUp = Scr.HalfUp != Scr.HalfDown ? Scr.StraightDown + 1 : Scr.StraightDown;
}

// A corner whose neighbouring sides face different ends is taken from both, so a line
// that runs along none of the octagon's sides gets 10 corners, one along two of them 8.
std::vector<TCanvasPoint> ThickLineCorners(TCanvasPoint p, TCanvasPoint q, const TThickHalves& h) {
    const TCanvasPoint corner[8] = {{-h.StraightLeft, h.HalfUp},    {h.StraightRight, h.HalfUp},
                                    {h.HalfRight, h.StraightUp},    {h.HalfRight, -h.StraightDown},
                                    {h.StraightRight, -h.HalfDown}, {-h.StraightLeft, -h.HalfDown},
                                    {-h.HalfLeft, -h.StraightDown}, {-h.HalfLeft, h.StraightUp}};
    // Outward normal of the side from corner i to corner i + 1.
    static constexpr int nx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int ny[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const int64_t vx = q.X - p.X, vy = q.Y - p.Y;
    int side[8];
    for (int i = 0; i < 8; ++i) {
        // The sign tells which end a side faces, 1 for q and -1 for p; 0 means it runs along the
        // line. For a line going right, sides 1 to 3 face q and 5 to 7 face p, so corners 1 to 4
        // come from q and the others from p.
        int64_t dot = nx[i] * vx + ny[i] * vy;
        side[i] = (dot > 0) - (dot < 0);
    }
    std::vector<TCanvasPoint> out;
    auto add = [&](TCanvasPoint end, int i) {
        out.push_back({end.X + corner[i].X, end.Y + corner[i].Y});
    };
    for (int i = 0; i < 8; ++i) {
        int before = side[(i + 7) % 8], after = side[i];
        bool fromP = before < 0 || after<0, fromQ = before> 0 || after > 0;
        if (fromP && fromQ) {
            // The order follows the way round the outline; swapped, the polygon would cross
            // itself.
            add(before < 0 ? p : q, i);
            add(before < 0 ? q : p, i);
        } else {
            add(fromP ? p : q, i);
        }
    }
    return out;
}

namespace {

// The screen's octagon is the same across both axes.
std::vector<TCanvasPoint> ThickCorners(TCanvasPoint p, TCanvasPoint q) {
    const TThickHalves h{Scr.HalfDown, Scr.HalfUp, Scr.StraightDown, Scr.StraightUp,
                         Scr.HalfDown, Scr.HalfUp, Scr.StraightDown, Scr.StraightUp};
    return ThickLineCorners(p, q, h);
}

void DrawThick(TCanvasPoint p, TCanvasPoint q, bool fill) {
    std::vector<TCanvasPoint> corners = ThickCorners(p, q);
    if (fill) {
        DrawTarget().Polygon(corners);
    } else {
        // A polyline does not close itself as a polygon does.
        corners.push_back(corners.front());
        DrawTarget().Polyline(corners);
    }
}

// Bars are clipped to the target widened by the half width before drawing.
void ThickHorz(int32_t x1, int32_t x2, int32_t y, bool fill) {
    const int32_t h = Scr.HalfUp;
    if (x1 > x2) SwapInt(x1, x2);
    if (x2 < Scr.Left - h || x1 > Scr.Right + h || y < Scr.Top - h || y > Scr.Bottom + h) return;
    // A moved end stays a half width outside the target, so its slanted corners do not show.
    x1 = Max(x1, Scr.Left - h);
    x2 = Min(x2, Scr.Right + h);
    if (h == 0)
        DrawScreenLine(x1, y, x2, y);
    else
        DrawThick({x1, y}, {x2, y}, fill);
}

void ThickVert(int32_t x, int32_t y1, int32_t y2, bool fill) {
    const int32_t h = Scr.HalfUp;
    // y1 becomes the lower end on the screen, so the tests below mirror those in ThickHorz.
    if (y1 < y2) SwapInt(y1, y2);
    if (y1 < Scr.Top - h || y2 > Scr.Bottom + h || x < Scr.Left - h || x > Scr.Right + h) return;
    y1 = Min(y1, Scr.Bottom + h);
    y2 = Max(y2, Scr.Top - h);
    if (h == 0)
        DrawScreenLine(x, y1, x, y2);
    else
        DrawThick({x, y1}, {x, y2}, fill);
}

void ThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool fill) {
    // The lower end goes first, so a slanted line given from either end paints the same pixels and
    // a second XOR pass removes it.
    if (y1 < y2) {
        SwapInt(x1, x2);
        SwapInt(y1, y2);
    }
    if (y1 == y2)
        ThickHorz(x1, x2, y1, fill);
    else if (x1 == x2)
        ThickVert(x1, y1, y2, fill);
    else if (Scr.HalfUp == 0)
        DrawScreenLine(x1, y1, x2, y2);
    else
        DrawThick({x1, y1}, {x2, y2}, fill);
}

} // namespace

// The filling and outlining functions share their signatures, so DrawPadLayer and DrawText can
// pick one by function pointer.
void FillThickHorz(int32_t x1, int32_t x2, int32_t y) {
    ThickHorz(x1, x2, y, true);
}

void FillThickVert(int32_t x, int32_t y1, int32_t y2) {
    ThickVert(x, y1, y2, true);
}

void FillThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ThickLine(x1, y1, x2, y2, true);
}

// With a half width of 0 an outline is the same single line that the filling call draws.
void OutlineThickHorz(int32_t x1, int32_t x2, int32_t y) {
    ThickHorz(x1, x2, y, false);
}

void OutlineThickVert(int32_t x, int32_t y1, int32_t y2) {
    ThickVert(x, y1, y2, false);
}

void OutlineThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ThickLine(x1, y1, x2, y2, false);
}

} // namespace pcb
