#include "platform/qt/EllipseRuns.h"

#include <QImage>
#include <QPainter>

namespace pcb {

namespace {

// Sizes up to this many pixels are kept; larger ones are drawn where they are seen.
constexpr int64_t LargestKept = int64_t(1) << 22;
// The layer a kept ellipse is drawn in holds about this many pixels at a time.
constexpr int64_t BandPixels = int64_t(1) << 18;
// Past this many runs in all, the kept sizes are dropped.
constexpr std::size_t MostRuns = std::size_t(1) << 20;

} // namespace

std::vector<TEllipseRun> EllipseRuns(const QRect& box, const QRect& area, bool inside) {
    std::vector<TEllipseRun> runs;
    if (area.isEmpty()) return runs;
    // Outline opaque white, inside opaque black, the rest clear.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-area.topLeft());
        p.setPen(QPen(Qt::white, 0));
        if (inside) p.setBrush(Qt::black);
        p.drawEllipse(box);
    }
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width();) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const bool outline = qRed(line[x]) != 0;
            int end = x + 1;
            while (end < layer.width() && line[end] == line[x])
                ++end;
            runs.push_back({area.top() + y, area.left() + x, area.left() + end - 1, outline});
            x = end;
        }
    }
    return runs;
}

const std::vector<TEllipseRun>* TEllipseCache::Find(int32_t width, int32_t height, bool inside) {
    const int64_t w = int64_t(width) + 1, h = int64_t(height) + 1;
    if (width < 0 || height < 0 || w * h > LargestKept) return nullptr;
    const uint64_t key = uint64_t(uint32_t(width)) << 32 | uint64_t(uint32_t(height)) << 1 | inside;
    auto found = shapes_.find(key);
    if (found != shapes_.end()) return &found->second;
    if (runs_ > MostRuns) {
        shapes_.clear();
        runs_ = 0;
    }
    std::vector<TEllipseRun> runs;
    const QRect box(0, 0, width, height);
    const int32_t band = int32_t(std::max<int64_t>(1, BandPixels / w));
    for (int32_t top = 0; top < h; top += band) {
        std::vector<TEllipseRun> part = EllipseRuns(
            box, QRect(0, top, int32_t(w), int32_t(std::min<int64_t>(band, h - top))), inside);
        runs.insert(runs.end(), part.begin(), part.end());
    }
    runs_ += runs.size();
    return &shapes_.emplace(key, std::move(runs)).first->second;
}

} // namespace pcb
