/*
 * Draws a whole test board through DrawElement onto a Qt canvas and checks the pixels, once for
 * XOR drawing that cancels itself and once against stored images. Use builds a fresh canvas and
 * window and sets the global view, after which DrawBoard paints the elements and then the ground.
 * The view must be set up first, because the level of detail depends on the scale.
 */
#include "shell/draw/DrawElement.h"

#include "board/base/ModuleReset.h"
#include "platform/qt/QtCanvas.h"
#include "shell/draw/ScrGraph.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/board/StoreTestSupport.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace pcb {
namespace {

constexpr int32_t BoardWidth = 400, BoardHeight = 300;

// The window refers to the canvas and is declared after it, so it is destroyed first. TearDown
// runs before either goes.
class DrawElementTest : public ::testing::Test {
protected:
    void SetUp() override { test::BuildBoardFixture(board); }
    void TearDown() override { ResetAllModules(); }

    // A window over the board's lower left corner at Scale.
    void Use(TColor background, int32_t scale, int32_t width, int32_t height) {
        // Set before ClearMainWindow, which fills the canvas with this colour.
        BackgroundColor = background;
        canvas = std::make_unique<TQtCanvas>(width, height);
        window = std::make_unique<test::TTestWindow>(*canvas, width, height);
        SetDrawWindows(window.get(), nullptr, nullptr);
        ClearMainWindow();
        Scr.Scale = scale, Scr.X0 = 0, Scr.Y0 = 0;
        // Comes after the scale, from which the flags are worked out; they are written straight
        // into Scr.Flags.
        SetDrawDetail(Scr.Flags);
    }
    void DrawBoard() {
        // Positions in the store start at 1, so the last one is Count() itself.
        for (int32_t p = 1; p <= board.Count(); ++p)
            DrawElement(*board.ElemAt(p));
        DrawGround(TBox{0, 0, BoardWidth, BoardHeight}, 50, {});
    }

    test::CheckedStore<TElemList> board{200};
    std::unique_ptr<TQtCanvas> canvas;
    std::unique_ptr<test::TTestWindow> window;
};

// XOR undoes itself only if both drawings touch the same pixels with the same pen. One step of an
// element drawn in another mode would leave a trace.
TEST_F(DrawElementTest, EveryElementDrawnTwiceInXorLeavesTheScreen) {
    for (TColor background : {0xE0FFFFu, 0u}) {
        for (int32_t scale : {1, 20, 50, 100, 150, 200, 800}) {
            for (uint8_t fillXored : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << background << " at " << scale << " fill " << int(fillXored));
                Use(background, scale, 160, 120);
                DisplaySettings.FillXored = fillXored;
                // Board elements under the floating ones, and a view that shows them all.
                Scr.X0 = scale >= 150 ? 0 : -20;
                DrawBoard();
                const QImage before = canvas->Image();
                for (int extra : {0, int(dfHighlight), int(dfErase)}) {
                    uint16_t detail;
                    SetDrawDetail(detail);
                    // Rebuilt from a fresh detail value, so that a highlight or erase bit does not
                    // carry over into the next round.
                    Scr.Flags = detail | dfXor | extra;
                    for (int32_t p = 1; p <= board.Count(); ++p) {
                        const TElem& e = *board.ElemAt(p);
                        DrawElement(e);
                        DrawElement(e);
                        // Compared after each pair, so that a failure names the element that left
                        // the trace.
                        ASSERT_EQ(canvas->Image(), before)
                            << "element " << p << " type " << e.Type();
                    }
                }
            }
        }
    }
}

TEST_F(DrawElementTest, BoardMatchesTheGoldenImages) {
    struct Case {
        const char* name;
        TColor background;
        int32_t scale;
    };
    const Case cases[] = {
        {"board_light_100", 0xE0FFFF, 100},
        {"board_dark_100", 0x000000, 100},
        {"board_light_200", 0xE0FFFF, 200},
        {"board_dark_200", 0x000000, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas grows with the scale to hold the whole board: 400 by 300 pixels at 100, 800
        // by 600 at 200.
        Use(c.background, c.scale, BoardWidth * c.scale / 100, BoardHeight * c.scale / 100);
        DrawBoard();
        test::ExpectGoldenImage(canvas->Image(), c.name);
    }
}

} // namespace
} // namespace pcb
