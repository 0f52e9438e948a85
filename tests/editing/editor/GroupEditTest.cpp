// Moving, copying, placing and erasing on the floating group; each placing is one undo
// command back to the first dump.
#include "editing/place/Place.h"
#include "tests/support/editing/EditOpsFixture.h"

namespace pcb::test {
namespace {

class GroupEditTest : public EditOpsTest {
protected:
    // The step is worked out before PutCursor, since afterwards the cursor already stands at the
    // target and the difference would be zero. TrackCursor takes the step, not the position: from
    // (200, 100) to (200, 300) it gets (0, 200).
    void MoveTo(int32_t x, int32_t y) {
        const int32_t dx = x - board.CursorX, dy = y - board.CursorY;
        PutCursor(x, y);
        board.TrackCursor(dx, dy);
    }
    void Mark(int32_t h) { board.ChangeCompFlags(*board.Elem(h), FlagOperand(efMarked)); }
    // Enter in a place mode that returns to Pick.
    void Leave(TCursorMode pick) {
        // Mode is set by hand first, so that SetCursorMode sees a pick mode being left. Called
        // straight from the move mode it would put the picked elements back, as the cases that
        // leave without placing show.
        board.Mode = pick;
        board.SetCursorMode(pick);
    }
};

TEST_F(GroupEditTest, AMovedSegmentKeepsItsHandleAndLeavingPutsItBackUntouched) {
    const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
    // The handle h is taken once before the loop, so the second pass also relies on the undo of
    // the first giving the line back under the same handle.
    for (const bool place : {true, false}) {
        SCOPED_TRACE(place);
        Begin();
        board.Mode = board.ReturnMode = cmMovePick;
        Point(h, 200, 100);
        board.SetCursorMode(cmMoveElement);
        EXPECT_TRUE(board.Elem(h)->Has(efHidden));
        MoveTo(200, 300);
        if (place) {
            ASSERT_TRUE(board.GroupInLimits());
            board.PlaceMovedElement();
            Leave(cmMovePick);
            // The step (0, 200) carries the line from y 100 to y 300. A row of Lines() reads x1,
            // y1, x2, y2, layer, line type, while AddLine takes the line type before the layer.
            EXPECT_EQ(Lines(), (std::vector<std::vector<int32_t>>{{100, 300, 300, 300, 9, Thin}}));
            ExpectUndoneToBefore();
        } else {
            // Here the board is still in the move mode when it switches, so the switch itself has
            // to show the hidden line again and drop the floating copy.
            board.SetCursorMode(cmMovePick);
            EXPECT_EQ(BoardDump(), before);
        }
    }
}

TEST_F(GroupEditTest, ShiftMovesAComponentByItsPinCentre) {
    const int32_t u1 =
        AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}, {2, 200, 100, PinPad}});
    Begin();
    ElemEdit.ShiftHeld = true;
    board.Mode = board.ReturnMode = cmMovePick;
    Point(u1, 130, 290);
    board.SetCursorMode(cmMoveComponent);
    MoveTo(500, 500);
    board.PlaceMovedComponent();
    Leave(cmMovePick);
    int32_t x = 0, y = 0;
    board.PinsCentre(*board.Elem(u1), x, y);
    // The pins at x 100 and 200 have their centre at (150, 100), and that point, not the one
    // grabbed, has to land on the cursor. Pin 1 lies 50 left of it, so at 450; a plain step of 370
    // from the grab point would have put it at 470.
    EXPECT_EQ((TPoint{x, y}), (TPoint{500, 500}));
    EXPECT_EQ(board.Elem(PinHandle(board, u1, 1))->X(), 450);
    ExpectUndoneToBefore();
}

TEST_F(GroupEditTest, CopyingU1WithStep100PastesU101ThenU201) {
    const int32_t u1 = AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}});
    Mark(u1);
    EditorSettings.CopyNameStep = 100;
    Begin();
    board.Mode = cmCopyGroupPick;
    PutCursor(100, 100);
    board.SetCursorMode(cmCopyGroupPlace);
    for (const char* name : {"U101", "U201"}) {
        // The target is counted from the present cursor, so the second copy lands 200 beyond the
        // first instead of on top of it. The name steps on in the same way: 1 + 100 gives U101,
        // 101 + 100 gives U201.
        MoveTo(board.CursorX + 200, board.CursorY);
        board.PasteGroup();
        EXPECT_TRUE(board.NameExists(name)) << name;
    }
    EXPECT_EQ(board.NameCount(), 3);
    EXPECT_TRUE(board.Elem(u1)->Has(efMarked)) << "the original stays";
    ExpectUndoneToBefore();
}

