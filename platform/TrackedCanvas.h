// A canvas that passes every call on to another and keeps the parts of the image that the
// calls may have changed, as a few rectangles: a surface asks for a paint of those parts
// only, and of nothing when nothing was drawn.
//
// The parts are bounds, not pixels: each shape's box (widened by a wide pen) clipped to the
// image. Boxes that lie close together are joined, so that a line drawn in pieces is one
// rectangle, but a row and a column across the image stay two thin ones.
#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

#include <span>
#include <vector>

namespace pcb {

class TTrackedCanvas : public TCanvas {
public:
    TTrackedCanvas(TCanvas& target, int width, int height);

    TCanvas& Target() const { return target_; }
    // The parts drawn since the last Forget, at most MaxParts rectangles.
    std::span<const TScreenRect> Drawn() const { return drawn_; }
    void Forget() { drawn_.clear(); }

    void SetPen(TColor color, int32_t width, TRasterMode mode) override;
    void SetBrush(TColor color) override;
    void SetClearBrush() override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polyline(std::span<const TCanvasPoint> points) override;
    void Polygon(std::span<const TCanvasPoint> points) override;
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                   int32_t cornerHeight) override;
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startX, int32_t startY,
             int32_t endX, int32_t endY) override;
    void SetPixel(int32_t x, int32_t y, TColor color) override;
    void CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) override;
    void TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                 TColor color) override;

    static constexpr std::size_t MaxParts = 16;
    // Two parts are joined when that adds at most this many pixels that neither holds.
    static constexpr int64_t JoinSlack = 1024;

private:
    // The columns x1 .. x2 and rows y1 .. y2 of a shape, both ends included.
    void AddBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void Add(TScreenRect part);

    TCanvas& target_;
    int width_, height_;
    int32_t reach_ = 0; // how far a wide pen reaches beyond a shape's box
    TCanvasPoint position_;
    std::vector<TScreenRect> drawn_;
};

} // namespace pcb
