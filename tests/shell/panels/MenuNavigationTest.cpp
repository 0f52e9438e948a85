/*
 * Runs menus against scripted keys, clicks and pointer moves, then checks which item ran, which
 * menus closed and what was on screen. A test builds its menu tree first, scripts the input next
 * and calls Execute last, because Execute returns only once some input has closed the menu. Keys
 * given to Push are already waiting when the menu opens, while Later, Idle and Then act while it
 * is running. Commands inside a menu note what they see in local vectors or in TRun records, and
 * the checks read those after Execute has returned.
 */
#include "tests/support/shell/MenuFixture.h"

namespace pcb::test {
namespace {

class MenuNavigationTest : public MenuTest {
protected:
    // A menu of Count recording commands named "Item n" without hot letters.
    void Build(int count, int columns) {
        // A test may call this twice, so the captions start over; assigning menu below also
        // destroys the menu of the earlier call.
        captions.clear();
        for (int i = 0; i < count; ++i)
            captions.push_back("Item " + std::to_string(i));
        menu = std::make_unique<TSubMenu>("Menu", 1, NoMenuAction,
                                          Recorders(captions, runs, current), nullptr);
        // The recorders are made before the menu exists, so they get the variable now and can find
        // the menu through it only when a command runs.
        current = menu.get();
        SetMenuLayout(*menu, columns, 0, 78, 1, 40);
    }
    // The item that Keys then Enter reach from Start.
    TRun From(int start, std::initializer_list<TKeyCode> keys) {
        // Only the runs of this call may count, as the check below expects exactly one.
        runs.clear();
        SetMenuCurrent(*menu, start);
        Push(keys);
        // Enter runs the item but leaves the menu open; without the Esc behind it Execute would go
        // on waiting for input.
        Push({EnterKey, EscKey});
        menu->Execute();
        EXPECT_EQ(runs.size(), 1u);
        // EXPECT_EQ does not stop the function, and back() on an empty vector is undefined, so a
        // failed run gives item -1, which matches no case.
        return runs.empty() ? TRun{-1, -1, false} : runs.back();
    }

