// A surface to draw pixels on, with pens whose raster mode combines them with the screen.
//
// Conventions every implementation keeps, because the drawing code counts pixels by them:
// - LineTo draws from the current position up to, but not including, its end point; a
//   polyline leaves out only its very last point, so a closed one sets each pixel once.
// - Boxes (x1, y1, x2, y2) of rectangles, round rectangles, ellipses and arcs cover the
//   columns x1 .. x2 - 1 and the rows y1 .. y2 - 1; their outline lies on that border.
// - Arcs run counter-clockwise on the screen from the ray through the start point to the
//   ray through the end point, both rays leaving the box centre; equal points give the
//   whole ellipse.
// - Filled shapes use the brush inside and the pen on the outline; both combine with
//   the screen by the pen's raster mode, and so does a single pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pcb {

// 0x00BBGGRR.
using TColor = uint32_t;

constexpr uint8_t RedOf(TColor c) {
    return uint8_t(c);
}
constexpr uint8_t GreenOf(TColor c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t BlueOf(TColor c) {
    return uint8_t(c >> 16);
}
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
    return TColor(r) | TColor(g) << 8 | TColor(b) << 16;
}

// How the pen's colour P combines with the screen S.
enum class TRasterMode : uint8_t {
    Copy,        // P
    Merge,       // S or P
    Mask,        // S and P
    MaskNotPen,  // S and not P
    MergeNotPen, // S or not P
    Xor,         // S xor P
    NotXor,      // not (S xor P)
};

// The two faces the program draws texts in: a proportional sans serif face for captions
// and messages, a fixed-pitch face for input lines.
enum class TFontFace : uint8_t { Sans, Fixed };

struct TFont {
    TFontFace Face = TFontFace::Sans;
    int32_t Height = 13; // pixels of the character cell without the internal leading
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TFont&) const = default;
};

struct TTextSize {
    int32_t Width = 0, Height = 0;
    bool operator==(const TTextSize&) const = default;
};

struct TCanvasPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TCanvasPoint&) const = default;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Width 0 and 1 both give the one-pixel pen.
    virtual void SetPen(TColor color, int32_t width, TRasterMode mode) = 0;
    virtual void SetBrush(TColor color) = 0;
    // Shapes drawn after this are outlines only.
    virtual void SetClearBrush() = 0;

    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
    virtual void Polyline(std::span<const TCanvasPoint> points) = 0;
    virtual void Polygon(std::span<const TCanvasPoint> points) = 0;
    virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // The corners are quarters of an ellipse of cornerWidth by cornerHeight pixels.
    virtual void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                           int32_t cornerHeight) = 0;
    virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startX, int32_t startY,
                     int32_t endX, int32_t endY) = 0;
    // One pixel in Color, combined with the screen by the pen's raster mode.
    virtual void SetPixel(int32_t x, int32_t y, TColor color) = 0;
    // Pixels x .. x + row.size() - 1 of row y, each combined with the screen by Mode.
    virtual void CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) = 0;
    // Text in the single-byte code page with its cell's top left at (X, Y), on a clear
    // background, copied whatever the pen's mode.
    virtual void TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                         TColor color) = 0;
};

} // namespace pcb
