/*
 * Checks the macro system between the keyboard and the loops that read keys. A key typed by script
 * goes through ReadKey, which either passes it on, records it, or starts the macro in that key's
 * slot and gives the macro's keys one by one. Macros can nest, be suspended while the user types
 * or a dialog is shown, and be stopped by Ctrl+Break, an abort or a waiting close. The tests read
 * with Next and look at the depth, the slots and the recorded messages after each step.
 */
#include "shell/keys/MacroLow.h"

#include "board/base/Assertions.h"
#include "platform/VirtualKeys.h"
#include "shell/keys/KbdForm.h"
#include "tests/support/FunctionKeys.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::F;
using test::FKey;

class MacroTest : public ::testing::Test {
protected:
    // Scripts the keystroke that gives Key.
    void Press(TKeyCode key) {
        // Codes below 256 are characters and are typed. Anything else is split into its low byte
        // as the virtual key and its modifier bits. SpecialBit falls away: 0x870 becomes key 0x70
        // with no modifiers.
        if (key < 256) {
            app.Type(window, std::string(1, char(key)));
            return;
        }
        const TShiftState shift = (key & ShiftBit ? ssShift : 0) | (key & CtrlBit ? ssCtrl : 0) |
                                  (key & AltBit ? ssAlt : 0);
        app.Press(window, key & 0xFF, shift);
    }
    void Press(std::initializer_list<TKeyCode> keys) {
        for (TKeyCode key : keys)
            Press(key);
    }
    // The next key a loop gets; the modifier codes read as NoKey.
    TKeyCode Next() {
        // Goes on until a real key comes, so a test must have one scripted or playing.
        for (;;)
            if (const TKeyCode key = macros.ReadKey(); key != NoKey) return key;
    }
    void Define(TKeyCode key, const std::vector<TKeyCode>& keys, const std::string& name = "") {
        const int slot = macros.FindMacro(key);
        // Refuses a key without a slot, for which FindMacro gives -1, and the keys of the built-in
        // macros.
        ASSERT_GE(slot, BuiltInMacroCount);
        macros.SetMacro(slot, name, keys);
    }
    const TMacroRec& SlotOf(TKeyCode key) { return macros.Slot(macros.FindMacro(key)); }

    TTestApplication app;
    TRecordingMessages messages;
    // The window and macros below are references into this form, so it has to be built before
    // them.
    TKbdForm form{app, messages};
    TTestWindow& window = static_cast<TTestWindow&>(form.Window());
    TMacroSystem& macros = form.Macros();
};

TEST_F(MacroTest, TableHoldsTheSlotsInOrder) {
    struct Case {
        int slot;
        TKeyCode key;
    };
    for (const Case& c : {
             Case{0, AltBit | 'A'},
             Case{7, AltBit | 'I'},
             Case{24, AltBit | 'Z'},
             Case{25, F(1)},
             Case{26, CtrlBit | vkF1},
             Case{31, 0x670},
             Case{32, F(2)},
             Case{108, 0x67B},
             Case{109, CtrlBit | '0'},
             Case{110, AltBit | '0'},
             Case{148, ShiftBit | AltBit | '9'},
             Case{149, CtrlBit | 'A'},
             Case{150, ShiftBit | CtrlBit | 'A'},
             Case{226, ShiftBit | AltBit | 'Z'},
             Case{227, StartupKey},
             Case{228, EditCompKey},
         })
        EXPECT_EQ(macros.KeyOfSlot(c.slot), c.key) << c.slot;
    EXPECT_EQ(macros.FindMacro(AltBit | 'H'), -1);
    EXPECT_EQ(macros.FindMacro(WaitKey), -1);
    EXPECT_EQ(macros.FindMacro('a'), -1);
    EXPECT_FALSE(macros.IsUserKey(AltBit | 'A'));
    EXPECT_TRUE(macros.IsUserKey(F(1)));
    EXPECT_TRUE(macros.IsUserKey(EditCompKey));
    EXPECT_EQ(SlotOf(AltBit | 'F').Keys, (std::vector<TKeyCode>{CtrlHomeKey, 'F'}));
    for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
        EXPECT_TRUE(macros.Slot(slot).Keys.empty()) << slot;
}