TEST_F(GroupEditTest, PastingBeyondTheBoardKeepsTheGroupFloating) {
    board.AddLine(100, 100, 300, 100, Thin, 9);
    // The line is the first element of the board, so its handle is 1.
    Mark(1);
    board.Mode = cmCopyGroupPick;
    PutCursor(100, 100);
    board.SetCursorMode(cmCopyGroupPlace);
    // The floating line is pushed off the board directly, without moving the cursor, so only the
    // limit check of PasteGroup can stop it.
    FloatGroup.MoveElem(*FloatGroup.ElemAt(1), BoardMax, 0);
    // Dumped after the mode is entered and the group moved, so that the comparison covers
    // PasteGroup alone.
    const std::string kept = Dump(board);
    board.PasteGroup();
    EXPECT_EQ(Dump(board), kept);
    EXPECT_EQ(Label(screen.BottomLine), "Group to be placed exceeds boundaries");
    EXPECT_EQ(FloatGroup.Count(), 1);
}

TEST_F(GroupEditTest, AWiderTrackOverANarrowerOneReplacesItOnlyInReplaceMode) {
    for (const uint8_t replace : {0, 1}) {
        SCOPED_TRACE(int(replace));
        board.AddLine(100, 100, 300, 100, Thin, 9);
        board.AddLine(400, 100, 500, 100, Thin, 9); // on the new line, between its ends
        board.AddLine(100, 200, 300, 200, Thin, 9); // elsewhere
        Begin();
        PlaceSettings.ReplaceMode = replace;
        board.Mode = cmDrawNext;
        FloatGroup.AddLine(100, 100, 300, 100, Wide, 9);
        FloatGroup.AddLine(300, 100, 600, 100, Wide, 9);
        ASSERT_TRUE(board.PlaceFloatGroup());
        // Replacing is a step of its own after the placing, yet the undo below has to bring back
        // the replaced tracks too.
        if (PlaceSettings.ReplaceMode) board.ReplaceOverlapped();
        int32_t thin = 0;
        for (const auto& l : Lines())
            thin += l[5] == Thin;
        // The wide lines run from 100 to 300 and from 300 to 600 at y 100. They cover the thin
        // tracks 100 to 300 and 400 to 500, so only the one at y 200 is left when replacing;
        // otherwise all three stay.
        EXPECT_EQ(thin, replace ? 1 : 3);
        ExpectUndoneToBefore();
        // The board is emptied because the next pass adds its three tracks again. Counting down
        // keeps the positions still to be visited valid while elements go.
        for (int32_t p = board.Count(); p >= 1; --p)
            board.Delete(p);
    }
}

TEST_F(GroupEditTest, EraseWindowKeepsComponentsWholeAndErasesTheInsideOfCrossingTracks) {
    // U1's pads lie inside, its body outside; U2 is fixed and wholly inside; U3 is inside.
    const int32_t u1 = AddComp(board, "U1", 150, 320, {{1, 150, 150, PinPad}});
    const int32_t u2 = AddComp(board, "U2", 200, 200, {{1, 250, 150, PinPad}});
    const int32_t u3 = AddComp(board, "U3", 120, 230, {{1, 130, 250, PinPad}});
    board.SetFixed(board.PositionOf(u2));
    board.AddLine(50, 120, 350, 120, Thin, 9);
    Begin();
    // The mode is set without SetCursorMode, which would take the cursor as the first corner, so
    // that corner is written by hand. The cursor then gives the second one, making the window
    // (100, 100) to (300, 300).
    board.Mode = cmEraseWindowSecond;
    board.WindowRect.X1 = 100;
    board.WindowRect.Y1 = 100;
    PutCursor(300, 300);
    board.EraseWindow();
    EXPECT_NE(board.Elem(u1), nullptr);
    for (int32_t i = 0; i < board.Elem(u1)->Count(); ++i)
        EXPECT_NE(board.Elem(board.Elem(u1)->HandleAt(i)), nullptr);
    EXPECT_NE(board.Elem(u2), nullptr);
    EXPECT_EQ(board.Elem(u3), nullptr);
    // The track from x 50 to 350 is cut at the window's edges 100 and 300, which leaves a stub of
    // 50 on either side.
    EXPECT_EQ(Lines(), (std::vector<std::vector<int32_t>>{{50, 120, 100, 120, 9, Thin},
                                                          {300, 120, 350, 120, 9, Thin}}));
    ExpectUndoneToBefore();
}

