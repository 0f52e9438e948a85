// Layout with the test desktop's fixed metrics: texts 16 pixels high, 6 pixels a character
// (7 bold), 8 in the fixed face; the main window's client area is 800 x 600.
#include "tests/support/RecordingCanvas.h"
#include "tests/support/shell/PanelFixture.h"

namespace pcb::test {
namespace {

using PanelLayoutTest = PanelTest;

TScreenRect At(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

TEST_F(PanelLayoutTest, ButtonRowsAreRightAlignedAndThePanelCentred) {
    const uint8_t yes = ButtonBit(bkYes), no = ButtonBit(bkNo), cancel = ButtonBit(bkCancel);
    const uint8_t all = ButtonBit(bkAll), rename = ButtonBit(bkRename);
    struct Case {
        const char* name;
        std::string line2;
        uint8_t buttons;
        int width, height;
        std::vector<TButtonKind> kinds;
        int firstX;
    };
    // Buttons are 80 wide and 88 apart with 16 at both sides, so n of them need 88 * n + 24: 200
    // for two, 288 for three, 464 for five. The lines need their text plus 40 and at least 180.
    // The wider demand wins: 100 characters give 640, and the first of three buttons then stands
    // at 640 - 16 - 80 - 2 * 88 = 368.
    const Case cases[] = {
        {"two", " Board ", ButtonBit(bkOK) | ButtonBit(bkHelp), 200, 114, {bkOK, bkHelp}, 16},
        {"three", " Board ", cancel | no | yes, 288, 114, {bkYes, bkNo, bkCancel}, 16},
        {"five in order",
         " Board ",
         cancel | rename | no | all | yes,
         464,
         114,
         {bkYes, bkAll, bkNo, bkRename, bkCancel},
         16},
        {"long second line",
         std::string(100, 'x'),
         cancel | no | yes,
         640,
         114,
         {bkYes, bkNo, bkCancel},
         368},
        {"none", " Board ", 0, 180, 70, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogPanel panel(form);
        panel.CreatePanel(clPanelTitle, " Save? ", c.line2, c.buttons);
        EXPECT_EQ(panel.Width(), c.width);
        EXPECT_EQ(panel.Height(), c.height);
        EXPECT_EQ(panel.Surface().Bounds(),
                  At((800 - c.width) / 2, (600 - c.height) / 2, c.width, c.height));
        EXPECT_EQ(panel.Line1().Bounds, At(20, 8, 7 * 7, 16));
        EXPECT_EQ(panel.Line2().Bounds, At(20, 28, 6 * int(c.line2.size()), 16));
        // The frame takes the width the lines asked for, before the buttons widened it.
        const int linesWidth = std::max(std::max(49, 6 * int(c.line2.size())) + 40, 180);
        EXPECT_EQ(panel.Frame(), At(10, 15, linesWidth - 20, 3 + 38));
        const int n = int(c.kinds.size());
        for (int i = 0; i < n; ++i) {
            const TDialogBtn* b = panel.Button(c.kinds[std::size_t(i)]);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Position, At(c.firstX + 88 * i, 73, 80, 25));
            EXPECT_EQ(b->Surface().Bounds(), b->Position);
        }
        if (n) {
            // The box leaves 6 pixels around the row: 88 * n - 8 + 12 wide and 25 + 12 high.
            EXPECT_EQ(panel.ButtonBox(), At(c.firstX - 6, 67, 88 * n + 4, 37));
            EXPECT_EQ(panel.Button(c.kinds.back())->Position.right, c.width - 16);
        }
        int present = 0;
        // Asks for all the kinds, so a button that was not requested would show up in the count.
        for (int k = bkOK; k <= bkAbort; ++k)
            present += panel.HasButton(TButtonKind(k));
        EXPECT_EQ(present, n);
        // CreatePanel only lays the panel out; showing it is a separate step.
        EXPECT_FALSE(panel.Surface().IsVisible());
    }
}

TEST_F(PanelLayoutTest, ALineBreakInTheSecondLineGivesItARowOfItsOwn) {
    // A syntax error names the file, then the line on a line of its own.
    const std::string first = " File a.PCB,", second = " Line 3: Keyword expected. ";
    TDialogPanel panel(form);
    panel.CreatePanel(clErrorTitle, " ERROR: ", first + "\r\n" + second,
                      ButtonBit(bkOK) | ButtonBit(bkHelp));
    // The longer part sets the width: 27 characters of 6 pixels are 162, and with 40 added that is
    // above the minimum of 180.
    EXPECT_EQ(panel.Line2().Bounds, At(20, 28, 6 * int(second.size()), 2 * 16));
    EXPECT_EQ(panel.Frame(), At(10, 15, 6 * int(second.size()) + 20, 32 - 13 + 38));
    EXPECT_EQ(panel.Height(), 114 + 16);
    TRecordingCanvas canvas;
    panel.Paint(canvas);
    const auto painted = [&](const std::string& call) {
        return std::find(canvas.Calls.begin(), canvas.Calls.end(), call) != canvas.Calls.end();
    };
    EXPECT_TRUE(painted("Text 20,28 000000 13 \"" + first + "\""));
    // The second part is painted one text height lower, at 28 + 16 = 44.
    EXPECT_TRUE(painted("Text 20,44 000000 13 \"" + second + "\""));
}

TEST_F(PanelLayoutTest, ButtonsPushTheirKeys) {
    std::vector<TKeyCode> keysOf;
    keysOf.reserve(ButtonOrder.size());
    // The table follows the numbering of the kinds, which starts at 1, hence the - 1 in the
    // lookups below. OK and Yes share a key code.
    for (const TButtonOrderRow& row : ButtonOrder)
        keysOf.push_back(row.Key);
    EXPECT_EQ(keysOf, (std::vector<TKeyCode>{0x80D, 0x80D, 'A', 'N', 'R', 0x81B, 0x448, 0x643}));
    EXPECT_STREQ(ButtonOrder[bkRename - 1].Caption, "&Rename");
    EXPECT_STREQ(ButtonOrder[bkHelp - 1].Caption, "Help");
}

TEST_F(PanelLayoutTest, TheInputPanelHoldsAnEntryOfWidthCells) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter width: ", 6);
    EXPECT_EQ(panel.CellWidth(), 8);
    // Six cells of 8 pixels make 48. The entry frame adds 5 pixels left and right and 4 above and
    // below.
    EXPECT_EQ(panel.EntryLabel(), At(25, 32, 48, 16));
    EXPECT_EQ(panel.EntryFrame(), At(20, 28, 58, 24));
    EXPECT_EQ(panel.Frame(), At(10, 15, 160, 8 + 38));
    // Right-aligned in a panel of 180: 180 - 16 - 80 = 84.
    EXPECT_EQ(panel.Button(bkOK)->Position, At(84, 78, 80, 25));
    EXPECT_EQ(panel.ButtonBox(), At(78, 72, 92, 37));
    EXPECT_EQ(panel.StatusField(), At(10, 89, 45, 20));
    EXPECT_EQ(panel.Height(), 119);
    EXPECT_EQ(panel.Surface().Bounds(), At(310, 240, 180, 119));
    // A wide field widens the panel.
    TInputPanel wide(form);
    wide.CreatePanel(clInputPrompt, " Enter component name: ", 31);
    // The 31 cells take 248 pixels, more than the 23 bold characters of the prompt at 161, so the
    // entry decides the width.
    EXPECT_EQ(wide.Width(), 10 + 31 * 8 + 40);
}

TEST_F(PanelLayoutTest, AClickOnTheEntryPicksTheNearestColumn) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter width: ", 6);
    TSurface& s = panel.Surface();
    struct Case {
        int x;
        int column;
    };
    // A click goes to the nearer edge of its cell: 28 is 3 pixels into the first cell and gives 0,
    // 29 is 4 pixels in and gives 1. The last case gives 6, the place behind the last cell.
    for (const Case& c :
         {Case{25, 0}, Case{28, 0}, Case{29, 1}, Case{25 + 8 * 5 + 3, 5}, Case{25 + 47, 6}}) {
        s.OnMouseDown(TMouseButton::Left, ssLeft, c.x, 35);
        EXPECT_EQ(panel.TakeClickedColumn(), c.column) << c.x;
        // Taking the column clears it, so one click cannot move the caret twice.
        EXPECT_EQ(panel.TakeClickedColumn(), -1);
    }
    // A click on the entry must leave no key behind, or the panel would take it for input as well.
    EXPECT_EQ(keys.PeekKey(), NoKey);
    // Elsewhere on the panel a click is a key as on the board.
    s.OnMouseDown(TMouseButton::Left, ssLeft, 5, 5);
    EXPECT_EQ(keys.ReadKey(), EnterKey);
    EXPECT_EQ(panel.TakeClickedColumn(), -1);
}

TEST_F(PanelLayoutTest, TheEntryIsHighlightedUntilEditedAndTheCaretPainted) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter width: ", 6);
    TRecordingCanvas canvas;
    const auto painted = [&](const std::string& call) {
        // Paints afresh for each question, so calls from an earlier state cannot satisfy a later
        // check.
        canvas.Clear();
        panel.Paint(canvas);
        return std::find(canvas.Calls.begin(), canvas.Calls.end(), call) != canvas.Calls.end();
    };
    panel.SetEntry("25", true, 2, false);
    EXPECT_TRUE(painted("Text 25,32 FFFFFF 13 bold fixed \"25\""));
    EXPECT_TRUE(painted("Rectangle 25,32 73,48")); // the label's background
    EXPECT_TRUE(painted("Brush D77800"));          // in the highlight colour
    // The same rectangle as the caret further down; it must be missing while the caret is switched
    // off.
    EXPECT_FALSE(painted("Rectangle 40,32 42,48"));
    panel.SetEntry("25", false, 2, true);
    EXPECT_TRUE(painted("Text 25,32 000000 13 bold fixed \"25\""));
    EXPECT_FALSE(painted("Brush D77800"));
    EXPECT_TRUE(painted("Rectangle 40,32 42,48")); // the caret: 2 pixels wide at 25 - 1 + 2 * 8
    panel.SetMode("Insert");
    EXPECT_TRUE(painted("Text 13,91 000000 13 \"Insert\""));
}

