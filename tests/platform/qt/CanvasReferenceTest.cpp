// The canvas writes most pixels itself. Each case here draws the same thing once through
// the canvas and once through QPainter the plain way (points for thin lines, a layer per
// call for ellipses and filled shapes), on a random screen, and wants the same image.
#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace pcb {
namespace {

constexpr int W = 41, H = 29;
// The tests pick a mode with rng() % 7, so a mode added here is not drawn until that count is
// raised too.
constexpr TRasterMode Modes[] = {
    TRasterMode::Copy,        TRasterMode::Merge, TRasterMode::Mask,  TRasterMode::MaskNotPen,
    TRasterMode::MergeNotPen, TRasterMode::Xor,   TRasterMode::NotXor};

// Widths 0 and 1 both become Qt's width 0, the cosmetic pen that is one pixel wide. Wider pens get
// round caps and joins, which the canvas must match.
QPen PenOf(TColor color, int width) {
    QPen pen{QColor(ToQRgb(color))};
    pen.setWidth(width > 1 ? width : 0);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

// Takes corners in either order and treats the right and bottom ones as exclusive. Qt's thin
// outline covers one pixel more than the rectangle's width, hence the extra -1: x from 2 to 7
// gives width 4 and touches columns 2 to 6. An empty box is held at 0, which still draws one
// column or row.
QRect OutlineRect(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return QRect(x1, y1, std::max(x2 - x1 - 1, 0), std::max(y2 - y1 - 1, 0));
}

// The canvas under test and the image the plain drawing goes to, both on one random screen.
struct TPair {
    explicit TPair(std::mt19937& rng) {
        std::vector<TColor> row(W);
        // The whole screen is either light, with channels from C0 to FF, or dark, with channels
        // from 00 to 3F, so that modes which barely show on one kind of ground show on the other.
        const bool light = rng() % 2;
        for (int y = 0; y < H; ++y) {
            for (TColor& c : row)
                c = (light ? 0xC0C0C0 : 0) | (rng() & 0x3F3F3F);
            canvas.CopyRow(0, y, row, TRasterMode::Copy);
        }
        // The expected image is taken from the canvas itself, so both sides start equal whatever
        // the canvas made of the rows.
        expected = canvas.Image();
    }
    void Points(const std::vector<QPoint>& points, TColor color, TRasterMode mode) {
        if (points.empty()) return;
        QPainter p(&expected);
        p.setCompositionMode(CompositionOf(mode));
        p.setPen(QPen(QColor(ToQRgb(color)), 0));
        p.drawPoints(points.data(), int(points.size()));
    }
    // A filled shape combines each pixel once: through a layer on the ground that the
    // mode leaves as it is.
    void Filled(const QRect& bounds, TColor pen, int width, bool filled, TColor brush,
                TRasterMode mode, const std::function<void(QPainter&)>& paint) {
        QPainter p(&expected);
        p.setPen(PenOf(pen, width));
        p.setBrush(filled ? QBrush(QColor(ToQRgb(brush))) : QBrush(Qt::NoBrush));
        p.setCompositionMode(CompositionOf(mode));
        // Without a fill there is only the outline, and in Copy mode the pen simply replaces the
        // brush beneath it, so neither needs a layer. In Xor, by contrast, drawing directly would
        // combine an outline pixel with the brush and then again with the pen.
        if (!filled || mode == TRasterMode::Copy) {
            paint(p);
            return;
        }
        // The layer must also hold what the pen paints outside the bounds: for width 4 the margin
        // is 5 pixels. Cutting the area to the image keeps the layer small even for a box millions
        // of pixels wide.
        const int margin = (width > 1 ? width : 0) + 1;
        const QRect area = bounds.adjusted(-margin, -margin, margin, margin) & QRect(0, 0, W, H);
        if (area.isEmpty()) return;
        // Pixels of the layer that the shape does not touch are combined with the screen too, so
        // they need a neutral value: all ones for these three modes, all zeros for the others.
        const bool white = mode == TRasterMode::Mask || mode == TRasterMode::MergeNotPen ||
                           mode == TRasterMode::NotXor;
        QImage layer(area.size(), QImage::Format_RGB32);
        layer.fill(white ? 0xFFFFFFFF : 0xFF000000);
        {
            QPainter l(&layer);
            // Lets the callback draw in canvas coordinates although the layer begins at the area's
            // corner.
            l.translate(-area.topLeft());
            l.setPen(PenOf(pen, width));
            l.setBrush(QColor(ToQRgb(brush)));
            paint(l);
        }
        p.drawImage(area.topLeft(), layer);
    }
    void Check(const std::string& what) {
        const QImage got = canvas.Image();
        int wrong = 0;
        // Each differing pixel is counted, but only the first three are printed, which keeps a
        // badly wrong image from flooding the log.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (got.pixel(x, y) != expected.pixel(x, y) && wrong++ < 3)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex
                                  << got.pixel(x, y) << " for " << expected.pixel(x, y);
        EXPECT_EQ(wrong, 0) << what;
    }
    TQtCanvas canvas{W, H};
    QImage expected;
};

// Steps from the start to the end and leaves the end pixel out, so the joint of two segments comes
// once and a line of no length gives nothing. From (0,0) to (3,1) it yields (0,0), (1,0) and
// (2,1). Pixels off the image are stepped over but not stored, so the path on the image does not
// depend on clipping.
std::vector<QPoint> LinePixels(int64_t x, int64_t y, int64_t tx, int64_t ty) {
    std::vector<QPoint> out;
    const int64_t dx = std::abs(tx - x), sx = tx > x ? 1 : -1;
    const int64_t dy = -std::abs(ty - y), sy = ty > y ? 1 : -1;
    int64_t err = dx + dy;
    while (x != tx || y != ty) {
        if (x >= 0 && y >= 0 && x < W && y < H) out.emplace_back(int(x), int(y));
        // Both tests use the error as it was before either step; reading it anew after the x step
        // would change the diagonal moves.
        const int64_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    return out;
}

// Pixels of Qt's ellipse in Box over Area, split into outline and inside.
void EllipsePixels(const QRect& box, const QRect& area, bool inside, std::vector<QPoint>& outline,
                   std::vector<QPoint>* within) {
    // White pen and black brush on a transparent ground sort the pixels: alpha 0 was not painted,
    // a red channel above 0 is outline, and the rest is inside.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.translate(-area.topLeft());
        p.setPen(QPen(Qt::white, 0));
        // Without the brush no black pixel can appear, which is why a caller that passes false may
        // pass a null pointer for within.
        if (inside) p.setBrush(Qt::black);
        p.drawEllipse(box);
    }
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb c = layer.pixel(x, y);
            if (qAlpha(c) == 0) continue;
            (qRed(c) != 0 ? outline : *within).emplace_back(area.x() + x, area.y() + y);
        }
}

// Angle around the middle of the box, counted anticlockwise from the right. The y difference is
// reversed because image rows grow downwards: for a 10 by 10 box at the origin, the point (5,0) at
// the top gives pi/2.
double AngleOf(const QRect& box, double x, double y) {
    return std::atan2(box.y() + box.height() / 2.0 - y, x - (box.x() + box.width() / 2.0));
}

// Anticlockwise way from a to b, from 0 up to but not including a full turn. fmod keeps the sign,
// so from 3pi/2 to pi/2 it first gives -pi and then, with a turn added, pi. Equal angles give 0,
// which the arc case reads as the whole ellipse.
double Sweep(double a, double b) {
    double d = std::fmod(b - a, 2 * std::numbers::pi);
    return d < 0 ? d + 2 * std::numbers::pi : d;
}

TEST(CanvasReference, ThinLinesPixelsAndRowsInEveryMode) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-30, 70), far(-40000, 40000);
    for (int round = 0; round < 200; ++round) {
        TPair pair(rng);
        const TRasterMode mode = Modes[rng() % 7];
        const TColor pen = rng() & 0xFFFFFF;
        // Widths 0 and 1 must both draw the thin line.
        pair.canvas.SetPen(pen, int32_t(rng() % 2), mode);
        pair.canvas.SetBrush(rng() & 0xFFFFFF);
        std::vector<QPoint> points;
        // A polyline that crosses itself and the image's edges, some of it far out.
        std::vector<TCanvasPoint> line;
        // About one corner in eight comes from the far range, so some segments enter the image at
        // odd slopes from tens of thousands of pixels away.
        for (int i = 0, n = 2 + int(rng() % 6); i < n; ++i)
            line.push_back(rng() % 8 ? TCanvasPoint{near(rng), near(rng)}
                                     : TCanvasPoint{far(rng), far(rng)});
        if (rng() % 2) {
            pair.canvas.Polyline(line);
            for (std::size_t i = 1; i < line.size(); ++i) {
                std::vector<QPoint> part =
                    LinePixels(line[i - 1].X, line[i - 1].Y, line[i].X, line[i].Y);
                points.insert(points.end(), part.begin(), part.end());
            }
            pair.Points(points, pen, mode);
        } else {
            // MoveTo is called once; each LineTo must go on from where the one before it ended, as
            // the expected segments do.
            pair.canvas.MoveTo(line[0].X, line[0].Y);
            for (std::size_t i = 1; i < line.size(); ++i) {
                pair.canvas.LineTo(line[i].X, line[i].Y);
                pair.Points(LinePixels(line[i - 1].X, line[i - 1].Y, line[i].X, line[i].Y), pen,
                            mode);
            }
        }
        const int px = near(rng), py = near(rng);
        const TColor dot = rng() & 0xFFFFFF;
        pair.canvas.SetPixel(px, py, dot);
        // SetPixel has its own colour but goes through the pen's mode, and a position off the
        // image must change nothing.
        if (px >= 0 && py >= 0 && px < W && py < H) pair.Points({QPoint(px, py)}, dot, mode);
        std::vector<TColor> row(std::size_t(1 + rng() % 60));
        for (TColor& c : row)
            c = rng() & 0xFFFFFF;
        const TRasterMode rowMode = Modes[rng() % 7];
        // Rows run from -2 to 30 on an image whose rows are 0 to 28, so some lie wholly above or
        // below it. With up to 60 colours a row can also stick out on both sides.
        const int rx = near(rng), ry = int(rng() % (H + 4)) - 2;
        pair.canvas.CopyRow(rx, ry, row, rowMode);
        {
            QImage image(int(row.size()), 1, QImage::Format_RGB32);
            for (std::size_t i = 0; i < row.size(); ++i)
                image.setPixel(int(i), 0, ToQRgb(row[i]));
            QPainter p(&pair.expected);
            p.setCompositionMode(CompositionOf(rowMode));
            p.drawImage(rx, ry, image);
        }
        pair.Check("round " + std::to_string(round));
    }
}

