/*
 * The tests queue their input first and then call a question or error panel, which blocks until it
 * has an answer. Keys pushed into keys are waiting before the call starts, while Type, Press,
 * Idle, Then and MouseDown on app form a script that is played in order while the panel waits.
 * Code that must see the open panel therefore runs as a Then step. After the call returns, the
 * answer, the beeps, the prompts and the remaining surfaces are checked.
 */
#include "platform/VirtualKeys.h"
#include "shell/keys/MacroLow.h"
#include "tests/support/shell/PanelFixture.h"

namespace pcb::test {
namespace {

class QuestionTest : public PanelTest {
protected:
    // The button surfaces of the panel shown last, left to right.
    std::vector<TTestSurface*> Buttons() const {
        std::vector<TTestSurface*> out;
        // With no panel shown the list stays empty, so back() below is never called on an empty
        // list and a caller's size check fails cleanly.
        const auto panels = Panels();
        if (panels.empty()) return out;
        // The left to right order is that of app.Surfaces; nothing is sorted here, so the indices
        // used by the tests rest on it.
        for (TSurface* s : app.Surfaces)
            if (auto* t = dynamic_cast<TTestSurface*>(s); t && t->Parent() == panels.back())
                out.push_back(t);
        return out;
    }
    // Once the panel shows, a click with Mouse on its Index-th button.
    void ClickButtonWhenShown(std::size_t index, TMouseButton mouse) {
        app.Idle(300);
        // The step runs after this method has returned, so index and mouse are captured by copy.
        // The buttons are looked up inside it because the panel does not exist until the question
        // is asked.
        app.Then([this, index, mouse] {
            const auto buttons = Buttons();
            ASSERT_LT(index, buttons.size());
            ASSERT_TRUE(Panels().back()->IsVisible());
            TTestSurface& b = *buttons[index];
            b.OnMouseDown(mouse, 0, 10, 10);
            if (b.OnMouseUp) b.OnMouseUp(mouse, 0, 10, 10);
        });
    }
};

using Ask = std::function<int()>;

TEST_F(QuestionTest, KeysGiveTheAnswersEachKindAllows) {
    const Ask yesNoCancel = [] { return AskYesNoCancel(" Save? ", " Board ", 12); };
    const Ask yesAllNoRename = [] { return AskYesNoAllRename(" Exists ", " Replace? ", 12); };
    // The bool becomes 1 or 0 so that all three questions share one signature and one table.
    const Ask yesNo = [] { return AskYesNo(" Sure? ", "", 12) ? 1 : 0; };
    struct Case {
        const char* name;
        const Ask& ask;
        std::string typed;
        TKeyCode key; // pressed after Typed, 0 for none
        int answer;
        // Counts the Simple beeps: "arx" holds three keys that question refuses, so 3 are expected
        // before Esc ends it.
        int badKeys;
    };
    const Case cases[] = {
        {"YNC y", yesNoCancel, "y", 0, anYes, 0},
        {"YNC Y", yesNoCancel, "Y", 0, anYes, 0},
        {"YNC Enter", yesNoCancel, "", vkReturn, anYes, 0},
        {"YNC n", yesNoCancel, "n", 0, anNo, 0},
        {"YNC Esc", yesNoCancel, "", vkEscape, anCancel, 0},
        {"YNC a r x are no answers", yesNoCancel, "arx", vkEscape, anCancel, 3},
        {"YANRC a", yesAllNoRename, "a", 0, anAll, 0},
        {"YANRC R", yesAllNoRename, "R", 0, anRename, 0},
        {"YANRC n", yesAllNoRename, "n", 0, anNo, 0},
        {"YANRC x then y", yesAllNoRename, "xy", 0, anYes, 1},
        {"YANRC Esc", yesAllNoRename, "", vkEscape, anCancel, 0},
        {"YN y", yesNo, "y", 0, 1, 0},
        {"YN n", yesNo, "n", 0, 0, 0},
        {"YN Esc", yesNo, "", vkEscape, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The beeps pile up in app, so each case has to start from an empty list.
        app.Beeps.clear();
        app.Type(window, c.typed);
        if (c.key) app.Press(window, c.key);
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_EQ(std::count(app.Beeps.begin(), app.Beeps.end(), TBeepKind::Simple), c.badKeys);
        EXPECT_TRUE(Panels().empty());
    }
}

TEST_F(QuestionTest, ATypedAheadAnswerNeverDrawsThePanel) {
    // The key is in the queue before the question is asked, so the answer is found without
    // waiting. No pointer move and no prompt show that the panel was skipped.
    keys.PushKey('y');
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anYes);
    EXPECT_EQ(app.PointerMoves, 0);
    EXPECT_TRUE(Prompts.empty());
}

TEST_F(QuestionTest, MouseButtonsOnTheButtonsAnswer) {
    struct Case {
        const char* name;
        std::size_t button; // Yes, No, Cancel
        TMouseButton mouse;
        int answer;
    };
    // The middle button on Cancel gives anNo, so there the mouse button decides and not the button
    // surface under it. With the left button the surface decides.
    const Case cases[] = {
        {"left on Yes", 0, TMouseButton::Left, anYes},
        {"left on No", 1, TMouseButton::Left, anNo},
        {"left on Cancel", 2, TMouseButton::Left, anCancel},
        {"middle on Cancel", 2, TMouseButton::Middle, anNo},
        {"right on Cancel", 2, TMouseButton::Right, anCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickButtonWhenShown(c.button, c.mouse);
        EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), c.answer);
        // The last argument of the question arrives as the prompt. Prompts grows over the cases,
        // hence back().
        EXPECT_EQ(Prompts.back(), 12);
    }
}

TEST_F(QuestionTest, OnlyALeftClickOnYesAnswers) {
    ClickButtonWhenShown(0, TMouseButton::Right);
    // Only this key can give anNo: had the right click on Yes answered, the result would be
    // another and the key would be left over.
    app.Type(window, "n");
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anNo);
}

