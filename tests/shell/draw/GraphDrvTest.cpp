/*
 * Checks the basic drawing routines: conversion between board and screen, line widths, raster
 * modes, and the exact canvas calls for lines, circles, ovals, rectangles, bars and marks. They
 * all work through the global Scr, which the fixture points at a recording canvas with a target of
 * 200 by 100 pixels. The order of calls matters, because SetThickWidth or SetThickHalf leaves the
 * line widths in Scr for the thick shapes that follow, and SetPen leaves the colour and brush that
 * later shapes use.
 */
#include "shell/draw/GraphDrv.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::TRecordingCanvas;
using Calls = std::vector<std::string>;

// Right and Bottom are the last column and row inside the target, not its size. TearDown resets
// Scr while the canvas it points to still exists.
class GraphDrvTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scr.Target = &canvas;
        Scr.Left = 0, Scr.Top = 0, Scr.Right = 199, Scr.Bottom = 99;
    }
    void TearDown() override { ResetAllModules(); }
    void View(int32_t scale, int32_t x0, int32_t y0) {
        Scr.Scale = scale, Scr.X0 = x0, Scr.Y0 = y0;
    }
    TRecordingCanvas canvas;
};

TEST_F(GraphDrvTest, TransformsTruncateTowardZero) {
    struct Case {
        int32_t scale, x0, y0, x, y, sx, sy;
    };
    // Bottom is 99: board y0 lies on the bottom row.
    const Case cases[] = {
        {100, 0, 0, 0, 0, 0, 99},
        {100, 0, 0, 57, 40, 57, 59},
        {100, 1000, 2000, 1000, 2000, 0, 99},
        {33, 0, 0, 10, 10, 3, 96},
        {33, 0, 0, -10, -10, -3, 102},
        {50, 100, 0, 99, 3, 0, 98},
        {50, 100, 0, 97, -3, -1, 100},
        {800, 0, 0, 12, 12, 96, 3},
        {1, 0, 0, 32000, 32000, 320, -221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.x << "," << c.y);
        View(c.scale, c.x0, c.y0);
        EXPECT_EQ(BoardToScreenX(c.x), c.sx);
        EXPECT_EQ(BoardToScreenY(c.y), c.sy);
    }
}

TEST_F(GraphDrvTest, ScreenToBoardIsTheTruncatingInverse) {
    struct Case {
        int32_t scale, sx, sy, bx, by;
    };
    // Origin (1234, 567), bottom row 99.
    const Case cases[] = {
        {100, 0, 99, 1234, 567}, {100, 7, 0, 1241, 666},   {33, 1, 98, 1237, 570},
        {33, 199, 0, 1837, 867}, {150, 1, 99, 1234, 567},  {150, 2, 96, 1235, 569},
        {800, 9, 90, 1235, 568}, {100, 0, 150, 1234, 516},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.sx << "," << c.sy);
        View(c.scale, 1234, 567);
        EXPECT_EQ(ScreenToBoardX(c.sx), c.bx);
        EXPECT_EQ(ScreenToBoardY(c.sy), c.by);
    }
    // Where one side's unit is a whole number of the other's, the round trip is exact.
    for (int32_t scale : {1, 20, 50, 100}) {
        View(scale, -300, 4000);
        for (int32_t s : {0, 1, 7, 99})
            EXPECT_EQ(BoardToScreenX(ScreenToBoardX(s)), s);
        for (int32_t s : {0, 5, 50, 99})
            EXPECT_EQ(BoardToScreenY(ScreenToBoardY(s)), s);
    }
    for (int32_t scale : {100, 200, 800}) {
        View(scale, -300, 4000);
        for (int32_t b : {-300, -299, 0, 17, 32000})
            EXPECT_EQ(ScreenToBoardX(BoardToScreenX(b)), b);
        for (int32_t b : {4000, 4001, 4017})
            EXPECT_EQ(ScreenToBoardY(BoardToScreenY(b)), b);
    }
    // 100 units at 3 % are 3 pixels, whose half of 1.5 is cut toward zero for either sign.
    View(3, 0, 0);
    EXPECT_EQ(ScaleHalf(100), 1);
    EXPECT_EQ(ScaleHalf(-100), -1);
}