TEST(CanvasReference, LinesOfHugeLengthCostOnlyTheirPartOnTheImage) {
    TQtCanvas c(W, H);
    c.SetPen(0xFFFFFF, 0, TRasterMode::Xor);
    // The length exceeds what 32 bits hold, and walking it pixel by pixel would take over four
    // thousand million steps.
    c.MoveTo(INT32_MIN, 5);
    c.LineTo(INT32_MAX, 5);
    c.MoveTo(-(1 << 30), -(1 << 30));
    c.LineTo(1 << 30, 1 << 30);
    // Xor with white turns black to white, and a second pass turns it back. So row 5 and the
    // diagonal are white except at (5,5), where they cross.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(c.PixelAt(x, y), (y == 5) != (x == y) ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST(CanvasReference, RectanglesAndPolygonsInEveryMode) {
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> near(-12, 52), small(0, 6);
    for (int round = 0; round < 600; ++round) {
        TPair pair(rng);
        const TRasterMode mode = Modes[rng() % 7];
        const TColor pen = rng() & 0xFFFFFF, brush = rng() % 4 ? rng() & 0xFFFFFF : pen;
        // Three quarters of the shapes use the thin pen, the others widths from 2 to 5.
        const int width = rng() % 4 ? 0 : 2 + int(rng() % 4);
        const bool filled = rng() % 3 != 0;
        pair.canvas.SetPen(pen, width, mode);
        if (filled)
            pair.canvas.SetBrush(brush);
        else
            pair.canvas.SetClearBrush();
        const std::string what = "round " + std::to_string(round);
        if (rng() % 2) {
            // Narrow and wide boxes, corners in either order, some of them huge.
            int x1 = near(rng), y1 = near(rng);
            int x2 = x1 + (rng() % 2 ? small(rng) : near(rng)), y2 = y1 + small(rng) * 3;
            if (rng() % 10 == 0) x1 = -2000000, y2 = 3000000;
            // Moves the box's columns onto the image: x reaches at most 19 + 18 = 37. y2 keeps its
            // earlier value, so it may now lie above y1.
            if (rng() % 3 == 0)
                x1 = int(rng() % 20), y1 = int(rng() % 14), x2 = x1 + small(rng) * 3;
            if (rng() % 2) std::swap(x1, x2);
            // The canvas gets the corners as they come, swapped or not; the expected side puts
            // them in order through OutlineRect.
            pair.canvas.Rectangle(x1, y1, x2, y2);
            const QRect r = OutlineRect(x1, y1, x2, y2);
            pair.Filled(r, pen, width, filled, brush, mode, [&](QPainter& p) { p.drawRect(r); });
        } else {
            std::vector<TCanvasPoint> corners;
            std::vector<QPoint> q;
            // Three to twelve random corners often make outlines that cross themselves, so the
            // canvas must also agree with drawPolygon's default odd-even fill.
            for (int i = 0, n = 3 + int(rng() % 10); i < n; ++i) {
                corners.push_back({near(rng), near(rng)});
                if (rng() % 12 == 0) corners.back().Y = -100000;
                q.emplace_back(corners.back().X, corners.back().Y);
            }
            pair.canvas.Polygon(corners);
            // Starts as a null rectangle, which the union ignores. Each corner counts as one
            // pixel, so a flat polygon still has bounds that are not empty.
            QRect bounds;
            for (const QPoint& p : q)
                bounds |= QRect(p, QSize(1, 1));
            pair.Filled(bounds, pen, width, filled, brush, mode,
                        [&](QPainter& p) { p.drawPolygon(q.data(), int(q.size())); });
        }
        pair.Check(what);
    }
}

