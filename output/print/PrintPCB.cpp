/*
 * Draws one board side onto the printer's current page. PrintSide fixes the window and transform
 * first, then paints the background, the layers of its mask and finally the holes. Elements stay
 * in board units until TransformPoint and ScaledX/ScaledY turn them into equipment units just
 * before drawing. The drawing routines share the global PrinterEquipment and WPrint, so the
 * transform must be set up and WPrint.Canvas assigned before they run.
 */
#include "output/print/PrintPCB.h"

#include "board/base/IntMath.h"
#include "board/store/ElemsText.h"
#include "output/equipment/AWDriver.h"
#include "output/equipment/SpecText.h"
#include "output/print/PrntMenu.h"
#include "output/print/WPrint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcb {

namespace {

constexpr int32_t PrintMargin = 80;
constexpr int FineFont = 1;

// Rounds to whole equipment units, halves away from zero, so a thin width may become 0: size 8 at
// scale 0.05 gives 0.4, hence 0. Taking a double keeps the half in (w + h) / 2.0.
int32_t ScaledX(double size) {
    return int32_t(std::lround(size * PrinterEquipment.ScaleX));
}
int32_t ScaledY(double size) {
    return int32_t(std::lround(size * PrinterEquipment.ScaleY));
}

// Output 1 takes every element, 2 the marked ones, 0 none.
bool Chosen(uint8_t output, const TElem& e) {
    return output == 1 || (output == 2 && (e.Flags() & efMarked));
}

// Handles run from 1 to Capacity inclusive, and an unused one yields null. Inside Fn a return only
// moves on to the next element.
template <class Fn> void ForEachElem(Fn fn) {
    const TElemList& store = AWDriver.Board->Store();
    for (int32_t h = 1; h <= store.Capacity(); ++h)
        if (const TElem* e = store.Elem(h); e && !(e->Flags() & efHidden)) fn(*e);
}

// The layer is compared before LineTypes is indexed with it, since the width depends on both the
// line type and the layer.
void PrintLayerLines(int layer) {
    ForEachElem([&](const TElem& e) {
        const int t = e.Type();
        if (e.Layer() != layer || !Chosen(PrinterEquipment.LinesOutput, e)) return;
        if (!IsStraightSegment(t) && !IsFreeSegment(t) && !IsArc(t)) return;
        const int32_t width = LineTypes[e.LineType()][std::size_t(layer)];
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ElemEnds(e, x1, y1, x2, y2);
        if (IsArc(t)) {
            int32_t cx = 0, cy = 0;
            ArcCentre(e, cx, cy);
            PrintArc(width, cx, cy, x1, y1, x2, y2);
        } else {
            PrintSegment(width, x1, y1, x2, y2);
        }
    });
}

// GetOutputText fills a copy, so the board element keeps its own text. The strokes come relative
// to the centre of the copy's box, which is why cx and cy are added to both ends. BeginTextStrokes
// and NextTextStroke form one running sequence: a text must be drawn to its end before another
// begins.
void PrintLayerTexts(int layer) {
    ForEachElem([&](const TElem& e) {
        if (e.Type() != etText || e.Layer() != layer || e.Height() <= 0) return;
        if (!Chosen(PrinterEquipment.TextsOutput, e)) return;
        TElemBuffer copy;
        GetOutputText(e, copy);
        int32_t cx = 0, cy = 0;
        BoxCentre(copy.elem(), cx, cy);
        const int32_t width = LineTypes[e.LineType()][std::size_t(layer)];
        BeginTextStrokes(copy.elem(), FineFont);
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        while (NextTextStroke(x1, y1, x2, y2))
            PrintSegment(width, cx + x1, cy + y1, cx + x2, cy + y2);
    });
}

// The increment, in microns, is added to both pad dimensions; a negative one shrinks the pad. The
// shape is looked up per layer, so one pad may differ between layers or be absent from some.
void PrintLayerPads(int layer) {
    const int32_t grow = MicronsToUnits(PrinterEquipment.Increment);
    ForEachElem([&](const TElem& e) {
        if (e.Type() != etPad || !Chosen(PrinterEquipment.PadsOutput, e)) return;
        TPadLayer p;
        GetPadLayer(e.PadType(), layer, p);
        if (p.Shape != psNone) PrintPadShape(p.A + grow, p.B + grow, p.Shape, e.X(), e.Y());
    });
}

// Holes ignore the layer mask and the pad and mark options: every visible pad with a positive hole
// gets one. The fill is black on a black background and white on any other, coloured ones
// included. With CircledHoles the pen takes the opposite colour so that the rim shows.
void PrintHolesOfPads() {
    const TPrinterEquipment& eq = PrinterEquipment;
    TCanvas& page = *WPrint.Canvas;
    const bool black = PrintBackground == 0;
    const TColor brush = black ? 0 : 0xFFFFFF;
    const TColor pen = eq.CircledHoles ? (black ? 0xFFFFFF : 0) : brush;
    page.SetPen(pen, 2, TRasterMode::Copy);
    page.SetBrush(brush);
    const int32_t reduction = MicronsToUnits(eq.HoleReduction);
    const int32_t unified = MicronsToUnits(eq.HoleDiameter);
    ForEachElem([&](const TElem& e) {
        if (e.Type() != etPad) return;
        const int32_t hole = PadTypes[e.PadType() & 0xFF].Hole;
        if (hole <= 0) return;
        // A hole no larger than the reduction becomes 0 here and ends up as a single pixel below.
        // The unified diameter ignores both the hole's size and the reduction.
        const int32_t d = eq.PrintHoles == phActual ? std::max(hole - reduction, 0) : unified;
        if (ScaledX(d) > 0) {
            PrintPadShape(d, d, psRound, e.X(), e.Y());
            return;
        }
        // An empty box: the hole is a point of the pen.
        int32_t px = 0, py = 0;
        eq.TransformPoint(e.X(), e.Y(), px, py);
        // The canvas counts y downwards and equipment coordinates upwards, hence the subtraction
        // from PageBottom.
        page.SetPixel(px, WPrint.PageBottom - py, pen);
    });
}

// Angle of an arc end about the centre in equipment coordinates.
int32_t EndAngle(int32_t dx, int32_t dy) {
    // Quarter arcs end on the axes through their centre, so signs suffice: (5, 0) gives 0, (0, 5)
    // gives 90, (-5, 0) gives 180 and (0, -5) gives 270.
    if (dx > 0) return 0;
    if (dx < 0) return 180;
    return dy <= 0 ? 270 : 90;
}

} // namespace

