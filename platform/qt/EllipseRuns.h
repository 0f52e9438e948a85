// Qt's aliased ellipses as runs of pixels, so that shapes built from them set each pixel
// once in any raster mode. An ellipse drawn at integer coordinates has the same pixels
// wherever it lies, so the runs of each size are kept and moved to where they are drawn.
#pragma once

#include <QRect>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pcb {

// Columns X1 .. X2 of row Y, on the outline or inside.
struct TEllipseRun {
    int32_t Y, X1, X2;
    bool Outline;
};

// The runs of the ellipse Qt draws with a one-pixel pen in Box that lie in Area, with its
// inside when Inside is set.
std::vector<TEllipseRun> EllipseRuns(const QRect& box, const QRect& area, bool inside);

class TEllipseCache {
public:
    // The runs of the ellipse in QRect(0, 0, width, height); none where it is too large
    // to keep.
    const std::vector<TEllipseRun>* Find(int32_t width, int32_t height, bool inside);

private:
    std::unordered_map<uint64_t, std::vector<TEllipseRun>> shapes_;
    std::size_t runs_ = 0;
};

} // namespace pcb