// The canvas keeps the pixels of each filled polygon it painted: a polygon drawn again,
// moved or where it was, on the image or over its edge, must give what Qt paints.
TEST(CanvasReference, PolygonsDrawnAgainMovedOrInPlace) {
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> corner(0, 13), place(-8, 36);
    for (int round = 0; round < 300; ++round) {
        TPair pair(rng);
        const TRasterMode mode = Modes[rng() % 7];
        const TColor pen = rng() & 0xFFFFFF, brush = rng() % 2 ? rng() & 0xFFFFFF : pen;
        pair.canvas.SetPen(pen, 0, mode);
        pair.canvas.SetBrush(brush);
        // The corners are kept relative to the origin, so each drawing below has the same shape
        // and differs in its offset alone.
        std::vector<QPoint> shape;
        for (int i = 0, n = 3 + int(rng() % 8); i < n; ++i)
            shape.emplace_back(corner(rng), corner(rng));
        const QPoint first(place(rng), place(rng)), second(place(rng), place(rng));
        // The second drawing moves the shape, and the last two repeat places already used. Corners
        // run from -8 to 49, so a copy may be cut by any edge, and the same shape may be first
        // seen cut and later whole, or the reverse.
        for (const QPoint& at : {first, second, first, second}) {
            std::vector<TCanvasPoint> corners;
            std::vector<QPoint> q;
            QRect bounds;
            for (const QPoint& c : shape) {
                q.push_back(c + at);
                corners.push_back({q.back().x(), q.back().y()});
                bounds |= QRect(q.back(), QSize(1, 1));
            }
            pair.canvas.Polygon(corners);
            pair.Filled(bounds, pen, 0, true, brush, mode,
                        [&](QPainter& p) { p.drawPolygon(q.data(), int(q.size())); });
        }
        pair.Check("round " + std::to_string(round));
    }
}

