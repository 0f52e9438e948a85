/*
 * Checks the message line: the look of the kinds, the pause after a warning, the busy state and
 * the bells. The labels record the messages with the time they appeared, taken from the test
 * application's own clock, so a pause can be measured exactly. ShowMessageLine itself waits out a
 * pause that is still running, which is why tests end the pause or supply input before the next
 * message.
 */
#include "tests/support/shell/PanelFixture.h"

namespace pcb::test {
namespace {

using MessageLineTest = PanelTest;

TEST_F(MessageLineTest, KindsPickTheirLineColourAndStyle) {
    struct Case {
        int kind;
        TColor colored;
        bool italic;
    };
    const Case cases[] = {
        {mkBusy, RGBColor(0, 128, 0), true},     {mkElement, RGBColor(0, 0, 128), false},
        {mkWarning, RGBColor(255, 0, 0), false}, {mkPrompt, RGBColor(0, 128, 0), false},
        {5, RGBColor(0, 0, 255), false},         {6, RGBColor(255, 0, 0), false},
    };
    // Without colours the kinds share clMenuText, but the busy line stays italic.
    for (uint8_t colored : {1, 0}) {
        TextMsg.TextWindowsColored = colored;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " colored " << int(colored));
            // The warning among the cases starts a pause, which would hold up the message of the
            // next case.
            form.EndPause();
            ShowMessageLine(c.kind, "text");
            ASSERT_FALSE(labels.Bottom.empty());
            EXPECT_EQ(labels.Bottom.back().Color, colored ? c.colored : clMenuText);
            EXPECT_EQ(labels.Bottom.back().Italic, c.italic);
            EXPECT_TRUE(labels.Visible);
        }
    }
}

TEST_F(MessageLineTest, MacroMessagesGoToTheMacroLine) {
    ShowMessageLine(mkMacro, "Defining macro key <Alt-1>");
    EXPECT_EQ(labels.Macro, "Defining macro key <Alt-1>");
    EXPECT_EQ(labels.MacroColor, RGBColor(0, 0, 255));
    EXPECT_TRUE(labels.Bottom.empty());
    // The macro system's own messages arrive through the window's sink.
    keys.Suspend(true);
    // Suspending and resuming call no message function here, so this text can only have come
    // through the sink.
    EXPECT_EQ(labels.Macro, "Macro  suspended.  Press <Enter> to resume");
    keys.Suspend(false);
    EXPECT_EQ(labels.Macro, "");
}

TEST_F(MessageLineTest, AWarningRingsAndHoldsTheNextMessageForThreeSeconds) {
    ShowMessageLine(mkWarning, "first");
    ShowMessageLine(mkWarning, "second");
    ASSERT_EQ(labels.Bottom.size(), 2u);
    EXPECT_EQ(labels.Bottom[0].At, 0);
    // The second call returned only after the full pause, counted from the first message at 0.
    EXPECT_EQ(labels.Bottom[1].At, PauseMs);
    EXPECT_EQ(app.Beeps, (std::vector<TBeepKind>{TBeepKind::Information, TBeepKind::Information}));
}

TEST_F(MessageLineTest, AKeyAClickOrANinePixelMoveEndsThePause) {
    struct Case {
        const char* what;
        std::function<void()> input;
    };
    // The move is given in client coordinates of a window at 100,100, so it starts from 200,100.
    // Its 5 pixels across and 4 down add up to 9, the least that counts.
    const Case cases[] = {
        {"key", [&] { app.Type(window, "x"); }},
        {"click", [&] { app.MouseDown(window, TMouseButton::Left, 0, 5, 5); }},
        {"move", [&] { app.MouseMove(window, 0, 300 - 100 + 5, 200 - 100 + 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        labels.Bottom.clear();
        form.EndPause();
        app.Pointer = {300, 200};
        // The form measures a move from this position, so it must be set before the warning starts
        // the pause.
        form.SetPointer(app.Pointer);
        ShowMessageLine(mkWarning, "first");
        const int64_t start = app.Now();
        app.Idle(1000);
        c.input();
        ShowMessageLine(mkElement, "second");
        ASSERT_EQ(labels.Bottom.size(), 2u);
        // The pause notices the input one step after the idle second, well before PauseMs.
        EXPECT_EQ(labels.Bottom[1].At - start, 1000 + TTestApplication::StepMs);
        // The key or click may still be queued and would cut short the pause of the next case.
        keys.FlushKeys();
    }
}

TEST_F(MessageLineTest, ASmallMoveDoesNotEndThePause) {
    app.Pointer = {300, 200};
    form.SetPointer(app.Pointer);
    ShowMessageLine(mkWarning, "first");
    // 4 + 4 = 8 pixels, one short of ending the pause.
    app.MouseMove(window, 0, 300 - 100 + 4, 200 - 100 + 4);
    ShowMessageLine(mkElement, "second");
    EXPECT_EQ(labels.Bottom[1].At, PauseMs);
}

TEST_F(MessageLineTest, EveryKindButPromptsMakesThePromptForgotten) {
    int forgotten = 0;
    TextMsg.Hooks.ForgetPrompt = [&] { ++forgotten; };
    ShowMessageLine(mkPrompt, "prompt");
    EXPECT_EQ(forgotten, 0);
    ShowMessageLine(mkElement, "pad");
    EXPECT_EQ(forgotten, 1);
    // Clearing counts like a message of another kind, so the prompt is forgotten again.
    ClearMessageLine();
    EXPECT_EQ(forgotten, 2);
}

TEST_F(MessageLineTest, BusyShowsTheHourglassUntilEndBusy) {
    ShowBusy("Drawing . . . ");
    EXPECT_EQ(labels.Bottom.back().Text, "Drawing . . . ");
    EXPECT_TRUE(labels.Bottom.back().Italic);
    // The line is repainted at once, without waiting for the program to become idle.
    EXPECT_EQ(labels.Repaints, 1);
    EXPECT_EQ(window.Cursor(), TCursorShape::Hourglass);
    EndBusy();
    EXPECT_FALSE(labels.Visible);
    EXPECT_EQ(labels.Repaints, 2);
    EXPECT_EQ(window.Cursor(), TCursorShape::Normal);
    // Clearing a hidden line repaints nothing.
    ClearMessageLine();
    EXPECT_EQ(labels.Repaints, 2);
}

TEST_F(MessageLineTest, EachBellRingsOnlyWhileItsOptionIsOn) {
    struct Case {
        void (*bell)();
        uint8_t THistoryState::*option;
        TBeepKind sound;
    };
    for (const Case& c : {Case{InfoBell, &THistoryState::ErrorBellOn, TBeepKind::Information},
                          Case{WarningBell, &THistoryState::BadOperandBellOn, TBeepKind::Warning},
                          Case{BadKeyBell, &THistoryState::BadKeyBellOn, TBeepKind::Simple}}) {
        app.Beeps.clear();
        // Rung once with the option on and once with it off, so exactly one beep must remain. The
        // option is then set again for whatever follows.
        c.bell();
        History.*c.option = 0;
        c.bell();
        History.*c.option = 1;
        EXPECT_EQ(app.Beeps, (std::vector<TBeepKind>{c.sound}));
    }
}

} // namespace
} // namespace pcb::test
