// The Macros menu on the test desktop: its items, the commands driven by keys, and Load,
// Replace and Add through scripted file dialogs.
#include "shell/app/MacroMenu.h"

#include "platform/VirtualKeys.h"
#include "shell/keys/MacroFile.h"
#include "shell/panels/TextMsg.h"
#include "tests/support/FunctionKeys.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/shell/MenuFixture.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

class MacroMenuTest : public MenuTest {
protected:
    MacroMenuTest() {
        MacroFile.Name = dir / "Layout.Mac";
        // The wait for a key asks this function whether to give up. Without it, closing the window
        // at a key prompt would leave the command waiting for a key that does not come.
        keys.RealKeyWaitEnded = [] { return TextMsg.ClosingAll; };
    }

    // Writes straight into the key table, past the menu's commands, so the macro file is not
    // marked as modified. A test that needs the mark sets it by hand. FindMacro has to give a slot
    // for a key without a macro too.
    void Define(TKeyCode key, const std::vector<TKeyCode>& macro, const std::string& name = "") {
        keys.SetMacro(keys.FindMacro(key), name, macro);
    }
    const TMacroRec& SlotOf(TKeyCode key) { return keys.Slot(keys.FindMacro(key)); }

    TempDir dir;
    ScriptedQuestions questions;
    ScriptedDialogs dialogs;
};

TEST_F(MacroMenuTest, TheMenuAsTabledWithTheFirstFiveIdleOnly) {
    const std::unique_ptr<TSubMenu> menu(CreateMacrosMenu(nullptr));
    EXPECT_EQ(menu->CaptionText, ">Macros");
    EXPECT_EQ(menu->Help, MacrosMenuHelp);
    // The letters after the > are C, D, e, V, x, L, R, A and S, no two alike, which is why
    // CheckHotLetters must not throw.
    const std::vector<std::pair<std::string, uint16_t>> expected = {
        {">Create", 512},  {">Delete|", 515}, {"D>elete All", 516},
        {">View|", 517},   {"E>xecute|", 0},  {">Load", 519},
        {">Replace", 520}, {">Add", 521},     {">Save", 522}};
    std::vector<std::pair<std::string, uint16_t>> shown;
    for (TMenuEntry* e = menu->FirstItem; e; e = e->Next) {
        shown.emplace_back(e->CaptionText, e->Help);
        EXPECT_TRUE(e->Enabled()) << e->CaptionText;
    }
    EXPECT_EQ(shown, expected);
    EXPECT_NO_THROW(CheckHotLetters(*menu));

    // The macro has two keys so that it is still playing after the first is read. That is the
    // state in which the first five entries, up to Execute, must be disabled while Load, Replace,
    // Add and Save stay enabled.
    Define(F(1), {'a', 'b'});
    keys.PushKey(F(1));
    ASSERT_EQ(keys.ReadKey(), 'a');
    ASSERT_TRUE(keys.Playing());
    int index = 0;
    for (TMenuEntry* e = menu->FirstItem; e; e = e->Next, ++index)
        EXPECT_EQ(e->Enabled(), index >= 5) << e->CaptionText;
    keys.StopPlayback();
}

// The N answers the question about the key that is already defined. The command must then stop
// before it records, renames, marks the file or sets the label.
TEST_F(MacroMenuTest, CreateOnADefinedKeyAnsweredNoChangesNothing) {
    Define(F(1), {'a'}, "mine");
    Push({F(1), 'N'});
    DefineMacro();
    EXPECT_FALSE(keys.Recording());
    EXPECT_EQ(SlotOf(F(1)).Keys, std::vector<TKeyCode>{'a'});
    EXPECT_EQ(SlotOf(F(1)).Name, "mine");
    EXPECT_FALSE(MacroFile.Modified());
    EXPECT_EQ(labels.Macro, "");
}

