// A canvas that passes every drawing on to another one moved up by a band's first row, so
// that a page can be drawn one band of rows at a time in page coordinates.
#pragma once

#include "platform/Canvas.h"

#include <vector>

namespace pcb {

// Subtracts the band's first row from each row coordinate and leaves columns, sizes and colours as
// they are: with a first row of 100, page row 130 lands on the target's row 30. Nothing is clipped
// here, so shapes outside the band reach the target with negative or too large rows. Pen, brush
// and current position are kept by the target, which is held by reference and must outlive this
// object.
class TBandCanvas : public TCanvas {
public:
    TBandCanvas(TCanvas& target, int32_t firstRow) : target_(target), top_(firstRow) {}

    void SetPen(TColor color, int32_t width, TRasterMode mode) override {
        target_.SetPen(color, width, mode);
    }
    void SetBrush(TColor color) override { target_.SetBrush(color); }
    void SetClearBrush() override { target_.SetClearBrush(); }
    void MoveTo(int32_t x, int32_t y) override { target_.MoveTo(x, y - top_); }
    void LineTo(int32_t x, int32_t y) override { target_.LineTo(x, y - top_); }
    void Polyline(std::span<const TCanvasPoint> points) override {
        target_.Polyline(Moved(points));
    }
    void Polygon(std::span<const TCanvasPoint> points) override { target_.Polygon(Moved(points)); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        target_.Rectangle(x1, y1 - top_, x2, y2 - top_);
    }
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cw,
                   int32_t ch) override {
        // The corner sizes are lengths, not positions, so they are not moved.
        target_.RoundRect(x1, y1 - top_, x2, y2 - top_, cw, ch);
    }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        target_.Ellipse(x1, y1 - top_, x2, y2 - top_);
    }
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
             int32_t ey) override {
        // The start and end are points on the page, so their rows move along with the box;
        // otherwise the arc would run between other angles.
        target_.Arc(x1, y1 - top_, x2, y2 - top_, sx, sy - top_, ex, ey - top_);
    }
    void SetPixel(int32_t x, int32_t y, TColor color) override {
        target_.SetPixel(x, y - top_, color);
    }
    void CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) override {
        target_.CopyRow(x, y - top_, row, mode);
    }
    void TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                 TColor color) override {
        target_.TextOut(x, y - top_, text, font, color);
    }

private:
    // The caller's points are read-only, so a copy is moved. The result refers to moved_ and holds
    // until the next call, which reuses its memory.
    std::span<const TCanvasPoint> Moved(std::span<const TCanvasPoint> points) {
        moved_.assign(points.begin(), points.end());
        for (TCanvasPoint& p : moved_)
            p.Y -= top_;
        return moved_;
    }

    TCanvas& target_;
    int32_t top_;
    std::vector<TCanvasPoint> moved_;
};

} // namespace pcb
