/*
 * Pins down the integer arithmetic that ties board units to screen pixels: zoom, origin, scroll
 * limits, grid rectangles and cursor. SetView is the base of the tests: it clamps the zoom,
 * derives the visible rectangles and moves the mouse point to the cursor. The zooming, centring
 * and panning calls are then compared with origins worked out from the visible width and height.
 * Board y grows upwards while screen rows grow downwards, so row 599 shows the origin's y.
 * Divisions truncate, which is why many expected values lie a few units off the exact ones.
 */
#include "shell/draw/GraphDrv.h"
#include "tests/shell/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pcb {

// GoogleTest prints a box in a failure message through this operator. It finds it by
// argument-dependent lookup in the namespace of TBox, so it has to stay outside the unnamed
// namespace.
std::ostream& operator<<(std::ostream& os, const TBox& b) {
    return os << "(" << b.X1 << ", " << b.Y1 << ", " << b.X2 << ", " << b.Y2 << ")";
}

namespace {

using test::ViewFixture;

// The drawing area spans columns 0..799 and rows 48..599.
TEST_F(ViewFixture, SetViewTable) {
    // The width is 799 * 100 / zoom and the height 551 * 100 / zoom, and each scroll limit is
    // 32000 minus that size. Zoom 20 gives 3995 and 28005; at zoom 1 the limits turn negative
    // because the board is smaller than the view.
    struct Case {
        int32_t zoom, x0, y0;
        int32_t width, height, maxX0, maxY0;
        TBox visible, visibleGrid;
    };
    // The visible rectangle leaves a margin of two pixels except at a scroll limit: at zoom 100 x
    // runs from 1000 + 2 to 1799 - 2. The grid rectangle holds the outermost 50-unit points inside
    // it, here 1050 and 1750.
    const Case cases[] = {
        // The whole board fits: both scroll limits at once give the limits themselves.
        {1, 0, 0, 79900, 55100, -47900, -23100, {0, 0, 32000, 32000}, {200, 200, 32000, 32000}},
        {20, 0, 0, 3995, 2755, 28005, 29245, {0, 0, 3985, 2745}, {50, 50, 3950, 2700}},
        {20,
         28005,
         29245,
         3995,
         2755,
         28005,
         29245,
         {28015, 29255, 32000, 32000},
         {28050, 29300, 31950, 31950}},
        {100,
         1000,
         2000,
         799,
         551,
         31201,
         31449,
         {1002, 2002, 1797, 2549},
         {1050, 2050, 1750, 2500}},
        // Eight pixels a unit: the sides that truncation puts outside the margin move in.
        {800, 1000, 2000, 99, 68, 31901, 31932, {1001, 2001, 1099, 2068}, {1050, 2050, 1050, 2050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " at " << c.x0 << ", " << c.y0);
        view.SetView(c.zoom, c.x0, c.y0);
        EXPECT_EQ(view.Zoom, c.zoom);
        EXPECT_EQ(Scr.Scale, c.zoom);
        EXPECT_EQ(view.VisibleWidth, c.width);
        EXPECT_EQ(view.VisibleHeight, c.height);
        EXPECT_EQ(view.MaxX0, c.maxX0);
        EXPECT_EQ(view.MaxY0, c.maxY0);
        EXPECT_EQ(view.VisibleRect, c.visible);
        EXPECT_EQ(view.VisibleGridRect, c.visibleGrid);
        EXPECT_EQ(view.GridLimits, (TBox{0, 0, 32000, 32000}));
    }
}

TEST_F(ViewFixture, GridOffsetFollowsTheRelativeZeroOnlyWhenTheGridIsRelative) {
    view.RelZeroOn = true;
    view.RelZeroX = 1020;
    view.RelZeroY = 2035;
    view.SetView(100, 1000, 2000);
    EXPECT_EQ(view.GridOffsetX, 0);
    EXPECT_EQ(view.GridLimits, (TBox{0, 0, 32000, 32000}));

    GridRelative = 1;
    view.SetView(100, 1000, 2000);
    // The offset is the relative zero modulo the grid step: 1020 leaves 20 and 2035 leaves 35. The
    // last grid column on the board is then 20 + 639 * 50 = 31970.
    EXPECT_EQ(view.GridOffsetX, 20);
    EXPECT_EQ(view.GridOffsetY, 35);
    EXPECT_EQ(view.GridLimits, (TBox{20, 35, 31970, 31985}));
    EXPECT_EQ(view.VisibleGridRect, (TBox{1020, 2035, 1770, 2535}));

    // GridRelative is still on, so the offset needs both switches. The rectangles are stored
    // values, and a changed switch takes effect when they are recomputed.
    view.RelZeroOn = false;
    view.RecomputeView();
    EXPECT_EQ(view.GridOffsetX, 0);
    EXPECT_EQ(view.VisibleGridRect, (TBox{1050, 2050, 1750, 2500}));
}

TEST_F(ViewFixture, ZoomIsClampedAndTheMousePointFollowsTheCursor) {
    view.CursorX = 1100;
    view.CursorY = 2100;
    // Zoom is held to 1 to 800, and the mouse point must match the scale after clamping, not the
    // one asked for.
    for (auto [asked, zoom] : {std::pair{0, 1}, {-5, 1}, {900, 800}, {800, 800}, {1, 1}}) {
        view.SetView(asked, 1000, 2000);
        EXPECT_EQ(view.Zoom, zoom) << asked;
        EXPECT_EQ(view.MouseX, BoardToScreenX(1100));
        EXPECT_EQ(view.MouseY, BoardToScreenY(2100));
    }
    view.SetView(100, 1000, 2000);
    EXPECT_EQ(view.MouseX, 100);
    EXPECT_EQ(view.MouseY, 599 - 100);
}

TEST_F(ViewFixture, ChangeViewAsksForARedrawAndRemembersNothing) {
    view.SetView(100, 0, 0);
    view.RedrawPending = false;
    view.ChangeView(50, 300, 400);
    EXPECT_TRUE(view.RedrawPending);
    EXPECT_EQ(view.PrevZoom, 50); // the constructor's previous view
    view.GoToView(200, 10, 20);
    EXPECT_EQ(view.PrevZoom, 50);
    // The origin proves that GoToView saved the view it left, since the zoom 50 was already there
    // from the constructor.
    EXPECT_EQ(view.PrevX0, 300);
    EXPECT_EQ(view.PrevY0, 400);
    EXPECT_EQ(view.Zoom, 200);
}

TEST_F(ViewFixture, OriginsAreWholePixels) {
    struct Case {
        int32_t zoom, x, y, x0, y0;
    };
    // In the first row half the width is 1997, so x starts at 10003 - 1997 = 8006 and drops to
    // 8005, a multiple of 5. At zoom 200 a pixel is less than one unit, and the origin is left
    // unrounded.
    const Case cases[] = {
        // 100 div 20 = 5 units a pixel.
        {20, 10003, 10003, 8005, 8625},
        // Clamped at both ends of the board.
        {20, 100, 31990, 0, 29245},
        {200, 10003, 10003, 10003 - 199, 10003 - 137},
        // The board fits: the origin is 0.
        {1, 16000, 16000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        view.SetView(c.zoom, 0, 0);
        int32_t x0 = -1, y0 = -1;
        view.CenterOrigin(c.x, c.y, x0, y0);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(y0, c.y0);
    }
}

TEST_F(ViewFixture, ZoomToRectFitsTheRectangleAndCentresIt) {
    view.SetView(20, 0, 0);
    view.ZoomToRect(TBox{10000, 10000, 12000, 11000});
    // Min(799 * 100 div 2000, 551 * 100 div 1000) = Min(39, 55).
    EXPECT_EQ(view.Zoom, 39);
    EXPECT_EQ(view.PrevZoom, 20);
    int32_t x0, y0;
    // Computed after the zoom, because CenterOrigin works with the current visible size. The point
    // is the middle of the rectangle.
    view.CenterOrigin(11000, 10500, x0, y0);
    EXPECT_EQ(view.X0, x0);
    EXPECT_EQ(view.Y0, y0);

    // A window of zero width counts as one unit wide.
    view.ZoomToRect(TBox{1000, 1000, 1000, 1100});
    EXPECT_EQ(view.Zoom, 551);
    // Both sides count as one unit, so the fit is far above the limit and ends at 800.
    view.ZoomToRect(TBox{1000, 1000, 1000, 1000});
    EXPECT_EQ(view.Zoom, 800);
}

TEST_F(ViewFixture, ZoomAtCursorCentresTheCursorAndRemembersTheView) {
    view.SetView(20, 0, 0);
    view.CursorX = 5000;
    view.CursorY = 6000;
    view.ZoomAtCursor(200);
    EXPECT_EQ(view.Zoom, 200);
    // At zoom 200 the view shows 399 by 275 units, whose truncated halves are 199 and 137.
    EXPECT_EQ(view.X0, 5000 - 199);
    EXPECT_EQ(view.Y0, 6000 - 137);
    EXPECT_EQ(view.PrevZoom, 20);
    EXPECT_TRUE(view.RedrawPending);
}

TEST_F(ViewFixture, CenterOnCursorChangesTheViewOnlyWhenTheOriginMoves) {
    view.SetView(100, 0, 0);
    view.CursorX = 5000;
    view.CursorY = 6000;
    view.CenterOnCursor();
    EXPECT_EQ(view.X0, 5000 - 399);
    EXPECT_EQ(view.Y0, 6000 - 275);
    view.RedrawPending = false;
    // The origin is already right, so a second call must not ask for a redraw.
    view.CenterOnCursor();
    EXPECT_FALSE(view.RedrawPending);
}

TEST_F(ViewFixture, CursorTargetsSnapToTheGridInsideItsLimits) {
    GridStep = 50;
    view.SetView(100, 1000, 2000);
    struct Case {
        int32_t mx, my, x, y;
    };
    // Board x = mx + 1000, board y = 599 - my + 2000; an exact half rounds down.
    for (const Case& c : {Case{24, 574, 1000, 2000}, Case{25, 574, 1000, 2000},
                          Case{26, 573, 1050, 2050}, Case{74, 599, 1050, 2000}}) {
        // Set after SetView, which would move the mouse point back to the cursor.
        view.MouseX = c.mx;
        view.MouseY = c.my;
        int32_t x, y;
        view.MouseToBoard(x, y);
        EXPECT_EQ(x, c.x) << c.mx;
        EXPECT_EQ(y, c.y) << c.my;
    }
    view.SetView(1, 0, 0);
    view.MouseX = 790; // board x 79000, beyond the limits
    view.MouseY = 48;
    int32_t x, y;
    view.MouseToBoard(x, y);
    EXPECT_EQ(x, 32000);
    EXPECT_EQ(y, 32000);
}

TEST_F(ViewFixture, ACursorLeavingTheViewPansByTheStepPercentage) {
    struct Case {
        const char* name;
        int32_t zoom, x, y;
        bool bothAxes;
        int32_t x0, y0;
    };
    // From zoom 100 at (1000, 2000): 799 x 551 units, a step of 239 x 165.
    const Case cases[] = {
        {"right", 100, 1900, 2300, false, 1239, 2000},
        {"left", 100, 900, 2300, false, 761, 2000},
        {"up", 100, 1500, 2600, false, 1000, 2165},
        {"down", 100, 1500, 1990, false, 1000, 1835},
        {"right, both axes", 100, 1900, 2300, true, 1239, 2300 - 275},
        {"far away: centred", 100, 10000, 20000, false, 10000 - 399, 20000 - 275},
        {"far away, both axes", 100, 10000, 2300, true, 10000 - 399, 2300 - 275},
        // Zoom 20: 3995 units across, a step of 1198, origins in multiples of 5.
        {"whole pixels", 20, 1000 + 4100, 2300, false, 2195, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanBothAxes = c.bothAxes;
        view.SetView(c.zoom, 1000, 2000);
        view.CursorX = 1500;
        view.CursorY = 2300;
        view.MoveCursor(c.x, c.y);
        EXPECT_EQ(view.X0, c.x0);
        EXPECT_EQ(view.Y0, c.y0);
        EXPECT_TRUE(XYInBox(c.x, c.y, view.VisibleRect));
    }
}

TEST_F(ViewFixture, PanningStopsAtTheBoardEdges) {
    view.SetView(100, 100, 31400);
    view.CursorX = 500;
    view.CursorY = 31500;
    // Both steps overshoot: 100 - 239 is below 0, and 31400 + 165 is above the limit 31449.
    view.MoveCursor(50, 31990);
    EXPECT_EQ(view.X0, 0);
    EXPECT_EQ(view.Y0, view.MaxY0);
    // At a scroll limit the visible rectangle reaches the edge itself.
    EXPECT_EQ(view.VisibleRect.X1, 0);
    EXPECT_EQ(view.VisibleRect.Y2, 32000);
}

TEST_F(ViewFixture, KeepCursorVisibleMovesTheCursorToTheMiddleOfTheView) {
    view.SetView(100, 1000, 2000);
    view.CursorX = 1500;
    view.CursorY = 2300;
    view.KeepCursorVisible();
    EXPECT_EQ(view.CursorX, 1500);
    view.CursorX = 9000;
    view.KeepCursorVisible();
    // The new place is the middle of the visible grid rectangle on both axes, although just x was
    // outside. It is not snapped again: y becomes 2275, which lies between two grid lines.
    EXPECT_EQ(view.CursorX, (1050 + 1750) / 2);
    EXPECT_EQ(view.CursorY, (2050 + 2500) / 2);
    EXPECT_EQ(view.MouseX, BoardToScreenX(view.CursorX));
}

TEST_F(ViewFixture, InitViewStartsAtZoom20WithTheCursorInTheMiddle) {
    view.InitView();
    EXPECT_EQ(view.Zoom, 20);
    EXPECT_EQ(view.PrevZoom, 50);
    EXPECT_EQ(view.X0, 0);
    // The middle of columns 0..799 and rows 48..599, snapped to the 50-unit grid.
    EXPECT_EQ(view.MouseX, 399);
    EXPECT_EQ(view.MouseY, 323);
    // Column 399 is 1995 units at 5 units a pixel and snaps to 2000; row 323 is (599 - 323) * 5 =
    // 1380 and snaps to 1400. The mouse point itself stays unsnapped.
    EXPECT_EQ(view.CursorX, 2000);
    EXPECT_EQ(view.CursorY, 1400);
    EXPECT_EQ(view.LastWindow, (TBox{0, 0, 32000, 32000}));
    EXPECT_EQ(view.WindowRect, view.LastWindow);
    EXPECT_FALSE(view.WindowPending);
}

TEST_F(ViewFixture, SetGridStepRecomputesTheGridRectangles) {
    view.SetView(100, 1000, 2000);
    view.SetGridStep(100);
    EXPECT_EQ(GridStep, 100);
    // The visible area is still 1002 to 1797 by 2002 to 2549, so the outermost multiples of 100
    // inside it are 1100, 1700, 2100 and 2500.
    EXPECT_EQ(view.VisibleGridRect, (TBox{1100, 2100, 1700, 2500}));
}

} // namespace
} // namespace pcb