TEST_F(MacroTest, AltLetterClosesTheMenusAndTypesTheLetter) {
    // Alt+H has no slot, so it reaches the loop as the key itself.
    Press({AltBit | 'F', AltBit | 'H'});
    EXPECT_EQ(Next(), CtrlHomeKey);
    EXPECT_EQ(Next(), 'F');
    EXPECT_EQ(Next(), AltBit | 'H');
}

TEST_F(MacroTest, RecordingEndsByCtrlEqualOrByTheSlotsOwnKey) {
    // In the second round the slot already holds the macro from the first. Its key must still end
    // the recording and not start that macro.
    for (TKeyCode end : {CtrlEqualKey, ShiftBit | FKey(2)}) {
        macros.StartRecording(ShiftBit | FKey(2), "two");
        macros.ShowRecordingMessage();
        EXPECT_EQ(messages.Last(mkMacro),
                  "Defining macro key <Shift-F2> (two).  Press <Ctrl-=> to end");
        // Keys typed during a recording are recorded and also passed on to the reader.
        Press({'a', CtrlBit | 'A', end, 'z'});
        EXPECT_EQ(Next(), 'a');
        EXPECT_EQ(Next(), 0x241);
        EXPECT_EQ(Next(), 'z'); // the ending key is consumed
        EXPECT_FALSE(macros.Recording());
        EXPECT_EQ(messages.Last(mkMacro), "");
        EXPECT_EQ(SlotOf(ShiftBit | FKey(2)).Keys, (std::vector<TKeyCode>{'a', 0x241}));
        EXPECT_EQ(SlotOf(ShiftBit | FKey(2)).Name, "two");
    }
    Press(ShiftBit | FKey(2));
    EXPECT_EQ(Next(), 'a');
    EXPECT_EQ(Next(), 0x241);
    EXPECT_FALSE(macros.Playing());
}

TEST_F(MacroTest, RecordingWithoutKeysLeavesTheSlotEmpty) {
    macros.StartRecording(F(3), "empty");
    Press({CtrlEqualKey, 'q'});
    EXPECT_EQ(Next(), 'q');
    // The name given at the start is dropped along with the empty recording.
    EXPECT_EQ(SlotOf(F(3)).Name, "");
    EXPECT_FALSE(macros.HasMacro(F(3)));
}

TEST_F(MacroTest, NestedMacrosPlayInsideOneAnother) {
    Define(F(3), {'x', F(4), 'y'});
    Define(F(4), {'1', '2'});
    Define(F(5), {F(4)});
    Press({F(3), F(5), 'e'});
    // A macro whose last key was taken is gone before that key plays.
    const std::pair<TKeyCode, int> expected[] = {{'x', 1}, {'1', 2}, {'2', 1}, {'y', 0},
                                                 {'1', 1}, {'2', 0}, {'e', 0}};
    for (auto [key, depth] : expected) {
        EXPECT_EQ(Next(), key);
        EXPECT_EQ(macros.Depth(), depth) << "after " << KeyToText(key);
    }
}

TEST_F(MacroTest, MacroKeyTypedWhileRecordingIsRecordedAsOneKey) {
    Define(F(4), {'1', '2'});
    macros.StartRecording(F(6), "six");
    Press({F(4), 'k', CtrlEqualKey});
    EXPECT_EQ(Next(), '1');
    EXPECT_TRUE(macros.KeyPressed(false)); // a playing macro always has a key
    EXPECT_EQ(Next(), '2');
    EXPECT_EQ(Next(), 'k');
    // Only the typed F4 is recorded, not the '1' and '2' it plays, so a later change to F4 also
    // changes what F6 plays.
    EXPECT_EQ(SlotOf(F(6)).Keys, (std::vector<TKeyCode>{F(4), 'k'}));
}