TEST_F(GroupEditTest, MoveGroupPlacesThePickedListOrShowsItInPlaceWhenLeft) {
    const int32_t a = board.AddLine(100, 100, 300, 100, Thin, 9);
    const int32_t b = board.AddLine(100, 500, 300, 500, Thin, 9);
    Mark(a);
    // Leaving comes first: it must restore the board completely, or the placing pass would start
    // from a changed one.
    for (const bool place : {false, true}) {
        SCOPED_TRACE(place);
        Begin();
        board.Mode = cmMoveGroupPick;
        PutCursor(100, 100);
        board.SetCursorMode(cmMoveGroupPlace);
        EXPECT_TRUE(board.Elem(a)->Has(efHidden));
        MoveTo(100, 200);
        if (!place) {
            board.SetCursorMode(cmMoveGroupPick);
            EXPECT_EQ(BoardDump(), before);
            continue;
        }
        // A command that clears the visited flags meanwhile changes nothing of the pick.
        board.ClearVisited();
        // Now b is visited and a is not. Placing by that flag instead of by the list taken at the
        // pick would move the wrong line.
        ChangeFlags(*board.Elem(b), FlagOperand(efVisited | efHidden));
        ChangeFlags(*board.Elem(b), FlagOperand(0, efHidden));
        ASSERT_TRUE(board.PlaceGroup());
        Leave(cmMoveGroupPick);
        // Only a has moved, from y 100 to 200; b stays at y 500 although it is flagged as visited.
        EXPECT_EQ(Lines(), (std::vector<std::vector<int32_t>>{{100, 200, 300, 200, 9, Thin},
                                                              {100, 500, 300, 500, 9, Thin}}));
        EXPECT_EQ(board.Elem(a)->X(), 100);
        // The flag on b is the test's own change and no part of the placing, so it is taken back
        // before the board is compared with the first dump.
        ChangeFlags(*board.Elem(b), FlagOperand(0, efVisited));
        ExpectUndoneToBefore();
    }
}

TEST_F(GroupEditTest, AGroupPlacedBeyondTheBoardKeepsFloating) {
    const int32_t a = board.AddLine(100, 100, 300, 100, Thin, 9);
    Mark(a);
    board.Mode = cmMoveGroupPick;
    PutCursor(100, 100);
    board.SetCursorMode(cmMoveGroupPlace);
    // Only the cursor jumps, without TrackCursor. A step of BoardMax - 100 would take the right
    // end of the line from 300 to BoardMax + 200.
    PutCursor(BoardMax, 100);
    EXPECT_FALSE(board.PlaceGroup());
    EXPECT_EQ(board.Mode, cmMoveGroupPlace);
    EXPECT_EQ(board.Elem(a)->X(), 100);
}

TEST_F(GroupEditTest, AComponentWithoutRoomInTheNameIndexGoesAgain) {
    // The name index has room for one name, which U1 takes, while the element store has plenty
    // left. So U2 fails on its name, and whatever was stored of it must be removed again.
    TBoardEditor small(100, 1);
    small.InitView();
    AddComp(small, "U1", 100, 300, {{1, 100, 100, PinPad}});
    const int32_t count = small.Count();
    AddComp(FloatGroup, "U2", 500, 300, {{1, 500, 100, PinPad}});
    small.Mode = cmPlaceComponent;
    // The key is queued ahead, because the error report opens inside PlaceFloatGroup and waits for
    // an answer.
    app.Press(window(), vkReturn);
    EXPECT_FALSE(small.PlaceFloatGroup());
    EXPECT_EQ(small.Count(), count);
    EXPECT_EQ(small.NameCount(), 1);
    EXPECT_EQ(small.Status, lsNone) << "reported";
}