TEST_F(QuestionTest, ShowingPutsThePointerOnTheYesButton) {
    app.Idle(300);
    app.Then([this] {
        const auto buttons = Buttons();
        ASSERT_EQ(buttons.size(), 3u);
        // The expected point is (75, 20) in the button's own coordinates, converted because
        // Pointer is compared in screen coordinates.
        const TScreenPoint corner = buttons[0]->ClientToScreen({80 - 5, 25 - 5});
        EXPECT_EQ(app.Pointer, corner);
        EXPECT_EQ(window.Cursor(), TCursorShape::NoEntry);
    });
    // Queued after the checks, since the answer closes the panel they look at.
    app.Type(window, "y");
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anYes);
    EXPECT_EQ(window.Cursor(), TCursorShape::Normal);
}

TEST_F(QuestionTest, AClickOnTheBoardCancelsAndClosesEverything) {
    bool clickedBefore = false;
    // Set before the question, which has to put its own handler in place while it waits and give
    // this one back afterwards.
    window.OnMouseDown = [&](TMouseButton, TShiftState, int, int) { clickedBefore = true; };
    app.Idle(300);
    app.MouseDown(window, TMouseButton::Left, 0, 50, 50);
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anCancel);
    EXPECT_TRUE(TextMsg.ClosingAll);
    EXPECT_FALSE(clickedBefore);
    // The window has its own handler again.
    app.MouseDown(window, TMouseButton::Left, 0, 50, 50);
    // No question is waiting now, so the second click is delivered by pumping the script here.
    app.Pump(true);
    EXPECT_TRUE(clickedBefore);
}

TEST_F(QuestionTest, WhileClosingAllNoPanelIsMadeAndTheAnswerIsCancel) {
    TextMsg.ClosingAll = true;
    keys.PushKey('y');
    const std::size_t surfaces = app.Surfaces.size();
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anCancel);
    EXPECT_EQ(AskYesNoAllRename(" Exists ", "", 12), anCancel);
    EXPECT_FALSE(AskYesNo(" Sure? ", "", 12));
    EXPECT_EQ(app.Surfaces.size(), surfaces);
    // The waiting 'y' must survive all three calls: they return Cancel or false without reading a
    // key.
    EXPECT_EQ(keys.PeekKey(), 'y');
}

TEST_F(QuestionTest, AHiddenMainWindowIsShownFirst) {
    window.Hide();
    keys.PushKey('n');
    EXPECT_EQ(AskYesNoCancel(" Save? ", "", 12), anNo);
    EXPECT_TRUE(window.IsVisible());
}

using ErrorPanelTest = QuestionTest;

