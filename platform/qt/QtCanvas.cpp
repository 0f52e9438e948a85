#include "platform/qt/QtCanvas.h"

#include "platform/CodePage.h"
#include "platform/qt/QtFonts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pcb {

QRgb ToQRgb(TColor color) {
    return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor FromQRgb(QRgb rgb) {
    return RGBColor(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
}

namespace {

QPainter::CompositionMode CompositionOf(TRasterMode mode) {
    switch (mode) {
    case TRasterMode::Copy: return QPainter::CompositionMode_Source;
    case TRasterMode::Merge: return QPainter::RasterOp_SourceOrDestination;
    case TRasterMode::Mask: return QPainter::RasterOp_SourceAndDestination;
    case TRasterMode::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case TRasterMode::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case TRasterMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case TRasterMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    }
    return QPainter::CompositionMode_Source;
}

// The pen colour that leaves the screen as it is.
TColor NeutralPenOf(TRasterMode mode) {
    switch (mode) {
    case TRasterMode::Mask:
    case TRasterMode::MergeNotPen:
    case TRasterMode::NotXor: return 0xFFFFFF;
    default: return 0;
    }
}

// The aliased outline of a QRect lies one column and one row beyond its size, so the
// box's last column and row are left out to keep the outline inside the box.
QRect OutlineRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return QRect(x1, y1, std::max(x2 - x1 - 1, 0), std::max(y2 - y1 - 1, 0));
}

std::vector<QPoint> ToQPoints(std::span<const TCanvasPoint> points) {
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const TCanvasPoint& p : points)
        q.emplace_back(p.X, p.Y);
    return q;
}

// The pixels of a line from one point up to, and without, the other.
void AddLinePixels(QPoint from, QPoint to, const QRect& clip, std::vector<QPoint>& out) {
    int x = from.x(), y = from.y();
    int dx = std::abs(to.x() - x), sx = to.x() > x ? 1 : -1;
    int dy = -std::abs(to.y() - y), sy = to.y() > y ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        if (clip.contains(x, y)) out.emplace_back(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

double AngleOf(const QRect& box, double x, double y) {
    double cx = box.x() + box.width() / 2.0;
    double cy = box.y() + box.height() / 2.0;
    return std::atan2(cy - y, x - cx);
}

// Angle from A counter-clockwise to B, in [0, 2 pi).
double Sweep(double a, double b) {
    double d = std::fmod(b - a, 2 * std::numbers::pi);
    return d < 0 ? d + 2 * std::numbers::pi : d;
}

// Qt's aliased ellipses are clean where its rounded rectangles are lopsided and its thin
// arcs have gaps, so both take their pixels from the ellipse drawn in Box: a layer over
// Area holds its outline opaque white and, when Inside is set, its inside opaque black.
QImage EllipseLayer(const QRect& box, const QRect& area, bool inside) {
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-area.topLeft());
    p.setPen(QPen(Qt::white, 0));
    if (inside) p.setBrush(Qt::black);
    p.drawEllipse(box);
    p.end();
    return layer;
}

// The ellipse column of column I of N when the ellipse's E columns are split at its middle
// and the middle one stretches across.
int FoldToCorner(int i, int n, int e) {
    if (i < e / 2) return i;
    return i >= n - e / 2 ? i - (n - e) : e / 2;
}

QRect BoundsOf(const std::vector<QPoint>& points) {
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

} // namespace

TQtCanvas::TQtCanvas(int32_t width, int32_t height, TColor fill)
    : image_(width, height, QImage::Format_RGB32) {
    image_.fill(ToQRgb(fill));
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    SetPen(0, 0, TRasterMode::Copy);
    SetClearBrush();
}

TQtCanvas::~TQtCanvas() {
    painter_.end();
}

QImage TQtCanvas::Image() const {
    return image_.copy();
}

TColor TQtCanvas::PixelAt(int32_t x, int32_t y) const {
    return FromQRgb(image_.pixel(x, y));
}

void TQtCanvas::SetPen(TColor color, int32_t width, TRasterMode mode) {
    pen_ = QPen(QColor(ToQRgb(color)));
    pointPen_ = QPen(pen_.color(), 0);
    if (width > 1) {
        pen_.setWidth(width);
        pen_.setCapStyle(Qt::RoundCap);
        pen_.setJoinStyle(Qt::RoundJoin);
    } else {
        // A flat cap leaves out a line's last pixel.
        pen_.setWidth(0);
        pen_.setCapStyle(Qt::FlatCap);
        pen_.setJoinStyle(Qt::MiterJoin);
    }
    painter_.setPen(pen_);
    mode_ = mode;
    painter_.setCompositionMode(CompositionOf(mode));
}

void TQtCanvas::SetBrush(TColor color) {
    brush_ = QBrush(QColor(ToQRgb(color)));
    painter_.setBrush(brush_);
}

void TQtCanvas::SetClearBrush() {
    brush_ = QBrush(Qt::NoBrush);
    painter_.setBrush(brush_);
}

void TQtCanvas::Segment(QPoint from, QPoint to, std::vector<QPoint>& pixels) {
    if (pen_.width() > 1) {
        if (from != to) painter_.drawLine(from, to);
    } else {
        // Qt's thin lines leave out whichever end comes last in its own drawing direction.
        AddLinePixels(from, to, image_.rect(), pixels);
    }
}

void TQtCanvas::DrawPixels(const std::vector<QPoint>& pixels, const QPen& pen) {
    if (pixels.empty()) return;
    painter_.setPen(pen);
    painter_.drawPoints(pixels.data(), int(pixels.size()));
    painter_.setPen(pen_);
}

void TQtCanvas::MoveTo(int32_t x, int32_t y) {
    position_ = QPoint(x, y);
}

void TQtCanvas::LineTo(int32_t x, int32_t y) {
    QPoint to(x, y);
    std::vector<QPoint> pixels;
    Segment(position_, to, pixels);
    DrawPixels(pixels, pointPen_);
    position_ = to;
}

void TQtCanvas::Polyline(std::span<const TCanvasPoint> points) {
    std::vector<QPoint> pixels;
    for (std::size_t i = 1; i < points.size(); ++i)
        Segment(QPoint(points[i - 1].X, points[i - 1].Y), QPoint(points[i].X, points[i].Y), pixels);
    DrawPixels(pixels, pointPen_);
}

template <class Paint> void TQtCanvas::DrawFilled(const QRect& bounds, Paint paint) {
    if (brush_.style() == Qt::NoBrush || mode_ == TRasterMode::Copy) {
        paint(painter_);
        return;
    }
    // The fill reaches under the outline, and any mode but Copy would combine those pixels
    // twice. The shape is painted opaque into a layer first, so that each pixel carries the
    // pen's or the brush's colour, and the layer is combined in by the mode; its ground is
    // the colour with which the mode changes nothing.
    int margin = pen_.width() + 1;
    QRect area = bounds.adjusted(-margin, -margin, margin, margin) & image_.rect();
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_RGB32);
    layer.fill(ToQRgb(NeutralPenOf(mode_)));
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-area.topLeft());
        p.setPen(pen_);
        p.setBrush(brush_);
        paint(p);
    }
    painter_.drawImage(area.topLeft(), layer);
}

