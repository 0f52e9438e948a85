// Pixels written straight into an RGB32 image, combined with the screen by a raster mode
// exactly as Qt's raster operations combine an opaque colour; whatever falls outside the
// image is left out. The image must not be copied-on-write while a writer uses it.
#pragma once

#include "platform/Canvas.h"
#include "platform/qt/EllipseRuns.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace pcb {

// Columns First .. Last of a row.
struct TColumns {
    int32_t First, Last;
};

class TPixelWriter {
public:
    explicit TPixelWriter(QImage& image);

    void Pixel(int32_t x, int32_t y, QRgb color, TRasterMode mode);
    // Columns x1 .. x2 of row y.
    void Span(int32_t y, int32_t x1, int32_t x2, QRgb color, TRasterMode mode);
    // The pixels of a line from one point up to, and without, the other.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QRgb color, TRasterMode mode);
    void Row(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode);
    // The pixels of Area are held by a premultiplied layer from its top left corner on:
    // each opaque one combines with the image in its own colour and is cleared. Only the
    // given columns of each row of Area are looked at, or all of them when none are given.
    void TakeLayer(QImage& layer, const QRect& area, TRasterMode mode,
                   std::span<const TColumns> columns);
    // The same layer's opaque pixels as runs from Area's top left instead, on the outline
    // where they hold Outline; they are cleared.
    static void TakeLayerRuns(QImage& layer, const QRect& area, std::span<const TColumns> columns,
                              QRgb outline, std::vector<TEllipseRun>& runs);

private:
    uint32_t* bits_;
    qsizetype stride_;
    int32_t width_, height_;
};

} // namespace pcb