TEST_F(PanelLayoutTest, NestedPanelsGiveBackTheWindowsCursorAndHandler) {
    int boardClicks = 0;
    window.OnMouseDown = [&](TMouseButton, TShiftState, int, int) { ++boardClicks; };
    // A cursor other than the normal one, so a panel that merely reset the cursor would be found
    // out.
    window.SetCursor(TCursorShape::Hourglass);
    {
        TDialogPanel outer(form);
        {
            // The inner panel finds the outer one's cursor and handler in place and must give back
            // those, not the board's. This relies on panels going in the reverse order of their
            // creation, which the nested scopes ensure.
            TDialogPanel inner(form);
            EXPECT_EQ(window.Cursor(), TCursorShape::NoEntry);
            // A click on the window behind an open panel becomes Ctrl-Home instead of reaching the
            // board.
            window.OnMouseDown(TMouseButton::Left, ssLeft, 1, 1);
            EXPECT_EQ(keys.ReadKey(), CtrlHomeKey);
        }
        EXPECT_EQ(window.Cursor(), TCursorShape::NoEntry);
        window.OnMouseDown(TMouseButton::Left, ssLeft, 1, 1);
        EXPECT_EQ(keys.ReadKey(), CtrlHomeKey);
    }
    EXPECT_EQ(window.Cursor(), TCursorShape::Hourglass);
    window.OnMouseDown(TMouseButton::Left, ssLeft, 1, 1);
    // Only the last click reached the board; the two made under the panels did not.
    EXPECT_EQ(boardClicks, 1);
}

TEST_F(PanelLayoutTest, AVisiblePanelRepaintsTheWindowWhenItGoes) {
    const int before = window.Paints();
    {
        TDialogPanel hidden(form);
        hidden.CreatePanel(clPanelTitle, " Q ", "", ButtonBit(bkOK));
    }
    // A panel that was laid out but not shown covered nothing, so the window needs no repaint.
    EXPECT_EQ(window.Paints(), before);
    {
        TDialogPanel shown(form);
        shown.CreatePanel(clPanelTitle, " Q ", "", ButtonBit(bkOK));
        shown.ShowDialog();
    }
    // Exactly one more: showing the panel does not repaint the window, its going does.
    EXPECT_EQ(window.Paints(), before + 1);
}

} // namespace
} // namespace pcb::test
