// The Place and Jump To menus: the row-of-pins limits, the text settings, the jumps, the
// package pick by name, the type captions and the menu trees of both editors.
#include "editing/place/Place.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "editing/library/LibCorePick.h"
#include "editing/select/Select.h"
#include "tests/support/TestFiles.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// The tests feed scripted keys to the real commands and then read back the module state they leave
// behind: the board's cursor and mode, PlaceState, PlaceSettings and FloatGroup. Those last three
// are globals, so the constructor points them at this fixture and the destructor resets them for
// the next test.
class PlaceTest : public EditOpsTest {
protected:
    // The error callback captures this, so it is valid only while the fixture lives. It records
    // each message instead of showing it.
    PlaceTest() {
        LibraryList.SetBoard(&board);
        PlaceState.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back(text + " " + std::to_string(help));
        };
    }
    ~PlaceTest() override { ResetAllModules(); }

    // Keys for the next input, each after a pause so that the panel shows in between.
    void Typed(const std::string& text) {
        // Keys are lined up before the command runs, because the command reads them from its own
        // input loop. A test therefore lists all keys of a dialogue in order and calls the command
        // last.
        app.Idle(200);
        app.Type(window(), text);
    }
    void Press(int key) {
        app.Idle(200);
        app.Press(window(), key);
    }
    TPoint Cursor() const { return {board.CursorX, board.CursorY}; }

    // One entry per reported error, the text followed by the help number, as in "Row of Pins is
    // too long 657". Tests that run several cases clear it before each one.
    std::vector<std::string> Errors;
    TempDir dir;
};

// A row spans count - 1 steps: 2 pins at 10000 take 10000 and pass, while 4 take 30000 and are
// refused in X, in Y and in negative Y. The last pin number is first + (count - 1) * increment and
// may reach 999: 990 + 9 and 1 + 2 * 499 both give 999 and pass, while starting one higher gives
// 1000 and fails.
TEST_F(PlaceTest, ARowOfPinsStaysWithinTheBoardAndThePinNumbers) {
    const struct {
        int32_t count, spacingX, spacingY, first, increment;
        const char* error; // none: Place Row entered
    } cases[] = {
        {2, 10000, 0, 1, 1, nullptr},
        {4, 10000, 0, 1, 1, "Row of Pins is too long 657"},
        {2, 0, 10000, 1, 1, nullptr},
        {4, 0, 10000, 1, 1, "Row of Pins is too long 657"},
        {4, 0, -10000, 1, 1, "Row of Pins is too long 657"},
        {10, 100, 0, 990, 1, nullptr},
        {10, 100, 0, 991, 1, "Maximum Pin Number exceeded 658"},
        {3, 100, 0, 1, 499, nullptr},
        {3, 100, 0, 2, 499, "Maximum Pin Number exceeded 658"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " pins from " << c.first);
        // An accepted row leaves the board in cmPlaceRow, so the mode is put back before each
        // case. Otherwise a refused row could not be told from one that changed the mode.
        board.SetCursorMode(cmMarkElement);
        Errors.clear();
        PlaceSettings.RowPinCount = c.count;
        PlaceSettings.RowSpacingX = c.spacingX;
        PlaceSettings.RowSpacingY = c.spacingY;
        PlaceSettings.PinNumber = c.first;
        PlaceSettings.RowIncrement = c.increment;
        PlaceRowOfPins();
        if (c.error) {
            // A refused row reports exactly one error and leaves the mode as it was.
            EXPECT_EQ(Errors, std::vector<std::string>{c.error});
            EXPECT_EQ(board.Mode, cmMarkElement);
        } else {
            EXPECT_TRUE(Errors.empty());
            EXPECT_EQ(board.Mode, cmPlaceRow);
            // The accepted row floats with one element for each pin.
            EXPECT_EQ(FloatGroup.Count(), c.count);
        }
    }
}

