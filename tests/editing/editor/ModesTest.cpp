// Cursor modes: the mode acted on with and without Ctrl, what entering and leaving a mode
// does to the board and the floating group, layers, and the store's error reports.
#include "board/base/Assertions.h"
#include "editing/place/Place.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/editing/EditorFixture.h"

#include <map>

namespace pcb::test {
namespace {

using ModesTest = EditorTest;

TEST_F(ModesTest, EffectiveModeFollowsCtrlForEveryMode) {
    // Each mode that Ctrl changes, with the mode it becomes. Draw Next is not listed because its
    // change depends on the net hints, which the next test sets.
    const std::map<int, int> ctrl = {{0, 1},   {1, 2},   {2, 3},   {5, 56},  {12, 51}, {14, 52},
                                     {21, 53}, {28, 54}, {30, 31}, {40, 55}, {43, 50}};
    for (int mode = 0; mode < CursorModeCount; ++mode) {
        SCOPED_TRACE(mode);
        board.Mode = TCursorMode(mode);
        board.CtrlVariant = false;
        EXPECT_EQ(board.EffectiveMode(), mode);
        board.CtrlVariant = true;
        const auto found = ctrl.find(mode);
        EXPECT_EQ(board.EffectiveMode(), found == ctrl.end() ? mode : found->second);
    }
}

TEST_F(ModesTest, DrawNextWithCtrlRoutesTheRestOnlyWithBothHintPins) {
    board.Mode = cmDrawNext;
    board.CtrlVariant = true;
    const struct {
        int32_t from, to;
        int expected;
    } cases[] = {
        {0, 0, cmDrawNext}, {5, 0, cmDrawNext}, {0, 7, cmDrawNext}, {5, 7, cmRouteTheRest}};
    for (const auto& c : cases) {
        board.NetHintFrom = c.from;
        board.NetHintTo = c.to;
        EXPECT_EQ(board.EffectiveMode(), c.expected) << c.from << " " << c.to;
    }
}

TEST_F(ModesTest, ModeNamesAreBlankPaddedToFourteenCharacters) {
    EXPECT_STREQ(CursorModes[cmMarkLink].Name, "Mark Link     ");
    EXPECT_STREQ(CursorModes[cmPlaceComponent].Name, "Place Component");
    EXPECT_STREQ(CursorModes[cmRouteTheRest].Name, "Route the Rest");
    // Fourteen is the least width, not the exact one: "Place Component" has fifteen characters.
    for (int mode = 0; mode < CursorModeCount; ++mode)
        EXPECT_GE(std::string(CursorModes[mode].Name).size(), 14u) << mode;
    EXPECT_EQ(CursorModes[cmMarkElement].Prompt, 60);
    EXPECT_EQ(CursorModes[cmRouteTheRest].Prompt, 68);
    EXPECT_EQ(CursorModes[cmRouteFirst].Prompt, 0);
}

TEST_F(ModesTest, EveryModePromptAndStoreErrorHasItsPrompt) {
    LoadPromptsFrom(std::string(PCB_PROGRAM_DIR) + "/Layout.Prm");
    ASSERT_TRUE(PromptsLoaded());
    // The store's errors have prompts outside the mode table, so their numbers are added by hand.
    std::vector<uint16_t> numbers = {666, 667, 668};
    for (const TModeRow& row : CursorModes)
        numbers.push_back(row.Prompt);
    for (uint16_t n : numbers) {
        // Zero means that a mode has no prompt, as with Route First, so there is no text to look
        // for.
        if (n == 0) continue;
        std::string text;
        GetPrompt(n, text);
        EXPECT_FALSE(text.empty()) << n;
    }
    std::string draw;
    GetPrompt(CursorModes[cmDrawNext].Prompt, draw);
    board.SetCursorMode(cmDrawNext);
    EXPECT_EQ(Label(screen.BottomLine), draw);
    // The prompts are shared by the whole program, so they are freed here rather than left loaded
    // for the tests that follow.
    FreePrompts();
}

TEST_F(ModesTest, EnteringAPurgeModeDeletesHiddenElementsOthersKeepThem) {
    const int32_t h = board.AddLine(100, 100, 200, 100, 4, 9);
    // Lifting hides the line but keeps it in the store, so its handle still finds it until a purge
    // mode deletes it for good.
    board.LiftElement(h);
    board.SetCursorMode(cmWindowFirst); // not a purge mode
    EXPECT_NE(board.Elem(h), nullptr);
    board.SetCursorMode(cmDrawFirst);
    EXPECT_EQ(board.Elem(h), nullptr);
}

TEST_F(ModesTest, CornerModesTakeTheCursorAsTheFirstCornerAndEndWindowNormalises) {
    PutCursor(300, 200);
    board.SetCursorMode(cmWindowSecond);
    EXPECT_TRUE(board.WindowPending);
    EXPECT_EQ(board.WindowRect.X1, 300);
    EXPECT_EQ(board.WindowRect.Y1, 200);
    PutCursor(100, 250);
    board.EndWindow(cmWindowFirst);
    // The corners were (300, 200) and (100, 250). Only x has to be swapped, as y is already in
    // order.
    EXPECT_EQ(board.LastWindow, (TBox{100, 200, 300, 250}));
    EXPECT_FALSE(board.WindowPending);

    // Only the marking window becomes the marked window.
    board.SetCursorMode(cmEraseWindowSecond);
    PutCursor(10, 10);
    board.EndWindow(cmEraseWindowFirst);
    EXPECT_EQ(board.LastWindow, (TBox{100, 200, 300, 250}));
    EXPECT_EQ(board.WindowRect, (TBox{10, 10, 100, 250}));
}

TEST_F(ModesTest, PlaceRowPreloadsNumberedPadsAlongTheSpacing) {
    PlaceSettings.PinNumber = 1;
    PlaceSettings.RowPinCount = 8;
    PlaceSettings.RowIncrement = 2;
    PlaceSettings.RowSpacingX = 100;
    PlaceSettings.RowSpacingY = 10;
    PutCursor(50, 60);
    board.SetCursorMode(cmPlaceRow);
    ASSERT_EQ(FloatGroup.Count(), 8);
    // Pad i steps on from the cursor and the first pin number: the last one, i = 7, is pin 15 at
    // (750, 130). The group counts its elements from 1, hence i + 1.
    for (int32_t i = 0; i < 8; ++i) {
        const TElem& pad = *FloatGroup.ElemAt(i + 1);
        EXPECT_EQ(pad.Pin(), 1 + 2 * i);
        EXPECT_EQ(pad.X(), 50 + 100 * i);
        EXPECT_EQ(pad.Y(), 60 + 10 * i);
        EXPECT_EQ(pad.PadType(), board.PadType);
    }
}

TEST_F(ModesTest, PadPinAndTextModesPreloadOneElementAtTheCursor) {
    PutCursor(400, 300);
    PlaceSettings.PinNumber = 7;
    board.SetCursorMode(cmPlacePad);
    ASSERT_EQ(FloatGroup.Count(), 1);
    // A plain pad has no pin number, even though PinNumber is 7; only Place Pin uses the setting.
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 0);
    board.SetCursorMode(cmPlacePin);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 7);