TEST_F(MacroTest, RecordingStopsAtTenThousandKeys) {
    macros.StartRecording(F(7), "long");
    std::string message;
    // Fills the macro directly up to its limit, so that the next typed key is the one too many.
    for (int k = 0; k < 10000; ++k)
        ASSERT_TRUE(macros.RecordKey('a' + k % 26, message)) << k;
    Press('w');
    // The reader still gets the key that could not be recorded, and the 10,000 keys before it are
    // kept.
    EXPECT_EQ(Next(), 'w');
    EXPECT_FALSE(macros.Recording());
    EXPECT_EQ(messages.Last(mkWarning), "Macro too long.  Recording aborted");
    EXPECT_EQ(SlotOf(F(7)).Keys.size(), 10000u);
}

TEST_F(MacroTest, RecordingTheSlotsOwnKeyIsRefused) {
    macros.StartRecording(F(8), "self");
    std::string message;
    EXPECT_TRUE(macros.RecordKey('a', message));
    // Typed during a recording, the slot's own key would end it. Handed straight to RecordKey it
    // is an error, and the keys recorded so far stay in the slot.
    EXPECT_FALSE(macros.RecordKey(F(8), message));
    EXPECT_EQ(message, "Recursive macro definition.  Recording aborted");
    EXPECT_EQ(SlotOf(F(8)).Keys, std::vector<TKeyCode>{'a'});
}

TEST_F(MacroTest, NestingStopsBeyondThirtyLevels) {
    for (int levels : {30, 31}) {
        // Each level calls the next one, then types ')' when that one is done.
        for (int k = 0; k + 1 < levels; ++k)
            macros.SetMacro(BuiltInMacroCount + k, "",
                            {macros.KeyOfSlot(BuiltInMacroCount + k + 1), ')'});
        // The innermost macro has a single key, so it is finished as soon as 'q' is read. That is
        // why the depth is 29 for 30 levels.
        macros.SetMacro(BuiltInMacroCount + levels - 1, "", {'q'});
        messages.Lines.clear();
        Press({macros.KeyOfSlot(BuiltInMacroCount), 'z'});
        if (levels == 30) {
            EXPECT_EQ(Next(), 'q');
            EXPECT_EQ(macros.Depth(), 29);
            for (int k = 0; k < 29; ++k)
                ASSERT_EQ(Next(), ')') << k;
            EXPECT_EQ(messages.Last(mkWarning), "");
            EXPECT_EQ(Next(), 'z');
        } else {
            // The 31st level ends the whole playback, not just the innermost call: no ')' is
            // played, and the next key is the typed one.
            EXPECT_EQ(Next(), 'z');
            EXPECT_EQ(messages.Last(mkWarning), "Macro recursion stack overflown");
        }
        EXPECT_FALSE(macros.Playing());
    }
}

TEST_F(MacroTest, MacrosCallingEachOtherLastAreStopped) {
    // Each ends by calling the other, so the stack never grows: the read would never end.
    Define(F(1), {F(2)});
    Define(F(2), {F(1)});
    // SetMacro accepts a macro that calls itself, although RecordKey would refuse that key.
    // Playback therefore has to stop it.
    Define(F(3), {F(3)});
    Press({F(1), 'z', F(3), 'y'});
    EXPECT_EQ(Next(), 'z');
    EXPECT_EQ(messages.Last(mkWarning), "Macro recursion stack overflown");
    // Cleared so that the next check sees the warning for F3 and not the one left from F1.
    messages.Lines.clear();
    EXPECT_EQ(Next(), 'y');
    EXPECT_EQ(messages.Last(mkWarning), "Macro recursion stack overflown");
    EXPECT_FALSE(macros.Playing());
}

TEST_F(MacroTest, AWaitingCloseEndsPlaybackWhereAPlayingMacroStartsOne) {
    // Each ends by calling the other in a read of its own: they would play for ever.
    Define(F(1), {'a', F(2)});
    Define(F(2), {'b', 'c', F(1)});
    Define(F(3), {'x', 'y'});
    bool closeWaiting = false;
    // Asked when a playing macro is about to start another one, which is the point where two
    // macros could go on for ever.
    macros.CloseWaiting = [&closeWaiting] { return closeWaiting; };
    Press({F(1), F(3), 'z'});
    for (TKeyCode key : std::initializer_list<TKeyCode>{'a', 'b', 'c', 'a'})
        EXPECT_EQ(Next(), key);
    closeWaiting = true;
    // The call of F(2) ends playback silently; what was typed is read next, and a macro
    // typed there plays to its end, since it starts none.
    for (TKeyCode key : std::initializer_list<TKeyCode>{'x', 'y', 'z'})
        EXPECT_EQ(Next(), key);
    EXPECT_FALSE(macros.Playing());
    EXPECT_EQ(messages.Last(mkWarning), "");
}