// The command asks for the key and then the name, which Enter ends, and returns with recording on.
// The keys are recorded as ReadKey hands them out. Ctrl-= ends the recording and is neither
// returned nor stored, so the third read gives z, which is no longer part of the macro.
TEST_F(MacroMenuTest, CreateRecordsTheKeysUpToCtrlEquals) {
    Push({F(2)});
    Type("nm");
    Push({EnterKey});
    DefineMacro();
    ASSERT_TRUE(keys.Recording());
    EXPECT_EQ(labels.Macro, "Defining macro key <F2> (nm).  Press <Ctrl-=> to end");
    EXPECT_TRUE(MacroFile.Modified());
    Push({'x', 'y', CtrlEqualKey, 'z'});
    EXPECT_EQ(keys.ReadKey(), 'x');
    EXPECT_EQ(keys.ReadKey(), 'y');
    EXPECT_EQ(keys.ReadKey(), 'z');
    EXPECT_FALSE(keys.Recording());
    EXPECT_EQ(SlotOf(F(2)).Keys, (std::vector<TKeyCode>{'x', 'y'}));
    EXPECT_EQ(SlotOf(F(2)).Name, "nm");
}

TEST_F(MacroMenuTest, CreateRefusesABuiltInKey) {
    Push({AltBit | 'A'});
    // The error panel empties the queue before it waits.
    Later({EnterKey});
    DefineMacro();
    EXPECT_FALSE(keys.Recording());
    // The built-in macro of Alt-A is still in its slot, so the refusal came before anything was
    // overwritten.
    EXPECT_EQ(SlotOf(AltBit | 'A').Keys, (std::vector<TKeyCode>{CtrlHomeKey, 'A'}));
}

// Closing the window while the key is awaited closes every menu: the wait ends.
TEST_F(MacroMenuTest, ClosingAtTheKeyPromptEndsTheWait) {
    app.Then([] { TextMsg.ClosingAll = true; });
    DefineMacro();
    EXPECT_FALSE(keys.Recording());
    EXPECT_EQ(labels.Macro, "");
    // The flag has to be cleared in between, or DeleteMacro would find it already set and its own
    // wait would not be tested.
    TextMsg.ClosingAll = false;
    app.Then([] { TextMsg.ClosingAll = true; });
    DeleteMacro();
    // An ended wait is not a key without a macro, so no warning may appear.
    EXPECT_TRUE(labels.Bottom.empty());
}

TEST_F(MacroMenuTest, DeleteRemovesADefinedKeyAndWarnsOfAnUndefinedOne) {
    Define(F(1), {'a'});
    Push({F(1)});
    DeleteMacro();
    EXPECT_FALSE(keys.HasMacro(F(1)));
    EXPECT_TRUE(MacroFile.Modified());
    // The first deletion has marked the file. The mark is cleared so that the last check shows the
    // second one, on an undefined key, leaving it alone.
    MacroFile.ModifiedFlag = false;
    Push({F(5)});
    DeleteMacro();
    ASSERT_FALSE(labels.Bottom.empty());
    EXPECT_EQ(labels.Bottom.back().Text, "Macro key has not been defined");
    EXPECT_EQ(Bells(TBeepKind::Information), 1);
    EXPECT_FALSE(MacroFile.Modified());
}

TEST_F(MacroMenuTest, ViewListsEachMacroAndContinuesLongOnes) {
    // The built-in macros are in the table at this point, yet the list says (none): it shows only
    // macros that were defined.
    EXPECT_EQ(MacroListLines(), std::vector<std::string>{"(none)"});
    // Each <Ctrl-Q> takes 8 characters. The first line has 17 for the key, 15 for the name and 2
    // blanks, then five of them, 74 in all; a sixth would make 82. The next line starts after 19
    // blanks and has room for the other seven, 75 in all.
    Define(F(1), std::vector<TKeyCode>(12, CtrlBit | 'Q'), "name");
    Define(StartupKey, {'a'}, "STARTUP");
    const std::string q5 = "<Ctrl-Q><Ctrl-Q><Ctrl-Q><Ctrl-Q><Ctrl-Q>";
    EXPECT_EQ(MacroListLines(),
              (std::vector<std::string>{
                  "<F1>" + std::string(13, ' ') + "name" + std::string(11, ' ') + "  " + q5,
                  std::string(19, ' ') + q5 + "<Ctrl-Q><Ctrl-Q>",
                  "<Ctrl-Alt-S>" + std::string(5, ' ') + "STARTUP" + std::string(8, ' ') + "  <a>",
              }));
}