TEST(CanvasReference, EllipsesArcsAndRoundRectsInEveryMode) {
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> pos(-30, 50), size(0, 60);
    for (int round = 0; round < 600; ++round) {
        TPair pair(rng);
        const TRasterMode mode = Modes[rng() % 7];
        const TColor pen = rng() & 0xFFFFFF, brush = rng() & 0xFFFFFF;
        const bool filled = rng() % 2;
        pair.canvas.SetPen(pen, 0, mode);
        if (filled)
            pair.canvas.SetBrush(brush);
        else
            pair.canvas.SetClearBrush();
        // Half of the boxes lie on the image, the others reach over its edges.
        const bool on = rng() % 2;
        // Boxes meant for the image have x2 of at most 39. A circle takes its height from its
        // width, however, so one 20 high from row 13 still passes the last row, 28.
        const int x1 = on ? int(rng() % 20) : pos(rng), y1 = on ? int(rng() % 14) : pos(rng);
        const int x2 = x1 + (on ? int(rng() % 21) : size(rng));
        // Circles, as the board draws them, and any other box.
        const int y2 = rng() % 2 ? y1 + (x2 - x1) : y1 + (on ? int(rng() % 15) : size(rng));
        const QRect r = OutlineRect(x1, y1, x2, y2);
        const QRect image(0, 0, W, H);
        std::vector<QPoint> outline, inside;
        switch (rng() % 3) {
        case 0: {
            pair.canvas.Ellipse(x1, y1, x2, y2);
            pair.Filled(r, pen, 0, filled, brush, mode, [&](QPainter& p) { p.drawEllipse(r); });
            break;
        }
        case 1: {
            // Ends on the axes, on the diagonals and anywhere: pixels on the rays as well.
            const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, d = std::max(x2 - x1, 2);
            // A third of the ends lie anywhere. The others lie in one of eight directions from the
            // centre, half of them one pixel lower, so that rays fall on the axes and diagonals
            // and just beside them.
            auto end = [&] {
                static constexpr int dirs[8][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                                   {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
                if (rng() % 3 == 0) return QPoint(pos(rng), pos(rng));
                const auto* dir = dirs[rng() % 8];
                return QPoint(cx + dir[0] * d, cy + dir[1] * d + int(rng() % 2));
            };
            // In about one case of eight the two ends are the same point, which must draw the
            // whole ellipse.
            const QPoint s = end(), e = rng() % 8 ? end() : s;
            pair.canvas.Arc(x1, y1, x2, y2, s.x(), s.y(), e.x(), e.y());
            // One is added to each side because the outline covers one pixel more than r's width
            // and height. If nothing of it is on the image, no points are expected, and Check
            // still verifies that the canvas drew none.
            const QRect area = QRect(r.topLeft(), QSize(r.width() + 1, r.height() + 1)) & image;
            if (area.isEmpty()) break;
            EllipsePixels(r, area, false, outline, nullptr);
            const double start = AngleOf(r, s.x(), s.y());
            const double span = Sweep(start, AngleOf(r, e.x(), e.y()));
            std::vector<QPoint> in;
            // Keeps the outline pixels met on the way anticlockwise from the start to the end. The
            // 1e-9 holds pixels that lie exactly on the end ray against rounding.
            for (const QPoint& p : outline)
                if (span == 0 || Sweep(start, AngleOf(r, p.x(), p.y())) <= span + 1e-9)
                    in.push_back(p);
            pair.Points(in, pen, mode);
            break;
        }
        default: {
            const int w = r.width() + 1, h = r.height() + 1;
            const int cw = int(rng() % (w + 3)), ch = rng() % 4 ? cw : int(rng() % (h + 3));
            pair.canvas.RoundRect(x1, y1, x2, y2, cw, ch);
            // The corner sizes drawn above run from 0 to two more than the side. They are held
            // between 1 and the side here: 0 gives square corners, and a size beyond the box gives
            // the full ellipse.
            const int ew = std::clamp(cw, 1, w), eh = std::clamp(ch, 1, h);
            // Maps a pixel of a side n long to a small ellipse e long: the two ends keep their
            // curve and everything between repeats position e / 2. For n = 10 and e = 4, pixels 0
            // and 1 stay, 8 and 9 become 2 and 3, and 2 to 7 all become 2.
            auto fold = [](int i, int n, int e) {
                if (i < e / 2) return i;
                return i >= n - e / 2 ? i - (n - e) : e / 2;
            };
            std::vector<QPoint> o, in;
            EllipsePixels(QRect(0, 0, ew - 1, eh - 1), QRect(0, 0, ew, eh), filled, o, &in);
            // Per pixel of the corner ellipse: 0 outside, 1 outline, 2 inside. Without a fill the
            // inside list is empty, so no 2 occurs.
            std::vector<int> kind(std::size_t(ew * eh), 0);
            for (const QPoint& p : o)
                kind[std::size_t(p.y()) * std::size_t(ew) + std::size_t(p.x())] = 1;
            for (const QPoint& p : in)
                kind[std::size_t(p.y()) * std::size_t(ew) + std::size_t(p.x())] = 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const QPoint at = r.topLeft() + QPoint(x, y);
                    if (!image.contains(at)) continue;
                    const int k = kind[std::size_t(fold(y, h, eh)) * std::size_t(ew) +
                                       std::size_t(fold(x, w, ew))];
                    if (k == 1) outline.push_back(at);
                    if (k == 2) inside.push_back(at);
                }
            // A pixel has one kind, so the two lists never overlap and each pixel is combined once
            // without a layer.
            pair.Points(inside, brush, mode);
            pair.Points(outline, pen, mode);
            break;
        }
        }
        pair.Check("round " + std::to_string(round));
    }
}

} // namespace
} // namespace pcb
