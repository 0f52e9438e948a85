/*
 * Draws on small TQtCanvas buffers and reads the pixels back, to settle which pixels a shape
 * covers and how pen and brush combine with the colour already there. Plain coverage is tested in
 * Copy on black, where Painted returns whatever was drawn. Xor on black exposes pixels drawn
 * twice, since the second time restores the ground. Where the pixels are too many to list, a
 * second drawing serves as the reference, compared as a whole image or pixel by pixel.
 */
#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <utility>

namespace pcb {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Pixels that differ from the fill colour.
Pixels Painted(const TQtCanvas& c, TColor fill = 0) {
    Pixels out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.PixelAt(x, y) != fill) out.insert({x, y});
    return out;
}

TEST(QtCanvas, RasterModesCombineEveryBitOfPenAndScreen) {
    // The top byte alone, 0x3C against 0x96, holds all four pairings of a screen bit with a pen
    // bit, so no two modes agree: Merge gives 0xBEFFFF, Mask 0x140000, Xor 0xAAFFFF and NotXor
    // 0x550000.
    const TColor screen = 0x3C5AF0, pen = 0x96A50F;
    struct Case {
        TRasterMode mode;
        TColor expected;
    };
    // Inverting also sets the bits above the 24 of the colour, so the modes with a negation are
    // masked before the comparison with PixelAt.
    const Case cases[] = {
        {TRasterMode::Copy, pen},
        {TRasterMode::Merge, screen | pen},
        {TRasterMode::Mask, screen & pen},
        {TRasterMode::MaskNotPen, screen & ~pen & 0xFFFFFF},
        {TRasterMode::MergeNotPen, (screen | ~pen) & 0xFFFFFF},
        {TRasterMode::Xor, screen ^ pen},
        {TRasterMode::NotXor, ~(screen ^ pen) & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // A fresh canvas for each mode, since the result of every mode but Copy depends on the
        // colour already there.
        TQtCanvas canvas(8, 8, screen);
        canvas.SetPen(pen, 0, c.mode);
        canvas.SetBrush(pen);
        canvas.MoveTo(0, 0);
        canvas.LineTo(4, 0);
        // Covers columns 0 to 5 and rows 2 to 6, clear of the line on row 0 and the copied row 7;
        // an overlap would combine twice.
        canvas.Rectangle(0, 2, 6, 7);
        canvas.SetPixel(7, 0, pen);
        canvas.CopyRow(0, 7, std::array<TColor, 3>{pen, pen, pen}, c.mode);
        // One probe each for the line, the single pixel, the rectangle's border, its inside and
        // the last of the three copied pixels.
        for (auto [x, y] : {std::pair{1, 0}, {7, 0}, {0, 2}, {3, 4}, {2, 7}})
            EXPECT_EQ(canvas.PixelAt(x, y), c.expected) << x << "," << y;
        EXPECT_EQ(canvas.PixelAt(4, 0), screen) << "a line leaves out its last pixel";
        EXPECT_EQ(canvas.PixelAt(3, 7), screen) << "the row ends after its last pixel";
        EXPECT_EQ(canvas.Image().pixel(3, 4) >> 24, 0xFFu) << "the buffer stays opaque";
    }
}

TEST(QtCanvas, LinesLeaveOutTheirEndPoint) {
    TQtCanvas c(16, 16);
    c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
    c.MoveTo(2, 2);
    c.LineTo(7, 2);
    EXPECT_EQ(Painted(c), (Pixels{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));

    TQtCanvas d(16, 16);
    d.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
    d.MoveTo(3, 3);
    d.LineTo(3, 3);
    EXPECT_TRUE(Painted(d).empty()) << "a line of no length sets nothing";
    d.MoveTo(1, 9);
    // Runs up to the right, one row per column; its end (4, 6) is missing just as on the
    // horizontal line.
    d.LineTo(4, 6);
    EXPECT_EQ(Painted(d), (Pixels{{1, 9}, {2, 8}, {3, 7}}));
}

TEST(QtCanvas, ClosedPolylineSetsEachPixelOnce) {
    TQtCanvas c(16, 16);
    // In Xor a pixel drawn twice turns black again and drops out of Painted, so double drawing
    // shows up as a missing pixel.
    c.SetPen(0xFFFFFF, 0, TRasterMode::Xor);
    const TCanvasPoint square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    c.Polyline(square);
    Pixels p = Painted(c);
    // Four sides of 6 pixels: each side leaves out its end point and the next one starts there.
    // The last leaves out (2, 2), which the first has already drawn.
    EXPECT_EQ(p.size(), 24u);
    for (auto corner : {std::pair{2, 2}, {8, 2}, {8, 8}, {2, 8}})
        EXPECT_TRUE(p.count(corner)) << corner.first << "," << corner.second;
}

TEST(QtCanvas, BoxesCoverAllButTheirLastColumnAndRow) {
    using Draw = std::function<void(TQtCanvas&)>;
    // All shapes get the same box, so the same limits hold for each: columns 3 to 11 and rows 4 to
    // 10. The arc has one point as both start and end, which means a whole turn and not an empty
    // arc.
    const std::pair<const char*, Draw> shapes[] = {
        {"rectangle", [](TQtCanvas& c) { c.Rectangle(3, 4, 12, 11); }},
        {"ellipse", [](TQtCanvas& c) { c.Ellipse(3, 4, 12, 11); }},
        {"round rectangle", [](TQtCanvas& c) { c.RoundRect(3, 4, 12, 11, 5, 5); }},
        {"full arc", [](TQtCanvas& c) { c.Arc(3, 4, 12, 11, 3, 7, 3, 7); }},
    };
    for (const auto& [name, draw] : shapes) {
        for (bool filled : {false, true}) {
            SCOPED_TRACE(std::string(name) + (filled ? " filled" : ""));
            TQtCanvas c(16, 16);
            c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
            if (filled) c.SetBrush(0x808080);
            draw(c);
            // These limits start outside the 16 x 16 image, so the first pixel replaces all four
            // and an empty drawing fails the checks.
            int x1 = 99, y1 = 99, x2 = -1, y2 = -1;
            for (auto [x, y] : Painted(c)) {
                x1 = std::min(x1, x), x2 = std::max(x2, x);
                y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
            EXPECT_EQ(x1, 3);
            EXPECT_EQ(y1, 4);
            EXPECT_EQ(x2, 11);
            EXPECT_EQ(y2, 10);
        }
    }
}

TEST(QtCanvas, ArcRunsCounterClockwiseFromStartToEnd) {
    // The quarter above and right of the centre (10, 10).
    TQtCanvas c(24, 24);
    c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
    // The box spans 4 to 16 both ways, with centre 10 and radius 6. Rows grow downwards, so
    // counter-clockwise on the screen leads from (16, 10) at the right up to (11, 4), one column
    // short of the top. Drawn the other way round, the arc would leave the quarter tested below.
    c.Arc(4, 4, 17, 17, 16, 10, 11, 4);
    for (auto [x, y] : Painted(c)) {
        EXPECT_GE(x, 10);
        EXPECT_LE(y, 10);
    }
    EXPECT_EQ(c.PixelAt(16, 10), 0xFFFFFFu);
    EXPECT_EQ(c.PixelAt(11, 4), 0xFFFFFFu);
    EXPECT_EQ(c.PixelAt(10, 4), 0u) << "beyond the ray through the end point";
}

// Round rectangles as the pads use them: corners 2 min (hx, hy) + 1 wide, so that equal
// halves give a circle and others an oval with round ends.
TEST(QtCanvas, RoundRectIsSymmetricWithStraightSides) {
    const std::pair<int, int> halves[] = {{1, 1}, {3, 3}, {6, 6}, {8, 4}, {4, 8}, {1, 5}, {11, 2}};
    for (auto [hx, hy] : halves) {
        for (bool filled : {false, true}) {
            SCOPED_TRACE(testing::Message() << hx << " x " << hy << (filled ? " filled" : ""));
            // The right and bottom limits are exclusive, so the box runs from 15 - hx to 15 + hx,
            // centred on column 15, and likewise for the rows. The mirror image of x is therefore
            // 30 - x.
            const int x1 = 15 - hx, y1 = 15 - hy, x2 = 16 + hx, y2 = 16 + hy;
            // For halves (8, 4) this is 9, the full height of the box, and the straight part of
            // the top covers columns 11 to 19.
            const int corner = 2 * std::min(hx, hy) + 1;
            TQtCanvas c(32, 32);
            c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
            if (filled) c.SetBrush(0x808080);
            c.RoundRect(x1, y1, x2, y2, corner, corner);
            for (int y = 0; y <= 30; ++y)
                for (int x = 0; x <= 30; ++x) {
                    ASSERT_EQ(c.PixelAt(x, y), c.PixelAt(30 - x, y)) << x << "," << y;
                    ASSERT_EQ(c.PixelAt(x, y), c.PixelAt(x, 30 - y)) << x << "," << y;
                }
            // Between the corners the sides are one-pixel lines on the box's border.
            const TColor inside = filled ? 0x808080 : 0;
            // Integer halving leaves at least the middle row: for halves (8, 4) the range is row
            // 15 alone, where the box has its full width.
            for (int y = y1 + corner / 2; y < y2 - corner / 2; ++y)
                for (int x = x1; x < x2; ++x)
                    EXPECT_EQ(c.PixelAt(x, y), x == x1 || x == x2 - 1 ? 0xFFFFFF : inside)
                        << x << "," << y;
            for (int x = x1 + corner / 2; x < x2 - corner / 2; ++x)
                for (int y = y1; y < y2; ++y)
                    EXPECT_EQ(c.PixelAt(x, y), y == y1 || y == y2 - 1 ? 0xFFFFFF : inside)
                        << x << "," << y;
            if (hx == hy) {
                TQtCanvas e(32, 32);
                e.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
                if (filled) e.SetBrush(0x808080);
                e.Ellipse(x1, y1, x2, y2);
                EXPECT_EQ(c.Image(), e.Image()) << "corners as large as the box make the ellipse";
            }
        }
    }
}

TEST(QtCanvas, ArcOfAHugeBoxDrawsItsVisiblePart) {
    // A radius of 20000 pixels: the top of the circle passes through (50, 50).
    TQtCanvas c(100, 100);
    c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
    // The centre is (50, 20050), and counter-clockwise from the right end to the left one is the
    // upper half. Fifty columns from the centre the circle has dropped by 50 * 50 / 40000, about
    // 0.06 of a pixel, so it stays on row 50 across the whole image.
    c.Arc(50 - 20000, 50, 50 + 20001, 40051, 50 + 20000, 20050, 50 - 20000, 20050);
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(c.PixelAt(x, 49), 0u) << x;
        EXPECT_EQ(c.PixelAt(x, 50), 0xFFFFFFu) << x;
        EXPECT_EQ(c.PixelAt(x, 51), 0u) << x;
    }
}

TEST(QtCanvas, RoundRectOfAHugeBoxDrawsItsVisiblePart) {
    // A circle of radius 20000 pixels and an oval 30000 pixels long: their tops pass
    // through row 50.
    TQtCanvas c(100, 100);
    c.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
    c.SetBrush(0x808080);
    c.RoundRect(50 - 20000, 50, 50 + 20001, 40051, 40001, 40001);
    // Drawn second, over the filled circle. Its corners reach about 10000 columns in from either
    // end, so the border on row 60 is straight across the whole image.
    c.RoundRect(-30000, 60, 30000, 20061, 20001, 20001);
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(c.PixelAt(x, 49), 0u) << x;
        EXPECT_EQ(c.PixelAt(x, 50), 0xFFFFFFu) << x;
        EXPECT_EQ(c.PixelAt(x, 51), 0x808080u) << x;
        EXPECT_EQ(c.PixelAt(x, 60), 0xFFFFFFu) << x;
    }
}

TEST(QtCanvas, ThinFullArcIsTheEllipseOutline) {
    // Inside the image, and reaching over each of its edges.
    const std::array<int, 4> boxes[] = {
        {3, 4, 20, 17}, {-9, 2, 12, 21}, {5, -13, 19, 10}, {11, 6, 38, 19}, {-5, -7, 30, 33}};
    for (auto [x1, y1, x2, y2] : boxes) {
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " " << x2 << "," << y2);
        TQtCanvas arc(24, 24), ellipse(24, 24);
        // Xor against Copy on black: the images agree only if the arc sets each visible outline
        // pixel once, also where the image edge cuts it.
        arc.SetPen(0xFFFFFF, 0, TRasterMode::Xor);
        arc.Arc(x1, y1, x2, y2, x1, (y1 + y2) / 2, x1, (y1 + y2) / 2);
        ellipse.SetPen(0xFFFFFF, 0, TRasterMode::Copy);
        ellipse.Ellipse(x1, y1, x2, y2);
        EXPECT_EQ(arc.Image(), ellipse.Image());
    }
}