// An invalid last window falls back to the grown bounds even when WindowOnly is set. The margin
// also gives a board with a single point a window of positive size, which FitToPage needs for its
// divisions. An empty board must be ruled out beforehand, as RunJob does.
void GetPrintWindow(TBox& w) {
    const TOutputBoard& board = *AWDriver.Board;
    const TBox last = board.Window();
    if (PrinterEquipment.WindowOnly && last.X1 < last.X2 && last.Y1 < last.Y2) {
        w = last;
        return;
    }
    board.Store().GetBounds(w);
    w = {w.X1 - PrintMargin, w.Y1 - PrintMargin, w.X2 + PrintMargin, w.Y2 + PrintMargin};
}

// Ok stays false until the boundaries pass; on failure nothing has been drawn and the caller must
// drop the page.
void PrintSide(TLayerMask layerMask, bool sideA, bool& ok) {
    TPrinterEquipment& eq = PrinterEquipment;
    ok = false;
    const uint8_t code = CombineMirroring(eq, sideA ? eq.SideAMirroring : eq.SideBMirroring);
    TBox w;
    GetPrintWindow(w);
    eq.SetupTransform(w, code, sideA ? eq.SideAOffsetX : eq.SideBOffsetX,
                      sideA ? eq.SideAOffsetY : eq.SideBOffsetY);
    ok = eq.CheckBoundaries();
    if (!ok) return;
    SetPrintWindow(eq.OutXMin, eq.OutYMin, eq.OutXMax, eq.OutYMax);
    FillPrintWindow(PrintBackground);
    // A black background forces opaque colours whatever the option says.
    const bool opaque = eq.OpaqueColors || PrintBackground == 0;
    auto layer = [&](int n) {
        if (!(layerMask & (TLayerMask(1) << n))) return;
        SetPrintColor(PrintColor[std::size_t(n)], opaque);
        if (eq.LinesOutput) PrintLayerLines(n);
        if (eq.TextsOutput) PrintLayerTexts(n);
        if (eq.PadsOutput) PrintLayerPads(n);
    };
    // Layers are drawn from 11 down to 0 and then from 12 upwards, so layer 0 comes after 1 to 11
    // and the highest layer comes last. Holes follow all layers, otherwise a later pad would fill
    // them again.
    for (int n = 11; n >= 0; --n)
        layer(n);
    for (int n = 12; n < LayerCount; ++n)
        layer(n);
    if (eq.PrintHoles) PrintHolesOfPads();
    // Must stay last: strokes that begin inside the window may run over its edge, and this removes
    // the overhang.
    if (eq.WindowOnly) BlankOutsideWindow();
}

void PrintSegment(int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    PrinterEquipment.TransformPoint(x1, y1, px1, py1);
    PrinterEquipment.TransformPoint(x2, y2, px2, py2);
    PrintLine(px1, py1, px2, py2, ScaledX(width), ScaledY(width));
}

