// A canvas over a persistent QImage back buffer: needs QtGui only, no window and no display.
#pragma once

#include "platform/Canvas.h"
#include "platform/qt/EllipseRuns.h"
#include "platform/qt/PixelWriter.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <string>
#include <unordered_map>
#include <vector>

namespace pcb {

QRgb ToQRgb(TColor color);
TColor FromQRgb(QRgb rgb);
// The painter's composition that combines like Mode.
QPainter::CompositionMode CompositionOf(TRasterMode mode);

class TQtCanvas : public TCanvas {
public:
    TQtCanvas(int32_t width, int32_t height, TColor fill = 0);
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;
    ~TQtCanvas() override;

    int32_t Width() const { return image_.width(); }
    int32_t Height() const { return image_.height(); }
    // A deep copy: the buffer itself stays under the painter.
    QImage Image() const;
    // The buffer itself, to read while nothing draws.
    const QImage& Buffer() const { return image_; }
    TColor PixelAt(int32_t x, int32_t y) const;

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

private:
    QPen Pen() const;
    // The painter with the current pen, brush and mode, for what Qt draws itself.
    QPainter& Painter();
    // Paints a shape opaque into the clear layer, at Area: the part of Wanted, the box it
    // may reach, that lies on the image.
    template <class Paint>
    void PaintLayer(const QRect& wanted, const QRect& area, const QPen& pen, const QColor& brush,
                    Paint paint);
    // A polygon's corners, when given, tell which pixels of its bounds it may reach.
    template <class Paint>
    void DrawFilled(const QRect& bounds, Paint paint, std::span<const QPoint> polygon = {});
    void Segment(QPoint from, QPoint to);
    // The runs of the ellipse in Box that lie in Area, moved to where the box lies.
    const std::vector<TEllipseRun>& RunsOf(const QRect& box, const QRect& area, bool inside,
                                           QPoint& offset);
    void DrawRun(const TEllipseRun& run, int32_t x1, int32_t x2, int32_t y);
    // A filled polygon with a one-pixel pen from the runs of its shape, painted by Qt the
    // first time; false for any other.
    bool PolygonByRuns(std::span<const QPoint> polygon);

    QImage image_;
    QPainter painter_;
    TPixelWriter writer_;
    // Filled shapes in modes other than Copy are painted here first, see DrawFilled.
    QImage layer_;
    QPainter layerPainter_;
    TEllipseCache ellipses_;
    // The runs of the filled polygons painted, by their corners from their bounds' top
    // left: a polygon at integer corners has the same pixels wherever it lies.
    std::unordered_map<std::string, std::vector<TEllipseRun>> polygons_;
    std::size_t polygonRuns_ = 0;
    std::string polygonKey_;
    std::vector<TEllipseRun> seenRuns_;
    QRgb penColor_ = 0;
    int32_t penWidth_ = 0;
    TRasterMode mode_ = TRasterMode::Copy;
    bool filled_ = false;
    QRgb brushColor_ = 0;
    bool painterStale_ = true;
    QPoint position_;
};

} // namespace pcb