TEST_F(GroupEditTest, NothingTakenByAFullStoreIsNoPlacing) {
    // Two lines fill this store, so the pad finds no room and the call must return false although
    // a group was floating.
    TBoardEditor small(2, 1);
    small.InitView();
    small.AddLine(0, 0, 10, 0, Thin, 9);
    small.AddLine(0, 10, 10, 10, Thin, 9);
    FloatGroup.AddPad(100, 100, PinPad);
    small.Mode = cmPlacePad;
    app.Press(window(), vkReturn);
    EXPECT_FALSE(small.PlaceFloatGroup());
    EXPECT_EQ(small.Count(), 2);
}

TEST_F(GroupEditTest, DeleteLinkErasesTheWholeTrackAndDeleteElementSparesMembers) {
    const int32_t u1 = AddComp(board, "U1", 100, 600, {{1, 100, 100, PinPad}});
    const int32_t a = board.AddLine(100, 100, 300, 100, Thin, 9);
    const int32_t b = board.AddLine(300, 100, 300, 300, Thin, 9);
    Begin();
    // Line a starts at this very point, but Point names the element by its handle, so it is the
    // pin that gets tested.
    Point(PinHandle(board, u1, 1), 100, 100);
    board.DeleteElement();
    EXPECT_NE(board.Elem(PinHandle(board, u1, 1)), nullptr) << "a part is never deleted alone";
    Point(b, 300, 200);
    // Only b is pointed at; a goes with it because the two meet at (300, 100). The track ends on
    // U1's pin at (100, 100), and the component must survive.
    board.DeleteLink();
    EXPECT_EQ(board.Elem(a), nullptr);
    EXPECT_EQ(board.Elem(b), nullptr);
    EXPECT_NE(board.Elem(u1), nullptr);
    ExpectUndoneToBefore();
}

TEST_F(GroupEditTest, DeletingAComponentAsksAndAFixedOneIsRefused) {
    const int32_t u1 = AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}});
    const int32_t u2 = AddComp(board, "U2", 500, 300, {{1, 500, 100, PinPad}});
    board.SetFixed(board.PositionOf(u2));
    // Alt+H calls up the help of the question, which records its number in Helps, and Esc then
    // answers it. Keys for one question only are queued, as the fixed U2 must not ask.
    app.Press(window(), 'H', ssAlt);
    app.Press(window(), vkEscape);
    Point(u1, 120, 300);
    board.DeleteElement();
    EXPECT_NE(board.Elem(u1), nullptr) << "No or Esc keeps it";
    EXPECT_EQ(Helps, (std::vector<uint16_t>{114}));
    Point(u2, 520, 300);
    board.DeleteElement();
    EXPECT_NE(board.Elem(u2), nullptr);
    EXPECT_EQ(Helps.size(), 1u) << "no question for a fixed component";
}

} // namespace
} // namespace pcb::test

namespace pcb::test {
namespace {

using EditTextTest = EditOpsTest;

TEST_F(EditTextTest, AnEditedTextReplacesTheOldOneAndAFullStoreKeepsIt) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        // The new text needs a place beside the old one before that can go, so a store for one
        // element cannot take it.
        TBoardEditor small(full ? 1 : 10, 1);
        small.InitView();
        const int32_t old = small.AddText(300, 300, 10, 0, 1, 9, "T1");
        small.CursorPos = small.PositionOf(old);
        small.CursorX = small.CursorY = 300;
        app.Type(window(), "X");
        app.Press(window(), vkReturn);
        if (full) app.Press(window(), vkReturn); // the store's error
        small.EditText();
        ASSERT_EQ(small.Count(), 1);
        const TElem& text = *small.ElemAt(1);
        EXPECT_EQ(text.Text().find('X') != std::string::npos, !full) << text.Text();
        // A replaced text is a new element with a new handle; a failed edit leaves the old element
        // under its own.
        EXPECT_EQ(small.HandleAt(1) == old, full);
    }
}

} // namespace
} // namespace pcb::test
