/*
 * Paints filled rectangles and bevelled edges, and leaves the canvas pen and brush changed.
 */
#include "shell/panels/PanelDraw.h"

namespace pcb {

void FillRect(TCanvas& c, const TScreenRect& r, TColor color) {
    c.SetPen(color, 1, TRasterMode::Copy);
    c.SetBrush(color);
    c.Rectangle(r.left, r.top, r.right, r.bottom);
}

void Bevel(TCanvas& c, const TScreenRect& r, TColor light, TColor dark, int width) {
    for (int i = 0; i < width; ++i) {
        // Each pass moves one pixel inwards: a 10 by 10 rectangle at 0 has its corners at 0 and 9,
        // then at 1 and 8.
        const int l = r.left + i, t = r.top + i, rt = r.right - 1 - i, b = r.bottom - 1 - i;
        c.SetPen(light, 1, TRasterMode::Copy);
        c.MoveTo(l, b);
        c.LineTo(l, t);
        c.LineTo(rt + 1, t);
        c.SetPen(dark, 1, TRasterMode::Copy);
        c.MoveTo(rt, t + 1);
        c.LineTo(rt, b);
        c.LineTo(l - 1, b);
    }
}

} // namespace pcb