    std::vector<std::string> captions;
    std::vector<TRun> runs;
    std::unique_ptr<TSubMenu> menu;
    // Does not own the menu; it must follow the unique_ptr above whenever Build replaces the menu.
    TSubMenu* current = nullptr;
};

// Five items in two columns give the rows 0 1, 2 3 and 4. Down adds 2, and past the end it goes on
// at the top of the other column: 3 leads to 0 and 4 to 1. Up reverses this, so 0 leads to 3 and 1
// to 4. Left and Right step by one item and wrap at the ends, and the wheel moves as the vertical
// arrows do.
TEST_F(MenuNavigationTest, TwoColumnsWrapByTheFormulas) {
    Build(5, 2);
    struct Case {
        int start;
        TKeyCode key;
        int reached;
    };
    const Case cases[] = {
        {3, DArrKey, 0}, {1, UArrKey, 4},      {0, UArrKey, 3},    {2, UArrKey, 0}, {0, DArrKey, 2},
        {4, DArrKey, 1}, {2, WheelDownKey, 4}, {4, WheelUpKey, 2}, {0, LArrKey, 4}, {3, LArrKey, 2},
        {4, RArrKey, 0}, {1, RArrKey, 2},      {3, HomeKey, 0},    {1, EndKey, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << " from " << c.start);
        EXPECT_EQ(From(c.start, {c.key}).item, c.reached);
    }
}

TEST_F(MenuNavigationTest, PagesOfAScrolledMenuKeepTheColumn) {
    // 30 rows of 17 pixels fit below the first at 25 in 600 - 48 - 5 pixels.
    Build(60, 1);
    struct Case {
        int start;
        // The key lists live as long as the cases array, because it is initialised in place; a
        // Case copied out of it would not keep its keys alive.
        std::initializer_list<TKeyCode> keys;
        int reached;
        int32_t firstRow;
    };
    // A page moves the item and the view by 29 rows, one less than the 30 that fit, so one row
    // stays in sight. The first row stops at 60 - 30 = 30: two pages down from 0 reach item 58
    // with first row 30, not 58. From 59 with first row 30, one page up gives item 30 and first
    // row 1. Down from 29 scrolls by a single row, just enough to show item 30.
    const Case cases[] = {
        {0, {PgDnKey}, 29, 29},
        {0, {PgDnKey, PgDnKey}, 58, 30},
        {0, {PgDnKey, PgDnKey, PgDnKey}, 59, 30},
        {59, {PgUpKey}, 30, 1},
        {59, {PgUpKey, PgUpKey, PgUpKey}, 0, 0},
        {10, {PgUpKey}, 0, 0},
        {0, {EndKey}, 59, 30},
        {59, {HomeKey}, 0, 0},
        {29, {DArrKey}, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << ", " << c.keys.size() << " keys");
        runs.clear();
        SetMenuCurrent(*menu, c.start);
        Push(c.keys);
        Push({EnterKey, EscKey});
        menu->Execute();
        // A fatal check, since the lines below index the first run.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].item, c.reached);
        EXPECT_EQ(runs[0].firstRow, c.firstRow);
    }

    // Two columns: the last row has no item in column 1, so PgDn stops a row above it.
    Build(61, 2);
    // 61 items make 31 rows, the last holding item 60 alone. The first PgDn goes from 1 to 1 + 29
    // * 2 = 59; the second would need item 61 and so stays.
    const TRun r = From(1, {PgDnKey, PgDnKey});
    EXPECT_EQ(r.item % 2, 1);
    EXPECT_EQ(r.item, 59);
}

class MenuHotLetterTest : public MenuTest {};

// Refuses to be enabled but keeps the action it is given, so a menu that ran it all the same would
// leave a trace in the recorded names.
struct TDisabledCommand : TMenuCommand {
    using TMenuCommand::TMenuCommand;
    bool Enabled() override { return false; }
};

TEST_F(MenuHotLetterTest, LettersGoToEnabledItemsAndExecuteThem) {
    std::vector<std::string> ran;
    const auto record = [&ran](const std::string& name) {
        // The name is captured by value, because the string passed in is gone by the time the
        // command runs.
        return [&ran, name] { ran.push_back(name); };
    };
    // An entry takes the one after it as its last argument, so the nesting reads in menu order:
    // Open is 0, Quit 1 and Print 2.
    TSubMenu menu("Menu", 1, NoMenuAction,
                  new TMenuCommand(">Open", 2, record("open"),
                                   new TDisabledCommand(
                                       ">Quit", 3, record("quit"),
                                       new TMenuCommand(">Print", 4, record("print"), nullptr))),
                  nullptr);
    // A letter of an enabled item executes it; one only a disabled item has rings and
    // keeps the current item, so Enter then runs Print.
    Push({'o', 'P', 'q', EnterKey, EscKey});
    // Plain commands that ran do not make Execute return true; a TMenuChoice that was executed
    // does, as a cascade test below shows.
    EXPECT_FALSE(menu.Execute());
    EXPECT_EQ(ran, (std::vector<std::string>{"open", "print", "print"}));
    EXPECT_EQ(menu.CurrentIndex, 2);
    EXPECT_EQ(Bells(TBeepKind::Simple), 1);

    // A key without a meaning rings too; the menu stays open until Esc.
    app.Beeps.clear();
    // Two keys without a meaning give two rings; the beeps were cleared above so that the ring for
    // Quit is not counted again.
    Push({F1Key, 'z', EscKey});
    menu.Execute();
    EXPECT_EQ(Bells(TBeepKind::Simple), 2);
}

TEST_F(MenuHotLetterTest, DuplicateLettersInDataPickTheFirstMatch) {
    std::vector<std::string> ran;
    TSubMenu menu("Menu", 1, NoMenuAction,
                  new TMenuCommand(
                      ">Alpha", 2, [&] { ran.push_back("first"); },
                      new TMenuCommand(
                          ">Apple", 3, [&] { ran.push_back("second"); }, nullptr)),
                  nullptr);
    // Starting on Apple shows that the search begins at the top and not at the current item, which
    // has the same letter.
    SetMenuCurrent(menu, 1);
    Push({'a', EscKey});
    menu.Execute();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(MenuHotLetterTest, ALetterListOnlyMoves) {
    const std::vector<std::string> names{"Alpha", "Beta", "Bravo", "Gamma"};
    TLetterListMenu list("Names", 9, names, nullptr);
    int32_t index = 0;
    bool chosen = false;
    // Repeating a letter goes on to the next match: 'b' reaches Beta at 1, 'B' Bravo at 2, and 'x'
    // matches nothing, so it rings and leaves the list on 2.
    Push({'b', 'B', 'x', EscKey});
    list.Choose(index, chosen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(list.CurrentIndex, 2);
    EXPECT_EQ(Bells(TBeepKind::Simple), 1);

    Push({'b', 'g', EnterKey});
    index = 0;
    list.Choose(index, chosen);
    EXPECT_TRUE(chosen);
    // Enter reports the current item through index, here Gamma, where 'g' had moved; after the Esc
    // above chosen stayed false.
    EXPECT_EQ(index, 3);
}

TEST_F(MenuHotLetterTest, ExecuteHotKeyRunsTheItemWithoutOpeningTheMenu) {
    std::vector<bool> menuOpen;
    // The command notes whether a menu chain was open while it ran. Plain has no '>' in its
    // caption and therefore no hot letter.
    TSubMenu menu("Menu", 1, NoMenuAction,
                  new TMenuCommand(
                      ">Open", 2, [&] { menuOpen.push_back(MenuSyst.OpenMenuChain != nullptr); },
                      new TDisabledCommand(">Quit", 3, nullptr,
                                           new TMenuCommand("Plain", 4, nullptr, nullptr))),
                  nullptr);
    // Set beforehand to show that the call clears a flag left over from an earlier closing of all
    // menus.
    TextMsg.ClosingAll = true;
    EXPECT_TRUE(ExecuteHotKey(menu, 'o'));
    EXPECT_FALSE(TextMsg.ClosingAll);
    EXPECT_EQ(menuOpen, std::vector<bool>{false});
    EXPECT_FALSE(menu.Panel);

    // The letter of a disabled item still counts as handled: it rings and returns true. False
    // means that no item has the letter, as with 'p' and 'x', and then nothing rings.
    EXPECT_TRUE(ExecuteHotKey(menu, 'Q'));
    EXPECT_EQ(Bells(TBeepKind::Simple), 1);
    EXPECT_FALSE(ExecuteHotKey(menu, 'p'));
    EXPECT_FALSE(ExecuteHotKey(menu, 'x'));
    EXPECT_EQ(menuOpen.size(), 1u);
}

class MenuCascadeTest : public MenuTest {};

TEST_F(MenuCascadeTest, CtrlHomeClosesEveryLevel) {
    std::vector<std::string> calls;
    const auto action = [&calls](const std::string& name) {
        // The codes tell the moments apart: 0 comes as a menu opens, 1 after an item in it or
        // below it was executed, and 2 as it closes.
        return [&calls, name](int code) { calls.push_back(name + std::to_string(code)); };
    };
    // Built from the innermost menu outwards, since a submenu takes its first item when it is
    // constructed.
    TSubMenu* inner = new TSubMenu(">Third", 3, action("C"),
                                   new TMenuCommand(">Deep", 4, nullptr, nullptr), nullptr);
    TSubMenu* middle = new TSubMenu(">Second", 2, action("B"), inner, nullptr);
    TSubMenu top("First", 1, action("A"), middle, nullptr);
    // A std::function cannot be compared with another, so the type name of its target is used to
    // see that the old handler came back. Two handlers of one type would look the same here.
    const auto mouseDownBefore = window.OnMouseDown.target_type().name();
    // The two Enters open Second and Third; a single Ctrl-Home must then end all three levels, as
    // no Esc follows.
    Push({EnterKey, EnterKey, CtrlHomeKey});
    EXPECT_FALSE(top.Execute());
    EXPECT_EQ(calls, (std::vector<std::string>{"A0", "B0", "C0", "C2", "B2", "A2"}));
    EXPECT_TRUE(TextMsg.ClosingAll);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    EXPECT_FALSE(top.Panel || middle->Panel || inner->Panel);
    EXPECT_EQ(window.Cursor(), TCursorShape::Normal);
    EXPECT_STREQ(window.OnMouseDown.target_type().name(), mouseDownBefore);
}

TEST_F(MenuCascadeTest, AnItemExecutedDeepInTheTreeCountsOnEveryLevel) {
    std::vector<std::string> calls;
    const auto action = [&calls](const std::string& name) {
        return [&calls, name](int code) { calls.push_back(name + std::to_string(code)); };
    };
    uint8_t on = 0;
    TSubMenu* inner = new TSubMenu(">Third", 3, action("C"),
                                   new TMenuChoice(">Flag", 4, on, "O>ff|>On", nullptr), nullptr);
    TSubMenu* middle = new TSubMenu(">Second", 2, action("B"), inner, nullptr);
    TSubMenu top("First", 1, action("A"), middle, nullptr);
    // The third Enter switches the choice from 0 to 1, then one Esc closes each level. An outer
    // menu learns of the execution only after the inner one has closed, so B1 comes after C2.
    Push({EnterKey, EnterKey, EnterKey, EscKey, EscKey, EscKey});
    EXPECT_TRUE(top.Execute());
    EXPECT_EQ(on, 1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A0", "B0", "C0", "C1", "C2", "B1", "B2", "A1", "A2"}));
}

TEST_F(MenuCascadeTest, OpenMenusTakeOverTheMouseAndEscClosesOneLevel) {
    std::vector<std::string> seen;
    bool rightClick = false;
    TSubMenu* inner = new TSubMenu(
        ">Inner", 3, NoMenuAction,
        new TMenuCommand(
            ">Look", 4,
            [&] {
                // The chain starts at the innermost open menu, and Parent leads outwards from
                // there.
                TSubMenu* in = MenuSyst.OpenMenuChain;
                seen.emplace_back(in->CaptionText);
                seen.emplace_back(in->Parent->CaptionText);
                EXPECT_EQ(window.Cursor(), TCursorShape::NoEntry);
                EXPECT_EQ(in->Parent->Panel->Surface().Cursor(), TCursorShape::NoEntry);
                // The flag is captured by reference, so one command can play both clicks in the
                // runs below. The handlers are called directly, while the command is still
                // running.
                if (rightClick) // on the innermost menu: Esc
                    in->Panel->Surface().OnMouseDown(TMouseButton::Right, ssRight, 5, 5);
                else // outside the innermost menu: they all close
                    in->Parent->Panel->Surface().OnMouseDown(TMouseButton::Left, ssLeft, 1, 1);
            },
            nullptr),
        nullptr);
    TSubMenu top("Top", 1, NoMenuAction, inner, nullptr);
    // No Esc is queued: the click made by the command has to close both menus, or Execute would
    // not return.
    Push({EnterKey, EnterKey});
    top.Execute();
    EXPECT_EQ(seen, (std::vector<std::string>{">Inner", "Top"}));
    EXPECT_TRUE(TextMsg.ClosingAll);

    // The flag is still true from the run before, so this also shows that opening a menu afresh
    // clears it.
    Push({EnterKey, EscKey, EscKey});
    top.Execute();
    EXPECT_FALSE(TextMsg.ClosingAll);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);

    rightClick = true;
    std::vector<bool> openAfter;
    Push({EnterKey, EnterKey});
    // Looks before the Esc of the next step: the right click may have closed only the inner menu,
    // so the chain must now begin at top.
    app.Then([&] { openAfter.push_back(MenuSyst.OpenMenuChain == &top); });
    app.Then([&] { keys.PushKey(EscKey); });
    top.Execute();
    EXPECT_EQ(openAfter, std::vector<bool>{true});
    EXPECT_FALSE(TextMsg.ClosingAll);
    EXPECT_EQ(window.Cursor(), TCursorShape::Normal);
}

TEST_F(MenuCascadeTest, QueuedKeysNeverPaintButAnIdleMenuShowsAndPoints) {
    std::vector<std::string> captions{">Alpha", ">Beta", ">Gamma"};
    std::vector<TRun> runs;
    TSubMenu* self = nullptr;
    TSubMenu menu("Menu", 1, NoMenuAction, Recorders(captions, runs, self), nullptr);
    self = &menu;
    // Both keys are waiting before the menu opens, so the item runs before anything is painted and
    // the pointer is left alone.
    Push({'b', EscKey});
    menu.Execute();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].painted);
    EXPECT_EQ(app.PointerMoves, 0);

    runs.clear();
    Later({'g', EscKey});
    menu.Execute();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].painted);
    EXPECT_GT(app.PointerMoves, 0);
    // Steps left in the script would mean that the menu closed before it had taken all its input.
    EXPECT_TRUE(app.ScriptDone());
}

