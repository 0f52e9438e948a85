/*
 * Checks the drawing functions under a print job by calling them directly and comparing the calls
 * that a recording canvas collects as text. Callers count y upwards from the bottom of the page
 * while canvas rows count downwards, so a point is drawn at row PageBottom - y. WPrint is the
 * shared state: its canvas and last row must be set before anything is drawn, and the calls leave
 * the pen colour and line halves in it.
 */
#include "output/print/PrintPCB.h"

#include "tests/support/output/PrintTestSupport.h"

#include <algorithm>

namespace pcb::test {
namespace {

class WPrintTest : public PrintTest {
protected:
    WPrintTest() {
        WPrint.Canvas = &canvas;
        WPrint.PageBottom = 6999;
    }
    TRecordingCanvas canvas;
};

TEST_F(WPrintTest, TheDescriptorCountsOneUnitPerPrinterPixel) {
    TEquipment eq;
    InitPrinterDescr(eq, {210, 297, 600, 300, 4960, 3508});
    EXPECT_EQ(+eq.Descr.MinX, 0);
    EXPECT_EQ(+eq.Descr.MinY, 0);
    EXPECT_EQ(+eq.Descr.MaxX, 210);
    EXPECT_EQ(+eq.Descr.MaxY, 297);
    // 6000 pixels at 600 dpi are 10 inches, or 254 mm, so the resolution is held as a ratio of
    // whole numbers.
    EXPECT_EQ(+eq.Descr.UnitsX, 6000);
    EXPECT_EQ(+eq.Descr.UnitsY, 3000);
    EXPECT_EQ(+eq.Descr.Distance, 254);
    EXPECT_EQ(WPrint.PageBottom, 3507);
}

TEST_F(WPrintTest, TheWindowBecomesAPageRectangleCountedFromTheLastRow) {
    SetPrintWindow(0, 0, 99, 49);
    // Both corners belong to the window: 99 - 0 + 1 = 100 columns and 49 - 0 + 1 = 50 rows, which
    // puts the top at 6999 - 50 = 6949.
    EXPECT_EQ(WPrint.PageWindowRect, (TPageRect{0, 6949, 100, 6999}));
    FillPrintWindow(0x123456);
    BlankOutsideWindow();
    EXPECT_EQ(canvas.Shapes(), (std::vector<std::string>{
                                   "Rectangle 0,6949 100,6999",
                                   "Rectangle -32767,-32767 32767,6949",
                                   "Rectangle -32767,6949 0,6999",
                                   "Rectangle -32767,6999 32767,32767",
                                   "Rectangle 100,6949 32767,6999",
                               }));
    EXPECT_EQ(canvas.Calls[0], "Pen 123456 1 0");
    EXPECT_EQ(canvas.Calls[3], "Pen FFFFFF 1 0");
}

TEST_F(WPrintTest, ColoursMaskUnlessOpaqueOrBlack) {
    struct Case {
        TColor color;
        bool opaque;
        const char* pen;
    };
    // The pen's last number is the drawing mode: 2 mixes with the colour already there, 0 replaces
    // it. Black replaces even when it is not opaque.
    const Case cases[] = {{0x00FFFF, false, "Pen 00FFFF 1 2"},
                          {0x00FFFF, true, "Pen 00FFFF 1 0"},
                          {0, false, "Pen 000000 1 0"}};
    for (const Case& c : cases) {
        canvas.Clear();
        SetPrintColor(c.color, c.opaque);
        EXPECT_EQ(canvas.Calls, (std::vector<std::string>{c.pen, canvas.Calls.at(1)}));
        EXPECT_EQ(WPrint.PrintPenColor, c.color);
    }
}

TEST_F(WPrintTest, LineHalvesPutTheExtraPixelRightAndUp) {
    struct Case {
        int32_t w;
        TThickHalves halves;
    };
    // Both halves and the centre pixel make up the width: 4 + 5 + 1 = 10. The straight values do
    // the same for the octagon's flat side, 1 + 2 + 1 = 4. Width 0 gives the same halves as 1.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},  {1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {0, 1, 0, 1, 0, 1, 0, 1}},  {3, {1, 1, 0, 0, 1, 1, 0, 0}},
        {10, {4, 5, 1, 2, 4, 5, 1, 2}},
    };
    for (const Case& c : cases) {
        PrintLine(10, 10, 20, 10, c.w, c.w);
        const TThickHalves& h = WPrint.Halves;
        EXPECT_EQ((std::array{h.HalfLeft, h.HalfRight, h.StraightLeft, h.StraightRight, h.HalfDown,
                              h.HalfUp, h.StraightDown, h.StraightUp}),
                  (std::array{c.halves.HalfLeft, c.halves.HalfRight, c.halves.StraightLeft,
                              c.halves.StraightRight, c.halves.HalfDown, c.halves.HalfUp,
                              c.halves.StraightDown, c.halves.StraightUp}))
            << "width " << c.w;
    }
}

TEST_F(WPrintTest, AOnePixelLineSetsItsEndPixel) {
    SetPrintColor(0x0000FF, false);
    canvas.Clear();
    PrintLine(10, 20, 30, 50, 1, 5);
    // A width of 1 in one direction is enough for a thin line, whatever the other. LineTo, as in
    // Windows GDI, stops short of its end point, so that pixel is set separately in the pen
    // colour.
    EXPECT_EQ(canvas.Shapes(), (std::vector<std::string>{"MoveTo 10,6979", "LineTo 30,6949",
                                                         "Pixel 30,6949 0000FF"}));
}

TEST_F(WPrintTest, ThickLinesAreOctagonHullsInPagePixels) {
    PrintLine(0, 0, 100, 0, 5, 5);
    ASSERT_EQ(canvas.Shapes().size(), 1u);
    // A bar: eight corners, two rows above and below row 6999.
    EXPECT_EQ(canvas.Shapes()[0],
              "Polygon -1,7001 101,7001 102,7000 102,6998 101,6997 -1,6997 -2,6998 -2,7000");
    canvas.Clear();
    PrintLine(0, 0, 100, 100, 5, 5);
    canvas.Clear();
    PrintLine(0, 0, 100, 30, 5, 5);
    const std::string polygon = canvas.Shapes().at(0);
    // Each vertex has one comma. A slope parallel to no side of the octagon adds two corners to
    // its eight.
    EXPECT_EQ(std::count(polygon.begin(), polygon.end(), ','), 10) << polygon;
}

TEST_F(WPrintTest, PadBoxesAreCentredOnThePoint) {
    PrintEllipse(100, 200, 11, 7);
    PrintRoundRect(100, 200, 11, 7, 7, 7);
    PrintRect(100, 200, 10, 6);
    // Right and bottom lie one past the box: 100 - 5 = 95 and 95 + 11 = 106. The even width 10
    // leaves five pixels left of the point and four right of it.
    EXPECT_EQ(canvas.Shapes(), (std::vector<std::string>{"Ellipse 95,6796 106,6803",
                                                         "RoundRect 95,6796 106,6803 7,7",
                                                         "Rectangle 95,6796 105,6802"}));
}

TEST_F(WPrintTest, ArcsAreChordsOfOneBoardUnitSagitta) {
    PrinterEquipment.ScaleX = PrinterEquipment.ScaleY = 2;
    auto chords = [&](int32_t r) {
        canvas.Clear();
        PrintArcChords(100, 100, r, 1, 1, 90, 0);
        const auto shapes = canvas.Shapes();
        return std::count_if(shapes.begin(), shapes.end(),
                             [](const std::string& s) { return s.rfind("MoveTo", 0) == 0; });
    };
    EXPECT_EQ(chords(2), 2); // the radius is below one board unit
    // One board unit is 2 pixels here. At radius 1000 a chord with a sagitta of 2 spans 2 * acos(1
    // - 2/1000), about 7.25 degrees, and 90 / 7.25 = 12.4 gives 12 chords.
    EXPECT_EQ(chords(1000), 12);
    EXPECT_EQ(chords(100000), 124);
    // The first chord starts at angle A2, the last ends at A1.
    EXPECT_EQ(canvas.Shapes().front(), "MoveTo 100100,6899");
    // The last shape is the end pixel of the final chord, hence size - 2. At 90 degrees y is 100 +
    // 100000, and 6999 - 100100 = -93101.
    EXPECT_EQ(canvas.Shapes()[canvas.Shapes().size() - 2], "LineTo 100,-93101");
}

} // namespace
} // namespace pcb::test
