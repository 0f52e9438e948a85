/*
 * Paints one board element, or one pad in the pad-stack window, on the current target. DrawElement
 * turns the detail flags in Scr into a drawing mode, skips what is hidden, picks the colour and
 * passes the element to the painter for its kind. The painters share state through Scr: SetPen
 * comes before the drawing calls, and half widths or pad halves are set before the shapes that
 * read them. Pads go through ForEachPadLayer, which calls back for the layers to be drawn. The
 * side view instead stacks horizontal bars, one row per layer.
 */
#include "shell/draw/DrawElement.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "board/store/ElemsText.h"
#include "shell/draw/ScrGraph.h"

#include <array>

namespace pcb {

namespace {

using TLayerColors = std::array<TColor, LayerCount>;

TDrawMode ModeOf(uint16_t flags) {
    if (flags & dfXor) return dmXor;
    return flags & dfErase ? dmErase : dmDraw;
}

bool Highlighted(const TElem& e) {
    return e.Has(efMarked) || (Scr.Flags & dfHighlight);
}

// In XOR the inside is left out unless filling is asked for.
bool XorOutlines() {
    return (Scr.Flags & dfXor) && !DisplaySettings.FillXored;
}

void DrawSegment(const TElem& e) {
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    // DrawElement has just set the half widths from the line type; zeroing them makes the
    // thick-line calls draw a line one pixel wide.
    if (!(Scr.Flags & dfThickLines))
        Scr.HalfUp = Scr.HalfDown = Scr.StraightUp = Scr.StraightDown = 0;
    // Only an empty inside needs the outline call. With an intensity of, say, 40 the filled call
    // gives edge and inside together, as SetPen leaves the pen at full colour and dims just the
    // brush.
    if ((Scr.Flags & dfLineContours) && (Scr.LineIntensity == 0 || XorOutlines()))
        OutlineThickLine(BoardToScreenX(x1), BoardToScreenY(y1), BoardToScreenX(x2),
                         BoardToScreenY(y2));
    else
        FillThickLine(BoardToScreenX(x1), BoardToScreenY(y1), BoardToScreenX(x2),
                      BoardToScreenY(y2));
}

using TQuarterArc = void (*)(int32_t, int32_t, int32_t);
constexpr TQuarterArc QuarterArcs[4] = {DrawArcQ1, DrawArcQ2, DrawArcQ3, DrawArcQ4};

// Closes the band of a thick arc at one end with the half of the octagon about the end
// point that lies beyond the quarter: R runs outwards along the radius, T away from the arc.
void ArcEndCap(int32_t cx, int32_t cy, int rx, int ry, int tx, int ty, int32_t u, int32_t v) {
    const int32_t hu = Scr.HalfUp, hd = Scr.HalfDown, su = Scr.StraightUp, sd = Scr.StraightDown;
    // Corners as distances along R and T. With r = 20 and halves of 5, u is 15, v is 25 and the
    // straight halves are 2, which gives (25, 0), (25, 2), (22, 5), (18, 5), (15, 2) and (15, -1);
    // the last one steps back over the end of the inner arc.
    const int32_t cap[6][2] = {{v, 0},  {v, su}, {v + su - hd, hu}, {u + hu - sd, hu},
                               {u, su}, {u, -1}};
    TCanvasPoint points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = {cx + cap[i][0] * rx + cap[i][1] * tx, cy + cap[i][0] * ry + cap[i][1] * ty};
    DrawTarget().Polyline(points);
}

void DrawArc(const TElem& e, TDrawMode mode, TColor colour) {
    int32_t bx, by;
    ArcCentre(e, bx, by);
    const int32_t cx = BoardToScreenX(bx), cy = BoardToScreenY(by);
    const int32_t r = MulDivTrunc(e.Radius(), Scr.Scale, 100);
    const int quadrant = e.Type() - etArc0;
    const TQuarterArc quarter = QuarterArcs[quadrant];
    const int32_t width = Scr.HalfUp + Scr.HalfDown + 1;
    if (Scr.HalfUp == 0 || !(Scr.Flags & dfThickLines)) {
        quarter(cx, cy, r);
        return;
    }
    if (!(Scr.Flags & dfLineContours)) {
        // A pen of the full width paints the band in one stroke, in the undimmed colour that
        // SetPen gave the pen.
        SetPenWidth(width);
        quarter(cx, cy, r);
        return;
    }
    // A half width larger than the radius would make the inner radius negative; at 0 that quarter
    // becomes one pixel in the centre.
    const int32_t u = Max(r - Scr.HalfDown, 0), v = r + Scr.HalfUp;
    quarter(cx, cy, u);
    quarter(cx, cy, v);
    // Screen directions of the radius at the quarter's start and end; the start's cap
    // lies clockwise of it, the end's counter-clockwise.
    static constexpr int radius[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    // The fifth entry of the table repeats the first, so the last quarter can read quadrant + 1
    // without wrapping.
    const int* start = radius[quadrant];
    const int* end = radius[quadrant + 1];
    ArcEndCap(cx, cy, start[0], start[1], -start[1], start[0], u, v);
    ArcEndCap(cx, cy, end[0], end[1], end[1], -end[0], u, v);
    if (Scr.LineIntensity < 1 || XorOutlines()) return;
    // Arcs are stroked, not filled, so the brush cannot dim them. The pen itself gets the scaled
    // colour, and the contour in full colour has to be drawn before this.
    SetPen(mode, ScaleColor(colour, Scr.LineIntensity), 100);
    SetPenWidth(width);
    quarter(cx, cy, r);
}

// Strokes of a text laid out about a board point.
template <class DrawStroke>
void DrawStrokes(const TElem& text, int font, int32_t cx, int32_t cy, DrawStroke draw) {
    // The stroke reader keeps its place between calls, so one text has to be finished before
    // another is begun.
    BeginTextStrokes(text, font);
    int32_t x1, y1, x2, y2;
    while (NextTextStroke(x1, y1, x2, y2))
        draw(BoardToScreenX(cx + x1), BoardToScreenY(cy + y1), BoardToScreenX(cx + x2),
             BoardToScreenY(cy + y2));
}

void DrawText(const TElem& e, TDrawMode mode, TColor colour, int32_t lineWidth) {
    SetPen(mode, colour, 100);
    // Letter height in pixels: height 10 at scale 50 gives 10 * 300 / 100 = 30. Below DrawnTextPx
    // a box stands in for the strokes, and there a height under 1 draws nothing.
    const int32_t h = MulDivTrunc(e.Height(), 6 * Scr.Scale, 100);
    if (h < DisplaySettings.DrawnTextPx) {
        if (e.Height() >= 1)
            RectContour(BoardToScreenX(e.X()), BoardToScreenY(e.Y2()), BoardToScreenX(e.X2()),
                        BoardToScreenY(e.Y()));
        return;
    }
    int32_t cx, cy;
    BoxCentre(e, cx, cy);
    SetThickWidth(lineWidth);
    const bool outline = Scr.Flags & dfXor;
    DrawStrokes(e, h >= DisplaySettings.FineFontPx ? 1 : 0, cx, cy,
                outline ? OutlineThickLine : FillThickLine);
}

// One pad layer at (x, y), with PadHalfX and PadHalfY set for shapes 1 and 2.
void DrawPadLayer(const TPadLayer& layer, int32_t x, int32_t y, bool contour) {
    const int32_t hx = Scr.PadHalfX, hy = Scr.PadHalfY;
    switch (layer.Shape) {
    case psRound:
        if (!contour)
            FillOval(x, y, hx, hy);
        else if (hx == hy)
            DrawCircle(x, y, hx);
        else
            OvalContour(x, y, hx, hy);
        break;
    case psSquare:
        if (contour)
            RectContour(x - hx, y - hy, x + hx, y + hy);
        else
            FillRect(x - hx, y - hy, 2 * hx + 1, 2 * hy + 1);
        break;
    case psAnnulus: {
        // A is the inner diameter and B the ring's width. A = 40 and B = 10 at scale 100 give
        // radii 20 and 30; filled, that is a pen 11 wide on radius 25, which covers 20 to 30.
        const int32_t r1 = ScaleHalf(layer.A), r2 = ScaleHalf(layer.A + 2 * layer.B);
        if (contour) {
            DrawCircle(x, y, r1);
            // Drawing the same circle twice would wipe it out in XOR.
            if (r1 < r2) DrawCircle(x, y, r2);
        } else {
            SetPenWidth(r2 - r1 + 1);
            DrawCircle(x, y, (r1 + r2) / 2);
        }
        break;
    }
    case psThermal: {
        SetThickHalf(layer.B);
        // Four bars of thickness B surround an opening of width A. A = 40 and B = 10 at scale 100
        // put them 25 from the centre, with end points at 13. The octagon ends add 5, and 18 stays
        // short of the next bar's inner edge at 20, so the corners stay open.
        const int32_t d = ScaleHalf(layer.A + layer.B);
        const int32_t t = Max(ScaleHalf(layer.A - layer.B * 7 / 5), 0);
        auto horz = contour ? OutlineThickHorz : FillThickHorz;
        auto vert = contour ? OutlineThickVert : FillThickVert;
        horz(x - t, x + t, y - d);
        horz(x - t, x + t, y + d);
        vert(x - d, y - t, y + t);
        vert(x + d, y - t, y + t);
        break;
    }
    default: break;
    }
}

// The layer colours with the hidden layers cleared.
TLayerColors ShownLayerColors(bool all) {
    // A colour of 0 marks a layer as left out, so ForEachPadLayer also passes over a visible layer
    // whose colour is 0.
    TLayerColors colours;
    for (int n = 0; n < LayerCount; ++n) {
        const TScreenColor& c = ScreenColors.Layers[n];
        colours[std::size_t(n)] = all || c.Visible ? c.Color : 0;
    }
    return colours;
}

// Walks the pad's layers from 23 down, folding layers that stand for another layer into
// that layer's colour; calls Draw (layer, colour) for every other layer with a shape.
// True when some layer was drawn.
template <class Draw> bool ForEachPadLayer(const TPadType& type, TLayerColors& colours, Draw draw) {
    bool drawn = false;
    // Going down lets a psSameAs layer add its colour to a lower-numbered layer before that one is
    // drawn.
    for (int n = LayerCount - 1; n >= 0; --n) {
        const TPadLayer& layer = type.Layers[std::size_t(n)];
        if (colours[std::size_t(n)] == 0 || layer.Shape == psNone) continue;
        if (layer.Shape == psSameAs) {
            Assert(layer.A >= 0 && layer.A < LayerCount, "DrawElement", __LINE__,
                   "Pad layer refers to no layer");
            // The target may itself be hidden: its 0 then becomes this layer's colour and it is
            // drawn after all. Colours folded into this layer earlier are not passed on, just its
            // own.
            colours[std::size_t(layer.A)] |= ScreenColors.Layers[n].Color;
            continue;
        }
        drawn = true;
        draw(n, colours[std::size_t(n)]);
    }
    return drawn;
}

void DrawPadNumber(const TElem& pad, TDrawMode mode) {
    SetPen(mode, ScreenColors.PinNumbersColor.Color, 100);
    // A temporary text element carries the digits to the stroke reader. They are laid about the
    // pad's centre with plain lines, so the half widths do not matter.
    TElemBuffer buffer;
    TElem& text = buffer.elem();
    text.SetType(etText);
    text.SetHeight(Scr.PinTextHeight);
    text.SetOrientation(0);
    text.SetText(IntStr(pad.Pin()));
    const int32_t h = MulDivTrunc(Scr.PinTextHeight, 6 * Scr.Scale, 100);
    DrawStrokes(text, h >= DisplaySettings.FineFontPx ? 1 : 0, pad.X(), pad.Y(), DrawScreenLine);
}

void DrawPad(const TElem& e, TDrawMode mode) {
    const int32_t x = BoardToScreenX(e.X()), y = BoardToScreenY(e.Y());
    // The low byte of the pad type picks the table entry, and a separate bit swaps A and B. Rings
    // and thermals read the layer directly, so turning does not affect them.
    const TPadType& type = PadTypes[e.PadType() & 0xFF];
    const bool turned = e.PadType() & PadTurned;
    const bool contour = (Scr.Flags & dfPadContours) &&
                         (Scr.PadIntensity == 100 || Scr.PadIntensity == 0 || XorOutlines());
    TLayerColors colours = ShownLayerColors(false);
    bool drawn = ForEachPadLayer(type, colours, [&](int n, TColor colour) {
        const TPadLayer& layer = type.Layers[std::size_t(n)];
        if (Highlighted(e)) HighlightColor(colour);
        SetPen(mode, colour, Scr.PadIntensity);
        Scr.PadHalfX = ScaleHalf(turned ? layer.B : layer.A);
        Scr.PadHalfY = ScaleHalf(turned ? layer.A : layer.B);
        DrawPadLayer(layer, x, y, contour);
    });
    // A pad with no layer drawn still shows its hole, if holes are visible. The hole then takes
    // the highlight and allows the pin number.
    if (((Scr.Flags & dfPadHoles) || !drawn) && type.Hole > 0 && ScreenColors.HolesColor.Visible) {
        TColor colour = ScreenColors.HolesColor.Color;
        if (!drawn && e.Has(efMarked)) HighlightColor(colour);
        SetPen(mode, colour, 100);
        DrawCircle(x, y, ScaleHalf(type.Hole));
        drawn = true;
    }
    if ((Scr.Flags & dfPinNumbers) && ScreenColors.PinNumbersColor.Visible && drawn && e.Pin() > 0)
        DrawPadNumber(e, mode);
}

} // namespace

void DrawElement(const TElem& elem) {
    const int type = elem.Type();
    if (elem.Has(efHidden) || type >= etComponent) return;
    const TDrawMode mode = ModeOf(Scr.Flags);
    // Pads leave before Layer and LineType are read, since their layers come from the pad type.
    if (type == etPad) {
        DrawPad(elem, mode);
        return;
    }
    const int layer = elem.Layer(), lineType = elem.LineType();
    Assert(layer < LayerCount && lineType < LineTypeCount, "DrawElement", __LINE__,
           "Layer or line type out of range");
    if (!LayerShown(layer)) return;
    TColor colour = ScreenColors.Layers[layer].Color;
    if (Highlighted(elem)) HighlightColor(colour);
    const int32_t width = LineTypes[std::size_t(lineType)][std::size_t(layer)];
    if (type == etText) {
        DrawText(elem, mode, colour, width);
        return;
    }
    SetPen(mode, colour, Scr.LineIntensity);
    SetThickHalf(width);
    if (IsArc(type))
        DrawArc(elem, mode, colour);
    else
        DrawSegment(elem);
}

// Draws contours alone, in dmDraw whatever the flags say. GetPadLayer gets the whole pad type with
// its turn bit, where DrawPad swaps the sides itself.
void DrawPadStack(const TElem& elem, bool showAllLayers) {
    const int32_t x = BoardToScreenX(elem.X()), y = BoardToScreenY(elem.Y());
    const TPadType& type = PadTypes[elem.PadType() & 0xFF];
    TLayerColors colours = ShownLayerColors(showAllLayers);
    ForEachPadLayer(type, colours, [&](int n, TColor colour) {
        if (Highlighted(elem)) HighlightColor(colour);
        SetPen(dmDraw, colour, Scr.PadIntensity);
        TPadLayer layer;
        GetPadLayer(elem.PadType(), n, layer);
        Scr.PadHalfX = ScaleHalf(layer.A);
        Scr.PadHalfY = ScaleHalf(layer.B);
        DrawPadLayer(layer, x, y, true);
    });
    if (type.Hole > 0 && (ScreenColors.HolesColor.Visible || showAllLayers)) {
        TColor colour = ScreenColors.HolesColor.Color;
        if (elem.Has(efMarked)) HighlightColor(colour);
        SetPen(dmDraw, colour, 100);
        DrawCircle(x, y, ScaleHalf(type.Hole));
    }
}

namespace {

int32_t SideRow(int layer) {
    // Rows are 6 pixels apart: layer 0 lies 12 above the bottom and layer 23 lies 150 above it.
    return Scr.Bottom - 6 * layer - 12;
}

// A filled run of columns; a negative width runs to the left of Left, as a rectangle
// given by two corners in either order does.
void SideRun(int32_t left, int32_t width, int32_t top, int32_t height) {
    if (width < 0)
        FillRect(left + width, top, -width, height);
    else
        FillRect(left, top, width, height);
}

// Bars out to A on both sides of the pad's centre, open from B or the hole outwards.
void DrawSideBar(int32_t cx, int32_t hr, int32_t a, int32_t b, int32_t top, bool plated,
                 TColor colour, int32_t height) {
    const int32_t f = Max(b, hr);
    SetPen(dmCopy, colour, 100);
    if (f > 0) {
        // A = 30 and F = 10 fill columns 10 to 30 on both sides. Rings pass their outer edge as B,
        // so with A = 20 and F = 30 the width is -9, and SideRun turns that into columns 21 to 29.
        SideRun(cx - a, a - f + 1, top, height);
        SideRun(cx + f, a - f + 1, top, height);
        // Bars that start at a plated hole continue across it in 60 percent of their colour.
        if (plated && b <= 0) {
            SetPen(dmCopy, ScaleColor(colour, 60), 100);
            SideRun(cx - f, 2 * f + 1, top, height);
        }
    } else {
        SideRun(cx - a, 2 * a + 1, top, height);
    }
}

} // namespace

void DrawPadStackSide(const TElem& elem) {
    const int32_t cx = BoardToScreenX(elem.X());
    const TPadType& type = PadTypes[elem.PadType() & 0xFF];
    // -1 stands for no hole and makes DrawSideBar fill straight across the centre. A hole that
    // scales to 0 does the same and does not count as plated.
    const int32_t hr = type.Hole < 1 ? -1 : ScaleHalf(type.Hole);
    const bool plated = hr >= 1;
    SetPen(dmCopy, 0x505050, 100);
    DrawScreenLine(Scr.Left, SideRow(0) - 1, Scr.Right, SideRow(0) - 1);
    DrawScreenLine(Scr.Left, SideRow(23), Scr.Right, SideRow(23));
    const int32_t body = Scr.Right / 2 + 10;
    // The two body bars go first because dmCopy overwrites what is there: the layers and then the
    // hole's edges are painted on top. Passing the hole as B keeps it open.
    DrawSideBar(cx, hr, body, hr, SideRow(23), false, 0x505050, SideRow(0) - SideRow(23));
    DrawSideBar(cx, hr, body, hr, SideRow(LastConductiveLayer), false, 0x606060,
                SideRow(FirstConductiveLayer) - SideRow(LastConductiveLayer));
    for (int n = LayerCount - 1; n >= 0; --n) {
        TPadLayer layer;
        GetPadLayer(elem.PadType(), n, layer);
        const TColor colour = ScreenColors.Layers[n].Color;
        // Bars are 4 high in rows of 6, which leaves 2 pixels between neighbouring layers.
        const int32_t top = SideRow(n) - 2;
        if ((layer.Shape == psRound || layer.Shape == psSquare) && layer.A > 0)
            DrawSideBar(cx, hr, ScaleHalf(layer.A), -1, top, plated, colour, 4);
        else if (layer.Shape == psAnnulus || layer.Shape == psThermal)
            DrawSideBar(cx, hr, ScaleHalf(layer.A), ScaleHalf(layer.A + 2 * layer.B), top, plated,
                        colour, 4);
    }
    if (hr >= 1) {
        SetPen(dmCopy, ScreenColors.HolesColor.Color, 100);
        // Zero halves make the two hole edges one pixel wide.
        SetThickHalf(0);
        FillThickVert(cx - hr, SideRow(0) - 1, SideRow(23));
        FillThickVert(cx + hr, SideRow(0) - 1, SideRow(23));
    }
}

} // namespace pcb