TEST(QtCanvas, FilledShapesInXorGivePenOnTheBorderAndBrushInside) {
    // The colours share no bits, so a border pixel combined with both in Xor would read 0x00B4F0
    // and match neither.
    const TColor pen = 0x0000F0, brush = 0x00B400;
    using Draw = std::function<void(TQtCanvas&)>;
    const TCanvasPoint diamond[] = {{8, 1}, {15, 8}, {8, 15}, {1, 8}};
    const std::pair<const char*, Draw> shapes[] = {
        {"rectangle", [](TQtCanvas& c) { c.Rectangle(1, 1, 15, 15); }},
        {"ellipse", [](TQtCanvas& c) { c.Ellipse(1, 1, 15, 15); }},
        {"round rectangle", [](TQtCanvas& c) { c.RoundRect(1, 1, 15, 15, 7, 7); }},
        {"polygon", [&](TQtCanvas& c) { c.Polygon(diamond); }},
    };
    for (const auto& [name, draw] : shapes) {
        SCOPED_TRACE(name);
        TQtCanvas copy(16, 16), xored(16, 16);
        for (TQtCanvas* c : {&copy, &xored}) {
            c->SetPen(pen, 0, c == &copy ? TRasterMode::Copy : TRasterMode::Xor);
            c->SetBrush(brush);
            draw(*c);
        }
        EXPECT_EQ(xored.Image(), copy.Image());
        // The images would also be equal if neither drawing had been filled; this rules that out.
        EXPECT_EQ(copy.PixelAt(8, 8), brush);
    }
}