TEST_F(PlaceTest, TheTextMenusKeepTheSizeOnTheirGridAndAboveTheirMinimum) {
    std::unique_ptr<TSubMenu> boardPlace(CreateBoardPlaceMenu());
    // The package menu links into the entries of the board menu, so it is declared second and
    // thereby destroyed first.
    std::unique_ptr<TSubMenu> packagePlace(CreatePackagePlaceMenu(*boardPlace));
    // A command of the menu rounds to six units.
    for (const auto& [before, after] : {std::pair{100, 102}, {99, 96}, {96, 96}}) {
        // 100 / 6 is nearest to 17, which gives 102. 99 lies halfway between 96 and 102 and goes
        // down to 96, and 96 is already on the grid.
        TextSize = before;
        TextMenuHook(1);
        EXPECT_EQ(TextSize, after) << before;
    }
    // Comp. Name allows 0; the Text menu raises it to 6 when it opens.
    const auto open = [](TSubMenu& menu, std::string_view caption) {
        // Finds a submenu by its exact caption, with the markers in it, and runs its action with 0
        // and then 2 as when it opens. The cast is unchecked, so the caption must name a submenu
        // and not a plain command.
        for (TMenuEntry* e = menu.FirstItem; e; e = e->Next)
            if (e->CaptionText == caption) {
                auto& sub = static_cast<TSubMenu&>(*e);
                sub.OnAction(0);
                sub.OnAction(2);
                return;
            }
        // FAIL returns from the lambda only, so the test goes on after a caption that was not
        // found.
        FAIL() << caption;
    };
    open(*packagePlace, "Comp. >Name");
    EXPECT_EQ(PlaceState.TextPlaceMode, cmPlaceName);
    EXPECT_EQ(PlaceState.TextSizeItem.Min, 0);
    // With the minimum at 0 the rounding must leave 0 alone and not lift it to the first grid
    // step.
    TextSize = 0;
    TextMenuHook(1);
    EXPECT_EQ(TextSize, 0);
    // The size is still 0 from the Name menu, which is what makes the raise to 6 visible here.
    open(*boardPlace, ">Text");
    EXPECT_EQ(TextSize, 6);
    EXPECT_EQ(PlaceState.TextPlaceMode, cmPlaceText);
    EXPECT_EQ(PlaceState.TextSizeItem.Min, 6);
}

TEST_F(PlaceTest, PickTextTakesTheTextsSettingsAndMirroringInYBecomesInX) {
    // Mirrored in Y: turned by 180 degrees and mirrored in X (bit 2).
    const int32_t t = board.AddText(1000, 1000, 20, 4 | 2, Wide, 21, "R12");
    // The pick works on the element under the cursor, so the text is pointed at before the command
    // is asked whether it is enabled.
    Point(t, 1000, 1000);
    ASSERT_TRUE(PickTextEnabled());
    PickTextSettings();
    EXPECT_EQ(PlaceSettings.TextString, "R12");
    // The element stores its size as 20, and TextSize counts in sixths of that unit: 20 * 6 = 120.
    EXPECT_EQ(TextSize, 120);
    EXPECT_EQ(board.TextLineType, Wide);
    EXPECT_EQ(PlaceSettings.TextMirroring, 1);

    // Placing hands the layer and the orientation of the mirroring to the text mode.
    board.DefaultLayer = 9;
    // Mirroring 2 must arrive in the text mode as orientation 8, and the layer must come from
    // DefaultLayer and not from the text picked above.
    PlaceSettings.TextMirroring = 2;
    PlaceTextCommand();
    EXPECT_EQ(board.Mode, cmPlaceText);
    EXPECT_EQ(PlaceSettings.TextLayer, 9);
    EXPECT_EQ(PlaceSettings.TextOrientation, 8);

    // A special string replaces the text; the list opens on the row chosen last.
    Press(vkDown);
    Press(vkDown);
    Press(vkReturn);
    ChooseSpecialString();
    EXPECT_EQ(PlaceSettings.TextString, "@PCB_FILE_DATE");
    // A single Down is enough here only because the list opens on the file date chosen before.
    // Opened at the top, it would end on an earlier row.
    Press(vkDown);
    Press(vkReturn);
    ChooseSpecialString();
    EXPECT_EQ(PlaceSettings.TextString, "@PCB_FILE_DATE_TIME");
    // Leaving the list with Esc keeps the string chosen before.
    Press(vkEscape);
    ChooseSpecialString();
    EXPECT_EQ(PlaceSettings.TextString, "@PCB_FILE_DATE_TIME");
}

