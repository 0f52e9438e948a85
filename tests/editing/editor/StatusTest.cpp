// What the editor writes into the main window: caption, coordinates, cursor mode, the
// tool's parameters with their hints and colours, and the information line.
#include "editing/place/Place.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <functional>

namespace pcb::test {
namespace {

// Checks the texts, hints and colours that the editor writes into the labels of its main window.
// Most tests put the board into a state, by a mode, a cursor position or a setting, let it refresh
// the status, and compare the label with a literal text. Board units are mils and the labels
// mostly show millimetres, so 100 units read 2.540. FloatingStepTest goes further: it changes a
// floating element by keys and compares the label with the element that Enter then places.
constexpr uint8_t SmallPad = 50;

class StatusTest : public EditorTest {
protected:
    StatusTest() {
        DefinePadType(SmallPad, {{9, {psRound, 40, 40}}});
        for (int l = 0; l < LayerCount; ++l)
            LineTypes[4][std::size_t(l)] = 20;
        GridStep = 1;
        board.RecomputeView();
    }
    TColor BottomColor() const { return screen.BottomLine->TextColor(); }
};

TEST_F(StatusTest, RelativeCoordinatesGetAPlusButNoneBeforeAMinus) {
    PutCursor(300, 200);
    board.RelZeroOn = true;
    board.ApplyRelativeZero();
    EXPECT_EQ(Label(screen.GridCoordsLbl), "    +0      +0");
    EXPECT_EQ(Label(screen.MouseCoordsLbl), "  +0.000    +0.000");

    PutCursor(250, 300);
    board.ShowCoordinates();
    EXPECT_EQ(Label(screen.GridCoordsLbl), "   -50    +100");
    EXPECT_EQ(Label(screen.MouseCoordsLbl), "  -1.270    +2.540");
    EXPECT_EQ(Label(screen.AngleLbl), "   2.840   116.57\xB0");
    EXPECT_EQ(screen.AngleLbl->Hint(), "Distance and Angle to Relative Zero [mm]");

    // Clearing the flag is not enough for the labels: they change with the refresh. The distance
    // and angle label is then empty, as it has a meaning only with a relative zero.
    board.RelZeroOn = false;
    board.RefreshStatus();
    EXPECT_EQ(Label(screen.GridCoordsLbl), "   250     300");
    EXPECT_EQ(Label(screen.MouseCoordsLbl), "   6.350     7.620");
    EXPECT_EQ(screen.GridCoordsLbl->Hint(), "Cursor Coordinates [mil]");
    EXPECT_EQ(Label(screen.AngleLbl), "");
}

// Four pins from 5 in steps of 2 are 5, 7, 9 and 11, so the last number is 5 + 3 * 2.
TEST_F(StatusTest, ThePlaceRowLabelShowsTheRangeOfPinNumbers) {
    PlaceSettings.PinNumber = 5;
    PlaceSettings.RowPinCount = 4;
    PlaceSettings.RowIncrement = 2;
    board.SetCursorMode(cmPlaceRow);
    EXPECT_EQ(Label(screen.AdditionalLbl), "5-11");
    EXPECT_EQ(screen.AdditionalLbl->Hint(), "Pin Number Range");
    EXPECT_EQ(Label(screen.ElemTypeLbl), "4");
    EXPECT_EQ(screen.ElemTypeLbl->Hint(), "Pad Type");
    EXPECT_EQ(Label(screen.AngleLbl), "    0\xB0");
    EXPECT_EQ(Label(screen.CursorModeLbl), "Place Row     ");
}

// The grid step of 1 mil reads 0.025 and the width of 20 reads 0.508. Line and via types are
// padded to three characters, unlike the pad type of the row mode.
TEST_F(StatusTest, TheDrawingModesShowLineAndViaTypes) {
    board.SetCursorMode(cmDrawFirst);
    EXPECT_EQ(Label(screen.AdditionalLbl), "0.025");
    EXPECT_EQ(screen.AdditionalLbl->Hint(), "Cursor Grid [mm]");
    EXPECT_EQ(Label(screen.ElemTypeLbl), "  4");
    EXPECT_EQ(Label(screen.ElemDescrLbl), " 0.508");
    EXPECT_EQ(Label(screen.ViaTypeLbl), "  2");
    EXPECT_EQ(screen.ViaDescrLbl->Hint(), "Via Shape and Size (on Default Layer) [mm]");
    // The router's grid takes over the label of the cursor grid, and the changed hint is what
    // tells the two apart.
    board.ShowRouterGrid(50);
    EXPECT_EQ(Label(screen.AdditionalLbl), "1.270");
    EXPECT_EQ(screen.AdditionalLbl->Hint(), "Router Grid [mm]");

    // Without an element type the label shows the screen scale.
    board.SetCursorMode(cmMarkElement);
    EXPECT_EQ(Label(screen.ElemTypeLbl), "100%");
    EXPECT_EQ(screen.ElemTypeLbl->Hint(), "Screen Scale [%]");
    EXPECT_FALSE(screen.ElemDescrLbl->IsVisible());
}

TEST_F(StatusTest, TheWindowSizeFollowsTheCursorAndShowsTheLastWindowInTheFirstStep) {
    PutCursor(100, 100);
    // Entering the second step makes the cursor position (100, 100) the first corner, so the
    // cursor has to be placed before this call.
    board.SetCursorMode(cmWindowSecond);
    PutCursor(300, 200);
    board.ShowCoordinates();
    EXPECT_EQ(Label(screen.ViaDescrLbl), "5.080 \xD7 2.540 = 12.90");
    EXPECT_EQ(screen.ViaDescrLbl->Hint(), "Window size and area [mm]");
    // Back in the first step the label keeps the size of the finished window. The cursor then
    // moves to (0, 0), so a size still measured from the cursor would come out differently.
    board.EndWindow(cmWindowFirst);
    PutCursor(0, 0);
    board.RefreshStatus();
    EXPECT_EQ(Label(screen.ViaDescrLbl), "5.080 \xD7 2.540 = 12.90");
}

TEST_F(StatusTest, ALineEndTurnsTheSegmentIntoAVertex) {
    board.AddLine(100, 400, 300, 400, 4, 9);
    board.Mode = cmDrawFirst; // no smart search, no snap beyond the line
    SnapAt(200, 400);
    // Only the heading and the colour depend on where the line is touched, so both expectations
    // share this text. The length of 200 mil reads 5.080 mm.
    const std::string tail =
        "Layer 9, Type 4, Width 0.508 mm, Length 5.080 mm  \x95  ii = 1, i = 1  ";
    EXPECT_EQ(Label(screen.BottomLine), "Line Segment:  " + tail);
    EXPECT_EQ(BottomColor(), MessageColor(1));
    // One unit from the end the cursor snaps to it, which makes the element a vertex in the text
    // and switches to the other message colour.
    SnapAt(101, 400);
    EXPECT_EQ(Label(screen.BottomLine), "Line Vertex:  " + tail);
    EXPECT_EQ(BottomColor(), MessageColor(5));
}

TEST_F(StatusTest, FlagsAndPartsExtendTheInformationLine) {
    const int32_t h = board.AddPad(200, 200, SmallPad);
    // The new flags are added to those the pad already has. The cast is needed because the
    // operands of | are promoted to int.
    board.Elem(h)->SetFlags(
        uint16_t(board.Elem(h)->Flags() | efMarked | efVisited | efWork | efUserB));
    SnapAt(200, 200);
    EXPECT_EQ(Label(screen.BottomLine),
              "Pad:  Type 50, Shape C 1.016 mm  \x95  ii = 1, i = 1    \x95  Flags: HW A2 B");
    EXPECT_EQ(BottomColor(), MessageColor(1));

    board.AddText(400, 300, 10, 0, 1, 9, "GND");
    SnapAt(400, 300);
    // The first 60 characters end exactly with the closing quote of the text; what follows is left
    // out of the comparison. The size of 10 reads 1.524 mm, which is 6 mil for each unit of
    // height.
    EXPECT_EQ(Label(screen.BottomLine).substr(0, 60),
              "Text:  Size 1.524 mm, Layer 9, Type 1, Width 0.152 mm  \"GND\"");
}

// The first change adds the mark, and neither a second change nor a refresh adds it again. With an
// empty title the caption drops both the name and the mark, although the board is still modified.
TEST_F(StatusTest, TheCaptionNamesTheBoardAndMarksItModifiedOnce) {
    EXPECT_EQ(window().Caption, "Tavrino 4.40 Layout  (New Board)");
    board.AddLine(100, 100, 200, 100, 4, 9);
    EXPECT_EQ(window().Caption, "Tavrino 4.40 Layout  (New Board) - (Modified)");
    board.AddLine(100, 200, 200, 200, 4, 9);
    board.RefreshStatus();
    EXPECT_EQ(window().Caption, "Tavrino 4.40 Layout  (New Board) - (Modified)");
    board.Title.clear();
    board.UpdateCaption();
    EXPECT_EQ(window().Caption, "Tavrino 4.40 Layout");
}

TEST_F(StatusTest, LabelColoursFollowTheTextWindowsOption) {
    TextMsg.TextWindowsColored = 0;
    board.RefreshStatus();
    // The labels are held by unique_ptr, which cannot be copied into an initializer list, so the
    // list holds their addresses.
    for (const auto* l :
         {&screen.LayerLbl, &screen.GridCoordsLbl, &screen.MouseCoordsLbl, &screen.CursorModeLbl,
          &screen.AdditionalLbl, &screen.ElemTypeLbl, &screen.ElemDescrLbl, &screen.ViaTypeLbl,
          &screen.ViaDescrLbl, &screen.AngleLbl})
        EXPECT_EQ((*l)->TextColor(), clMenuText);
    EXPECT_EQ(screen.LayerLbl->Background(), clBtnFace);

    // Colours have blue in the high byte, so 0xFF0000 is blue. The Ctrl variant of a mode has a
    // colour of its own, as the first two rows show.
    TextMsg.TextWindowsColored = 1;
    const struct {
        TCursorMode mode;
        bool ctrl;
        TColor colour;
    } cases[] = {{cmMarkElement, false, 0x800000},
                 {cmMarkElement, true, 0x8000A0},
                 {cmDrawNext, false, 0xFF0000},
                 {cmWindowSecond, true, 0xD800E8}};
    for (const auto& c : cases) {
        board.Mode = c.mode;
        board.CtrlVariant = c.ctrl;
        board.RefreshStatus();
        EXPECT_EQ(screen.CursorModeLbl->TextColor(), c.colour) << int(c.mode) << c.ctrl;
    }
    // This relies on the last row of the table, which leaves the board in cmWindowSecond.
    EXPECT_EQ(Label(screen.CursorModeLbl), "Mark Window (2nd)");
    EXPECT_EQ(screen.GridCoordsLbl->TextColor(), 0x800000u);
    EXPECT_EQ(screen.MouseCoordsLbl->TextColor(), 0xFF0000u);

    // The layer label takes the layer's colour as its background and a text colour that contrasts
    // with it: black on white. Hiding the layer turns the background black and the text white.
    ScreenColors.Layers[9] = {0xFFFFFF, 1};
    board.RefreshStatus();
    EXPECT_EQ(screen.LayerLbl->Background(), 0xFFFFFFu);
    EXPECT_EQ(screen.LayerLbl->TextColor(), 0x000000u);
    ScreenColors.Layers[9].Visible = 0;
    board.RefreshStatus();
    EXPECT_EQ(screen.LayerLbl->Background(), 0x000000u);
    EXPECT_EQ(screen.LayerLbl->TextColor(), 0xFFFFFFu);
    EXPECT_EQ(Label(screen.LayerLbl), "9");
}

// The type steps while something floats: the label reads what Enter will place.
class FloatingStepTest : public EditOpsTest {
protected:
    FloatingStepTest() {
        MacroSystem->FlushKeys();
        GridStep = 1;
    }
    // Handles a key as the editor would and then drops the remembered element, so that the next
    // key does not act on one found earlier.
    void Key(TKeyCode key) {
        board.HandleKey(key);
        board.ForgetCursorElement(true);
    }
    // Move (Pick) and Enter on an element at (X, Y).
    int32_t Lift(int32_t h, int32_t x, int32_t y) {
        board.SetCursorMode(cmMovePick);
        Point(h, x, y);
        Key(EnterKey);
        return h;
    }
};

constexpr TKeyCode AltPlus = AltBit | 0x6B, AltMinus = AltBit | 0x6D;

// Each row floats something, presses keys and reads one label after each key. For a lifted element
// Enter follows, and the value stored in the board must match the last label. Float is a function
// so that a row's elements are created only when its turn comes, on a board cleared after the row
// before.
TEST_F(FloatingStepTest, EachStepShowsTheValueTheElementIsPlacedWith) {
    using TLabelOf = std::unique_ptr<TLabel> TGraphScreen::*;
    struct Step {
        TKeyCode Key;
        std::string Reads;
    };
    struct Case {
        const char* What;
        std::function<int32_t()> Float; // the lifted element, 0 where the mode floats its own
        TLabelOf Label;
        std::vector<Step> Steps;
        std::function<int32_t(const TElem&)> Placed; // the lifted element's value after Enter
        int32_t PlacedValue;
    };
    const auto padType = [](const TElem& e) { return int32_t(e.PadType()); };
    const auto lineType = [](const TElem& e) { return int32_t(e.LineType()); };
    const auto height = [](const TElem& e) { return int32_t(e.Height()); };
    const Case cases[] = {
        {"a via",
         [&] { return Lift(board.AddPad(200, 200, ViaPad), 200, 200); },
         &TGraphScreen::ElemTypeLbl,
         {{'+', "62"}, {'+', "63"}, {'-', "62"}},
         padType,
         62},
        {"a turned pad keeps its turn bit",
         [&] { return Lift(board.AddPad(200, 200, 0x100 | ViaPad), 200, 200); },
         &TGraphScreen::ElemTypeLbl,
         {{'-', "60"}},
         padType,
         0x100 | 60},
        {"a pin moved alone",
         [&] {
             const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
             EditorSettings.MoveSeparately = 0;
             // The answer is queued before Lift presses Enter, since the question about moving the
             // pin alone comes up during that key press.
             MacroSystem->PushKey('Y');
             return Lift(PinHandle(board, u1, 1), 200, 200);
         },
         &TGraphScreen::ElemTypeLbl,
         {{'+', "61"}, {'-', "60"}, {'-', "59"}},
         padType,
         59},
        {"a line",
         [&] { return Lift(board.AddLine(100, 100, 300, 100, Thin, 9), 200, 100); },
         &TGraphScreen::ElemTypeLbl,
         {{'+', "  5"}, {'-', "  4"}, {'-', "  3"}},
         lineType,
         3},
        {"a text's line type",
         [&] { return Lift(board.AddText(400, 300, 20, 0, 1, 9, "GND"), 400, 300); },
         &TGraphScreen::ElemTypeLbl,
         {{'+', "  2"}, {'+', "  3"}},
         lineType,
         3},
        {"a text's height",
         [&] { return Lift(board.AddText(400, 300, 20, 0, 1, 9, "GND"), 400, 300); },
         &TGraphScreen::ViaDescrLbl,
         {{AltPlus, "3.200"}, {AltMinus, "3.048"}, {AltMinus, "2.896"}},
         height,
         19},
        {"a row of pads",
         [&] {
             board.PadType = PinPad;
             board.SetCursorMode(cmPlaceRow);
             return 0;
         },
         &TGraphScreen::ElemTypeLbl,
         {{'+', "61"}, {'-', "60"}},
         nullptr,
         0},
        {"a via of the track",
         [&] {
             board.SetCursorMode(cmDrawFirst);
             return 0;
         },
         &TGraphScreen::ViaTypeLbl,
         {{AltPlus, " 62"}, {AltMinus, " 61"}},
         nullptr,
         0},
        {"a text to place",
         [&] {
             board.SetCursorMode(cmPlaceText);
             return 0;
         },
         &TGraphScreen::ViaDescrLbl,
         {{AltPlus, "2.591"}, {AltMinus, "2.438"}},
         nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t lifted = c.Float();
        // Ties the table to the board: a row returning a handle must have reached cmMoveElement,
        // and a row returning 0 must not have. Placed is therefore never called where it is null.
        ASSERT_EQ(board.Mode == cmMoveElement, lifted != 0);
        for (const Step& s : c.Steps) {
            // Steps add up within a row. The text of height 20 goes to 21, 20 and 19, at 6 mil a
            // unit, and reads 3.200, 3.048 and 2.896.
            Key(s.Key);
            EXPECT_EQ((screen.*c.Label)->Text(), s.Reads) << KeyToText(s.Key);
        }
        if (lifted != 0) {
            Key(EnterKey);
            ASSERT_EQ(board.Mode, cmMovePick);
            EXPECT_EQ(c.Placed(*board.Elem(lifted)), c.PlacedValue);
        }
        // The mode is left before the board is cleared, so that nothing floats while its elements
        // go away.
        board.SetCursorMode(cmMarkElement);
        board.Clear();
    }
    // Compared once after the loop, so an entry from any row fails the test here, without the name
    // of its row.
    EXPECT_EQ(Findings, std::vector<std::string>{});
}

} // namespace
} // namespace pcb::test