// Note the parameter order: the y width comes before the x width, the reverse of PrintLine.
void PrintArcChords(int32_t x, int32_t y, int32_t r, int32_t wy, int32_t wx, int32_t a1,
                    int32_t a2) {
    const double s = PrinterEquipment.ScaleX;
    int32_t n = 2;
    // Theta is half the angle of a chord that strays from the arc by s, the equipment size of one
    // board unit. With r = 100, s = 2 and a full circle, theta is about 0.2 and n is 16. For r at
    // or below s the formula would divide by zero or take a negative root, so two chords serve.
    if (r > s) {
        const double theta = std::atan(std::sqrt(2 * r * s - s * s) / (r - s));
        n = int32_t(std::lround(std::abs(a1 - a2) * std::numbers::pi / 360 / theta));
        n = std::max(RoundToGrid(n, 4), 2);
    }
    int32_t px = 0, py = 0;
    for (int32_t k = 0; k <= n; ++k) {
        // Runs from A2 at k = 0 to exactly A1 at k = n, computing each angle afresh so that no
        // error builds up.
        const double a = (a2 + double(k) * (a1 - a2) / n) * std::numbers::pi / 180;
        const int32_t qx = x + int32_t(std::lround(r * std::cos(a)));
        const int32_t qy = y + int32_t(std::lround(r * std::sin(a)));
        if (k > 0) PrintLine(px, py, qx, qy, wx, wy);
        px = qx;
        py = qy;
    }
}

void PrintArc(int32_t width, int32_t cx, int32_t cy, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2) {
    const TPrinterEquipment& eq = PrinterEquipment;
    int32_t pcx = 0, pcy = 0, px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    eq.TransformPoint(cx, cy, pcx, pcy);
    eq.TransformPoint(x1, y1, px1, py1);
    eq.TransformPoint(x2, y2, px2, py2);
    int32_t a1 = EndAngle(px1 - pcx, py1 - pcy), a2 = EndAngle(px2 - pcx, py2 - pcy);
    // Without this, an arc between 270 and 0 degrees would be drawn the long way round: 270 to 360
    // sweeps 90 degrees, 270 to 0 would sweep back through 180.
    if (a1 == 0 && a2 == 270) a1 = 360;
    if (a2 == 0 && a1 == 270) a2 = 360;
    // One of the two differences is zero at an axis end, so their sum is the radius.
    const int32_t r = std::abs(px1 - pcx) + std::abs(py1 - pcy);
    PrintArcChords(pcx, pcy, r, ScaledY(width), ScaledX(width), a1, a2);
}

void PrintPadShape(int32_t w, int32_t h, uint8_t shape, int32_t x, int32_t y) {
    const TPrinterEquipment& eq = PrinterEquipment;
    int32_t px = 0, py = 0;
    eq.TransformPoint(x, y, px, py);
    switch (shape) {
    case psRound:
    case psSquare: {
        // Width and height are board dimensions and change places on a rotated page. Only the
        // unscaled sizes decide between ellipse and rounded box, so a round pad stays an ellipse
        // even if the two scales differ.
        if (eq.Rotated) std::swap(w, h);
        const int32_t bw = ScaledX(w), bh = ScaledY(h);
        if (shape == psSquare)
            PrintRect(px, py, bw, bh);
        else if (w == h)
            PrintEllipse(px, py, bw, bh);
        else
            PrintRoundRect(px, py, bw, bh, ScaledX(std::min(w, h)), ScaledY(std::min(w, h)));
        break;
    }
    case psAnnulus:
        // W is the inner diameter and H the ring's width: the stroke of width H runs along the
        // circle midway between both edges.
        PrintArcChords(px, py, ScaledX((w + h) / 2.0), ScaledY(h), ScaledX(h), 360, 0);
        break;
    case psThermal: {
        // Four separate strokes form a square with open corners, each end cut back by H times the
        // root of 2. At scale 1, W = 100 and H = 20 put the sides 60 from the centre, reaching 32
        // either way. The clamp to 0 keeps a thick, small thermal from getting reversed strokes.
        const int32_t mx = ScaledX((w + h) / 2.0), my = ScaledY((w + h) / 2.0);
        const int32_t dx = std::max(mx - ScaledX(h * std::numbers::sqrt2), 0);
        const int32_t dy = std::max(my - ScaledY(h * std::numbers::sqrt2), 0);
        const int32_t bx = ScaledX(h), by = ScaledY(h);
        PrintLine(px - dx, py - my, px + dx, py - my, bx, by);
        PrintLine(px - dx, py + my, px + dx, py + my, bx, by);
        PrintLine(px - mx, py - dy, px - mx, py + dy, bx, by);
        PrintLine(px + mx, py - dy, px + mx, py + dy, bx, by);
        break;
    }
    default: break;
    }
}

} // namespace pcb
