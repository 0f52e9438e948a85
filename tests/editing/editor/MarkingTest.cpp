// Marking by pointing and by windows, and the window flag of window operations; each
// change is one undo command.
#include "tests/support/editing/EditOpsFixture.h"

namespace pcb::test {
namespace {

using MarkingTest = EditOpsTest;

// The track runs a, b, via, c, with joints at (300, 100) and (300, 300). Line c lies on layer 14
// and is reached only through the via, while apart touches nothing.
TEST_F(MarkingTest, MarkTrackTogglesTheConnectedCopperByTheClickedElement) {
    const int32_t a = board.AddLine(100, 100, 300, 100, Thin, 9);
    const int32_t b = board.AddLine(300, 100, 300, 300, Thin, 9);
    const int32_t via = board.AddPad(300, 300, ViaPad);
    const int32_t c = board.AddLine(300, 300, 500, 300, Thin, 14);
    const int32_t apart = board.AddLine(100, 500, 300, 500, Thin, 9);
    const std::vector<int32_t> all = {a, b, via, c, apart};
    Begin();
    Point(b, 300, 200);
    board.MarkTrack(false);
    EXPECT_EQ(MarksOf(all), (std::vector<bool>{true, true, true, true, false}));
    // Clicking a marked element unmarks all of it, also what was marked otherwise.
    Point(c, 400, 300);
    board.MarkTrack(false);
    EXPECT_EQ(MarksOf(all), (std::vector<bool>(5, false)));
    // The first two clicks cancel out, so a third leaves marks on the board; without them the undo
    // check would have little to take back.
    Point(a, 200, 100);
    board.MarkTrack(false);
    ExpectUndoneToBefore();
}

TEST_F(MarkingTest, MarkNetMarksTheUnconnectedIslandsOfTheNet) {
    const int32_t u1 = AddComp(board, "U1", 0, 900, {{1, 100, 100, PinPad}});
    const int32_t u2 = AddComp(board, "U2", 400, 900, {{1, 600, 100, PinPad}});
    const int32_t u3 = AddComp(board, "U3", 800, 900, {{1, 600, 600, PinPad}});
    const int32_t p1 = PinHandle(board, u1, 1), p2 = PinHandle(board, u2, 1),
                  p3 = PinHandle(board, u3, 1);
    // Two joins put all three pins on one net through p2. No copper links the islands, so only the
    // net can lead from one to the next.
    board.JoinNets(p1, p2);
    board.JoinNets(p2, p3);
    const int32_t t1 = board.AddLine(100, 100, 300, 100, Thin, 9);
    const int32_t t2 = board.AddLine(600, 100, 600, 300, Thin, 9); // island of U2's pin
    const int32_t t3 = board.AddLine(600, 600, 800, 600, Thin, 9); // island of U3's pin
    const int32_t other = board.AddLine(100, 300, 300, 300, Thin, 9);
    const std::vector<int32_t> all = {t1, p1, t2, p2, t3, p3, other};
    const struct {
        bool wholeNet;
        std::vector<bool> marks;
    } cases[] = {
        {false, {true, true, false, false, false, false, false}},
        {true, {true, true, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wholeNet);
        Begin();
        Point(t1, 200, 100);
        // Without wholeNet the marking stops at the copper joined to t1, which is t1 and p1. With
        // it the other pins and the tracks starting on them follow, but never the line of no net.
        board.MarkTrack(c.wholeNet);
        EXPECT_EQ(MarksOf(all), c.marks);
        // The undo also prepares the next case: with t1 still marked, the next click would unmark
        // instead of mark.
        ExpectUndoneToBefore();
    }
}

TEST_F(MarkingTest, MarkNetPinsMarksEveryPinOfTheNet) {
    const int32_t u1 = AddComp(board, "U1", 0, 900, {{1, 100, 100, PinPad}, {2, 200, 100, PinPad}});
    const int32_t u2 = AddComp(board, "U2", 400, 900, {{1, 600, 100, PinPad}});
    board.JoinNets(PinHandle(board, u1, 1), PinHandle(board, u2, 1));
    Begin();
    Point(PinHandle(board, u1, 1), 100, 100);
    board.MarkNetPins();
    // Pin 2 of U1 was joined to nothing, so it stays unmarked though it belongs to the same
    // component as a marked pin.
    EXPECT_EQ(MarksOf({PinHandle(board, u1, 1), PinHandle(board, u2, 1), PinHandle(board, u1, 2)}),
              (std::vector<bool>{true, true, false}));
    ExpectUndoneToBefore();
}

TEST_F(MarkingTest, NothingOrTheWrongKindUnderTheCursorOnlyRings) {
    const int32_t text = board.AddText(500, 500, 10, 0, 1, 9, "T");
    Begin();
    Point(0, 10, 10);
    board.MarkElement();
    board.MarkTrack(false);
    Point(text, 500, 500);
    board.MarkLink();
    EXPECT_EQ(Dump(board), before);
    // One beep for each refused call: two with nothing under the cursor, one for a text, which is
    // no link.
    EXPECT_EQ(app.Beeps.size(), 3u);
}

TEST_F(MarkingTest, MarkElementTakesAComponentWithItsMembers) {
    const int32_t u1 = AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}});
    Begin();
    Point(u1, 120, 300);
    board.MarkElement();
    EXPECT_TRUE(Marked(u1));
    // The members of a component are counted from 0, unlike the positions in the board's list,
    // which start at 1.
    for (int32_t i = 0; i < board.Elem(u1)->Count(); ++i)
        EXPECT_TRUE(Marked(board.Elem(u1)->HandleAt(i)));
    ExpectUndoneToBefore();
}