    PlaceSettings.TextString = "R12";
    TextSize = 120;
    PlaceSettings.TextLayer = 21;
    board.SetCursorMode(cmPlaceText);
    ASSERT_EQ(FloatGroup.Count(), 1);
    const TElem& text = *FloatGroup.ElemAt(1);
    EXPECT_EQ(text.Type(), etText);
    // A TextSize of 120 comes out as a height of 20, so the setting must not be compared with the
    // height directly.
    EXPECT_EQ(text.Height(), 20);
    EXPECT_EQ(text.Layer(), 21);
    EXPECT_EQ(text.LineType(), board.TextLineType);
    int32_t cx = 0, cy = 0;
    BoxCentre(text, cx, cy);
    // It is the centre of the text's box that sits on the cursor, not the text's own reference
    // point.
    EXPECT_EQ(Pt(cx, cy), Pt(400, 300));

    board.SetCursorMode(cmMarkElement);
    EXPECT_EQ(FloatGroup.Count(), 0);
}

TEST_F(ModesTest, ChangingTheLayerInPlaceTextRebuildsTheTextWithItsOrientation) {
    PlaceSettings.TextString = "GND";
    PlaceSettings.TextOrientation = 1;
    PlaceSettings.TextLayer = 9;
    board.SetCursorMode(cmPlaceText);
    ASSERT_EQ(FloatGroup.ElemAt(1)->Orientation(), 1);
    // Changing the layer builds the floating text anew, so the element is fetched again for each
    // check instead of being kept in a reference.
    board.SetCurrentLayer(14);
    ASSERT_EQ(FloatGroup.Count(), 1);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Layer(), 14);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Orientation(), 1);
    EXPECT_EQ(board.Mode, cmPlaceText);
    EXPECT_EQ(board.DefaultLayer, 14);
    EXPECT_EQ(board.DragCurrentLayer, 14);
    EXPECT_TRUE(ElemEdit.LayerChanged);
}

