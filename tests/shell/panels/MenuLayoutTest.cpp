/*
 * Checks how a caption is split into text, hot letter, separator and value, and where menus and
 * their cells end up on the screen. For the layout, the first item of an opened menu runs a
 * callback that takes a shot of the innermost menu while it is open, and the test compares the
 * rectangles once Execute has returned. The keys that run that item and close the menus again are
 * therefore queued ahead. The expected numbers rest on the fixed character widths of the test
 * desktop and on the window size in metrics.
 */
#include "board/base/Assertions.h"
#include "tests/support/shell/MenuFixture.h"

namespace pcb::test {
namespace {

// The test desktop's sans face is 6 pixels a character, 7 in bold.

TEST(MenuCaption, MarksSeparatorsAndValues) {
    // text is what Caption returns: a blank at both ends, '&' before a marked letter and "&&" for
    // a plain '&'. hot is the index in it of the last marked letter, or -1. shown and marks are
    // the drawn form and the marked positions in it: " &Ros&ter " has hot 6 and is drawn as "
    // Roster " with marks at 1 and 4.
    struct Case {
        const char* caption;
        const char* text;
        int hot;
        bool separator;
        const char* shown;
        std::vector<int> marks;
    };
    // The first '|' is the separator and disappears, a later one stays as text. A '>' with nothing
    // behind it marks nothing, and what follows \x07 is the value and not part of the caption.
    const Case cases[] = {
        {">Ros>ter|", " &Ros&ter ", 6, true, " Roster ", {1, 4}},
        {">Open", " &Open ", 2, false, " Open ", {1}},
        {"Plain", " Plain ", -1, false, " Plain ", {}},
        {"Save & >Quit", " Save && &Quit ", 10, false, " Save & Quit ", {8}},
        {"A|b|c", " Ab|c ", -1, true, " Ab|c ", {}},
        {"Grid\x07"
         "25",
         " Grid ",
         -1,
         false,
         " Grid ",
         {}},
        {"End>", " End ", -1, false, " End ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TMenuEntry item(c.caption, 0, nullptr);
        std::string text, shown;
        int hot;
        bool separator;
        std::vector<int> marks;
        item.Caption(text, hot, separator);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(hot, c.hot);
        EXPECT_EQ(separator, c.separator);
        CaptionShown(text, shown, marks);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(marks, c.marks);
    }
    // Of two marked letters the last is the hot one, returned in upper case.
    EXPECT_EQ(TMenuEntry(">Ros>ter|", 0, nullptr).HotLetter(), 'T');
}

TEST(MenuCaption, ValueTextsAndTheSubmenuMarker) {
    TMenuEntry grid("Grid\x07"
                    "25",
                    0, nullptr),
        recent(">Recent Files\x07\xBB", 0, nullptr);
    TSubMenu sub("Sub", 0, NoMenuAction, nullptr, nullptr);
    EXPECT_EQ(grid.ValueText(), " 25 ");
    EXPECT_EQ(grid.ValueWidth(), 4);
    EXPECT_EQ(recent.ValueText(), " \xBB ");
    EXPECT_EQ(sub.ValueWidth(), 3);
    // This hides the submenu marker, on a real submenu as well as on an entry that has it as its
    // value; the value 25 is not affected.
    MenuSyst.SubmenuArrowsShown = false;
    EXPECT_EQ(recent.ValueText(), "");
    EXPECT_EQ(recent.ValueWidth(), 0);
    EXPECT_EQ(sub.ValueText(), "");
    EXPECT_EQ(sub.ValueWidth(), 0);
    EXPECT_EQ(grid.ValueWidth(), 4);
    // MenuSyst outlives the test, so the switch is put back for those that follow.
    MenuSyst.Reset();
}

class MenuLayoutTest : public MenuTest {
protected:
    // Plain copies, so that they can be compared after the menu has closed.
    struct TShot {
        std::vector<TScreenRect> cells;
        TScreenRect bounds;
        bool bar = false;
        TScreenRect barBounds;
        int visibleRows = 0;
    };
    // What the innermost menu looks like when its first item runs.
    static TShot Shoot() {
        TShot s;
        // The chain and the panel are used unchecked, so this may run only from an item of an open
        // menu.
        TSubMenu& m = *MenuSyst.OpenMenuChain;
        for (TMenuEntry* item : m.Items) {
            TScreenRect r;
            MenuItemRect(*item, m, r);
            s.cells.push_back(r);
        }
        GetMenuBounds(m, s.bounds);
        s.bar = m.Panel->ScrollBarShown();
        s.barBounds = m.Panel->ScrollBar().Bounds();
        s.visibleRows = m.VisibleRows;
        return s;
    }
};

TEST_F(MenuLayoutTest, CellsWithSeparatorsAndValueWidths) {
    TShot shot;
    TSubMenu menu(
        "Menu", 1, NoMenuAction,
        new TMenuCommand(
            ">Open", 2, [&] { shot = Shoot(); },
            new TMenuCommand(">Save|", 3, nullptr,
                             new TMenuCommand("Grid\x07"
                                              "25",
                                              4, nullptr,
                                              new TSubMenu(">Recent Files", 5, NoMenuAction,
                                                           nullptr, nullptr)))),
        nullptr);
    Push({EnterKey, EscKey});
    menu.Execute();
    // " Recent Files " is 84 pixels and its marker 3 characters of 7.
    const int w = 84 + 21;
    // Rows are 17 high and start at 25; the separator after Save adds 10, so Grid begins at 69 and
    // not at 59. The width is the largest sum of caption and value within one item. Adding the
    // longest caption to the longest value, " 25 ", would give 84 + 28 instead.
    const std::vector<TScreenRect> cells{
        {3, 25, 3 + w, 42}, {3, 42, 3 + w, 59}, {3, 69, 3 + w, 86}, {3, 86, 3 + w, 103}};
    EXPECT_EQ(shot.cells, cells);
    // Width: x + 1 + 4; height: the last item's top + 24; below the status panel.
    EXPECT_EQ(shot.bounds, (TScreenRect{5, 53, 5 + 3 + w + 5, 53 + 86 + 24}));
    EXPECT_FALSE(shot.bar);

    // The title can make a one-column menu wider; two columns share the rows.
    TShot two;
    TSubMenu wide(
        ">A Rather Long Title", 1, NoMenuAction,
        new TMenuCommand(
            "a", 2, [&] { two = Shoot(); },
            new TMenuCommand(
                "b|", 3, nullptr,
                new TMenuCommand("c", 4, nullptr, new TMenuCommand("dd", 5, nullptr, nullptr)))),
        nullptr);
    SetMenuLayout(wide, 2, 3, 78, 1, 40);
    Push({EnterKey, EscKey});
    wide.Execute();
    // Column 0 holds a and c, column 1 b and dd; b's separator moves only dd down.
    const int title = 7 * int(std::string(" A Rather Long Title ").size());
    ASSERT_EQ(two.cells.size(), 4u);
    EXPECT_EQ(two.cells[0], (TScreenRect{3, 25, 3 + 21, 42}));
    EXPECT_EQ(two.cells[2], (TScreenRect{3, 42, 3 + 21, 59}));
    EXPECT_EQ(two.cells[1], (TScreenRect{24, 25, 24 + 24, 42}));
    // 25 + 17 + 10 = 52. This is also the lowest top of the four cells, so it sets the height of
    // the menu.
    EXPECT_EQ(two.cells[3], (TScreenRect{24, 52, 24 + 24, 69}));
    // The title's 21 characters of 7 make 147, more than the 49 of the two columns, so the menu is
    // 151 wide.
    EXPECT_EQ(two.bounds.Width(), std::max(24 + 24 + 1, title) + 4);
    EXPECT_EQ(two.bounds.Height(), 52 + 24);
}

TEST_F(MenuLayoutTest, SubmenuArrowsAreLatchedWhenAnOutermostMenuOpens) {
    std::vector<int> widths;
    std::vector<std::string> values;
    TSubMenu* recent = nullptr;
    // Reads first and flips the option afterwards, so a run records the setting its menus were
    // opened with. recent is still null here; it is set below, before the callback can run.
    const auto look = [&] {
        widths.push_back(recent->Width);
        values.push_back(recent->ValueText());
        // Switching the option while menus are open changes nothing until the next one.
        MenuSyst.SubmenuArrowsOn = !MenuSyst.SubmenuArrowsOn;
    };
    recent = new TSubMenu(">Recent Files", 2, NoMenuAction,
                          new TMenuCommand(">Look", 3, look, nullptr), nullptr);
    TSubMenu menu("Menu", 1, NoMenuAction, recent, nullptr);
    MenuSyst.SubmenuArrowsOn = 0;
    // The first Enter opens the submenu, the second runs Look, and the two Esc keys close one menu
    // each.
    Push({EnterKey, EnterKey, EscKey, EscKey});
    menu.Execute();
    Push({EnterKey, EnterKey, EscKey, EscKey});
    menu.Execute();
    // The first run has the caption alone; the second, opened after the flip, adds the marker's 21
    // pixels.
    EXPECT_EQ(widths, (std::vector<int>{84, 84 + 21}));
    EXPECT_EQ(values, (std::vector<std::string>{"", " \xBB "}));
}

TEST_F(MenuLayoutTest, SubmenusStayInsideTheRightAndBottomEdges) {
    struct Case {
        const char* name;
        int clientWidth, clientHeight;
        int childItems;
        std::string childCaption;
        TScreenRect child;
    };
    // The parent: 5, 53, 113 x 49 (" Recent Files " with its marker). The child's bold
    // title " Recent Files " makes it at least 3 + 98 + 1 + 4 = 106 wide.
    const std::string wide(30, 'x'); // 3 + 192 + 1 + 4 = 200 wide
    // A child starts 10 below its parent's top, at 63, and with one row is 25 + 24 = 49 high. At
    // the right edge 29 + 200 would pass 230 - 5, so the child moves left to 25. In the tiny
    // window that would give 150 - 200 - 5 = -55, and the left limit of 5 wins. Likewise 138 - 83
    // - 5 = 50 in the short window is held at the upper limit of 53.
    const Case cases[] = {
        // Narrower child: its right edge 24 pixels right of the parent's.
        {"narrow", 800, 600, 1, "x", {118 - 106 + 24, 63, 118 + 24, 63 + 49}},
        // Wider child: 24 pixels right of the parent's left edge.
        {"wide", 800, 600, 1, wide, {29, 63, 229, 63 + 49}},
        {"right edge", 230, 600, 1, wide, {230 - 200 - 5, 63, 230 - 5, 63 + 49}},
        {"tiny window", 150, 600, 1, wide, {5, 63, 205, 63 + 49}},
        // Three rows, 83 high: up from 63 to end 5 above the bottom.
        {"bottom edge", 800, 150, 3, "x", {36, 150 - 83 - 5, 142, 145}},
        {"short window", 800, 138, 3, "x", {36, 53, 142, 53 + 83}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metrics.Width = c.clientWidth;
        metrics.Height = c.clientHeight;
        TShot shot;
        std::vector<std::string> rows(std::size_t(c.childItems), "x");
        rows[0] = c.childCaption;
        TMenuEntry* first = nullptr;
        for (int i = c.childItems - 1; i > 0; --i)
            first = new TMenuEntry(rows[std::size_t(i)], 9, first);
        // An entry takes its successor when it is made, so the rows are built from the last to the
        // first. The first one is the command that takes the shot.
        first = new TMenuCommand(
            rows[0], 8, [&] { shot = Shoot(); }, first);
        TSubMenu menu("Menu", 1, NoMenuAction,
                      new TSubMenu(">Recent Files", 2, NoMenuAction, first, nullptr), nullptr);
        // The last key closes both menus at once, where Esc would be needed twice.
        Push({EnterKey, EnterKey, CtrlHomeKey});
        menu.Execute();
        EXPECT_EQ(shot.bounds, c.child);
    }
}

TEST_F(MenuLayoutTest, AScrollBarExactlyWhenTheRowsDoNotFit) {
    for (int count : {30, 31}) {
        SCOPED_TRACE(count);
        TShot shot;
        TMenuEntry* rest = nullptr;
        for (int i = 1; i < count; ++i)
            rest = new TMenuEntry("Row", 0, rest);
        TSubMenu menu("Menu", 1, NoMenuAction,
                      new TMenuCommand(
                          "Row", 0, [&] { shot = Shoot(); }, rest),
                      nullptr);
        Push({EnterKey, EscKey});
        menu.Execute();
        // 30 rows: the last ends at 25 + 510, 7 above 600 - 48 - 5 less the 5 it gives back.
        EXPECT_EQ(shot.visibleRows, 30);
        EXPECT_EQ(shot.bar, count == 31);
        // " Menu " takes 6 * 7 = 42 pixels in bold, " Row " only 5 * 6 = 30.
        const int width = 3 + 7 * 6 + 1 + 4; // the bold title is wider than " Row "
        if (count == 30) {
            EXPECT_EQ(shot.bounds, (TScreenRect{5, 53, 5 + width, 53 + 535 + 7}));
        } else {
            // Both menus end at 595, 5 above the window's bottom. The bar adds 16 + 4 to the
            // width, and its own bounds count from the panel's corner: with a width of 50 it runs
            // from 48 to 64.
            EXPECT_EQ(shot.bounds, (TScreenRect{5, 53, 5 + width + 16 + 4, 53 + 542}));
            EXPECT_EQ(shot.barBounds, (TScreenRect{width - 2, 5, width + 14, 5 + 530}));
        }
    }
}

TEST_F(MenuLayoutTest, TheScrollBarMovesTheRowsAndKeepsTheColumn) {
    std::vector<std::string> captions(40, "Row");
    std::vector<TRun> runs;
    TSubMenu* self = nullptr;
    TSubMenu menu("Menu", 1, NoMenuAction, Recorders(captions, runs, self), nullptr);
    // The items are made before the menu they belong to, so self can be set only here, before one
    // of them runs.
    self = &menu;
    SetMenuCurrent(menu, 3);
    // No key is queued yet, so the menu is open and waiting when this step runs. Its keys are
    // pushed after the scroll, so that Enter meets the new current row.
    app.Then([&] {
        TMenuPanel& panel = *menu.Panel;
        EXPECT_EQ(panel.ScrollBar().Max(), 39);
        EXPECT_EQ(panel.ScrollBar().PageSize(), 30);
        panel.ScrollBar().OnScroll(25); // beyond the last page
        // 40 rows less a page of 30 make 10 the last possible first row, so 25 is cut to 10. The
        // current row 3 would lie above the view and moves to 10 with it.
        EXPECT_EQ(menu.FirstRow, 10);
        EXPECT_EQ(menu.CurrentIndex, 10);
        keys.PushKey(EnterKey);
        keys.PushKey(EscKey);
    });
    menu.Execute();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].item, 10);
}

TEST_F(MenuLayoutTest, DoubleHotLettersStopTheProgramOnlyWhenChecked) {
    // Turns a failed assertion into an exception that the test can catch, where the program would
    // stop.
    ThrowingAssertions throwing;
    // The clash lies one level down: the outer menu's own letters, O and I, differ. Only a check
    // that goes through the whole tree finds the two X.
    TSubMenu* inner =
        new TSubMenu(">Inner", 2, NoMenuAction,
                     new TMenuEntry(">Xa", 3, new TMenuEntry("x>X", 4, nullptr)), nullptr);
    TSubMenu menu("Main Menu", 1, NoMenuAction, new TMenuEntry(">Open", 2, inner), nullptr);
    try {
        CheckMenuTree(menu);
        FAIL() << "no assertion";
    } catch (const AssertionFailure& e) {
        EXPECT_STREQ(e.module(), "MenuSyst");
        EXPECT_EQ(e.line(), 1403);
        EXPECT_NE(std::string(e.what()).find("Menu  Inner : Double shortcuts (\"X\")\r\n"),
                  std::string::npos)
            << e.what();
    }
    // This check looks at the outer menu alone and does not go down into Inner.
    EXPECT_NO_THROW(CheckHotLetters(menu));
    // Lists and letter lists are not checked.
    const std::vector<std::string> names{">Same", ">Same"};
    TListMenu list("List", 1, names, nullptr);
    TLetterListMenu letters("Letters", 1, names, nullptr);
    TSubMenu holder("Holder", 1, NoMenuAction, &list, nullptr);
    EXPECT_NO_THROW(CheckMenuTree(holder));
    EXPECT_NO_THROW(CheckHotLetters(letters));
    // The list is a local object and not made with new like other items, so it must no longer hang
    // in the holder when that is destroyed.
    holder.FirstItem = nullptr;
    // Opening a menu never checks: a duplicate from data picks the first match.
    Push({EscKey});
    EXPECT_NO_THROW(list.Execute());
}

} // namespace
} // namespace pcb::test
