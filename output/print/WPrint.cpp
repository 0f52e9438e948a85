/*
 * Draws shapes given in printer pixels with y upwards on a canvas whose rows grow downwards,
 * working through the shared WPrint state. WPrint.Canvas must be set before any drawing, and
 * InitPrinterDescr must have stored the page's last row, from which each y is subtracted.
 * SetPrintColor chooses the pen and brush that the shape functions then use.
 */
#include "output/print/WPrint.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"

#include <algorithm>

namespace pcb {

TWPrintState WPrint;
const TModuleReset WPrintReset{WPrint};

namespace {

TCanvas& Page() {
    return *WPrint.Canvas;
}

// The top-left and bottom-right corners of the box W by H about (X, Y).
void PageBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t& x1, int32_t& y1, int32_t& x2,
             int32_t& y2) {
    x1 = x - w / 2;
    // Right and bottom are exclusive. With PageBottom 99, y 10 and h 5 the top is 99 - 12 = 87 and
    // the bottom 92, so rows 87 to 91 lie evenly about row 89.
    y1 = WPrint.PageBottom - (y + h / 2);
    x2 = x1 + w;
    y2 = y1 + h;
}

// The two halves of a width, the lower one the smaller, and their straight parts as the
// screen's thick lines have them, so that an even width stays that wide.
void SetHalves(int32_t w, int32_t& low, int32_t& high, int32_t& straightLow,
               int32_t& straightHigh) {
    // The halves and the centre pixel add up to w: 5 gives 2 and 2, 4 gives 1 and 2. Both sides
    // lose the same cut, taken from the lower half.
    low = (w - 1) / 2;
    high = w - low - 1;
    straightLow = low - OctagonCut(low);
    straightHigh = high != low ? straightLow + 1 : straightLow;
}

} // namespace

void InitPrinterDescr(TEquipment& equipment, const TPrinterPage& page) {
    TDriverDescr& d = equipment.Descr;
    d.MinX = 0;
    d.MinY = 0;
    d.MaxX = page.WidthMm;
    d.MaxY = page.HeightMm;
    d.UnitsX = page.DpiX * 10;
    d.UnitsY = page.DpiY * 10;
    // Ten inches are exactly 254 mm, which keeps the ratio in whole numbers: 600 dpi gives 6000
    // units over 254 mm.
    d.Distance = 254;
    WPrint.PageBottom = page.HeightPx - 1;
}

void SetPrintWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    WPrint.PageWindowRect = {x1, WPrint.PageBottom - y2 - 1, x2 + 1, WPrint.PageBottom - y1};
}

void FillPrintWindow(TColor color) {
    const TPageRect& r = WPrint.PageWindowRect;
    Page().SetPen(color, 1, TRasterMode::Copy);
    Page().SetBrush(color);
    Page().Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void SetPrintColor(TColor color, bool opaque) {
    // Black masked with any page colour is black, so plain copying gives the same result.
    const TRasterMode mode = opaque || color == 0 ? TRasterMode::Copy : TRasterMode::Mask;
    // The canvas has no clear pen: an outline in the brush's colour adds nothing.
    Page().SetPen(color, 1, mode);
    Page().SetBrush(color);
    WPrint.PrintPenColor = color;
}

void BlankOutsideWindow() {
    // The strips above and below span the full width, those at the sides just the window's rows.
    // Pen and brush stay white, so SetPrintColor must come before further shapes.
    constexpr int32_t Far = 32767;
    const TPageRect& r = WPrint.PageWindowRect;
    Page().SetPen(0xFFFFFF, 1, TRasterMode::Copy);
    Page().SetBrush(0xFFFFFF);
    Page().Rectangle(-Far, -Far, Far, r.Top);
    Page().Rectangle(-Far, r.Top, r.Left, r.Bottom);
    Page().Rectangle(-Far, r.Bottom, Far, Far);
    Page().Rectangle(r.Right, r.Top, Far, r.Bottom);
}

void PrintLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t wx, int32_t wy) {
    TThickHalves& h = WPrint.Halves;
    SetHalves(std::max(wx, 1), h.HalfLeft, h.HalfRight, h.StraightLeft, h.StraightRight);
    SetHalves(std::max(wy, 1), h.HalfDown, h.HalfUp, h.StraightDown, h.StraightUp);
    y1 = WPrint.PageBottom - y1;
    y2 = WPrint.PageBottom - y2;
    // The larger half is tested, so width 2, with halves 0 and 1, already takes the polygon.
    // Setting the end pixel separately makes sure that the line includes it and that a line of no
    // length leaves a dot.
    if (h.HalfRight == 0) {
        Page().MoveTo(x1, y1);
        Page().LineTo(x2, y2);
        Page().SetPixel(x2, y2, WPrint.PrintPenColor);
        return;
    }
    Page().Polygon(ThickLineCorners({x1, y1}, {x2, y2}, h));
}

void PrintEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PageBox(x, y, w, h, x1, y1, x2, y2);
    Page().Ellipse(x1, y1, x2, y2);
}

void PrintRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cw, int32_t ch) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PageBox(x, y, w, h, x1, y1, x2, y2);
    Page().RoundRect(x1, y1, x2, y2, cw, ch);
}

void PrintRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PageBox(x, y, w, h, x1, y1, x2, y2);
    Page().Rectangle(x1, y1, x2, y2);
}

} // namespace pcb