TEST_F(ModesTest, ToggleLayerAlternatesThePairOrTakesTheOtherSide) {
    EXPECT_EQ(board.DefaultLayer, 9);
    board.ToggleLayer(false);
    EXPECT_EQ(board.DefaultLayer, 14);
    board.ToggleLayer(false);
    EXPECT_EQ(board.DefaultLayer, 9);
    // With true the layer opposite the current one is taken, which from 9 is 14, the same as the
    // pair would give here.
    board.ToggleLayer(true);
    EXPECT_EQ(board.DefaultLayer, 14);
    // Layer 3 is in neither half of the pair, so toggling starts the pair again at 9.
    board.SetCurrentLayer(3);
    board.ToggleLayer(false);
    EXPECT_EQ(board.DefaultLayer, 9);
}

TEST_F(ModesTest, LeavingMoveElementPutsTheLiftedElementBack) {
    const int32_t h = board.AddLine(100, 100, 200, 100, 4, 9);
    PutCursor(150, 100);
    // CursorPos is a position in the list and not a handle, so the handle has to be converted.
    board.CursorPos = board.PositionOf(h);
    board.SetCursorMode(cmMoveElement);
    EXPECT_TRUE(board.Elem(h)->Has(efHidden));
    ASSERT_EQ(FloatGroup.Count(), 1);
    EXPECT_TRUE(FloatGroup.ElemAt(1)->Has(efVisited));
    // Tracking moves only the floating copy, from x 100 to 110. The original stays hidden at 100,
    // which is why leaving the mode can bring it back unchanged.
    board.TrackCursor(10, 20);
    EXPECT_EQ(FloatGroup.ElemAt(1)->X(), 110);

    board.SetCursorMode(cmMarkElement);
    ASSERT_NE(board.Elem(h), nullptr);
    EXPECT_FALSE(board.Elem(h)->Has(efHidden));
    EXPECT_EQ(board.Elem(h)->X(), 100);
    EXPECT_EQ(FloatGroup.Count(), 0);
}

TEST_F(ModesTest, MovingAGroupFloatsTheMarkedElementsAndEscShowsThemAgain) {
    const int32_t a = board.AddLine(100, 100, 200, 100, 4, 9);
    const int32_t b = board.AddPad(300, 100, 2);
    board.AddLine(100, 300, 200, 300, 4, 9);
    for (int32_t h : {a, b})
        board.Elem(h)->SetFlags(board.Elem(h)->Flags() | efMarked);
    board.SetCursorMode(cmMoveGroupPick);
    board.SetCursorMode(cmMoveGroupPlace);
    // The third line is not marked, so it neither floats nor gets hidden.
    EXPECT_EQ(FloatGroup.Count(), 2);
    EXPECT_TRUE(board.Elem(a)->Has(efHidden));
    EXPECT_TRUE(board.Elem(b)->Has(efHidden));
    board.StepBack();
    EXPECT_EQ(board.Mode, cmMoveGroupPick);
    EXPECT_FALSE(board.Elem(a)->Has(efHidden));
    EXPECT_FALSE(board.Elem(b)->Has(efHidden));
}

TEST_F(ModesTest, ReportStoreErrorShowsEachStatusWithItsHelpAndResetsIt) {
    for (TListStatus status : {lsMemoryExhausted, lsTooManyElements, lsTooManyComponents}) {
        // The list is cleared for each status, so that the check below sees the help number of
        // this report alone.
        Helps.clear();
        app.Press(window(), 'H', ssAlt);
        app.Press(window(), vkReturn);
        board.Status = status;
        // Reset in each round, so that a pending redraw afterwards can only come from this report.
        board.RedrawPending = false;
        RedrawImmediately = 0;
        board.ReportStoreError();
        EXPECT_EQ(board.Status, lsNone);
        EXPECT_TRUE(board.RedrawPending);
        // The help number follows from the status: one with the value 1 gives 666.
        EXPECT_EQ(Helps, (std::vector<uint16_t>{uint16_t(665 + status)}));
    }
    // The status is already back to none, so this call must neither ask for a key, as none is
    // queued, nor request a redraw.
    board.RedrawPending = false;
    board.ReportStoreError();
    EXPECT_FALSE(board.RedrawPending);
}