TEST_F(ErrorPanelTest, DiscardsQueuedKeysAndAPlayingMacro) {
    keys.SetMacro(BuiltInMacroCount, "m", {'a', 'b', 'c'});
    keys.PushKey(keys.KeyOfSlot(BuiltInMacroCount));
    // Reading one key starts the macro, so 'b' and 'c' are still to come when 'x' is queued behind
    // them.
    ASSERT_EQ(keys.ReadKey(), 'a');
    keys.PushKey('x');
    app.Idle(300);
    app.Type(window, "q");
    ShowError("Out of memory", 650);
    EXPECT_FALSE(keys.Playing());
    EXPECT_EQ(keys.PeekKey(), NoKey);
    // If one of the old keys had closed the panel, the scripted "q" would still be waiting.
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_EQ(app.Beeps.front(), TBeepKind::Information);
    EXPECT_EQ(PromptClears, 1);
}

TEST_F(ErrorPanelTest, AltHShowsHelpAndKeepsWaiting) {
    app.Press(window, 'H', ssAlt);
    // Alt+H alone does not end the panel, so Return is needed for ShowError to come back.
    app.Press(window, vkReturn);
    ShowError("Bad thing", 650);
    EXPECT_EQ(Helps, (std::vector<uint16_t>{650}));
    EXPECT_FALSE(TextMsg.ClosingAll);
}

TEST_F(ErrorPanelTest, CtrlHomeClosesItAndEveryMenu) {
    app.Idle(300);
    app.Press(window, vkHome, ssCtrl);
    ShowError("Bad thing", 650);
    EXPECT_TRUE(TextMsg.ClosingAll);
    EXPECT_TRUE(Panels().empty());
}

TEST_F(ErrorPanelTest, ARightClickOnOkClosesIt) {
    ClickButtonWhenShown(0, TMouseButton::Right);
    ShowError("Bad thing", 650);
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_TRUE(Panels().empty());
}

TEST_F(ErrorPanelTest, TheHelpButtonShowsHelp) {
    ClickButtonWhenShown(1, TMouseButton::Left);
    // The help button leaves the panel open as well; this key closes it.
    app.Type(window, "z");
    ShowError("Bad thing", 650);
    EXPECT_EQ(Helps, (std::vector<uint16_t>{650}));
}

TEST_F(ErrorPanelTest, TheBoardLayerReportsThroughIt) {
    AttachPanels(&form, &labels);
    keys.PushKey('x'); // discarded
    app.Idle(300);
    app.Then([this] { EXPECT_EQ(Panels().size(), 1u); });
    app.Type(window, "k");
    CurrentErrorPanel().ShowError("File x.PCB, Line 3: Bad", 665);
    EXPECT_TRUE(app.ScriptDone());
    // The attachment is reached through free functions, so it is taken back before the fixture's
    // form and labels go away.
    AttachPanels(nullptr, nullptr);
    EXPECT_EQ(TextMsg.Form, nullptr);
}

TEST_F(QuestionTest, TheDocumentLayerAsksThroughThePanels) {
    AttachPanels(&form, &labels);
    TQuestionPanel& q = CurrentQuestionPanel();
    // One script serves the four questions below in turn: n, y, n and then Esc.
    app.Type(window, "nyn");
    app.Press(window, vkEscape);
    EXPECT_EQ(q.AskYesNoCancel(" Save changes? ", " x.PCB ", 5), ansNo);
    EXPECT_EQ(q.AskYesNoCancel(" Save changes? ", " x.PCB ", 5), ansYes);
    EXPECT_FALSE(q.AskYesNo(" Overwrite? ", " x.PCB ", 5));
    EXPECT_EQ(q.AskYesNoCancel(" Save changes? ", " x.PCB ", 5), ansCancel);
    q.ShowBusy("Reading file ...");
    EXPECT_EQ(labels.Bottom.back().Text, "Reading file ...");
    EXPECT_EQ(window.Cursor(), TCursorShape::Hourglass);
    q.EndBusy();
    EXPECT_FALSE(labels.Visible);
    AttachPanels(nullptr, nullptr);
    // Detached, the document layer's default answers again: Cancel, without a panel.
    EXPECT_EQ(CurrentQuestionPanel().AskYesNoCancel(" Save? ", "", 5), ansCancel);
}

} // namespace
} // namespace pcb::test