TEST_F(MenuCascadeTest, HiddenMenusComeBackAfterTheCommand) {
    std::vector<std::vector<bool>> shown;
    TSubMenu* inner = nullptr;
    TSubMenu* outer = nullptr;
    // Captures the two pointers by reference, because they get their values only further down.
    const auto look = [&] { shown.push_back({outer->Panel->Showing(), inner->Panel->Showing()}); };
    inner = new TSubMenu(">Inner", 2, NoMenuAction,
                         new TMenuCommand(
                             ">Hide", 3,
                             [&] {
                                 look();
                                 HideMenus(); // as while a command edits the board
                                 look();
                             },
                             nullptr),
                         nullptr);
    TSubMenu top("Top", 1, NoMenuAction, inner, nullptr);
    outer = &top;
    // Enter opens the inner menu, and the idle time lets both panels appear before the second
    // Enter runs the command. The later pause gives them time to come back.
    Later({EnterKey});
    app.Idle(150);
    app.Then([&] { keys.PushKey(EnterKey); });
    app.Idle(150);
    app.Then(look);
    // Ends the run without a key, so both levels close from a script step.
    app.Then([&] { CloseAllMenus(); });
    top.Execute();
    EXPECT_EQ(shown, (std::vector<std::vector<bool>>{{true, true}, {false, false}, {true, true}}));
    EXPECT_TRUE(TextMsg.ClosingAll);
}

