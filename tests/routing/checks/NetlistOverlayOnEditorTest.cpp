// The netlist check's overlays over the board editor, wired as the program wires them:
// drawn again after every full redraw, and gone once a change makes the check stale.
#include "board/base/ModuleReset.h"
#include "routing/checks/EditorNetlist.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <algorithm>

namespace pcb::test {
namespace {

class NetlistOverlayOnEditorTest : public EditOpsTest {
protected:
    NetlistOverlayOnEditorTest() {
        Netlist.Editor = &netlist;
        netlist.HookEditor();
        SetDrawWindows(&drawing, nullptr, nullptr);
        UseMainWindow();
        board.InitView();
        board.ChangeView(100, 0, 0);
        u1 = AddComp(board, "U1", 100, 300, {{1, 100, 100}, {2, 400, 100}});
        board.JoinNets(PinHandle(board, u1, 1), PinHandle(board, u1, 2));
    }
    ~NetlistOverlayOnEditorTest() override { ResetAllModules(); }

    // What Draw puts on a cleared canvas.
    std::vector<std::string> Alone(void (*draw)(const TBoardView&)) {
        canvas.Clear();
        draw(board);
        return canvas.Shapes();
    }
    bool RedrawShows(const std::vector<std::string>& overlay) {
        canvas.Clear();
        board.RedrawAll();
        const std::vector<std::string> shapes = canvas.Shapes();
        return std::search(shapes.begin(), shapes.end(), overlay.begin(), overlay.end()) !=
               shapes.end();
    }

    int32_t u1 = 0; // its two pins form a net
    TEditorNetlist netlist{board};
    TRecordingCanvas canvas;
    TTestWindow drawing{canvas, 800, 600, 48};
};

TEST_F(NetlistOverlayOnEditorTest, EveryFullRedrawDrawsTheShownOverlayAgain) {
    ShowRatsNest();
    ASSERT_EQ(BoardEditorState.NetlistState, nsRatsNest);
    ASSERT_EQ(Netlist.LinkCount, 1);
    const std::vector<std::string> ratsNest = Alone(DrawRatsNest);
    const std::vector<std::string> histogram = Alone(DrawHistogram);
    ASSERT_FALSE(ratsNest.empty());
    ASSERT_FALSE(histogram.empty());
    EXPECT_TRUE(RedrawShows(ratsNest));
    EXPECT_FALSE(RedrawShows(histogram));

    ShowHistogram();
    EXPECT_EQ(BoardEditorState.NetlistState, nsHistogram);
    EXPECT_TRUE(RedrawShows(histogram));
    EXPECT_FALSE(RedrawShows(ratsNest));

    CompareCommand();
    EXPECT_EQ(BoardEditorState.NetlistState, nsCompared);
    EXPECT_FALSE(RedrawShows(histogram) || RedrawShows(ratsNest));
}

TEST_F(NetlistOverlayOnEditorTest, AChangeOfTheElementsMakesTheCheckStale) {
    struct Case {
        void (*show)();
        bool redraw; // the overlay has to go
    } cases[] = {{CompareCommand, false}, {ShowRatsNest, true}, {ShowHistogram, true}};
    RedrawImmediately = 0; // the request stays to be seen
    for (const Case& c : cases) {
        c.show();
        board.RedrawPending = false;
        BoardFile.ModifiedFlag = false;
        board.Changed(false); // the file only: the check stays
        EXPECT_NE(BoardEditorState.NetlistState, nsStale);
        EXPECT_FALSE(board.RedrawPending);
        board.AddLine(100, 100, 400, 100, Thin, 9);
        EXPECT_EQ(BoardEditorState.NetlistState, nsStale);
        EXPECT_EQ(board.RedrawPending, c.redraw);
        EXPECT_TRUE(BoardFile.ModifiedFlag);
    }
    // Stale, the rats' nest compares first: the track joined the pins.
    ShowRatsNest();
    EXPECT_EQ(BoardEditorState.NetlistState, nsRatsNest);
    EXPECT_EQ(Netlist.LinkCount, 0);
}

TEST_F(NetlistOverlayOnEditorTest, TheMissingLinksPinsCompareAStaleBoardFirst) {
    BoardEditorState.NetlistState = nsStale;
    std::vector<int32_t> pins;
    BoardEditorState.MissingLinkPins(pins);
    EXPECT_EQ(BoardEditorState.NetlistState, nsCompared);
    ASSERT_EQ(pins.size(), 2u);
    std::sort(pins.begin(), pins.end());
    std::vector<int32_t> expected{PinHandle(board, u1, 1), PinHandle(board, u1, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pins, expected);
}

} // namespace
} // namespace pcb::test