TEST_F(MarkingTest, WindowMarksTakeWhatLiesInsideOrWhatTouches) {
    const int32_t inside = board.AddLine(200, 200, 300, 200, Thin, 9);
    const int32_t crossing = board.AddLine(350, 300, 600, 300, Thin, 9);
    const int32_t outside = board.AddLine(700, 700, 800, 700, Thin, 9);
    // The window ends at x 400. The crossing line runs from 350 to 600, so it touches the window
    // without lying inside it.
    board.WindowRect = TBox{100, 100, 400, 400};
    const struct {
        bool touching;
        std::vector<bool> marks;
    } cases[] = {{false, {true, false, false}}, {true, {true, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touching);
        Begin();
        if (c.touching)
            board.MarkWindowTouching();
        else
            board.MarkWindowInside();
        EXPECT_EQ(MarksOf({inside, crossing, outside}), c.marks);
        ExpectUndoneToBefore();
    }
}

TEST_F(MarkingTest, FlagWindowTestsAComponentsBodyAndSkipsHiddenLayers) {
    // U1's body lies inside while its texts reach out; U2's body crosses the edge.
    const int32_t u1 = AddComp(board, "U1", 150, 380, {{1, 200, 200, PinPad}});
    const int32_t u2 =
        AddComp(board, "U2", 350, 250, {{1, 380, 200, PinPad}, {2, 450, 200, PinPad}});
    // The drawing lies wholly inside the window, so the visibility of its layer alone decides
    // whether it is flagged.
    const int32_t drawing = board.AddLine(150, 150, 250, 150, Thin, 21);
    board.WindowRect = TBox{100, 100, 400, 390};
    ScreenColors.Layers[21].Visible = false;
    const struct {
        uint8_t editInvisible;
        bool drawingFlagged;
    } cases[] = {{0, false}, {1, true}};
    // The case that must not flag the drawing runs first, so its flag in the second case cannot be
    // a leftover.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.editInvisible));
        EditorSettings.EditInvisible = c.editInvisible;
        board.FlagWindow(efVisited);
        EXPECT_TRUE(board.Elem(u1)->Has(efVisited));
        EXPECT_FALSE(board.Elem(u2)->Has(efVisited));
        // U2 is not flagged as a whole, but its pin at x 380 lies inside the window's edge at 400
        // and is flagged regardless of its component.
        EXPECT_TRUE(board.Elem(PinHandle(board, u2, 1))->Has(efVisited)) << "tested on its own";
        EXPECT_EQ(board.Elem(drawing)->Has(efVisited), c.drawingFlagged);
    }
}

} // namespace
} // namespace pcb::test
