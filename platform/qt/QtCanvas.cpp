#include "platform/qt/QtCanvas.h"

#include "board/base/CodePage.h"
#include "platform/qt/QtFonts.h"

#include <algorithm>
#include <climits>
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

namespace {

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

// Whether a pixel lies in an arc's sweep by the angles: counter-clockwise from the ray
// through Start at most Span to the ray through End, all rays leaving the box centre.
// Where a pixel lies clearly off both rays, the signs of its cross products with them
// decide the same at a fraction of the cost; near a ray, or for a sweep of nearly half the
// turn, the angles decide.
class TSweepTest {
public:
    TSweepTest(const QRect& box, QPoint start, QPoint end)
        : box_(box), cx_(box.x() + box.width() / 2.0), cy_(box.y() + box.height() / 2.0),
          sx_(start.x() - cx_), sy_(cy_ - start.y()), ex_(end.x() - cx_), ey_(cy_ - end.y()),
          start_(AngleOf(box, start.x(), start.y())),
          span_(Sweep(start_, AngleOf(box, end.x(), end.y()))), s2_(sx_ * sx_ + sy_ * sy_),
          e2_(ex_ * ex_ + ey_ * ey_),
          byAngles_(s2_ == 0 || e2_ == 0 || std::abs(span_ - std::numbers::pi) < 1e-6) {}

    bool Full() const { return span_ == 0; }
    double Start() const { return start_; }
    double Span() const { return span_; }

    bool Contains(int x, int y) const {
        const double vx = x - cx_, vy = cy_ - y;
        const double fromStart = sx_ * vy - sy_ * vx, toEnd = vx * ey_ - vy * ex_;
        const double v2 = vx * vx + vy * vy;
        if (byAngles_ || fromStart * fromStart <= Near * s2_ * v2 ||
            toEnd * toEnd <= Near * e2_ * v2)
            return Sweep(start_, AngleOf(box_, x, y)) <= span_ + 1e-9;
        return span_ < std::numbers::pi ? fromStart > 0 && toEnd > 0 : fromStart > 0 || toEnd > 0;
    }

private:
    // The square of the sine of the angle within which a pixel counts as near a ray.
    static constexpr double Near = 1e-14;
    QRect box_;
    double cx_, cy_, sx_, sy_, ex_, ey_, start_, span_, s2_, e2_;
    bool byAngles_;
};

// Folding a box of N columns onto an ellipse of E columns split at its middle, whose
// middle column stretches across: the first and the last box column of ellipse column C.
int FirstOfFold(int c, int n, int e) {
    return c <= e / 2 ? c : c + (n - e);
}
int LastOfFold(int c, int n, int e) {
    return c < e / 2 ? c : c + (n - e);
}

// The ellipse column of column I of N.
int FoldToCorner(int i, int n, int e) {
    if (i < e / 2) return i;
    return i >= n - e / 2 ? i - (n - e) : e / 2;
}

QRect BoundsOf(std::span<const QPoint> points) {
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

int64_t FloorDiv(int64_t num, int64_t den) {
    return num / den - (num % den != 0 && (num < 0) != (den < 0));
}

// The columns of each row of Area that lie within Margin of a polygon: whatever Qt paints
// of it, its fill and its outline, lies in them. Any point of the polygon on a row has an
// edge to its left and one to its right on the same row. Rows are taken a few at a time,
// each edge giving the columns it covers over all of them.
std::vector<TColumns> ColumnsNear(std::span<const QPoint> polygon, const QRect& area, int margin) {
    constexpr int Rows = 8;
    struct TExtent {
        int64_t First = INT64_MAX, Last = INT64_MIN;
    };
    std::vector<TExtent> blocks(std::size_t((area.height() + Rows - 1) / Rows));
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        const int64_t low = std::min(p.y(), q.y()), high = std::max(p.y(), q.y());
        const int64_t top = std::max<int64_t>(low - margin, area.top());
        const int64_t bottom = std::min<int64_t>(high + margin, area.bottom());
        // X of the edge at row Y, rounded down or up.
        auto xAt = [&](int64_t y, bool up) {
            if (p.y() == q.y())
                return int64_t(up ? std::max(p.x(), q.x()) : std::min(p.x(), q.x()));
            const int64_t num = (std::clamp(y, low, high) - p.y()) * (int64_t(q.x()) - p.x());
            const int64_t den = int64_t(q.y()) - p.y();
            return p.x() + (up ? -FloorDiv(-num, den) : FloorDiv(num, den));
        };
        for (int64_t b = (top - area.top()) / Rows; b <= (bottom - area.top()) / Rows; ++b) {
            const int64_t first = area.top() + b * Rows - margin;
            const int64_t last = area.top() + b * Rows + Rows - 1 + margin;
            TExtent& e = blocks[std::size_t(b)];
            e.First = std::min({e.First, xAt(first, false), xAt(last, false)});
            e.Last = std::max({e.Last, xAt(first, true), xAt(last, true)});
        }
    }
    std::vector<TColumns> columns(std::size_t(area.height()),
                                  TColumns{area.left(), area.left() - 1});
    for (std::size_t y = 0; y < columns.size(); ++y) {
        const TExtent& e = blocks[y / Rows];
        if (e.First <= e.Last)
            columns[y] = {int32_t(std::max<int64_t>(e.First - margin, area.left())),
                          int32_t(std::min<int64_t>(e.Last + margin, area.right()))};
    }
    return columns;
}

// Filled polygons up to this many pixels keep their runs; past this many runs in all,
// the kept shapes are dropped.
constexpr int64_t LargestRunShape = int64_t(1) << 20;
constexpr std::size_t MostPolygonRuns = std::size_t(1) << 19;

} // namespace