TEST_F(GraphDrvTest, OctagonCutRoundsInFixedPoint) {
    // A regular octagon of half width h loses h * (2 - sqrt 2), about 0.5858 h, at each corner:
    // for 100 that is 58.58, rounded to 59.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 2},
        {10, 6},
        {100, 59},
        {1000, 586},
        // The fixed point rounds up where (2h + 1) * 0.29289 would round down.
        {100000, 58579},
        {128000, 74981},
    };
    for (auto [h, cut] : cases)
        EXPECT_EQ(OctagonCut(h), cut) << h;
}

TEST_F(GraphDrvTest, ThickWidthSplitsOddPixelWidths) {
    struct Case {
        int32_t w, scale, halfDown, halfUp, straightDown, straightUp;
    };
    // An odd pixel goes to the up side: 10 units at 150 % are 15 pixels, split into 7 and 8. Both
    // halves then lose the same corner cut, here 4, which leaves straight parts of 3 and 4.
    const Case cases[] = {
        {10, 100, 5, 5, 2, 2},       {11, 100, 5, 6, 2, 3}, {1, 100, 0, 1, 0, 1},
        {0, 100, 0, 0, 0, 0},        {10, 150, 7, 8, 3, 4}, {7, 33, 1, 1, 0, 0},
        {52, 800, 208, 208, 86, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " at " << c.scale);
        View(c.scale, 0, 0);
        SetThickWidth(c.w);
        EXPECT_EQ(Scr.HalfDown, c.halfDown);
        EXPECT_EQ(Scr.HalfUp, c.halfUp);
        EXPECT_EQ(Scr.StraightDown, c.straightDown);
        EXPECT_EQ(Scr.StraightUp, c.straightUp);
    }
    View(100, 0, 0);
    // Unlike SetThickWidth this gives equal halves; the odd pixel of 21 is dropped.
    SetThickHalf(21);
    EXPECT_EQ(Scr.HalfUp, 10);
    EXPECT_EQ(Scr.HalfDown, 10);
    EXPECT_EQ(Scr.StraightUp, 4);
    EXPECT_EQ(Scr.StraightDown, 4);
}

TEST_F(GraphDrvTest, RasterModeFollowsTheBackground) {
    struct Case {
        TDrawMode mode;
        TRasterMode dark, light;
    };
    // On a light background drawing has to darken and erasing has to lighten, so the modes change
    // sides; only dmCopy is the same on both.
    const Case cases[] = {
        {dmDraw, TRasterMode::Merge, TRasterMode::Mask},
        {dmErase, TRasterMode::MaskNotPen, TRasterMode::MergeNotPen},
        {dmXor, TRasterMode::Xor, TRasterMode::NotXor},
        {dmCopy, TRasterMode::Copy, TRasterMode::Copy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RasterModeOf(c.mode, false), c.dark) << int(c.mode);
        EXPECT_EQ(RasterModeOf(c.mode, true), c.light) << int(c.mode);
    }
}

TEST_F(GraphDrvTest, PenHasTheColourAndBrushTheIntensity) {
    Scr.LightBackground = true;
    SetPen(dmDraw, 0x0080A0, 150);
    // The pen keeps the plain colour and the brush is scaled per channel: 150 % turns 80 into C0
    // and A0 into F0. SetPenWidth below repeats colour and mode with the new width and leaves the
    // brush alone.
    EXPECT_EQ(canvas.Calls, (Calls{"Pen 0080A0 0 2", "Brush 00C0F0"}));
    EXPECT_EQ(Scr.PenColor, 0x0080A0u);
    canvas.Clear();
    Scr.LightBackground = false;
    SetPen(dmErase, 0xFF8040, 50);
    SetPenWidth(7);
    EXPECT_EQ(canvas.Calls, (Calls{"Pen FF8040 0 3", "Brush 7F4020", "Pen FF8040 7 3"}));
    EXPECT_EQ(ScaleColor(0xFF8040, 200), 0xFFFF80u) << "channels stop at 255";
    EXPECT_EQ(ScaleColor(0xFF8040, 0), 0u);
}

