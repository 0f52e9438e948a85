// Drawing on a printer page in equipment units: one unit is one printer pixel, y grows
// upwards and becomes a page row by subtraction from the page's last row. Thick lines are
// octagon-capped polygons as on the screen; pads are ellipses, rounded rectangles and
// rectangles.
#pragma once

#include "output/equipment/AWDriver.h"
#include "platform/Canvas.h"
#include "platform/Printer.h"
#include "shell/draw/GraphDrv.h"

#include <cstdint>

namespace pcb {

// Right and bottom are exclusive.
struct TPageRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TPageRect&) const = default;
};

struct TWPrintState {
    // The page being drawn.
    TCanvas* Canvas = nullptr;
    int32_t PageBottom = 0;
    TPageRect PageWindowRect;
    TColor PrintPenColor = 0;
    // Of the last PrintLine.
    TThickHalves Halves{};

    void Reset() { *this = TWPrintState{}; }
};
extern TWPrintState WPrint;

// The plot area in mm and one unit per pixel, from the printer's page.
void InitPrinterDescr(TEquipment& equipment, const TPrinterPage& page);
void SetPrintWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void FillPrintWindow(TColor color);
// Mask mode (page and colour, as inks darken) unless opaque or black; shapes get no outline.
void SetPrintColor(TColor color, bool opaque);
void BlankOutsideWindow();
// WX pixels wide across x, WY across y.
void PrintLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t wx, int32_t wy);
void PrintEllipse(int32_t x, int32_t y, int32_t w, int32_t h);
void PrintRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cw, int32_t ch);
void PrintRect(int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace pcb