TQtCanvas::TQtCanvas(int32_t width, int32_t height, TColor fill)
    : image_(width, height, QImage::Format_RGB32), writer_(image_) {
    image_.fill(ToQRgb(fill));
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    SetPen(0, 0, TRasterMode::Copy);
    SetClearBrush();
}

TQtCanvas::~TQtCanvas() {
    if (layerPainter_.isActive()) layerPainter_.end();
    painter_.end();
}

QImage TQtCanvas::Image() const {
    return image_.copy();
}

TColor TQtCanvas::PixelAt(int32_t x, int32_t y) const {
    return FromQRgb(image_.pixel(x, y));
}

// Pens and brushes change with nearly every element, and most shapes never reach Qt, so
// the painter learns of them only when it draws.
void TQtCanvas::SetPen(TColor color, int32_t width, TRasterMode mode) {
    penColor_ = ToQRgb(color);
    penWidth_ = width > 1 ? width : 0;
    mode_ = mode;
    painterStale_ = true;
}

void TQtCanvas::SetBrush(TColor color) {
    filled_ = true;
    brushColor_ = ToQRgb(color);
    painterStale_ = true;
}

void TQtCanvas::SetClearBrush() {
    filled_ = false;
    painterStale_ = true;
}

QPen TQtCanvas::Pen() const {
    QPen pen{QColor(penColor_)};
    if (penWidth_ > 1) {
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        // A flat cap leaves out a line's last pixel.
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return pen;
}

QPainter& TQtCanvas::Painter() {
    if (painterStale_) {
        painter_.setPen(Pen());
        painter_.setBrush(filled_ ? QBrush(QColor(brushColor_)) : QBrush(Qt::NoBrush));
        painter_.setCompositionMode(CompositionOf(mode_));
        painterStale_ = false;
    }
    return painter_;
}

void TQtCanvas::Segment(QPoint from, QPoint to) {
    if (penWidth_ > 1) {
        if (from != to) Painter().drawLine(from, to);
    } else {
        // Qt's thin lines leave out whichever end comes last in its own drawing direction.
        writer_.Line(from.x(), from.y(), to.x(), to.y(), penColor_, mode_);
    }
}

void TQtCanvas::MoveTo(int32_t x, int32_t y) {
    position_ = QPoint(x, y);
}

void TQtCanvas::LineTo(int32_t x, int32_t y) {
    QPoint to(x, y);
    Segment(position_, to);
    position_ = to;
}

void TQtCanvas::Polyline(std::span<const TCanvasPoint> points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        Segment(QPoint(points[i - 1].X, points[i - 1].Y), QPoint(points[i].X, points[i].Y));
}

template <class Paint>
void TQtCanvas::PaintLayer(const QRect& wanted, const QRect& area, const QPen& pen,
                           const QColor& brush, Paint paint) {
    if (!layerPainter_.isActive()) {
        layer_ = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
        layer_.fill(Qt::transparent);
        layerPainter_.begin(&layer_);
        layerPainter_.setRenderHint(QPainter::Antialiasing, false);
    }
    auto paintIn = [&](QPainter& p) {
        p.translate(-area.topLeft());
        p.setPen(pen);
        p.setBrush(brush);
        paint(p);
    };
    if (area == wanted) {
        layerPainter_.resetTransform();
        paintIn(layerPainter_);
    } else {
        // Qt clips a shape at the edges of what it paints on, and an image of the layer's
        // part that the shape may reach clips it exactly there.
        QImage part(layer_.bits(), area.width(), area.height(), layer_.bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
        QPainter p(&part);
        p.setRenderHint(QPainter::Antialiasing, false);
        paintIn(p);
    }
}

template <class Paint>
void TQtCanvas::DrawFilled(const QRect& bounds, Paint paint, std::span<const QPoint> polygon) {
    if (!filled_ || mode_ == TRasterMode::Copy) {
        paint(Painter());
        return;
    }
    // The fill reaches under the outline, and any mode but Copy would combine those pixels
    // twice. The shape is painted opaque into a clear layer first, so that each pixel
    // carries the pen's or the brush's colour, and only those pixels are combined in.
    int margin = penWidth_ + 1;
    const QRect wanted = bounds.adjusted(-margin, -margin, margin, margin);
    const QRect area = wanted & image_.rect();
    if (area.isEmpty()) return;
    PaintLayer(wanted, area, Pen(), QColor(brushColor_), paint);
    const std::vector<TColumns> columns =
        polygon.empty() ? std::vector<TColumns>() : ColumnsNear(polygon, area, margin + 1);
    writer_.TakeLayer(layer_, area, mode_, columns);
}

bool TQtCanvas::PolygonByRuns(std::span<const QPoint> polygon) {
    if (!filled_ || penWidth_ > 1) return false;
    // The margin of a one-pixel pen, as in DrawFilled.
    const QRect bounds = BoundsOf(polygon);
    const QRect wanted = bounds.adjusted(-1, -1, 1, 1);
    const QRect area = wanted & image_.rect();
    if (area.isEmpty()) return true;
    if (int64_t(area.width()) * area.height() > LargestRunShape) return false;
    // A shape on the image is the same wherever it lies; one that reaches over the edge
    // is the same only where it lies.
    const bool whole = area == wanted;
    const QPoint origin = whole ? bounds.topLeft() : QPoint(0, 0);
    polygonKey_.assign(1, whole ? 'w' : 'c');
    for (const QPoint& p : polygon) {
        const int32_t at[2] = {p.x() - origin.x(), p.y() - origin.y()};
        polygonKey_.append(reinterpret_cast<const char*>(at), sizeof at);
    }
    auto found = polygons_.find(polygonKey_);
    if (found == polygons_.end()) {
        if (polygonRuns_ > MostPolygonRuns) {
            polygons_.clear();
            polygonRuns_ = 0;
        }
        // Painted once as Qt paints it, outline white and inside black, and read back.
        QPen pen = Pen();
        pen.setColor(Qt::white);
        PaintLayer(wanted, area, pen, Qt::black,
                   [&](QPainter& p) { p.drawPolygon(polygon.data(), int(polygon.size())); });
        std::vector<TEllipseRun> runs;
        TPixelWriter::TakeLayerRuns(layer_, area, ColumnsNear(polygon, area, 2),
                                    qRgb(255, 255, 255), runs);
        polygonRuns_ += runs.size();
        found = polygons_.emplace(polygonKey_, std::move(runs)).first;
    }
    for (const TEllipseRun& run : found->second)
        DrawRun(run, area.left() + run.X1, area.left() + run.X2, area.top() + run.Y);
    return true;
}

void TQtCanvas::Polygon(std::span<const TCanvasPoint> points) {
    std::vector<QPoint> q = ToQPoints(points);
    if (q.empty() || PolygonByRuns(q)) return;
    DrawFilled(
        BoundsOf(q), [&](QPainter& p) { p.drawPolygon(q.data(), int(q.size())); }, q);
}

void TQtCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    const int64_t right = left + std::max<int64_t>(std::abs(int64_t(x2) - x1) - 1, 0);
    const int64_t bottom = top + std::max<int64_t>(std::abs(int64_t(y2) - y1) - 1, 0);
    // On the image Qt sets each pixel of a thin outline once, and the fill only inside it,
    // except in the narrowest boxes; where it clips a box, it may leave out a corner.
    const bool inside = left >= 0 && top >= 0 && right < Width() && bottom < Height();
    const bool plain = right - left >= 2 && bottom - top >= 1;
    if (penWidth_ > 1 || !inside || !(plain || (filled_ && (right > left || bottom > top)))) {
        QRect r = OutlineRect(x1, y1, x2, y2);
        DrawFilled(r, [&](QPainter& p) { p.drawRect(r); });
        return;
    }
    const int32_t l = int32_t(left), t = int32_t(top), rt = int32_t(right), b = int32_t(bottom);
    writer_.Span(t, l, rt, penColor_, mode_);
    if (b != t) writer_.Span(b, l, rt, penColor_, mode_);
    for (int32_t y = t + 1; y < b; ++y) {
        writer_.Pixel(l, y, penColor_, mode_);
        if (filled_) writer_.Span(y, l + 1, rt - 1, brushColor_, mode_);
        if (rt != l) writer_.Pixel(rt, y, penColor_, mode_);
    }
}

const std::vector<TEllipseRun>& TQtCanvas::RunsOf(const QRect& box, const QRect& area, bool inside,
                                                  QPoint& offset) {
    // Qt draws a clipped ellipse another way, which gives the same pixels for circles only.
    const bool whole = area == QRect(box.topLeft(), QSize(box.width() + 1, box.height() + 1));
    const std::vector<TEllipseRun>* kept = whole || box.width() == box.height()
                                               ? ellipses_.Find(box.width(), box.height(), inside)
                                               : nullptr;
    if (kept != nullptr) {
        offset = box.topLeft();
        return *kept;
    }
    offset = QPoint(0, 0);
    seenRuns_ = EllipseRuns(box, area, inside);
    return seenRuns_;
}

void TQtCanvas::DrawRun(const TEllipseRun& run, int32_t x1, int32_t x2, int32_t y) {
    writer_.Span(y, x1, x2, run.Outline ? penColor_ : brushColor_, mode_);
}

void TQtCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                          int32_t cornerHeight) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    if (penWidth_ > 1) {
        DrawFilled(r, [&](QPainter& p) {
            p.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
        });
        return;
    }
    // Each pixel is set once, in the pen's colour on the outline and the brush's inside:
    // the box's pixels fold onto those of the corner ellipse. Folding keeps the order of
    // columns and rows, so the part of the box on the image needs only the part of the
    // ellipse between its folded corners.
    const int w = r.width() + 1, h = r.height() + 1;
    const int ew = std::clamp(cornerWidth, 1, w), eh = std::clamp(cornerHeight, 1, h);
    const QRect area = QRect(r.topLeft(), QSize(w, h)) & image_.rect();
    if (area.isEmpty()) return;
    auto fold = [&](QPoint p) {
        return QPoint(FoldToCorner(p.x() - r.left(), w, ew), FoldToCorner(p.y() - r.top(), h, eh));
    };
    QPoint offset;
    const std::vector<TEllipseRun>& runs =
        RunsOf(QRect(0, 0, ew - 1, eh - 1), QRect(fold(area.topLeft()), fold(area.bottomRight())),
               filled_, offset);
    for (const TEllipseRun& run : runs) {
        const int cy = run.Y + offset.y();
        const int top = std::max(r.top() + FirstOfFold(cy, h, eh), area.top());
        const int bottom = std::min(r.top() + LastOfFold(cy, h, eh), area.bottom());
        const int left = r.left() + FirstOfFold(run.X1 + offset.x(), w, ew);
        const int right = r.left() + LastOfFold(run.X2 + offset.x(), w, ew);
        for (int y = top; y <= bottom; ++y)
            DrawRun(run, left, right, y);
    }
}

void TQtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    DrawFilled(r, [&](QPainter& p) { p.drawEllipse(r); });
}

void TQtCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startX, int32_t startY,
                    int32_t endX, int32_t endY) {
    QRect r = OutlineRect(x1, y1, x2, y2);
    const TSweepTest sweep(r, QPoint(startX, startY), QPoint(endX, endY));
    const double start = sweep.Start(), span = sweep.Span();
    const bool full = sweep.Full();
    if (penWidth_ > 1) {
        // A wide pen is one filled outline, which sets each pixel once.
        const int span16 = full ? 5760 : int(std::lround(span * 180 * 16 / std::numbers::pi));
        const int start16 = int(std::lround(start * 180 * 16 / std::numbers::pi));
        Painter().drawArc(r, start16, span16);
        return;
    }
    // Qt's thin arcs are chains of thin lines and share their gaps and doubled pixels at
    // the joints, but its thin ellipses are clean: the arc takes the ellipse's pixels
    // that lie in the sweep. Only the part on the image is drawn, so that a large arc at a
    // high zoom needs no layer of its whole box.
    const QRect area = QRect(r.topLeft(), QSize(r.width() + 1, r.height() + 1)) & image_.rect();
    if (area.isEmpty()) return;
    QPoint offset;
    for (const TEllipseRun& run : RunsOf(r, area, false, offset)) {
        const int y = run.Y + offset.y();
        if (y < area.top() || y > area.bottom()) continue;
        const int left = std::max(run.X1 + offset.x(), area.left());
        const int right = std::min(run.X2 + offset.x(), area.right());
        if (full) {
            DrawRun(run, left, right, y);
            continue;
        }
        for (int x = left; x <= right; ++x)
            if (sweep.Contains(x, y)) writer_.Pixel(x, y, penColor_, mode_);
    }
}

void TQtCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    writer_.Pixel(x, y, ToQRgb(color), mode_);
}

void TQtCanvas::CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) {
    writer_.Row(x, y, row, mode);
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