void TQtCanvas::Polygon(std::span<const TCanvasPoint> points) {
    std::vector<QPoint> q = ToQPoints(points);
    if (q.empty()) return;
    DrawFilled(BoundsOf(q), [&](QPainter& p) { p.drawPolygon(q.data(), int(q.size())); });
}

void TQtCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    DrawFilled(r, [&](QPainter& p) { p.drawRect(r); });
}

void TQtCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                          int32_t cornerHeight) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    if (pen_.width() > 1) {
        DrawFilled(r, [&](QPainter& p) {
            p.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
        });
        return;
    }
    // Each pixel is set once, in the pen's colour on the outline and the brush's inside.
    // Folding keeps the order of columns and rows, so the part of the box on the image
    // needs only the part of the corner ellipse between its folded corners.
    const int w = r.width() + 1, h = r.height() + 1;
    const int ew = std::clamp(cornerWidth, 1, w), eh = std::clamp(cornerHeight, 1, h);
    const QRect area = QRect(r.topLeft(), QSize(w, h)) & image_.rect();
    if (area.isEmpty()) return;
    auto fold = [&](QPoint p) {
        return QPoint(FoldToCorner(p.x() - r.left(), w, ew), FoldToCorner(p.y() - r.top(), h, eh));
    };
    const QRect used(fold(area.topLeft()), fold(area.bottomRight()));
    const QImage corner =
        EllipseLayer(QRect(0, 0, ew - 1, eh - 1), used, brush_.style() != Qt::NoBrush);
    std::vector<QPoint> outline, inside;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb c = corner.pixel(fold(QPoint(x, y)) - used.topLeft());
            if (qAlpha(c) != 0) (qRed(c) != 0 ? outline : inside).emplace_back(x, y);
        }
    }
    DrawPixels(inside, QPen(brush_.color(), 0));
    DrawPixels(outline, pointPen_);
}

void TQtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    DrawFilled(r, [&](QPainter& p) { p.drawEllipse(r); });
}

void TQtCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startX, int32_t startY,
                    int32_t endX, int32_t endY) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    double start = AngleOf(r, startX, startY);
    double span = Sweep(start, AngleOf(r, endX, endY));
    bool full = span == 0;
    if (pen_.width() > 1) {
        // A wide pen is one filled outline, which sets each pixel once.
        int span16 = full ? 5760 : int(std::lround(span * 180 * 16 / std::numbers::pi));
        painter_.drawArc(r, int(std::lround(start * 180 * 16 / std::numbers::pi)), span16);
        return;
    }
    // Qt's thin arcs are chains of thin lines and share their gaps and doubled pixels at
    // the joints, but its thin ellipses are clean: the arc takes the ellipse's pixels
    // that lie in the sweep. Only the part on the image is drawn, so that a large arc at a
    // high zoom needs no layer of its whole box.
    const QRect area = QRect(r.topLeft(), QSize(r.width() + 1, r.height() + 1)) & image_.rect();
    if (area.isEmpty()) return;
    const QImage layer = EllipseLayer(r, area, false);
    std::vector<QPoint> pixels;
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            QPoint p = area.topLeft() + QPoint(x, y);
            if (qAlpha(line[x]) == 0) continue;
            if (full || Sweep(start, AngleOf(r, p.x(), p.y())) <= span + 1e-9) pixels.push_back(p);
        }
    }
    DrawPixels(pixels, pointPen_);
}

void TQtCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    painter_.setPen(QPen(QColor(ToQRgb(color)), 0));
    painter_.drawPoint(x, y);
    painter_.setPen(pen_);
}

void TQtCanvas::CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) {
    if (row.empty()) return;
    QImage line(int(row.size()), 1, QImage::Format_RGB32);
    QRgb* bits = reinterpret_cast<QRgb*>(line.scanLine(0));
    for (std::size_t i = 0; i < row.size(); ++i)
        bits[i] = ToQRgb(row[i]);
    painter_.setCompositionMode(CompositionOf(mode));
    painter_.drawImage(x, y, line);
    painter_.setCompositionMode(CompositionOf(mode_));
}

void TQtCanvas::TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                        TColor color) {
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setFont(ToQFont(font));
    painter_.setPen(QColor(ToQRgb(color)));
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()),
                      QString::fromStdString(Cp1250ToUtf8(text)));
    painter_.restore();
}

} // namespace pcb