// A leading sign makes the input a step from the cursor: 1000 + 100 = 1100 and 2000 - 50 = 1950.
TEST_F(PlaceTest, CoordinatesAreTypedOrStepsFromTheCursor) {
    PutCursor(1000, 2000);
    Typed("+100");
    Press(vkReturn);
    Typed("-50");
    Press(vkReturn);
    JumpToCoordinates();
    EXPECT_EQ(Cursor(), Pt(1100, 1950));

    // X is accepted here and only Y is cancelled. The jump must then drop both, so the cursor
    // keeps the place of the first jump.
    Typed("3000");
    Press(vkReturn);
    Press(vkEscape);
    JumpToCoordinates();
    EXPECT_EQ(Cursor(), Pt(1100, 1950)) << "Esc in the second input";
}

TEST_F(PlaceTest, NextMarkedWrapsAndOneMarkedElementIsFoundAgain) {
    const int32_t a = board.AddLine(100, 100, 200, 100, Thin, 9);
    const int32_t b = board.AddLine(300, 300, 400, 300, Thin, 9);
    board.AddLine(500, 500, 600, 500, Thin, 9);
    board.Sort();
    ChangeFlags(*board.Elem(a), FlagOperand(efMarked));
    ChangeFlags(*board.Elem(b), FlagOperand(efMarked));
    board.CountMarked();
    ASSERT_TRUE(MarkedEnabled());
    std::vector<TPoint> seen;
    // The loop notes the cursor before it jumps on, so the three notes are the first hit, the
    // second and the wrap back to the first.
    JumpToMarked(0);
    for (int i = 0; i < 3; ++i) {
        seen.push_back(Cursor());
        JumpToMarked(PlaceState.LastMarked);
    }
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    board.RefPoint(*board.Elem(a), ax, ay);
    board.RefPoint(*board.Elem(b), bx, by);
    // The jumps follow the positions in the sorted board and not the handles, so the expected
    // order is worked out from PositionOf.
    const TPoint first = board.PositionOf(a) < board.PositionOf(b) ? Pt(ax, ay) : Pt(bx, by);
    const TPoint second = first == Pt(ax, ay) ? Pt(bx, by) : Pt(ax, ay);
    EXPECT_EQ(seen, (std::vector<TPoint>{first, second, first}));

    // The second operand of FlagOperand names the flags to clear; with one argument it sets them.
    ChangeFlags(*board.Elem(a), FlagOperand(0, efMarked));
    board.CountMarked();
    // Moving the cursor away first shows that the jump really happened, since the target may be
    // the element it already stood on.
    PutCursor(0, 0);
    JumpToMarked(PlaceState.LastMarked);
    EXPECT_EQ(Cursor(), Pt(bx, by));
    // The search now starts from the only marked element and has to come all the way round to it.
    PutCursor(0, 0);
    JumpToMarked(PlaceState.LastMarked);
    EXPECT_EQ(Cursor(), Pt(bx, by)) << "the only marked element again";

    ChangeFlags(*board.Elem(b), FlagOperand(0, efMarked));
    board.CountMarked();
    EXPECT_FALSE(MarkedEnabled());
}