TEST_F(MacroMenuTest, ExecutePlaysTheChosenRowAndKeepsIt) {
    std::vector<TKeyCode> rowKeys;
    EXPECT_TRUE(MacroChoiceRows(rowKeys).empty());
    ExecuteMacro(); // nothing to choose: no list
    Define(F(1), {'a'}, "first");
    Define(F(2), {'b'}, "second");
    EXPECT_EQ(MacroChoiceRows(rowKeys),
              (std::vector<std::string>{"<F1>" + std::string(13, ' ') + "first",
                                        "<F2>" + std::string(13, ' ') + "second"}));
    EXPECT_EQ(rowKeys, (std::vector<TKeyCode>{F(1), F(2)}));
    // Rows count from 0, so 1 is the second row. Enter takes the row already marked, and the b
    // that is read next comes from the macro of F2.
    MacroMenu.LastMacroChoice = 1;
    Push({EnterKey});
    ExecuteMacro();
    EXPECT_EQ(MacroMenu.LastMacroChoice, 1);
    EXPECT_EQ(keys.ReadKey(), 'b');
}

// Load, Replace and Add of a file that redefines F1 and adds F2, over a table with F1
// and F3: the table, the macro file's name and its modified flag after each.
TEST_F(MacroMenuTest, LoadReplaceAndAddOverADefinedKey) {
    const std::string other = dir / "Other.Mac";
    WriteFile(other, "Macros (\r\n<F1> \"file\" (<b>)\r\n<F2> \"new\" (<c>)\r\n)\r\n");
    const std::string own = MacroFile.Name;
    struct Case {
        const char* what;
        void (*command)();
        std::vector<TKeyCode> f1;
        bool f3;
        std::string name;
        bool modified;
    };
    // Load comes last on purpose: it leaves the table equal to the file, which the Add after the
    // loop relies on.
    for (const Case& c : {Case{"Add", AddMacros, {'a'}, true, own, true},
                          Case{"Replace", ReplaceMacros, {'b'}, true, own, true},
                          Case{"Load", LoadMacros, {'b'}, false, other, false}}) {
        SCOPED_TRACE(c.what);
        // Clears what the round before left, the F2 from the file above all, so that each command
        // starts from F1 and F3 alone.
        keys.SetDefaultMacros();
        MacroFile.Name = own;
        MacroFile.ModifiedFlag = false;
        Define(F(1), {'a'}, "mine");
        Define(F(3), {'d'});
        dialogs.Choose(other);
        c.command();
        EXPECT_EQ(SlotOf(F(1)).Keys, c.f1);
        EXPECT_EQ(SlotOf(F(2)).Keys, std::vector<TKeyCode>{'c'});
        EXPECT_EQ(keys.HasMacro(F(3)), c.f3);
        EXPECT_EQ(MacroFile.Name, c.name);
        EXPECT_EQ(MacroFile.Modified(), c.modified);
    }
    // An Add that changes nothing leaves nothing to save.
    dialogs.Choose(other);
    // F1 and F2 are both defined since the Load, so Add has nothing to bring in and the file must
    // not be marked.
    AddMacros();
    EXPECT_FALSE(MacroFile.Modified());
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(MacroMenuTest, DeleteAllAsksToSaveFirstAndCancelKeepsTheTable) {
    Define(F(1), {'a'});
    // Define does not mark the file, and without the mark there would be nothing to ask about.
    MacroFile.ModifiedFlag = true;
    DeleteAllMacros(); // the script cancels
    EXPECT_TRUE(keys.HasMacro(F(1)));
    // The first call found no answer in the script, which counts as cancel and kept the table.
    // With No the macros go unsaved and the mark goes with them. Both calls asked, hence two
    // questions.
    questions.answers.push_back(ansNo);
    DeleteAllMacros();
    EXPECT_FALSE(keys.HasMacro(F(1)));
    EXPECT_FALSE(MacroFile.Modified());
    EXPECT_EQ(questions.asked.size(), 2u);
}

// Enter counts as a refusal just as n and Esc do, so a key pressed out of habit does not start the
// macros.
TEST_F(MacroMenuTest, TheUntrustedQuestionTakesOnlyYes) {
    for (auto [key, yes] : {std::pair{TKeyCode('Y'), true}, std::pair{EnterKey, false},
                            std::pair{TKeyCode('n'), false}, std::pair{EscKey, false}}) {
        Push({key});
        EXPECT_EQ(AskRunUntrustedMacros(), yes) << key;
    }
}

} // namespace
} // namespace pcb::test