TEST_F(MacroTest, DialogsAreAnsweredByTheMacro) {
    struct Case {
        const char* what;
        TKeyCode answer; // the macro's key before the dialog, NoKey: no macro plays
        bool accept;
        bool result;
        int shown;
        TKeyCode next; // 'n' from the macro, 't' typed
    };
    // With Enter or an accepted WAIT the macro goes on, so 'n' comes before the typed 't'. A
    // cancelled WAIT stops the macro. Any other key also stops it and the dialog is shown as
    // usual, so its result is the user's.
    for (const Case& c : {
             Case{"Enter takes the presets", EnterKey, false, true, 0, 'n'},
             Case{"WAIT, accepted", WaitKey, true, true, 1, 'n'},
             Case{"WAIT, cancelled", WaitKey, false, false, 1, 't'},
             Case{"another key stops the macro", 'x', true, true, 1, 't'},
             Case{"no macro", NoKey, false, false, 1, 't'},
         }) {
        SCOPED_TRACE(c.what);
        if (c.answer != NoKey) {
            Define(F(2), {'o', c.answer, 'n'}, "dlg");
            Press(F(2));
            EXPECT_EQ(Next(), 'o');
        }
        TTestDialog dialog(&window, c.accept);
        bool suspendedWhileShown = false;
        std::string macroLine;
        // Runs while the dialog is up, the only time the suspension and its message can be seen.
        dialog.WhileShown = [&] {
            suspendedWhileShown = macros.Suspended();
            macroLine = messages.Last(mkMacro);
        };
        // Set to false so that a true value afterwards shows the window was brought forward, which
        // happens only when the dialog was really shown.
        window.Foreground = false;
        EXPECT_EQ(macros.ExecuteDialog(dialog), c.result);
        EXPECT_EQ(dialog.Shown, c.shown);
        EXPECT_EQ(window.Foreground, c.shown == 1);
        EXPECT_EQ(suspendedWhileShown, c.answer == WaitKey);
        if (c.answer == WaitKey) {
            EXPECT_EQ(macroLine, "Macro <F2> (dlg) suspended.  Press <Enter> to resume");
        }
        EXPECT_FALSE(macros.Suspended());
        Press('t');
        EXPECT_EQ(Next(), c.next);
        // Takes the typed 't' as well, so the next case starts with an empty queue.
        if (c.next == 'n') {
            EXPECT_EQ(Next(), 't');
        }
        EXPECT_FALSE(macros.Playing());
    }
}

// A termination request while the dialog is shown cancels it, whatever the user would have
// answered; before and after a dialog there is nothing to cancel.
TEST_F(MacroTest, CancelDialogEndsTheShownDialogOnly) {
    // With no dialog shown this must leave nothing behind that could cancel a later one.
    macros.CancelDialog();
    TTestDialog dialog(&window, true);
    dialog.WhileShown = [this] { macros.CancelDialog(); };
    EXPECT_FALSE(macros.ExecuteDialog(dialog));
    macros.CancelDialog();
    dialog.WhileShown = nullptr;
    // The same dialog is accepted now: the cancel during the last showing and the call after it
    // have no effect on this one.
    EXPECT_TRUE(macros.ExecuteDialog(dialog));
    EXPECT_EQ(dialog.Shown, 2);
}

