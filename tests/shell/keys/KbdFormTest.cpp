#include "shell/keys/KbdForm.h"

#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(MouseButtons, GiveEnterTabAndEsc) {
    const TShiftState S = ssShift, C = ssCtrl, A = ssAlt;
    const TShiftState L = ssLeft, R = ssRight, M = ssMiddle;
    struct Case {
        TShiftState shift;
        TKeyCode key;
    };
    for (const Case& c : {
             Case{L | S | C, 0x30D},
             Case{L | S, 0x10D},
             Case{L | C, 0x20D},
             Case{L, EnterKey},
             Case{L | A, EnterKey},
             Case{L | R, EnterKey},
             Case{R, EscKey},
             Case{R | S | C | A, EscKey},
             Case{R | M, EscKey},
             Case{M | S | C, 0x309},
             Case{M | S, 0x109},
             Case{M | C, 0x209},
             Case{M, TabKey},
             Case{M | A, TabKey},
             Case{S | C, 0},
         })
        EXPECT_EQ(MouseButtonToKey(c.shift), c.key) << std::hex << int(c.shift);
}

class KbdFormTest : public ::testing::Test {
protected:
    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TWindow& window = form.Window();
    TMacroSystem& keys = form.Macros();

    // Pumps as the loops do before the next message or key.
    void WaitForPauseEnd() {
        while (!form.PauseOver())
            app.Pump(true);
    }
};

TEST_F(KbdFormTest, OwnsTheKeySourceOfTheProgram) {
    EXPECT_EQ(MacroSystem, &keys);
    app.MouseDown(window, TMouseButton::Left, ssShift, 10, 10);
    app.MouseDown(window, TMouseButton::Right, 0, 10, 10);
    app.Press(window, 'F', ssCtrl);
    app.Type(window, "q");
    std::vector<TKeyCode> read;
    while (read.size() < 4)
        if (const TKeyCode key = keys.ReadKey(); key != NoKey) read.push_back(key);
    EXPECT_EQ(read, (std::vector<TKeyCode>{0x10D, EscKey, 0x246, 'q'}));
}

TEST_F(KbdFormTest, AWaitForAKeyTellsOnceThatNoneCameThenSleepsUntilOneComes) {
    for (int round = 0; round < 2; ++round) {
        app.Idle(1000);
        app.Type(window, "k");
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // At once, without a wake: nothing is pending.
        const int64_t start = app.Now();
        EXPECT_EQ(keys.ReadKey(), NoKey);
        EXPECT_EQ(app.Now(), start);
        // Nothing wakes the next wait before the key: no tick, no other timer.
        const int wakes = app.Wakes;
        EXPECT_EQ(keys.ReadKey(), 'k');
        EXPECT_EQ(app.Wakes, wakes + 1);
        EXPECT_EQ(app.Now(), start + 1000 + TTestApplication::StepMs);
    }
    // With nothing to come, a wait would sleep for ever.
    EXPECT_EQ(keys.ReadKey(), NoKey);
    EXPECT_THROW(keys.ReadKey(), TScriptExhausted);
}

TEST_F(KbdFormTest, PauseRunsThreeSecondsUnlessAKeyComes) {
    form.StartPause();
    EXPECT_FALSE(form.PauseOver());
    WaitForPauseEnd();
    EXPECT_EQ(app.Now(), PauseMs);

    form.StartPause();
    app.Idle(500);
    app.Type(window, "k");
    WaitForPauseEnd();
    EXPECT_LT(app.Now(), 2 * PauseMs);
    EXPECT_EQ(keys.PeekKey(), 'k');

    form.StartPause();
    app.MouseDown(window, TMouseButton::Middle, 0, 1, 1);
    WaitForPauseEnd();
    EXPECT_LT(app.Now(), 3 * PauseMs);
}

TEST_F(KbdFormTest, PointerMovesOfNinePixelsEndThePause) {
    const TScreenPoint origin = window.ClientToScreen({0, 0});
    form.SetPointer({origin.x + 50, origin.y + 50});
    EXPECT_EQ(app.Pointer, (TScreenPoint{origin.x + 50, origin.y + 50}));
    app.MouseMove(window, 0, 50, 50); // where the program put the pointer
    app.MouseMove(window, 0, 55, 53); // 8 pixels
    const int64_t start = app.Now();
    form.StartPause();
    while (!app.ScriptDone())
        app.Pump(true);
    EXPECT_FALSE(form.PauseOver());
    app.MouseMove(window, 0, 56, 53); // 9 pixels from the recorded point
    app.Pump(true);
    EXPECT_TRUE(form.PauseOver());
    EXPECT_LT(app.Now() - start, PauseMs);
    // The move was recorded: 8 more pixels from there do not end the next pause.
    form.StartPause();
    app.MouseMove(window, 0, 60, 57);
    app.Pump(true);
    EXPECT_FALSE(form.PauseOver());
    // A pointer the program puts far away ends no pause, neither does the move it reports.
    form.SetPointer(window.ClientToScreen({300, 200}));
    app.MouseMove(window, 0, 300, 200);
    app.Pump(true);
    EXPECT_FALSE(form.PauseOver());
    // A modifier pressed during a move is a pushed key, which ends the pause.
    app.MouseMove(window, ssShift, 300, 200);
    app.Pump(true);
    EXPECT_TRUE(form.PauseOver());
    EXPECT_EQ(keys.PeekKey(), ShiftPressedKey);
}

TEST_F(KbdFormTest, MovesOverAPanelCountInScreenPixels) {
    auto panel = window.CreateChild({200, 100, 400, 200});
    panel->OnMouseMove = [&](TShiftState shift, int x, int y) {
        form.MouseMoved(*panel, shift, x, y);
    };
    app.MouseMove(window, 0, 205, 105);
    app.Pump(true);
    form.StartPause();
    app.MouseMove(*panel, 0, 9, 4); // screen (309, 204): 4 + 1 pixels from the last point
    app.Pump(true);
    EXPECT_FALSE(form.PauseOver());
    app.MouseMove(*panel, 0, 12, 3); // 7 + 2
    app.Pump(true);
    EXPECT_TRUE(form.PauseOver());
}

TEST_F(KbdFormTest, ClicksWhileAPanelIsShownCloseAllMenus) {
    window.OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        form.CloseAllMouseDown(b, s, x, y);
    };
    app.MouseDown(window, TMouseButton::Left, 0, 5, 5);
    app.Pump(true);
    EXPECT_EQ(keys.ReadKey(), CtrlHomeKey);
}

} // namespace
} // namespace pcb