// A primary index is the element's handle. With one line on the board, 2 names nothing and is
// reported, while the line's own handle leads to its middle, (100 + 200) / 2 = 150.
TEST_F(PlaceTest, IndexesWindowPointsAndTheLastUndoPoint) {
    const int32_t a = board.AddLine(100, 100, 200, 100, Thin, 9);
    board.Sort();
    Typed("2");
    Press(vkReturn);
    JumpToPrimaryIndex();
    EXPECT_EQ(Errors, std::vector<std::string>{"Improper primary index 0"});
    Typed(std::to_string(a));
    Press(vkReturn);
    JumpToPrimaryIndex();
    EXPECT_EQ(Cursor(), Pt(150, 100)) << "the segment's middle";

    // Corner 0 is the centre and 1 to 4 are the corners, with X changing fastest. The odd far
    // edges check the rounding: (1000 + 3001) / 2 is 2000.5 and becomes 2000.
    board.LastWindow = {1000, 2000, 3001, 4001};
    const TPoint points[] = {{2000, 3000}, {1000, 2000}, {3001, 2000}, {1000, 4001}, {3001, 4001}};
    for (int corner = 0; corner < 5; ++corner) {
        JumpToWindow(corner);
        EXPECT_EQ(Cursor(), points[corner]) << corner;
    }

    EXPECT_FALSE(LastUndoRedoEnabled());
    // The deletion needs an undo mark before it, so that UndoCommand has a step to bring back.
    // Only the restored element gives the jump a target.
    MarkUndoCommand(board);
    board.Delete(board.PositionOf(a));
    UndoCommand();
    ASSERT_TRUE(LastUndoRedoEnabled());
    PutCursor(0, 0);
    JumpToLastUndoRedo();
    EXPECT_EQ(Cursor(), Pt(board.LastRestoredX, board.LastRestoredY));
    // Guards the check above: if the restored point were still 0, 0, the cursor put there
    // beforehand would match without any jump.
    EXPECT_NE(Cursor(), Pt(0, 0));
}

TEST_F(PlaceTest, AnEmptyBoardAndAComponentWithoutPinsLeaveNoInputOpen) {
    std::unique_ptr<TSubMenu> jump(CreateJumpToMenu());
    // Returns null for a caption that is not in the menu.
    const auto item = [&jump](std::string_view caption) {
        TMenuEntry* e = jump->FirstItem;
        while (e && e->CaptionText != caption)
            e = e->Next;
        return e;
    };
    ASSERT_NE(item("ii-Inde>x|"), nullptr);
    EXPECT_FALSE(item("ii-Inde>x|")->Enabled()) << "nothing to index";
    EXPECT_FALSE(item("Component >Pin|")->Enabled());
    EXPECT_TRUE(item(">i-Index")->Enabled());

    AddComp(board, "J1", 1000, 1000, {});
    board.Sort();
    // The same menu is asked again without being rebuilt, so Enabled must look at the board at
    // each call.
    EXPECT_TRUE(item("ii-Inde>x|")->Enabled());
    EXPECT_TRUE(item("Component >Pin|")->Enabled());
    // The one Return picks J1 in the component list. No key is left for a pin number, so the
    // command must report the error at once instead of opening the second input.
    Press(vkReturn);
    JumpToComponentPin();
    EXPECT_EQ(Errors, std::vector<std::string>{"Specified pin does not exist 656"});
}

TEST_F(PlaceTest, ComponentAndPinJumpsFindThePadsOfTheChosenComponent) {
    // The pins are numbered 1 and 3, so that a number is not mistaken for a place in the list: 3
    // is the second pin, and 2 does not exist.
    const int32_t u1 = AddComp(board, "U1", 1000, 1000, {{1, 1000, 900}, {3, 1200, 900}});
    board.Sort();
    // U1 is the only component, so Return on the first row chooses it.
    Press(vkReturn);
    JumpToComponent();
    int32_t x = 0, y = 0;
    board.PinsCentre(*board.Elem(u1), x, y);
    EXPECT_EQ(Cursor(), Pt(x, y));

    // The first Return chooses the component; the number and the second Return answer the pin
    // input.
    Press(vkReturn);
    Typed("3");
    Press(vkReturn);
    JumpToComponentPin();
    EXPECT_EQ(Cursor(), Pt(1200, 900));
    Press(vkReturn);
    Typed("2");
    Press(vkReturn);
    JumpToComponentPin();
    EXPECT_EQ(Errors, std::vector<std::string>{"Specified pin does not exist 656"});
}

