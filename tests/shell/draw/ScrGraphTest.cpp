/*
 * Compares the calls that the screen graphics functions make, recorded as text, with hand-worked
 * pixel positions, pens and raster modes. The fixture registers three recording windows, a Use
 * function makes one of them the target and fills the limits in Scr, and the test then sets scale
 * and origin and draws. A recorded pen reads colour, width, raster mode, where 0 is copy, 1 merge,
 * 2 mask and 6 the XOR used on a light background. Scr, the colours and the settings are globals,
 * so the order of calls matters and each test ends with a reset.
 */
#include "shell/draw/ScrGraph.h"

#include "board/base/ModuleReset.h"
#include "board/store/ElemsRecord.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pcb {
namespace {

using test::TRecordingCanvas;
using test::TTestWindow;
using Calls = std::vector<std::string>;

// The canvases are declared before the windows because each window is built on a reference to its
// canvas.
class ScrGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDrawWindows(&main, &component, &padStack);
        UseMainWindow();
        // Drops what set-up recorded, so that main.Calls.front() is the first call of the test
        // itself.
        main.Calls.clear();
    }
    void TearDown() override { ResetAllModules(); }
    TRecordingCanvas main, component, padStack;
    TTestWindow mainWindow{main, 300, 248, 48};
    TTestWindow componentWindow{component, 200, 150, 0, 20};
    // The last two numbers are rows taken by a panel above and a status bar below: of 372 rows, 30
    // and 20 are taken, which leaves rows 30 to 351.
    TTestWindow padStackWindow{padStack, 150, 372, 30, 20};
    // Hides pcb::SetDrawWindows inside the tests, hence the qualified call. The arguments are
    // ignored: whatever canvases are passed, the three fixture windows are registered.
    void SetDrawWindows(TRecordingCanvas*, TRecordingCanvas*, TRecordingCanvas*) {
        pcb::SetDrawWindows(&mainWindow, &componentWindow, &padStackWindow);
    }
};

TEST_F(ScrGraphTest, DefaultsAreTheTabledOnes) {
    EXPECT_EQ(DisplaySettings.PadContoursScale, 150);
    EXPECT_EQ(DisplaySettings.FillXored, 0);
    EXPECT_EQ(ScreenColors.Layers[9].Color, 0x0000A0u);
    EXPECT_EQ(ScreenColors.Layers[8].Visible, 0);
    EXPECT_EQ(ScreenColors.Layers[23].Color, 0xB0A0A0u);
    EXPECT_EQ(ScreenColors.SmallCrossColor.Color, 0x00FFFFu);
    EXPECT_EQ(ScreenColors.RelAxesColor.Visible, 0);
    EXPECT_EQ(BackgroundColor, 0xE0FFFFu);
    // The settings are raw configuration blocks.
    unsigned char bytes[sizeof(TScreenColors)];
    std::memcpy(bytes, &ScreenColors, sizeof bytes);
    constexpr std::size_t holes = offsetof(TScreenColors, HolesColor);
    // Four bytes of colour and one visibility flag make five bytes a layer, which puts the holes
    // colour at byte 120. Padding inside an entry would move everything behind it.
    static_assert(holes == std::size_t(24) * 5);
    EXPECT_EQ(bytes[holes], 0xFF) << "holes colour, red first";
    EXPECT_EQ(bytes[holes + 1], 0x60);
    EXPECT_EQ(bytes[holes + 4], 1);
    EXPECT_EQ(offsetof(TDisplaySettings, FillXored), 48u);
    int visible = 0;
    for (const TScreenColor& c : ScreenColors.Layers)
        visible += c.Visible;
    EXPECT_EQ(visible, 20);
}

