/*
 * Checks on real pixels how the drawing modes combine colours, and that shapes can be erased or
 * drawn twice without leaving marks. Use sets the background, canvas and target, SetPen then
 * chooses mode, colour and intensity, and the primitives draw with that pen. Most checks compare a
 * saved image with the canvas after further drawing, so the pen and the size settings have to be
 * repeated exactly.
 */
#include "board/base/ModuleReset.h"
#include "platform/qt/QtCanvas.h"
#include "shell/draw/ScrGraph.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace pcb {
namespace {

class ScreenDrawingTest : public ::testing::Test {
protected:
    void Use(TColor background) {
        BackgroundColor = background;
        // The canvas starts out filled with the background, so no clearing call is needed before
        // drawing.
        canvas = std::make_unique<TQtCanvas>(160, 120, background);
        window = std::make_unique<test::TTestWindow>(*canvas, 160, 120);
        SetDrawWindows(window.get(), nullptr, nullptr);
        UseMainWindow();
        Scr.Scale = 100, Scr.X0 = 0, Scr.Y0 = 0;
    }
    void TearDown() override { ResetAllModules(); }
    std::unique_ptr<TQtCanvas> canvas;
    std::unique_ptr<test::TTestWindow> window;
};

TEST_F(ScreenDrawingTest, ModesCombineByOrOnDarkAndByAndOnLight) {
    const TColor pen = 0x0080A0, other = 0x900090;
    struct Case {
        TColor background, drawn, overlap, xored;
    };
    // On light, 0xE0FFFF & 0x0080A0 is 0x0080A0, and masking with 0x900090 leaves 0x000080. On
    // black, merging the two gives 0x9080B0. The light XOR result is 0x1F80A0: the pen's colour
    // wherever the background bit is 1, inverted elsewhere.
    const Case cases[] = {
        {0xE0FFFF, 0xE0FFFF & pen, 0xE0FFFF & pen & other, ~(0xE0FFFF ^ pen) & 0xFFFFFF},
        {0x000000, pen, pen | other, pen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.background));
        Use(c.background);
        SetPen(dmDraw, pen, 100);
        FillRect(10, 10, 20, 20);
        EXPECT_EQ(canvas->PixelAt(15, 15), c.drawn);
        SetPen(dmDraw, other, 100);
        FillRect(20, 20, 20, 20);
        // The squares cover 10 to 29 and 20 to 39 in both directions, so this pixel lies in both.
        EXPECT_EQ(canvas->PixelAt(25, 25), c.overlap);
        SetPen(dmCopy, pen, 100);
        FillRect(50, 50, 3, 3);
        EXPECT_EQ(canvas->PixelAt(51, 51), pen);
        // NOT XOR on a light background shows the pen's own colour there.
        SetPen(dmXor, pen, 100);
        FillRect(70, 70, 3, 3);
        EXPECT_EQ(canvas->PixelAt(71, 71), c.xored);
    }
}

TEST_F(ScreenDrawingTest, ErasingAndRedrawingRestoresWhatOverlaps) {
    // The third background is dark, as its channels add up to 144, but not black, so erased pixels
    // must return to a colour other than zero.
    for (TColor background : {0xE0FFFFu, 0u, 0x303030u}) {
        SCOPED_TRACE(background);
        Use(background);
        auto drawB = [] {
            SetPen(dmDraw, 0x900090, 100);
            FillOval(50, 50, 20, 12);
        };
        drawB();
        const QImage onlyB = canvas->Image();
        SetPen(dmDraw, 0x0080A0, 75);
        FillRect(30, 30, 30, 30);
        drawB();
        // Repeats the colour, intensity and rectangle of the drawing to be removed. It also cuts
        // into the oval where the two overlap, which is why the oval is drawn again below.
        SetPen(dmErase, 0x0080A0, 75);
        FillRect(30, 30, 30, 30);
        // The view's repaint of the damaged area: elements, then the ground.
        drawB();
        // The rectangle covers pixels 30 to 59. Board y grows upward, so row 59 gives the lower
        // edge of the box and row 30 the upper one.
        DrawGround(
            TBox{ScreenToBoardX(30), ScreenToBoardY(59), ScreenToBoardX(59), ScreenToBoardY(30)},
            10, {});
        EXPECT_EQ(canvas->Image(), onlyB);
    }
}