// A wait on a plug-in's probe goes on until a close waits, and a key typed meanwhile stays
// for the loop after it; without the macro system it goes on to its end.
TEST_F(MacroTest, AWaitOtherThanForAKeyServesTheEventsUntilACloseWaits) {
    EXPECT_TRUE(ServeWhileLoading());
    // The wait looks for the macro system through this global pointer. It is cleared at the end,
    // because the macro system goes away with the fixture.
    MacroSystem = &macros;
    bool closeWaits = false;
    macros.CloseWaiting = [&closeWaits] { return closeWaits; };
    Press('k');
    EXPECT_TRUE(ServeWhileLoading());
    closeWaits = true;
    EXPECT_FALSE(ServeWhileLoading());
    EXPECT_EQ(Next(), 'k');
    // The callback refers to a local variable, so it is removed before that variable is gone.
    macros.CloseWaiting = nullptr;
    MacroSystem = nullptr;
}

TEST_F(MacroTest, SuspendedMacroReadsTheKeyboardUntilResumed) {
    Define(F(2), {WaitKey, 'n'}, "wait");
    Press({F(2), 'v'});
    EXPECT_EQ(Next(), WaitKey);
    ASSERT_TRUE(macros.Busy());
    // Suspended, the macro keeps its place and keys come from the keyboard, so the typed 'v' is
    // read before the macro's 'n'.
    macros.Suspend(true); // as the line editor does on WAIT
    EXPECT_FALSE(macros.Busy());
    EXPECT_EQ(Next(), 'v');
    // False lets the macro go on from where it stopped; true would end its playback.
    macros.ResumeAfterInput(false);
    EXPECT_EQ(messages.Last(mkMacro), "");
    EXPECT_EQ(Next(), 'n');
}

TEST_F(MacroTest, EndingASuspensionWhileRecordingShowsTheRecordingMessageAgain) {
    Define(F(2), {WaitKey, 'n'}, "wait");
    macros.StartRecording(F(3), "rec");
    Press(F(2));
    EXPECT_EQ(Next(), WaitKey);
    macros.Suspend(true);
    // The playing macro names the message, not the one being recorded.
    EXPECT_EQ(messages.Last(mkMacro), "Macro <F2> (wait) suspended.  Press <Enter> to resume");
    // Ends the playback but not the recording, so the line has to change back to the message for
    // F3.
    macros.ResumeAfterInput(true);
    EXPECT_FALSE(macros.Playing());
    EXPECT_TRUE(macros.Recording());
    EXPECT_EQ(messages.Last(mkMacro), "Defining macro key <F3> (rec).  Press <Ctrl-=> to end");
}

TEST_F(MacroTest, MacroKeyTypedWhileSuspendedCancelsTheWaitingMacro) {
    Define(F(2), {WaitKey, 'n'});
    Define(F(4), {'1', '2'}, "four");
    Press({F(2), F(4), 'e'});
    EXPECT_EQ(Next(), WaitKey);
    macros.Suspend(true);
    // Starting F4 drops the suspended F2 for good: its 'n' is never read, and 'e' follows '2'.
    EXPECT_EQ(Next(), '1');
    EXPECT_FALSE(macros.Suspended());
    EXPECT_EQ(macros.CurrentTitle(), "<F4> (four)");
    EXPECT_EQ(Next(), '2');
    EXPECT_EQ(Next(), 'e');
}

TEST_F(MacroTest, CtrlBreakStopsPlaybackAndEmptiesTheQueue) {
    // Long enough that the macro is still playing when the break comes.
    Define(F(2), std::vector<TKeyCode>(40, 'k'));
    Press({F(2), 'a'});
    app.Press(window, vkCancel, ssCtrl);
    EXPECT_EQ(Next(), 'k');
    EXPECT_EQ(Next(), 'k');
    while (!app.ScriptDone()) // a loop pumps while the macro plays
        app.Pump(true);
    // The break ends the playback and reads as NoKey, and the 'a' typed before it is dropped as
    // well.
    EXPECT_EQ(macros.ReadKey(), NoKey);
    EXPECT_FALSE(macros.Playing());
    EXPECT_EQ(macros.PeekKey(), NoKey);
}

TEST_F(MacroTest, CtrlBreakArrivingDuringAReadStopsRecording) {
    macros.StartRecording(F(3), "three");
    Press('a');
    app.Press(window, vkCancel, ssCtrl);
    EXPECT_EQ(Next(), 'a');
    // With no macro playing, the break is passed on to the reader. It ends the recording but is
    // not recorded itself.
    EXPECT_EQ(Next(), CtrlBreakKey);
    EXPECT_FALSE(macros.Recording());
    EXPECT_EQ(SlotOf(F(3)).Keys, std::vector<TKeyCode>{'a'});
}

