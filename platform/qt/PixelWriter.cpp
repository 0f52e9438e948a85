/*
 * Combines pens, rows of colours and painted layers with an image's pixels directly in memory,
 * without a painter. Pixel, Span, Line and Row first cut their shape to the image; WithMode then
 * picks the raster mode once and runs the loop with Combine compiled for that mode. TakeLayer and
 * TakeLayerRuns read a scratch layer where a zero pixel means unpainted, and zero what they take,
 * so that the layer can be painted again. These two do not clip: the area and columns passed in
 * must already fit the buffers they touch.
 */
#include "platform/qt/PixelWriter.h"

#include "platform/qt/QtCanvas.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace pcb {

namespace {

using Wide = __int128;
// Four pixels at a time where a stretch of a row is combined.
using TQuad = uint32_t __attribute__((vector_size(16)));

// Works alike on one pixel and on a quad.
template <TRasterMode M, class T> constexpr T Combine(T screen, T pen) {
    T r = pen;
    if constexpr (M == TRasterMode::Merge) r = screen | pen;
    if constexpr (M == TRasterMode::Mask) r = screen & pen;
    if constexpr (M == TRasterMode::MaskNotPen) r = screen & ~pen;
    if constexpr (M == TRasterMode::MergeNotPen) r = screen | ~pen;
    if constexpr (M == TRasterMode::Xor) r = screen ^ pen;
    if constexpr (M == TRasterMode::NotXor) r = ~(screen ^ pen);
    // Two opaque pixels leave a zero top byte under Xor (FF ^ FF) and MaskNotPen (FF & 00); this
    // puts back the FF.
    return r | 0xFF000000u;
}

// Calls F with the mode as a compile-time constant, so that loops carry no switch.
template <class F> void WithMode(TRasterMode mode, F&& f) {
    using enum TRasterMode;
    switch (mode) {
    case Copy: f(std::integral_constant<TRasterMode, Copy>{}); return;
    case Merge: f(std::integral_constant<TRasterMode, Merge>{}); return;
    case Mask: f(std::integral_constant<TRasterMode, Mask>{}); return;
    case MaskNotPen: f(std::integral_constant<TRasterMode, MaskNotPen>{}); return;
    case MergeNotPen: f(std::integral_constant<TRasterMode, MergeNotPen>{}); return;
    case Xor: f(std::integral_constant<TRasterMode, Xor>{}); return;
    case NotXor: f(std::integral_constant<TRasterMode, NotXor>{}); return;
    }
}

// Narrows [from, to] to the steps n at which start + step * n lies in 0 .. limit.
void KeepOnImage(int64_t start, int step, int64_t limit, int64_t& from, int64_t& to) {
    // Step is 1 or -1. With start 12, step -1 and limit 9, steps 3 .. 12 are kept. A line that
    // misses the image leaves from above to, which the caller must test.
    if (step > 0) {
        from = std::max(from, -start);
        to = std::min(to, limit - start);
    } else {
        from = std::max(from, start - limit);
        to = std::min(to, start);
    }
}

// Rounds up for a positive den. Division truncates towards zero, which is already up for a
// negative num: -7 / 2 gives -3, while 7 / 2 needs den - 1 added to give 4.
Wide CeilDiv(Wide num, Wide den) {
    return num >= 0 ? (num + den - 1) / den : -(-num / den);
}

} // namespace

// bits() detaches the image from shared copies before the pointer is kept. The stride is in
// pixels, since bits_ is indexed by 32-bit words.
TPixelWriter::TPixelWriter(QImage& image)
    : bits_(reinterpret_cast<uint32_t*>(image.bits())), stride_(image.bytesPerLine() / 4),
      width_(image.width()), height_(image.height()) {}

void TPixelWriter::Pixel(int32_t x, int32_t y, QRgb color, TRasterMode mode) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    WithMode(mode, [&](auto m) {
        uint32_t& p = bits_[y * stride_ + x];
        p = Combine<decltype(m)::value>(p, color);
    });
}

void TPixelWriter::Span(int32_t y, int32_t x1, int32_t x2, QRgb color, TRasterMode mode) {
    if (y < 0 || y >= height_) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width_ - 1);
    if (x1 > x2) return;
    uint32_t* at = bits_ + y * stride_ + x1;
    int32_t n = x2 - x1 + 1;
    WithMode(mode, [&](auto m) {
        const TQuad pen = {color, color, color, color};
        // Both loops share n and at, so the second finishes what the quads leave: ten pixels are
        // two quads and two singles. The copies go through memcpy because at need not be aligned
        // to 16 bytes.
        for (; n >= 4; n -= 4, at += 4) {
            TQuad screen;
            std::memcpy(&screen, at, sizeof screen);
            screen = Combine<decltype(m)::value>(screen, pen);
            std::memcpy(at, &screen, sizeof screen);
        }
        for (; n > 0; --n, ++at)
            *at = Combine<decltype(m)::value>(*at, color);
    });
}