TEST_F(ScrGraphTest, DrawDetailAtTheDefaultSettings) {
    struct Case {
        int32_t scale;
        uint16_t flags;
        int32_t padIntensity, lineIntensity;
    };
    // Several rows sit on switching points: grid dots are off at 19 and on at 20, pad contours
    // start at 150, where the pad intensity also falls to 75, and the line intensity follows at
    // 200.
    const Case cases[] = {
        {1, dfThickLines, 100, 100},
        {19, dfThickLines, 100, 100},
        {20, dfThickLines | dfGridDots, 100, 100},
        {50, dfThickLines | dfGridDots | dfPinNumbers, 100, 100},
        {100, dfPadHoles | dfThickLines | dfPinNumbers | dfGridDots, 100, 100},
        {150, dfPadContours | dfPadHoles | dfThickLines | dfPinNumbers | dfGridDots, 75, 100},
        {200, 0x01F8, 75, 75},
        {800, 0x01F8, 75, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Scr.Scale = c.scale;
        // Starts with bits that the results spelled out by name lack, which shows that
        // SetDrawDetail overwrites the variable instead of adding to it.
        uint16_t flags = dfXor | dfErase;
        SetDrawDetail(flags);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(Scr.PadIntensity, c.padIntensity);
        EXPECT_EQ(Scr.LineIntensity, c.lineIntensity);
        EXPECT_EQ(Scr.PinTextHeight, 2);
        // Only the pad hole bit follows the scale here, absent at 50 and set at 100; the rest of
        // the group's detail stays fixed.
        EXPECT_EQ(FloatGroupDetail, 0x006D | (c.flags & dfPadHoles));
    }
    DisplaySettings.PinNumbersScale = 51;
    DisplaySettings.PadContoursScale = 801;
    Scr.Scale = 800;
    uint16_t flags;
    SetDrawDetail(flags);
    EXPECT_FALSE(flags & dfPadContours) << "801 means never";
    EXPECT_EQ(Scr.PinTextHeight, 1);
    FloatGroupDetail = 0x006D;
}

TEST_F(ScrGraphTest, BackgroundIsLightAboveThreeHundred) {
    // The three channels are added up: 0x646464 gives 100 + 100 + 100 = 300 and is still dark,
    // 0x646465 gives 301 and is light. Full red alone gives 255, so it counts as dark.
    const std::pair<TColor, bool> cases[] = {
        {0xE0FFFF, true}, {0x000000, false}, {0x646464, false},
        {0x646465, true}, {0x0000FF, false}, {0xFFFFFF, true},
    };
    for (auto [color, light] : cases) {
        BackgroundColor = color;
        EXPECT_EQ(IsLightBackground(), light) << std::hex << color;
        UseMainWindow();
        EXPECT_EQ(Scr.LightBackground, light);
    }
}

TEST_F(ScrGraphTest, DrawModeMasksOnLightAndMergesOnDark) {
    BackgroundColor = 0xE0FFFF;
    // Has to follow each change of background, because this call refreshes Scr.LightBackground,
    // which decides whether dmDraw masks or merges.
    UseMainWindow();
    SetPen(dmDraw, 0x0000A0, 100);
    BackgroundColor = 0;
    UseMainWindow();
    SetPen(dmDraw, 0x0000A0, 100);
    EXPECT_EQ(main.Calls,
              (Calls{"Pen 0000A0 0 2", "Brush 0000A0", "Pen 0000A0 0 1", "Brush 0000A0"}));
}

TEST_F(ScrGraphTest, TargetsLeaveOutPanelsAndStatusBars) {
    struct Case {
        void (*use)();
        TCanvas* canvas;
        int32_t top, right, bottom;
    };
    // Right and bottom are the last usable pixels, not sizes: the component view has 150 rows,
    // loses 20 to the status bar and ends at row 129.
    const Case cases[] = {
        {UseMainWindow, &main, 48, 299, 247},
        {UseComponentView, &component, 0, 199, 129},
        {UsePadStackView, &padStack, 30, 149, 351},
    };
    BackgroundColor = 0x102030;
    for (const Case& c : cases) {
        c.use();
        EXPECT_EQ(Scr.Target, c.canvas);
        EXPECT_EQ(Scr.Left, 0);
        EXPECT_EQ(Scr.Top, c.top);
        EXPECT_EQ(Scr.Right, c.right);
        EXPECT_EQ(Scr.Bottom, c.bottom);
    }
    EXPECT_EQ(mainWindow.WindowColor, 0xFFFFFFFFu) << "the main window keeps its colour";
    EXPECT_EQ(componentWindow.WindowColor, 0x102030u);
    EXPECT_EQ(padStackWindow.WindowColor, 0x102030u);

    main.Calls.clear();
    ClearMainWindow();
    // Clearing covers the whole window, including the 48 rows above Scr.Top. The far corner of a
    // recorded rectangle lies one past the last pixel.
    EXPECT_EQ(main.Calls, (Calls{"Pen 102030 0 0", "Brush 102030", "Rectangle 0,0 300,248"}));
}

TEST_F(ScrGraphTest, FlagPenTakesTheFirstUserFlag) {
    struct Case {
        uint16_t flags;
        TColor color;
    };
    // Precedence runs from A to D: A with D gives A's colour, B with C gives B's. A mark without a
    // user flag gives the same colour as no flag at all.
    const Case cases[] = {
        {0, 0x00D068},
        {efMarked, 0x00D068},
        {efUserA | efUserD, 0x0000FF},
        {efUserB | efUserC, 0xFF0000},
        {efUserC, 0x8000F0},
        {efUserD, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagColor(c.flags), c.color) << std::hex << c.flags;
    SetFlagPen(efUserC);
    EXPECT_EQ(main.Calls.front(), "Pen 8000F0 0 2");
}

TEST_F(ScrGraphTest, RubberShapesAreDrawnAgainToBeRemoved) {
    // At scale 100 a board unit is one pixel, and board y grows upward from row 247, so y 10 is
    // row 237 and y 20 is row 227.
    Scr.Scale = 100, Scr.X0 = 0, Scr.Y0 = 0;
    // The frame is two outlines, one and two pixels outside the box: columns 10 to 30 become 9 to
    // 31 and then 8 to 32.
    const Calls frame = {"Polyline 9,226 31,226 31,238 9,238 9,226",
                         "Polyline 8,225 32,225 32,239 8,239 8,225"};
    const Calls other = {"Polyline 19,236 41,236 41,238 19,238 19,236",
                         "Polyline 18,235 42,235 42,239 18,239 18,235"};
    HideRubberRect();
    ShowRubberRect(TBox{10, 10, 30, 20});
    EXPECT_EQ(main.Shapes(), frame);
    EXPECT_EQ(main.Calls.front(), "Pen 00FFFF 0 6") << "XOR on a light background";
    main.Calls.clear();
    // Showing a second box draws the old one again first, which removes it under XOR, and then
    // draws the new one.
    ShowRubberRect(TBox{20, 10, 40, 10});
    Calls moved = frame;
    moved.insert(moved.end(), other.begin(), other.end());
    EXPECT_EQ(main.Shapes(), moved);
    main.Calls.clear();
    RedrawRubberRect();
    EXPECT_EQ(main.Shapes(), other);
    main.Calls.clear();
    // The first call removes the box by drawing it once more. After that nothing is shown, so the
    // second hide and the redraw must add no shapes; a stray one would leave a frame on the
    // screen.
    HideRubberRect();
    HideRubberRect();
    RedrawRubberRect();
    EXPECT_EQ(main.Shapes(), other);

    main.Calls.clear();
    HideRubberLine();
    // LineTo leaves out its end pixel, so a line to x 10 is drawn to 11 to include column 10.
    ShowRubberLine({0, 0}, {10, 0});
    ShowRubberLine({0, 0}, {0, 10});
    HideRubberLine();
    EXPECT_EQ(main.Shapes(),
              (Calls{"MoveTo 0,247", "LineTo 11,247", "MoveTo 0,247", "LineTo 11,247",
                     "MoveTo 0,247", "LineTo 0,236", "MoveTo 0,247", "LineTo 0,236"}));
    main.Calls.clear();
    // The link reaches its last pixel another way: after LineTo 5,244 a further step of one pixel
    // sets 5,244 itself.
    DrawRubberLink(0, 0, 5, 3, efUserB);
    EXPECT_EQ(main.Calls, (Calls{"Pen FF0000 0 6", "Brush FF0000", "MoveTo 0,247", "LineTo 5,244",
                                 "LineTo 5,245"}));
}

TEST_F(ScrGraphTest, ResetForgetsRubberShapesTargetsAndPens) {
    Scr.Scale = 100, Scr.X0 = 0, Scr.Y0 = 0;
    ShowRubberRect(TBox{10, 10, 30, 20});
    ShowRubberLine({0, 0}, {10, 0});
    SetPen(dmDraw, 0x123456, 50);
    BackgroundColor = 0;
    FlagColors[2].Color = 0x010203;
    FloatGroupDetail = 0;
    ScrGraphState.Reset();
    GraphDrvState.Reset();
    EXPECT_EQ(GraphDrvState.PenMode, TRasterMode::Copy);
    EXPECT_EQ(GraphDrvState.BrushColor, 0u);
    EXPECT_EQ(Scr.Target, nullptr);
    EXPECT_EQ(BackgroundColor, DefaultBackgroundColor);
    EXPECT_EQ(FlagColors[2].Color, DefaultFlagColors[2].Color);
    EXPECT_EQ(FloatGroupDetail,
              dfXor | dfHighlight | dfPadContours | dfThickLines | dfLineContours);
    EXPECT_EQ(ScrGraphState.MainWindow, nullptr);

    // Nothing is left on the screen to be removed.
    SetDrawWindows(&main, &component, &padStack);
    UseMainWindow();
    main.Calls.clear();
    HideRubberRect();
    HideRubberLine();
    RedrawRubberRect();
    EXPECT_TRUE(main.Calls.empty());
    SetPenWidth(3);
    EXPECT_EQ(main.Calls, (Calls{"Pen 000000 3 0"})) << "the width keeps the reset pen mode";
}

TEST_F(ScrGraphTest, GroundFillsAxesAndGridRows) {
    Scr.Scale = 100, Scr.X0 = 0, Scr.Y0 = 0;
    Scr.Flags = dfGridDots;
    ScreenColors.RelAxesColor.Visible = 1;
    // The box maps to columns 5 to 40 and rows 212 to 237. The axes through (20, 20) run across
    // the whole target, below the panel, not just across the box.
    DrawGround(TBox{5, 10, 40, 35}, 10, TGroundRef{true, 20, 20, false});
    EXPECT_EQ(main.Shapes(),
              (Calls{"Rectangle 5,212 41,238", "MoveTo 0,227", "LineTo 300,227", "MoveTo 20,48",
                     "LineTo 20,248", "Row 0,217 300 2", "Row 0,227 300 2", "Row 0,237 300 2"}));
    for (const auto& row : main.Rows) {
        // A grid row spans the full target width, but has dots only inside the box. The other
        // pixels carry the background colour, which changes nothing when masked onto that
        // background.
        for (int32_t x = 0; x < 300; ++x)
            EXPECT_EQ(row[x], x == 10 || x == 20 || x == 30 || x == 40 ? 0x808080u : 0xE0FFFFu)
                << x;
    }

    // Counted from the relative zero at (23, 17), with a grid drawn at 3 x 4.
    main.Calls.clear();
    main.Rows.clear();
    BackgroundColor = 0;
    UseMainWindow();
    ScreenColors.RelAxesColor.Visible = 0;
    // Steps of 4 are drawn every 12 units from (23, 17): x 11, 23 and 35, y 17 on row 230 and y 29
    // on row 218. The next rows, y 5 and y 41, fall outside the box. No rectangle is recorded, and
    // merging black would change no pixel.
    DrawGround(TBox{5, 10, 40, 35}, 4, TGroundRef{true, 23, 17, true});
    EXPECT_EQ(main.Shapes(), (Calls{"Row 0,218 300 1", "Row 0,230 300 1"}));
    EXPECT_EQ(main.Rows[0][11], 0x808080u);
    EXPECT_EQ(main.Rows[0][23], 0x808080u);
    EXPECT_EQ(main.Rows[0][35], 0x808080u);
    EXPECT_EQ(main.Rows[0][24], 0u);

    // Too fine at this scale, switched off, or hidden: no dots.
    main.Calls.clear();
    // Twelve units at scale 40 are 4.8 pixels.
    Scr.Scale = 40;
    DrawGround(TBox{5, 10, 40, 35}, 12, {});
    Scr.Scale = 100;
    Scr.Flags = 0;
    DrawGround(TBox{5, 10, 40, 35}, 12, {});
    Scr.Flags = dfGridDots;
    ScreenColors.GridDotsColor.Visible = 0;
    DrawGround(TBox{5, 10, 40, 35}, 12, {});
    EXPECT_TRUE(main.Shapes().empty());
}

TEST_F(ScrGraphTest, PadStackGridDotsStopAboveTheSideView) {
    UsePadStackView(); // rows 30..351
    Scr.Scale = 100, Scr.X0 = -95, Scr.Y0 = 9860;
    padStack.Calls.clear();
    DrawGridDots(3); // drawn every 12 units
    Calls shapes = padStack.Shapes();
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front(), "Pixel 11,191 808080") << "x -84, y 10020: the lowest row";
    EXPECT_EQ(shapes.back(), "Pixel 143,35 808080");
    // Columns run from 11 to 143 and rows from 191 up to 35 in steps of 12. The next row down,
    // 203, is still inside the target, yet gets no dots.
    EXPECT_EQ(shapes.size(), 12u * 14u);
    EXPECT_EQ(padStack.Calls.front(), "Pen 808080 0 0");

    padStack.Calls.clear();
    Scr.Scale = 50;
    DrawGridDots(12);
    EXPECT_TRUE(padStack.Calls.empty()) << "six pixels apart";

    // Truncation toward zero puts the grid line just left of the origin on column 0.
    Scr.Scale = 50, Scr.X0 = 1, Scr.Y0 = 0;
    // Fourteen units are seven pixels here, enough for dots. With X0 at 1, x 0 gives -0.5 and
    // lands on column 0, x 14 gives 6.5 and lands on 6, so the first gap is a pixel short.
    DrawGridDots(14);
    shapes = padStack.Shapes();
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front(), "Pixel 0,190 808080") << "x 0, y 322";
    EXPECT_EQ(shapes[1], "Pixel 6,190 808080");
}

} // namespace
} // namespace pcb