TEST_F(ModesTest, ComponentPartsDescribeThemselvesAndOnlyPinsArePins) {
    const int32_t comp = AddComp(board, "U7", 500, 300, {{1, 520, 250}, {2, 560, 250}});
    board.CursorComp = comp;
    const struct {
        int32_t part;
        const char* text;
        bool pin;
    } cases[] = {{NameSlot, "  \x95  Name of U7", false},
                 {ValueSlot, "  \x95  Value of U7", false},
                 {PackageSlot, "  \x95  Package of U7", false},
                 {PinSlot(2), "  \x95  Pin 2 of U7", true},
                 {PinSlot(3), "  \x95  belongs to U7", false}};
    for (const auto& c : cases) {
        board.CursorPart = c.part;
        std::string text;
        board.DescribeCursorPart(text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(board.CursorOnPin(), c.pin) << c.part;
    }
    // CursorOnPin writes this line when it refuses, and the last case, a slot past the component's
    // two pins, was a refusal.
    EXPECT_EQ(Label(screen.BottomLine), "Not a component pin");
    board.CursorComp = 0;
    // The text starts out filled, so an empty result proves that it was cleared and not just left
    // alone.
    std::string none = "x";
    board.DescribeCursorPart(none);
    EXPECT_EQ(none, "");
}

TEST_F(ModesTest, TheElementUnderTheCursorNamesItsComponentAndPart) {
    const int32_t comp = AddComp(board, "U7", 500, 300, {{1, 520, 250}, {2, 560, 250}});
    // Only the position is set. Component and part are worked out from it, so they are checked
    // after ElemUnderCursor has run.
    board.CursorPos = board.PositionOf(PinHandle(board, comp, 2));
    EXPECT_EQ(board.ElemUnderCursor().Type(), etPad);
    EXPECT_EQ(board.CursorComp, comp);
    EXPECT_EQ(board.CursorPart, PinSlot(2));
    EXPECT_EQ(board.ElementUnderCursor(), PinHandle(board, comp, 2));

    // While this object lives, a failed assertion throws, so the test can catch it.
    // ElemUnderCursor requires an element under the cursor, whereas ElementUnderCursor answers 0
    // when there is none.
    ThrowingAssertions throwing;
    board.CursorPos = 0;
    EXPECT_THROW(board.ElemUnderCursor(), AssertionFailure);
    EXPECT_EQ(board.ElementUnderCursor(), 0);
}

TEST_F(ModesTest, AModeItemSwitchesTheCurrentEditor) {
    // The item is given a mode but no board, so it has to find the current editor itself when it
    // is executed.
    TModeItem item(">Draw Line", 166, cmDrawFirst, nullptr);
    EXPECT_TRUE(item.Execute());
    EXPECT_EQ(board.Mode, cmDrawFirst);
    TModeItem link("Delete Lin>k", 115, cmDeleteLink, nullptr);
    link.Execute();
    EXPECT_EQ(board.Mode, cmDeleteLink);
    EXPECT_EQ(board.EffectiveMode(), cmDeleteLink);
}

TEST_F(ModesTest, CancelPendingOperationPutsBackWhatFloats) {
    const int32_t h = board.AddPad(200, 200, 2);
    PutCursor(200, 200);
    board.CursorPos = board.PositionOf(h);
    // Cancelling goes back to ReturnMode, so it has to be set before the move begins.
    board.ReturnMode = cmMovePick;
    board.SetCursorMode(cmMoveElement);
    board.CancelPendingOperation();
    EXPECT_EQ(board.Mode, cmMovePick);
    ASSERT_NE(board.Elem(h), nullptr);
    EXPECT_FALSE(board.Elem(h)->Has(efHidden));
}

} // namespace
} // namespace pcb::test