// Every primitive, with random sizes, places and widths.
std::vector<std::function<void(std::mt19937&)>> Primitives() {
    // Both limits are included. The lambdas below capture this helper by copy, so they can outlive
    // the function.
    auto n = [](std::mt19937& r, int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(r);
    };
    return {
        [=](std::mt19937& r) {
            // The ranges reach beyond the 160 by 120 canvas, so lines that are partly or wholly
            // outside are tried too.
            DrawScreenLine(n(r, -20, 180), n(r, -20, 140), n(r, -20, 180), n(r, -20, 140));
        },
        [=](std::mt19937& r) { DrawCircle(n(r, 0, 160), n(r, 0, 120), n(r, 0, 60)); },
        [=](std::mt19937& r) {
            int x = n(r, 0, 160), y = n(r, 0, 120), rad = n(r, 0, 50);
            SetPenWidth(n(r, 0, 9));
            void (*quarter[4])(int32_t, int32_t, int32_t) = {DrawArcQ1, DrawArcQ2, DrawArcQ3,
                                                             DrawArcQ4};
            quarter[n(r, 0, 3)](x, y, rad);
        },
        [=](std::mt19937& r) { OvalContour(n(r, 0, 160), n(r, 0, 120), n(r, 0, 30), n(r, 0, 30)); },
        [=](std::mt19937& r) { FillOval(n(r, 0, 160), n(r, 0, 120), n(r, 0, 30), n(r, 0, 30)); },
        [=](std::mt19937& r) {
            RectContour(n(r, -20, 180), n(r, -20, 140), n(r, -20, 180), n(r, -20, 140));
        },
        [=](std::mt19937& r) {
            FillRect(n(r, -10, 150), n(r, -10, 110), n(r, 1, 60), n(r, 1, 60));
        },
        [=](std::mt19937& r) {
            // The width is state kept between calls, so it is set again in each pass. Zero is
            // among the tried values.
            SetThickWidth(n(r, 0, 40));
            FillThickLine(n(r, -20, 180), n(r, -20, 140), n(r, -20, 180), n(r, -20, 140));
        },
        [=](std::mt19937& r) {
            SetThickHalf(n(r, 0, 40));
            OutlineThickLine(n(r, -20, 180), n(r, -20, 140), n(r, -20, 180), n(r, -20, 140));
        },
        [=](std::mt19937& r) {
            SetThickHalf(n(r, 0, 40));
            FillThickHorz(n(r, -20, 180), n(r, -20, 180), n(r, -20, 140));
            FillThickVert(n(r, -20, 180), n(r, -20, 140), n(r, -20, 140));
        },
        [=](std::mt19937& r) { DrawCrossMark(n(r, 0, 160), n(r, 0, 120), n(r, 0, 6), n(r, 0, 8)); },
        [=](std::mt19937& r) {
            DrawArrowHead(n(r, 0, 160), n(r, 0, 120), n(r, 1, 12), n(r, 0, 7), n(r, 0, 14));
        },
        [=](std::mt19937& r) {
            // The ranges meet at 100 and at 80, which keeps the edges of the box in order; an
            // empty width or height is possible.
            DrawXorRect(TBox{n(r, 0, 100), n(r, 0, 80), n(r, 100, 200), n(r, 80, 150)});
        },
    };
}

TEST_F(ScreenDrawingTest, EveryPrimitiveDrawnTwiceInXorLeavesTheScreen) {
    for (TColor background : {0xE0FFFFu, 0u}) {
        Use(background);
        // A busy screen, so that the XOR meets every kind of pixel.
        SetPen(dmDraw, 0x50B0E0, 75);
        FillOval(60, 50, 50, 30);
        SetPen(dmDraw, 0x0000A0, 100);
        FillRect(20, 20, 40, 80);
        const QImage before = canvas->Image();
        auto primitives = Primitives();
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            for (int trial = 0; trial < 20; ++trial) {
                SCOPED_TRACE(testing::Message() << "primitive " << p << " trial " << trial);
                for (int pass = 0; pass < 2; ++pass) {
                    // Seeding again in each pass gives both drawings the same numbers. With 20
                    // trials and steps of 1000, no two cases share a seed.
                    std::mt19937 random(unsigned(p * 1000 + trial));
                    // Sets the pen anew, because a primitive may have changed its width in the
                    // pass before. At trial 19 the lowest channel is 192 + 57 = 249, so no channel
                    // carries into the next.
                    SetPen(dmXor, 0x8040C0 + 0x10203 * trial, 75);
                    primitives[p](random);
                }
                ASSERT_EQ(canvas->Image(), before);
            }
        }
    }
}

TEST_F(ScreenDrawingTest, FourQuartersMakeTheCircle) {
    Use(0);
    // At radius 1 the fourth quarter's two points coincide, which makes it a whole circle.
    for (int32_t r : {2, 3, 5, 12, 37, 55}) {
        SCOPED_TRACE(r);
        TQtCanvas circle(160, 120);
        test::TTestWindow circleWindow(circle, 160, 120);
        SetDrawWindows(&circleWindow, nullptr, nullptr);
        UseMainWindow();
        // Under XOR on black, a pixel drawn twice goes black again, so an overlap between quarters
        // shows up just like a gap.
        SetPen(dmXor, 0xFFFFFF, 100);
        DrawCircle(80, 60, r);
        // Returns to the fixture's window, as the local one ends with this round. The pen is set
        // again for the new target.
        SetDrawWindows(window.get(), nullptr, nullptr);
        UseMainWindow();
        SetPen(dmXor, 0xFFFFFF, 100);
        DrawArcQ1(80, 60, r);
        DrawArcQ2(80, 60, r);
        DrawArcQ3(80, 60, r);
        DrawArcQ4(80, 60, r);
        EXPECT_EQ(canvas->Image(), circle.Image()) << "no pixel twice, none missing";
        // Drawing the quarters a second time takes them off the canvas, which has to be black for
        // the next radius.
        DrawArcQ1(80, 60, r);
        DrawArcQ2(80, 60, r);
        DrawArcQ3(80, 60, r);
        DrawArcQ4(80, 60, r);
    }
}

} // namespace
} // namespace pcb