// Works out one raster operation without the canvas, as the reference for the test below.
TColor Combined(TRasterMode mode, TColor screen, TColor pen) {
    switch (mode) {
    case TRasterMode::Copy: return pen;
    case TRasterMode::Merge: return screen | pen;
    case TRasterMode::Mask: return screen & pen;
    case TRasterMode::MaskNotPen: return screen & ~pen & 0xFFFFFF;
    case TRasterMode::MergeNotPen: return (screen | ~pen) & 0xFFFFFF;
    case TRasterMode::Xor: return screen ^ pen;
    case TRasterMode::NotXor: return ~(screen ^ pen) & 0xFFFFFF;
    }
    return 0;
}

// A filled shape drawn in Copy on black tells which pixels are outline and which inside;
// in every other mode and on either ground each of them combines once, the outline with
// the pen and the inside with the brush, whatever the painting order underneath.
TEST(QtCanvas, FilledShapesCombineEachPixelOnceInEveryMode) {
    const TColor pen = 0x3060F0, brush = 0x90C018;
    // A single ground could hide a double combination. Merging brush and pen into 0xE0FFFF gives
    // 0xF0FFFF, the same as the pen alone, but on 0x201008 it gives 0xB0F0F8 instead of 0x3070F8.
    const TColor grounds[] = {0xE0FFFF, 0x201008}; // light, dark
    const TRasterMode modes[] = {TRasterMode::Merge,      TRasterMode::Mask,
                                 TRasterMode::MaskNotPen, TRasterMode::MergeNotPen,
                                 TRasterMode::Xor,        TRasterMode::NotXor};
    using Draw = std::function<void(TQtCanvas&)>;
    const TCanvasPoint octagon[] = {{5, 1},   {11, 1}, {15, 5}, {15, 11},
                                    {11, 15}, {5, 15}, {1, 11}, {1, 5}};
    const std::pair<const char*, Draw> shapes[] = {
        {"rectangle", [](TQtCanvas& c) { c.Rectangle(1, 1, 15, 12); }},
        {"polygon", [&](TQtCanvas& c) { c.Polygon(octagon); }},
        {"ellipse", [](TQtCanvas& c) { c.Ellipse(1, 1, 15, 15); }},
        {"round rectangle", [](TQtCanvas& c) { c.RoundRect(1, 1, 15, 15, 7, 7); }},
    };
    for (const auto& [name, draw] : shapes) {
        // With a width of 3 the outline takes up part of the area inside the corner points, where
        // outline and fill could both combine.
        for (int width : {0, 3}) {
            TQtCanvas parts(18, 18);
            parts.SetPen(pen, width, TRasterMode::Copy);
            parts.SetBrush(brush);
            draw(parts);
            for (TColor ground : grounds) {
                for (TRasterMode mode : modes) {
                    SCOPED_TRACE(std::string(name) + " width " + std::to_string(width) +
                                 " ground " + std::to_string(ground) + " mode " +
                                 std::to_string(int(mode)));
                    TQtCanvas c(18, 18, ground);
                    c.SetPen(pen, width, mode);
                    c.SetBrush(brush);
                    draw(c);
                    int wrong = 0;
                    for (int y = 0; y < 18; ++y) {
                        for (int x = 0; x < 18; ++x) {
                            TColor part = parts.PixelAt(x, y);
                            // In Xor on the dark ground, for example, an outline pixel must read
                            // 0x1070F8 and an inside pixel 0xB0D010.
                            TColor expected = part == 0 ? ground : Combined(mode, ground, part);
                            // The counter rises only on a mismatch, because && skips it otherwise.
                            // The first three are reported with their position, and the total is
                            // checked after the loops.
                            if (c.PixelAt(x, y) != expected && wrong++ < 3)
                                ADD_FAILURE() << x << "," << y << ": " << std::hex
                                              << c.PixelAt(x, y) << " for " << expected;
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
}

} // namespace
} // namespace pcb
