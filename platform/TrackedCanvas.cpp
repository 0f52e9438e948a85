/*
 * Passes drawing calls on to a target canvas while recording which parts of the image they may
 * have changed. Each shape goes through AddBox, which widens its box by the pen's reach and clips
 * it to the image, and then through Add, which merges it into the short list drawn_. SetPen and
 * MoveTo leave behind the reach and position that later shapes depend on, so both must be tracked
 * even though they draw nothing.
 */
#include "platform/TrackedCanvas.h"

#include <algorithm>
#include <cstdint>

namespace pcb {

namespace {

int64_t Area(const TScreenRect& r) {
    return int64_t(r.Width()) * r.Height();
}

TScreenRect Union(const TScreenRect& a, const TScreenRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Contains(const TScreenRect& outer, const TScreenRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Pixels of the two parts' union that neither of them holds.
int64_t Waste(const TScreenRect& a, const TScreenRect& b) {
    // Negative when the parts lie apart. Both sides are tested below, since two negative ones
    // would multiply to a positive overlap.
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    const int64_t overlap = w > 0 && h > 0 ? w * h : 0;
    // A 100 by 1 row and a 1 by 100 column sharing a corner pixel give 10000 - 100 - 100 + 1 =
    // 9801, well over JoinSlack, so they stay apart.
    return Area(Union(a, b)) - Area(a) - Area(b) + overlap;
}

} // namespace

TTrackedCanvas::TTrackedCanvas(TCanvas& target, int width, int height)
    : target_(target), width_(width), height_(height) {}

// Corners may come in either order. The 64-bit arithmetic keeps 32-bit coordinates from
// overflowing when the reach is added. With a reach of 3, columns 10 .. 20 become left 7 and right
// 24, the right edge being exclusive.
void TTrackedCanvas::AddBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const auto clip = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, 0, limit)); };
    const TScreenRect part{clip(x1 - reach_, width_), clip(y1 - reach_, height_),
                           clip(x2 + reach_ + 1, width_), clip(y2 + reach_ + 1, height_)};
    // A box wholly outside the image clips to zero width or height and is dropped.
    if (part.Width() > 0 && part.Height() > 0) Add(part);
}

// Joins the part with the one it wastes least on when that is little or when the list is
// full, and goes on with the joined part, which may now lie close to another.
void TTrackedCanvas::Add(TScreenRect part) {
    // Each round either returns or takes one part out of the list, so the loop ends.
    for (;;) {
        std::size_t best = drawn_.size();
        int64_t least = INT64_MAX;
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            if (Contains(drawn_[i], part)) return;
            const int64_t waste = Waste(drawn_[i], part);
            if (waste < least) least = waste, best = i;
        }
        // best still equals the size only when the list is empty. A full list joins whatever the
        // waste, which keeps it within MaxParts.
        if (best == drawn_.size() || (least > JoinSlack && drawn_.size() < MaxParts)) {
            drawn_.push_back(part);
            return;
        }
        part = Union(part, drawn_[best]);
        drawn_.erase(drawn_.begin() + std::ptrdiff_t(best));
    }
}

void TTrackedCanvas::SetPen(TColor color, int32_t width, TRasterMode mode) {
    // A pen of width 5 gives 5 / 2 + 1 = 3 pixels to each side; widths up to 1 stay within the
    // shape's box.
    reach_ = width > 1 ? width / 2 + 1 : 0;
    target_.SetPen(color, width, mode);
}

void TTrackedCanvas::SetBrush(TColor color) {
    target_.SetBrush(color);
}

void TTrackedCanvas::SetClearBrush() {
    target_.SetClearBrush();
}

void TTrackedCanvas::MoveTo(int32_t x, int32_t y) {
    // LineTo is given only its end point, so the start has to be remembered here.
    position_ = {x, y};
    target_.MoveTo(x, y);
}

void TTrackedCanvas::LineTo(int32_t x, int32_t y) {
    AddBox(position_.X, position_.Y, x, y);
    position_ = {x, y};
    target_.LineTo(x, y);
}

void TTrackedCanvas::Polyline(std::span<const TCanvasPoint> points) {
    // Each piece on its own: a polyline often runs along the edges of a larger area.
    for (std::size_t i = 1; i < points.size(); ++i)
        AddBox(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    target_.Polyline(points);
}

void TTrackedCanvas::Polygon(std::span<const TCanvasPoint> points) {
    // The extremes of an empty range could not be dereferenced. One box covers the whole polygon,
    // because its inside may be filled as well as its edges.
    if (!points.empty()) {
        const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                       [](auto& a, auto& b) { return a.X < b.X; });
        const auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                       [](auto& a, auto& b) { return a.Y < b.Y; });
        AddBox(left->X, top->Y, right->X, bottom->Y);
    }
    target_.Polygon(points);
}

void TTrackedCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    AddBox(x1, y1, x2, y2);
    target_.Rectangle(x1, y1, x2, y2);
}

void TTrackedCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                               int32_t cornerHeight) {
    AddBox(x1, y1, x2, y2);
    target_.RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
}

void TTrackedCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    AddBox(x1, y1, x2, y2);
    target_.Ellipse(x1, y1, x2, y2);
}

void TTrackedCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startX,
                         int32_t startY, int32_t endX, int32_t endY) {
    AddBox(x1, y1, x2, y2);
    target_.Arc(x1, y1, x2, y2, startX, startY, endX, endY);
}

void TTrackedCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    AddBox(x, y, x, y);
    target_.SetPixel(x, y, color);
}

void TTrackedCanvas::CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) {
    // The last column is included: 5 pixels from x = 10 cover 10 .. 14. An empty row would end at
    // x - 1, which AddBox would swap into a box two columns wide.
    if (!row.empty()) AddBox(x, y, int64_t(x) + int64_t(row.size()) - 1, y);
    target_.CopyRow(x, y, row, mode);
}

void TTrackedCanvas::TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                             TColor color) {
    // No glyph is wider than twice the font's height, nor reaches below its second line.
    if (!text.empty())
        AddBox(x, y, x + int64_t(text.size()) * 2 * font.Height, y + 2 * int64_t(font.Height));
    target_.TextOut(x, y, text, font, color);
}

} // namespace pcb