TEST_F(MacroTest, CtrlBreakAmongKeysPolledForEscStopsPlaybackAndRecording) {
    Define(F(2), std::vector<TKeyCode>(5, 'k'));
    for (bool escToo : {false, true}) {
        macros.StartRecording(F(3), "three");
        Press(F(2));
        EXPECT_EQ(Next(), 'k');
        ASSERT_TRUE(macros.Playing());
        // Looking for Esc empties the queue, so a break found there has to be acted on at once or
        // it would be lost. Only Esc counts for the result, including one that waits behind the
        // break.
        macros.PushKey(CtrlBreakKey);
        if (escToo) macros.PushKey(EscKey);
        EXPECT_EQ(macros.EscPressed(), escToo);
        EXPECT_FALSE(macros.Playing());
        EXPECT_FALSE(macros.Recording());
        EXPECT_EQ(SlotOf(F(3)).Keys, std::vector<TKeyCode>{F(2)});
        EXPECT_EQ(macros.PeekKey(), NoKey);
    }
}

TEST_F(MacroTest, WaitRealKeyBypassesMacros) {
    Define(F(4), {'1', '2'});
    Press(F(4));
    // Gives the key as typed and leaves the macro in its slot alone, for callers that need to know
    // which key was pressed.
    EXPECT_EQ(macros.WaitRealKey(), F(4));
    EXPECT_FALSE(macros.Playing());
}

TEST_F(MacroTest, ListingGivesTheKeysOneByOne) {
    Define(ShiftBit | CtrlBit | 'Q', {'a', EnterKey}, "nm");
    EXPECT_EQ(macros.GetMacroName(ShiftBit | CtrlBit | 'Q'), "nm");
    // Gives the name and sets the listing to the first key. Each call after it takes one key,
    // until the text call returns false and the key call NoKey.
    EXPECT_EQ(macros.StartListing(ShiftBit | CtrlBit | 'Q'), "nm");
    std::string text;
    ASSERT_TRUE(macros.NextListedKeyText(text));
    EXPECT_EQ(text, "<a>");
    ASSERT_TRUE(macros.NextListedKeyText(text));
    EXPECT_EQ(text, "<Enter>");
    EXPECT_FALSE(macros.NextListedKeyText(text));
    EXPECT_EQ(macros.NextListedKey(), NoKey);
    // A key without a slot gives an empty name and an empty list, not an error.
    EXPECT_EQ(macros.StartListing(AltBit | 'H'), "");
    EXPECT_EQ(macros.NextListedKey(), NoKey);
}

TEST_F(MacroTest, DeletingAndResettingStopRecordingAndPlayback) {
    Define(F(4), {'1', '2'}, "four");
    macros.StartRecording(F(5), "five");
    // Deleting one macro stops the recording of another: the recording was for F5, the deleted key
    // is F4.
    macros.DeleteMacroKey(F(4));
    EXPECT_FALSE(macros.Recording());
    EXPECT_FALSE(macros.HasMacro(F(4)));
    EXPECT_EQ(SlotOf(F(4)).Name, "");
    Define(F(6), {'6'});
    Press(F(6));
    EXPECT_EQ(Next(), '6');
    // Removes the user's macros and puts the built-in ones back.
    macros.SetDefaultMacros();
    EXPECT_FALSE(macros.HasMacro(F(6)));
    EXPECT_TRUE(macros.HasMacro(AltBit | 'A'));
}

TEST_F(MacroTest, AbortShowsAWarningAndStopsEverything) {
    Define(F(2), {'a', 'b'});
    Press(F(2));
    EXPECT_EQ(Next(), 'a');
    // The 'b' still to come is dropped, and the text is shown as a warning.
    macros.Abort("Stopped");
    EXPECT_FALSE(macros.Playing());
    EXPECT_EQ(messages.Last(mkWarning), "Stopped");
}

} // namespace
} // namespace pcb