// Each list of the board's components carries the number of its command: its prompt says
// what the command does with the chosen one, and Alt+H there opens the command's help.
TEST_F(PlaceTest, EachComponentListPromptsWhatItsCommandDoes) {
    AddComp(board, "U1", 1000, 1000, {{1, 1000, 900}});
    board.Sort();
    const struct {
        const char* What;
        void (*Command)();
        uint16_t Help;
    } cases[] = {
        {"Get Package from Board", GetPackageFromBoard, GetPackageFromBoardHelp},
        {"Edit Component", EditComponent, EditComponentHelp},
        {"Jump To Component", JumpToComponent, JumpComponentHelp},
        {"Jump To Component Pin", JumpToComponentPin, JumpPinHelp},
        {"Pick Component", PickComponentCommand, PickComponentHelp},
        {"Select Interval", SelectComponentInterval, ComponentIntervalHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Cleared for each case, so the help number of the case before cannot satisfy the check.
        Help.LastHelpContext = 0;
        app.Idle(200);
        // Alt+H reaches the list while it is open, and the Esc after it ends the command without a
        // choice.
        app.Press(window(), 'H', ssAlt);
        Press(vkEscape);
        c.Command();
        EXPECT_EQ(LastHelpContext(), c.Help);
    }
    EXPECT_EQ(board.Mode, cmMarkElement) << "every list was cancelled";
}

// A library of two-pin packages of the given names.
std::string LibraryText(const std::vector<std::string>& names) {
    std::string text = "Dimensions (0)\r\nComponents (\r\n";
    for (const std::string& name : names)
        text += "  ((\"" + name + "\" 1000 1000 0 0 1 21) (\"\") (\"\")\r\n" +
                "   Pins ((1 1000 1000 " + std::to_string(PinPad) + ") (2 1100 1000)))\r\n";
    return text + ")\r\n";
}

TEST_F(PlaceTest, GetPackageByNameListsPicksOrReportsByTheMask) {
    // DIP14 is the telling name: by plain character order it would come before DIP8, and the rows
    // picked below would differ.
    WriteFile(dir / "lib.PCB", LibraryText({"DIP8", "DIP14", "SO8"}));
    LibraryList.Add(dir / "lib.PCB");
    // An empty mask lists all three packages. Blanks around the mask and its case do not count,
    // and a single match is taken without a list, so "  so*  " floats SO8 at once. A malformed
    // mask and one without a match give different errors.
    const struct {
        const char* typed;
        int listed; // rows of the pick list; 0 none
        const char* picked;
        const char* error;
    } cases[] = {
        {"", 3, "DIP14", nullptr},
        {"  so*  ", 0, "SO8", nullptr},
        {"[", 0, nullptr, "Improper mask 0"},
        {"X*", 0, nullptr, "No Packages match the mask 0"},
        {"DIP*", 2, "DIP8", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A case that succeeds leaves a floating component and its mode behind, so both are
        // cleared before the next.
        board.SetCursorMode(cmMarkElement);
        ClearFloatGroup();
        Errors.clear();
        // Picking closed every menu; the edit loop clears that before the next command.
        TextMsg.ClosingAll = false;
        int rows = 0;
        Typed(c.typed);
        Press(vkReturn);
        if (c.listed > 0) {
            // This step stands in the queue between the mask and the keys for the list, so it
            // counts the rows while the list is open. Without a list, rows stays 0.
            app.Then([&rows] {
                if (MenuSyst.OpenMenuChain) rows = MenuSyst.OpenMenuChain->Count;
            });
            // The second row of a list sorted naturally: DIP8 before DIP14 before SO8.
            Press(c.listed == 3 ? vkDown : vkReturn);
            // For three rows, Down and Return take the second, DIP14. For DIP* the single Return
            // above has already taken the first, DIP8.
            if (c.listed == 3) Press(vkReturn);
        }
        GetPackageByName();
        EXPECT_EQ(rows, c.listed);
        if (c.error) {
            EXPECT_EQ(Errors, std::vector<std::string>{c.error});
            EXPECT_EQ(board.Mode, cmMarkElement);
            continue;
        }
        ASSERT_EQ(board.Mode, cmPlaceComponent) << (Errors.empty() ? "" : Errors[0]);
        std::string package;
        // The package name is read from the floating copy, which shows that the picked package
        // itself is being placed.
        FloatGroup.GetPackage(*FloatGroup.Elem(FloatGroup.PickedHandle), package);
        EXPECT_EQ(package, c.picked);
    }
}

TEST_F(PlaceTest, TheCaptionsNameTheTypesWithinFortyCharacters) {
    DefinePadType(3, {{9, {psRound, 60, 60}}}, 32);
    // The wide pads of type 200 make a long description, which puts the limit of forty characters
    // to the test.
    DefinePadType(200, {{9, {psSquare, 1000, 1000}}, {14, {psRound, 40, 40}}}, 1000);
    for (const uint8_t metric : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(metric));
        // The descriptions are built for both settings of the grid, as their lengths can differ.
        MetricGrid = metric;
        board.PadType = 3;
        board.ViaType = 200;
        board.LineType = 4;
        board.TextLineType = 4;
        BoardSetup.PourLineType = 4;
        RefreshPlaceCaptions();
        const TPlaceState& p = PlaceState;
        std::string pad3, pad200, line4;
        PadTypeTextShort(3, pad3);
        PadTypeTextShort(200, pad200);
        LineWidthText(4, board.DefaultLayer, line4);
        EXPECT_EQ(p.RowPadCaption, "Pad >Type\x07     3 " + pad3);
        EXPECT_EQ(p.PinPadCaption, p.RowPadCaption + "|");
        // The literal is split because a hex escape takes in every hex digit that follows:
        // "\x07200" would be read as one character.
        EXPECT_EQ(p.ViaCaption, std::string(">Via Type\x07") + "200 " + pad200);
        EXPECT_EQ(p.LineCaption, ">Line Type\x07 4 " + line4);
        EXPECT_EQ(p.TextLineCaption, p.LineCaption);
        EXPECT_EQ(p.PourLineCaption, p.LineCaption);
        for (const std::string* c : {&p.RowPadCaption, &p.PinPadCaption, &p.ViaCaption,
                                     &p.LineCaption, &p.TextLineCaption, &p.PourLineCaption})
            EXPECT_LE(c->size(), 40u) << *c;
    }
    // The loop ends with the grid at 1, so it is set back.
    MetricGrid = 0;
}

TEST_F(PlaceTest, BothPlaceMenusAndJumpToPassTheTreeCheck) {
    std::unique_ptr<TSubMenu> boardPlace(CreateBoardPlaceMenu());
    std::unique_ptr<TSubMenu> packagePlace(CreatePackagePlaceMenu(*boardPlace));
    std::unique_ptr<TSubMenu> jump(CreateJumpToMenu());
    // Collects the captions of the top level and, on the way, checks the tree of each submenu.
    const auto captions = [](TSubMenu& menu) {
        std::vector<std::string> list;
        for (TMenuEntry* e = menu.FirstItem; e; e = e->Next) {
            list.emplace_back(e->CaptionText);
            if (auto* sub = dynamic_cast<TSubMenu*>(e)) CheckMenuTree(*sub);
        }
        return list;
    };
    for (TSubMenu* menu : {boardPlace.get(), packagePlace.get(), jump.get()})
        CheckMenuTree(*menu);
    EXPECT_EQ(captions(*boardPlace),
              (std::vector<std::string>{">Component", ">Pad\x07\xBB", ">Line", ">Arc\x07\xBB",
                                        "Ci>rcle\x07\xBB", ">Text", "Copp>er|", "Rel. Coor>ds",
                                        ">Window"}));
    EXPECT_EQ(captions(*packagePlace),
              (std::vector<std::string>{"Comp. >Name", "Comp. >Value", "Comp. Pac>kage", "P>in",
                                        "R>ow of Pins|", ">Pad\x07\xBB", ">Line", ">Arc\x07\xBB",
                                        "Ci>rcle\x07\xBB", ">Text", "Copp>er|", "Rel. Coor>ds",
                                        ">Window"}));
    EXPECT_EQ(captions(*jump),
              (std::vector<std::string>{">Component", "Component >Pin|", "C>oordinates",
                                        "Relative >Zero", ">Window|", ">i-Index", "ii-Inde>x|",
                                        ">First Marked", ">Next Marked|", ">Last Undo/Redo"}));
    // The same item objects from ">Pad" on.
    EXPECT_EQ(boardPlace->FirstItem->Next, packagePlace->FirstItem->Next->Next->Next->Next->Next);
}

TEST_F(PlaceTest, TheComponentEditorsRowOfPinsMenuLaysEightPinsInStepsOfTwo) {
    TPackageEditor package{3002, 2};
    StartPackageEditor(package);
    std::unique_ptr<TSubMenu> boardPlace(CreateBoardPlaceMenu());
    std::unique_ptr<TSubMenu> packagePlace(CreatePackagePlaceMenu(*boardPlace));
    package.CursorX = package.CursorY = 1000;
    // In these captions the letter after ">" is the key: o opens "R>ow of Pins". There c and 8 set
    // the count, i and 2 the increment, and p places the row.
    Typed("oc8");
    Press(vkReturn);
    Typed("i2");
    Press(vkReturn);
    Typed("p");
    packagePlace->Execute();
    // Placing the row must close the whole chain of menus and not just the innermost.
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    ASSERT_EQ(package.Mode, cmPlaceRow);
    package.HandleKey(EnterKey);
    const TElem& record = *package.Elem(ElemEdit.PackageRecord);
    std::vector<int32_t> pins;
    // Looks at every pin slot up to the highest, so a surplus pin would show as well as a missing
    // one. Eight pins from 1 in steps of 2 end at 1 + 7 * 2 = 15.
    for (int32_t n = 1; n <= MaxPinNumber; ++n)
        if (package.Elem(record.HandleAt(PinSlot(n)))) pins.push_back(n);
    EXPECT_EQ(pins, (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15}));
    // The component editor picks no board component.
    EXPECT_FALSE(BoardComponentsEnabled());
    // The package is a local object, so the board becomes the current editor again before it goes
    // out of scope.
    SetCurrentEditor(&board);
}