TEST_F(MenuCascadeTest, AQuestionShowsTheHiddenMenusBehindIt) {
    std::vector<bool> shown;
    int answer = -1;
    TSubMenu* self = nullptr;
    TSubMenu top("Top", 1, NoMenuAction,
                 new TMenuCommand(
                     ">Ask", 2,
                     [&] {
                         HideMenus(); // as while a command works on the board
                         shown.push_back(self->Panel->Showing());
                         answer = AskYesNoCancel(" Sure? ", " ", 3);
                     },
                     nullptr),
                 nullptr);
    self = &top;
    Later({EnterKey});
    app.Idle(150);
    // This step runs while the question is waiting inside the command, so it sees the menu behind
    // the question, which was hidden a moment before.
    app.Then([&] { shown.push_back(self->Panel->Showing()); });
    app.Then([&] { keys.PushKey('Y'); });
    app.Then([&] { keys.PushKey(EscKey); });
    top.Execute();
    EXPECT_EQ(answer, anYes);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

class MenuHoverTest : public MenuTest {};

TEST_F(MenuHoverTest, ThePointerSelectsOnlyWhenItReallyMoved) {
    std::vector<std::string> captions{"Alpha", "Beta", "Gamma", "Delta"};
    std::vector<TRun> runs;
    TSubMenu* self = nullptr;
    TSubMenu menu("Menu", 1, NoMenuAction, Recorders(captions, runs, self), nullptr);
    self = &menu;
    // The menu cannot drag the pointer along, so the pointer stays on Gamma when a key moves the
    // selection, which is the situation to be tested.
    app.RefuseWarp = true;
    app.Pointer = {700, 500}; // outside the panel
    app.Idle(150);
    // The pointer moves onto Gamma's cell (panel left 5, top 53; cell top 25 + 2 x 17).
    app.Then([&] { app.Pointer = SurfaceOf(menu).ClientToScreen({20, 25 + 2 * 17 + 8}); });
    app.Then([&] { EXPECT_EQ(menu.CurrentIndex, 2); });
    // Down goes on to Delta; the pointer stays on Gamma and the ticks that follow do not undo it.
    app.Then([&] { keys.PushKey(DArrKey); });
    app.Idle(300);
    app.Then([&] { keys.PushKey(EnterKey); });
    app.Then([&] { keys.PushKey(EscKey); });
    menu.Execute();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].item, 3);
}