TEST_F(GraphDrvTest, ScreenLinesSetTheirLastPixel) {
    struct Case {
        int32_t x1, y1, x2, y2;
        Calls calls;
    };
    // LineTo leaves its end point unset. Level and upright lines therefore run one pixel further
    // in their own direction, and a slanted one, which would change its slope that way, gets a
    // short extra stroke.
    const Case cases[] = {
        {5, 5, 9, 5, {"MoveTo 5,5", "LineTo 10,5"}},
        {9, 5, 5, 5, {"MoveTo 9,5", "LineTo 4,5"}},
        {5, 5, 5, 9, {"MoveTo 5,5", "LineTo 5,10"}},
        {5, 9, 5, 5, {"MoveTo 5,9", "LineTo 5,4"}},
        {5, 5, 5, 5, {"MoveTo 5,5", "LineTo 6,5"}},
        {5, 5, 9, 7, {"MoveTo 5,5", "LineTo 9,7", "LineTo 9,8"}},
    };
    for (const Case& c : cases) {
        canvas.Clear();
        DrawScreenLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
}

TEST_F(GraphDrvTest, CirclesAndQuartersShareOneBox) {
    SetPen(dmDraw, 0x123456, 100);
    canvas.Clear();
    DrawCircle(50, 40, 10);
    DrawArcQ1(50, 40, 10);
    DrawArcQ2(50, 40, 10);
    DrawArcQ3(50, 40, 10);
    DrawArcQ4(50, 40, 10);
    DrawCircle(7, 8, 0);
    // The box is centre plus and minus 10 with the far edges one pixel further. Equal start and
    // end points mean a full circle. Each quarter starts one pixel beside the end of the one
    // before, and radius 0 becomes a single pixel in the pen's colour.
    EXPECT_EQ(canvas.Calls, (Calls{
                                "Arc 40,30 61,51 from 40,40 to 40,40",
                                "Arc 40,30 61,51 from 60,40 to 51,30",
                                "Arc 40,30 61,51 from 50,30 to 40,40",
                                "Arc 40,30 61,51 from 40,41 to 50,50",
                                "Arc 40,30 61,51 from 51,50 to 60,41",
                                "Pixel 7,8 123456",
                            }));
}

TEST_F(GraphDrvTest, OvalsWithAZeroHalfAreLines) {
    SetPen(dmDraw, 0x123456, 75);
    canvas.Clear();
    OvalContour(20, 30, 0, 4);
    FillOval(20, 30, 3, 0);
    OvalContour(20, 30, 6, 2);
    FillOval(20, 30, 6, 6);
    // The contour clears the brush for its RoundRect and then restores the 75 % colour, which the
    // fill after it relies on. Corners are twice the smaller half plus 1: 5, then 13.
    EXPECT_EQ(canvas.Calls, (Calls{
                                "MoveTo 20,26",
                                "LineTo 20,35",
                                "MoveTo 17,30",
                                "LineTo 24,30",
                                "Brush clear",
                                "RoundRect 14,28 27,33 5,5",
                                "Brush 0D2740",
                                "RoundRect 14,24 27,37 13,13",
                            }));
}

TEST_F(GraphDrvTest, RectanglesAreClampedJustOutsideTheTarget) {
    Scr.Top = 10;
    RectContour(-50, 5, 30, 40);
    RectContour(30, 40, 500, 300);
    RectContour(250, 20, 300, 30);
    FillRect(3, 4, 1, 1);
    FillRect(3, 4, 5, 2);
    // Cut sides move to column -1 or 200 and row 9 or 100, one pixel outside, so no false edge
    // shows within the target. The third contour lies wholly outside and leaves no call. FillRect
    // takes width and height and is not clamped: row 4 is above Top.
    EXPECT_EQ(canvas.Calls, (Calls{
                                "Polyline -1,9 30,9 30,40 -1,40 -1,9",
                                "Polyline 30,40 200,40 200,100 30,100 30,40",
                                "MoveTo 3,4",
                                "LineTo 4,4",
                                "Rectangle 3,4 8,6",
                            }));
}

TEST_F(GraphDrvTest, ThickLineCornersFollowTheDirection) {
    View(100, 0, 0);
    SetThickHalf(11); // halves 5, straight parts 2
    struct Case {
        int32_t x1, y1, x2, y2;
        std::string polygon;
    };
    // The shape is the hull of an octagon around each end. At 0, 45 and 90 degrees the line runs
    // along octagon sides, which merge, leaving 8 corners; other directions add two.
    const Case cases[] = {
        {20, 50, 60, 50, "Polygon 18,55 62,55 65,52 65,48 62,45 18,45 15,48 15,52"},
        {40, 20, 40, 60, "Polygon 38,65 42,65 45,62 45,18 42,15 38,15 35,18 35,62"},
        // 45 degrees: 8 corners; the lower end comes first.
        {60, 20, 20, 60, "Polygon 18,65 22,65 65,22 65,18 62,15 58,15 15,58 15,62"},
        // About 30 degrees: 10 corners.
        {20, 60, 80, 30, "Polygon 18,65 22,65 82,35 85,32 85,28 82,25 78,25 18,55 15,58 15,62"},
    };
    for (const Case& c : cases) {
        canvas.Clear();
        FillThickLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(canvas.Calls, Calls{c.polygon});
    }
    canvas.Clear();
    OutlineThickLine(20, 60, 80, 30);
    EXPECT_EQ(canvas.Calls, Calls{"Polyline 18,65 22,65 82,35 85,32 85,28 82,25 78,25 18,55 "
                                  "15,58 15,62 18,65"});
}

TEST_F(GraphDrvTest, BarsAreClippedToTheWidenedTarget) {
    View(100, 0, 0);
    SetThickHalf(11);
    // With halves of 5 a bar at row -6 reaches only row -1 and is dropped, while one at -5 still
    // touches row 0. Bar ends are cut to -5 and 204, five pixels outside the target, so the
    // rounded ends stay out of sight; the straight part of 2 gives -7 and 206.
    FillThickHorz(-40, 30, -6); // wholly above
    FillThickHorz(300, 400, 50);
    FillThickVert(-6, 10, 20);
    OutlineThickVert(100, 300, 120);
    EXPECT_TRUE(canvas.Calls.empty());
    FillThickHorz(300, -40, -5);
    FillThickVert(50, -100, 500);
    EXPECT_EQ(canvas.Calls,
              (Calls{"Polygon -7,0 206,0 209,-3 209,-7 206,-10 -7,-10 -10,-7 -10,-3",
                     "Polygon 48,109 52,109 55,106 55,-7 52,-10 48,-10 45,-7 45,106"}));
    canvas.Clear();
    // Without width the bars become plain lines, including the step that sets the last pixel; the
    // slanted one still starts at its lower end.
    SetThickHalf(0);
    FillThickHorz(10, 20, 30);
    OutlineThickVert(5, 40, 30);
    FillThickLine(10, 10, 13, 20);
    EXPECT_EQ(canvas.Calls, (Calls{"MoveTo 10,30", "LineTo 21,30", "MoveTo 5,40", "LineTo 5,29",
                                   "MoveTo 13,20", "LineTo 10,10", "LineTo 10,11"}));
}

TEST_F(GraphDrvTest, DirectionMarks) {
    DrawArrowHead(10, 10, 3, 0, 0);
    // Columns of 1, 3 and 5 pixels going left from the tip at 10,10.
    EXPECT_EQ(canvas.Shapes(), (Calls{"MoveTo 10,10", "LineTo 11,10", "MoveTo 9,9", "LineTo 9,12",
                                      "MoveTo 8,8", "LineTo 8,13"}));
    canvas.Clear();
    DrawArrowHead(10, 10, 9, 1, 2);
    EXPECT_EQ(canvas.Shapes(), (Calls{"MoveTo 8,10", "LineTo 11,10", "MoveTo 9,11", "LineTo 11,11",
                                      "MoveTo 10,12", "LineTo 11,12"}));
    canvas.Clear();
    DrawCrossMark(50, 50, 3, 5);
    // The inner corners lie 3 from the centre, and the arms reach 5 + 3 = 8.
    EXPECT_EQ(canvas.Shapes(), Calls{"Polygon 53,50 58,55 55,58 50,53 45,58 42,55 47,50 42,45 "
                                     "45,42 50,47 55,42 58,45"});
}

TEST_F(GraphDrvTest, ViewParamsRoundTrip) {
    View(150, 10, 20);
    Scr.Flags = dfXor | dfGridDots;
    TViewParams saved;
    SaveViewParams(saved);
    // Changes all four saved values, so that each one checked below must come from the restore.
    View(20, 0, 0);
    Scr.Flags = 0;
    RestoreViewParams(saved);
    EXPECT_EQ(Scr.Scale, 150);
    EXPECT_EQ(Scr.X0, 10);
    EXPECT_EQ(Scr.Y0, 20);
    EXPECT_EQ(Scr.Flags, dfXor | dfGridDots);
}

TEST_F(GraphDrvTest, DrawingWithoutTargetIsAnInternalError) {
    // Makes a failed assertion throw, so that the test can catch it.
    ThrowingAssertions throwing;
    Scr.Target = nullptr;
    EXPECT_THROW(SetPen(dmDraw, 0, 100), AssertionFailure);
}

} // namespace
} // namespace pcb