TEST_F(PlaceTest, RelativeCoordinatesSetTheOriginTheModuleOrBoth) {
    PutCursor(1234, 567);
    PlaceState.RelModule = 0;
    // Opening the menu takes the origin from the cursor and raises the module from 0 to its lowest
    // value, 1.
    RelCoordsMenuHook(0);
    EXPECT_EQ(PlaceState.RelOriginX, 1234);
    EXPECT_EQ(PlaceState.RelOriginY, 567);
    EXPECT_EQ(PlaceState.RelModule, 1) << "limited on opening";
    PlaceState.RelModule = 25;
    SetRelModule();
    EXPECT_EQ(GridStep, 25);
    EXPECT_TRUE(board.RelZeroOn);
    // Setting the module alone switches the relative zero on but leaves its position; the origin
    // waits for its own command.
    EXPECT_EQ(board.RelZeroX, 0);
    SetRelOrigin();
    EXPECT_EQ(Pt(board.RelZeroX, board.RelZeroY), Pt(1234, 567));
    PlaceState.RelOriginX = 100;
    PlaceState.RelModule = 40;
    ApplyRelBoth();
    // Only X was changed in the menu's state, so Y keeps the 567 taken from the cursor on opening.
    EXPECT_EQ(Pt(board.RelZeroX, board.RelZeroY), Pt(100, 567));
    EXPECT_EQ(GridStep, 40);
}

TEST_F(PlaceTest, TheBoardsComponentFloatsAsACopyAndEditComponentRemembersIt) {
    const int32_t u1 = AddComp(board, "U1", 1000, 1000, {{1, 1000, 900}, {2, 1100, 900}});
    board.Sort();
    PutCursor(3000, 3000);
    Press(vkReturn);
    EditComponent();
    // The handle kept is that of the component on the board, while the one that floats is a copy
    // with its reference point at the cursor.
    EXPECT_EQ(Editors.EditedPackageHandle, u1);
    EXPECT_TRUE(board.LeaveLoop);
    EXPECT_EQ(board.Mode, cmPlaceComponent);
    const TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle);
    ASSERT_NE(copy, nullptr);
    int32_t x = 0, y = 0;
    FloatGroup.RefPoint(*copy, x, y);
    EXPECT_EQ(Pt(x, y), Pt(3000, 3000));

    // Cleared so that CreatePackage has to set it by itself. A new package belongs to no
    // component, so the remembered handle goes back to 0.
    board.LeaveLoop = false;
    CreatePackage();
    EXPECT_EQ(Editors.EditedPackageHandle, 0);
    EXPECT_TRUE(board.LeaveLoop);
}

} // namespace
} // namespace pcb::test