TEST_F(MenuHoverTest, PointingShowsThePromptAndTheHintWhileHintsAreOn) {
    // A prompt file with texts for the numbers 1 and 2.
    const std::string path = ::testing::TempDir() + "menu_prompts.prm";
    {
        std::string body;
        const std::string one = "\x05Open.", two = "\x05Save.";
        // Three two-byte offsets fill the first 6 bytes of the body, low byte first. Number 0 has
        // offset 0 and no text, number 1 begins at 6 and number 2 at 6 + 6 = 12, as a text is a
        // length byte and five characters.
        const uint16_t first = 6;
        for (uint16_t offset : {uint16_t(0), first, uint16_t(first + one.size())})
            body += char(offset & 0xFF), body += char(offset >> 8);
        body += one + two;
        // Binary mode, so that no byte of the table is changed as a line end.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(PromptFileSignature.data(), 1, PromptFileSignature.size(), f);
        std::fwrite(body.data(), 1, body.size(), f);
        // Must be closed before loading, since stdio may still be holding the bytes back.
        std::fclose(f);
    }
    LoadPromptsFrom(path);
    ASSERT_TRUE(PromptsLoaded());
    std::vector<std::string> hints;
    TSubMenu* self = nullptr;
    const auto hint = [&] { hints.push_back(self->Panel->Surface().Hint()); };
    TSubMenu menu("Menu", 1, NoMenuAction,
                  new TMenuCommand(">Open", 1, hint, new TMenuCommand(">Save", 2, hint, nullptr)),
                  nullptr);
    self = &menu;
    // Later rather than Push, because a menu whose keys are already queued does not point at its
    // items and would show no hint.
    Later({EnterKey, DArrKey, EnterKey, EscKey});
    menu.Execute();
    pcb::Help.Settings.HintsOn = false;
    Later({EnterKey, EscKey});
    menu.Execute();
    EXPECT_EQ(hints, (std::vector<std::string>{"Open.", "Save.", ""}));
    std::remove(path.c_str());
}

} // namespace
} // namespace pcb::test