void TPixelWriter::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QRgb color,
                        TRasterMode mode) {
    // Widened before subtracting, as the difference of two int32_t values can overflow 32 bits.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    if (major == 0) return;
    // Step n of the line (0 <= n < major) moves n pixels along the major axis and
    // m(n) = floor((2 minor n + major) / (2 major)) along the other, so the steps that
    // fall on the image follow from the two axes' limits without walking the rest.
    const int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    int64_t from = 0, to = major - 1;
    KeepOnImage(majorStart, majorStep, (xMajor ? width_ : height_) - 1, from, to);
    int64_t mFrom = 0, mTo = minor;
    KeepOnImage(minorStart, minorStep, (xMajor ? height_ : width_) - 1, mFrom, mTo);
    if (mFrom > mTo) return;
    // The first step n whose m(n) reaches T.
    auto firstStep = [&](int64_t t) {
        // Without a minor extent m stays 0, so a T above 0 is never reached and major, one past
        // the last step, says so. Otherwise 2 minor n + major >= 2 major T is solved for n: major
        // 10, minor 4 and T = 1 give 10 / 8, rounded up to step 2, where m is 26 / 20 = 1. The
        // products can exceed 64 bits.
        if (minor == 0) return t <= 0 ? int64_t(0) : major;
        return int64_t(std::max(CeilDiv(Wide(2) * major * t - major, Wide(2) * minor), Wide(0)));
    };
    from = std::max(from, firstStep(mFrom));
    // m(n) never decreases, so the last step within mTo comes just before the first that reaches
    // mTo + 1.
    to = std::min(to, firstStep(mTo + 1) - 1);
    if (from > to) return;

    const Wide start = Wide(2) * minor * from + major;
    // Starting from the remainder at step from, not at 0, makes a clipped line set the same pixels
    // as the whole one.
    int64_t rest = int64_t(start % (Wide(2) * major));
    const int64_t m = int64_t(start / (Wide(2) * major));
    const int64_t x = xMajor ? majorStart + majorStep * from : minorStart + minorStep * m;
    const int64_t y = xMajor ? minorStart + minorStep * m : majorStart + majorStep * from;
    const qsizetype majorDelta = xMajor ? majorStep : majorStep * stride_;
    const qsizetype minorDelta = xMajor ? minorStep * stride_ : minorStep;
    qsizetype at = qsizetype(y) * stride_ + qsizetype(x);
    WithMode(mode, [&](auto k) {
        for (int64_t n = from; n <= to; ++n) {
            bits_[at] = Combine<decltype(k)::value>(bits_[at], color);
            at += majorDelta;
            rest += 2 * minor;
            // rest stays below 2 major, and minor <= major, so one subtraction is enough.
            if (rest >= 2 * major) {
                rest -= 2 * major;
                at += minorDelta;
            }
        }
    });
}

void TPixelWriter::Row(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) {
    if (y < 0 || y >= height_) return;
    // An x of -3 skips three colours. Negating the smallest int32_t would overflow, hence the
    // wider type.
    const int64_t from = std::max<int64_t>(0, -int64_t(x));
    const int64_t to = std::min<int64_t>(int64_t(row.size()), int64_t(width_) - x);
    uint32_t* line = bits_ + y * stride_;
    WithMode(mode, [&](auto m) {
        for (int64_t i = from; i < to; ++i)
            line[x + i] = Combine<decltype(m)::value>(line[x + i], ToQRgb(row[std::size_t(i)]));
    });
}

void TPixelWriter::TakeLayer(QImage& layer, const QRect& area, TRasterMode mode,
                             std::span<const TColumns> columns) {
    uint32_t* const layerBits = reinterpret_cast<uint32_t*>(layer.bits());
    const qsizetype layerStride = layer.bytesPerLine() / 4;
    WithMode(mode, [&](auto m) {
        constexpr TRasterMode M = decltype(m)::value;
        for (int32_t y = 0; y < area.height(); ++y) {
            const TColumns row =
                columns.empty() ? TColumns{area.left(), area.right()} : columns[std::size_t(y)];
            // A row with Last = First - 1 gives n = 0 and is passed over.
            int32_t n = row.Last - row.First + 1;
            uint32_t* from = layerBits + y * layerStride + (row.First - area.left());
            uint32_t* at = bits_ + (area.top() + y) * stride_ + row.First;
            for (; n >= 4; n -= 4, from += 4, at += 4) {
                TQuad pen;
                std::memcpy(&pen, from, sizeof pen);
                if ((pen[0] | pen[1] | pen[2] | pen[3]) == 0) continue;
                TQuad screen;
                std::memcpy(&screen, at, sizeof screen);
                // A lane of clear is all ones where the pen is zero, so unpainted pixels keep the
                // screen; under Copy they would otherwise turn black. A pen of {0, P, 0, P}
                // changes only the second and fourth pixels.
                const TQuad clear = TQuad(pen == 0);
                screen = (screen & clear) | (Combine<M>(screen, pen) & ~clear);
                std::memcpy(at, &screen, sizeof screen);
                std::memset(from, 0, sizeof pen);
            }
            for (; n > 0; --n, ++from, ++at) {
                if (*from == 0) continue;
                *at = Combine<M>(*at, *from);
                *from = 0;
            }
        }
    });
}

void TPixelWriter::TakeLayerRuns(QImage& layer, const QRect& area,
                                 std::span<const TColumns> columns, QRgb outline,
                                 std::vector<TEllipseRun>& runs) {
    uint32_t* const layerBits = reinterpret_cast<uint32_t*>(layer.bits());
    const qsizetype layerStride = layer.bytesPerLine() / 4;
    for (int32_t y = 0; y < area.height(); ++y) {
        const TColumns row = columns[std::size_t(y)];
        // Shifted so that image columns index the layer: with area.left() at 10, line[10] is layer
        // column 0.
        uint32_t* const line = layerBits + y * layerStride - area.left();
        for (int32_t x = row.First; x <= row.Last;) {
            const uint32_t pixel = line[x];
            if (pixel == 0) {
                ++x;
                continue;
            }
            int32_t end = x;
            for (; end <= row.Last && line[end] == pixel; ++end)
                line[end] = 0;
            // end is one past the run. With area.left() at 10, equal pixels in columns 12 .. 14
            // stop at end 15 and give the run 2 .. 4.
            runs.push_back({y, x - area.left(), end - 1 - area.left(), pixel == outline});
            x = end;
        }
    }
}

} // namespace pcb
