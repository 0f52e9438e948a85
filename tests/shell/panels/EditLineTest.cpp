/*
 * Runs EditLine, the one-line text entry, against scripted keys and checks the resulting text, the
 * accept flag and the number of simple beeps. Most tests go through Run, which queues the keys
 * first and then lets EditLine consume them until one ends the line. State shared through History
 * carries over from one line to the next: insert mode, remembered entries and the capitals
 * setting. Tests that loop over cases therefore reset or restore it where an earlier case could
 * change a later one. The macro tests add a second key source that pauses in the middle of a line.
 */
#include "platform/VirtualKeys.h"
#include "tests/support/shell/PanelFixture.h"

namespace pcb::test {
namespace {

constexpr TKeyCode CtrlT = CtrlBit | 'T', CtrlR = CtrlBit | 'R';
constexpr TKeyCode CtrlEnd = CtrlBit | vkEnd, CtrlBackSp = CtrlBit | vkBack;
constexpr TKeyCode CtrlIns = CtrlBit | vkInsert, ShiftIns = ShiftBit | vkInsert;

// Accepts codes 32 to 255 except 127, so control codes are refused as text.
TCharSet Printable() {
    TCharSet set;
    // The counter is an int because one of character width would wrap after 255 and never reach
    // 256.
    for (int c = 32; c < 256; ++c)
        if (c != 127) set.set(std::size_t(c));
    return set;
}

class EditLineTest : public PanelTest {
protected:
    // The outcome of one EditLine call. Its text is both input and output: it goes in as the
    // proposal and comes back as the accepted line, or as the unchanged proposal after a cancel.
    struct TRun {
        std::string text;
        bool ok = false;
        int badKeys = 0;
    };

    // Edits Start with Keys already typed; they must end the line.
    TRun Run(const std::string& start, const std::vector<TKeyCode>& typed, int width = 10,
             const TCharSet& set = Printable(), std::size_t maxLen = 255) {
        TInputPanel panel(form);
        panel.CreatePanel(clInputPrompt, " Enter: ", width);
        for (TKeyCode k : typed)
            keys.PushKey(k);
        // Cleared just before the call, so that the count below covers this line only, even when
        // one test calls Run several times.
        app.Beeps.clear();
        TRun r{start};
        // The 7 is the number under which the line's prompt and its help are requested;
        // TheModeFieldAndThePromptFollowTheLine checks both.
        EditLine(7, r.ok, maxLen, r.text, width, set, panel);
        // Only simple beeps count as refused keys; other kinds are ignored.
        r.badKeys = int(std::count(app.Beeps.begin(), app.Beeps.end(), TBeepKind::Simple));
        return r;
    }
    // A plain character's key code is its own value, so a string converts element by element.
    static std::vector<TKeyCode> Chars(const std::string& s) { return {s.begin(), s.end()}; }
};

// Each row starts with the caret behind the proposal and the line unedited. In that state a typed
// character replaces everything: "123" with 4, 5 gives "45". A caret key first marks the line
// edited, and typing then inserts: Left puts the caret before the 3, so 9 gives "1293". Ctrl+R
// restores both the text and the unedited state, which is why a 5 typed after it leaves just "5".
TEST_F(EditLineTest, KeyTable) {
    struct Case {
        const char* name;
        std::string start;
        std::vector<TKeyCode> keys;
        std::string text;
        bool ok;
        int badKeys;
        // The default lets most rows leave the width out. The row with width 4 takes the 4 as its
        // last character, and the 5 then rings.
        int width = 10;
    };
    const Case cases[] = {
        {"the first character replaces the proposal", "123", {'4', '5', EnterKey}, "45", true, 0},
        {"Home makes it edited, then typing inserts",
         "123",
         {HomeKey, '9', EnterKey},
         "9123",
         true,
         0},
        {"End then typing appends", "123", {EndKey, '4', EnterKey}, "1234", true, 0},
        {"an arrow makes it edited", "123", {LArrKey, '9', EnterKey}, "1293", true, 0},
        {"overwrite replaces at the caret",
         "123",
         {InsKey, HomeKey, '9', EnterKey},
         "923",
         true,
         0},
        {"overwrite at the end inserts", "123", {InsKey, EndKey, '4', EnterKey}, "1234", true, 0},
        {"the width limits typing", "123", {EndKey, '4', '5', EnterKey}, "1234", true, 1, 4},
        {"BackSp", "123", {EndKey, BackSpKey, EnterKey}, "12", true, 0},
        {"BackSp at the start", "123", {HomeKey, BackSpKey, EnterKey}, "123", true, 1},
        {"Del", "123", {HomeKey, DelKey, EnterKey}, "23", true, 0},
        {"Del at the end does nothing", "123", {DelKey, EnterKey}, "123", true, 0},
        {"Left at the start, Right at the end",
         "12",
         {HomeKey, LArrKey, EndKey, RArrKey, EnterKey},
         "12",
         true,
         2},
        {"Ctrl+Y clears", "123", {CtrlY, 'a', EnterKey}, "a", true, 0},
        {"Ctrl+BackSp clears", "123", {CtrlBackSp, EnterKey}, "", true, 0},
        {"Ctrl+T deletes to the end", "123", {HomeKey, RArrKey, CtrlT, EnterKey}, "1", true, 0},
        {"Ctrl+End deletes to the end", "123", {HomeKey, CtrlEnd, EnterKey}, "", true, 0},
        {"Ctrl+R reloads the start", "123", {'9', CtrlR, EnterKey}, "123", true, 0},
        {"Ctrl+R reloads unedited", "123", {'9', CtrlR, '5', EnterKey}, "5", true, 0},
        {"Esc cancels", "123", {'9', EscKey}, "123", false, 0},
        {"an unknown key rings", "123", {F1Key, EnterKey}, "123", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that press Ins switch History.InsertMode, and accepted lines enter the history;
        // without the reset both would leak into the next row.
        History.Reset();
        const TRun r = Run(c.start, c.keys, c.width);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.badKeys, c.badKeys);
    }
}

// The set given to EditLine decides more than acceptance: it can also change a character on its
// way in, such as a comma into a point or a small letter into a capital. Refused characters ring
// one beep each and leave the line as it was, so a">|b gives "AB" with three beeps.
TEST_F(EditLineTest, CharactersAreFilteredThroughTheSet) {
    TCharSet names;
    NameCharSet(CompNameChars, names);
    struct Case {
        const char* name;
        const TCharSet& set;
        std::string typed;
        std::string text;
        int badKeys;
    };
    const Case cases[] = {
        {"a comma is a point in dimensions", DimensionChars, "1,5", "1.5", 0},
        {"letters are no dimensions", DimensionChars, "1a", "1", 1},
        {"unsigned integers refuse a minus", UnsignedIntChars, "-5", "5", 1},
        {"signed integers take it", SignedIntChars, "-5", "-5", 0},
        {"names are typed in capitals", names, "r1a", "R1A", 0},
        {"names refuse quotes, > and |", names, "a\">|b", "AB", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TKeyCode> typed = Chars(c.typed);
        typed.push_back(EnterKey);
        const TRun r = Run("", typed, 10, c.set);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.badKeys, c.badKeys);
    }
    // The set was filled under the old setting, so it has to be filled again before small letters
    // stay small.
    History.UppercaseNames = 0;
    NameCharSet(CompNameChars, names);
    EXPECT_EQ(Run("", {'r', EnterKey}, 10, names).text, "r");
}

// Pasted text passes the same set as typed text, but a refused character does not ring. With the
// name set it becomes an underscore, while with the dimension set it is dropped: "12,5ab" gives
// "12.5".
TEST_F(EditLineTest, PasteIsFilteredCutAndPlacedAtTheCaret) {
    TCharSet names;
    NameCharSet(CompNameChars, names);
    struct Case {
        const char* name;
        std::string start;
        std::vector<TKeyCode> keys;
        std::string clipboard;
        // A reference member: the Printable() temporaries in the rows live as long as the array
        // only because the aggregates are initialised with braces.
        const TCharSet& set;
        int width;
        std::string text;
    };
    const Case cases[] = {
        {"replaces an unedited line",
         "3",
         {ShiftIns, EnterKey},
         "12,5ab",
         DimensionChars,
         7,
         "12.5"},
        {"underscores stand for refused characters",
         "",
         {ShiftIns, EnterKey},
         "a\"b",
         names,
         31,
         "A_B"},
        {"inserted at the caret",
         "ab",
         {HomeKey, RArrKey, ShiftIns, EnterKey},
         "XY",
         Printable(),
         10,
         "aXYb"},
        {"cut to the width",
         "ab",
         {EndKey, ShiftIns, 'z', EnterKey},
         "123456",
         Printable(),
         4,
         "ab12"},
        {"the caret goes behind the insertion",
         "ab",
         {HomeKey, ShiftIns, 'z', EnterKey},
         "12",
         Printable(),
         10,
         "12zab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.Clipboard = c.clipboard;
        app.ClipboardHasText = true;
        const TRun r = Run(c.start, c.keys, c.width, c.set);
        EXPECT_EQ(r.text, c.text);
        // The single beep comes from the z. Width 4 leaves room for two pasted characters behind
        // "ab", the line is then full, and the z is refused. Cutting the paste is silent.
        EXPECT_EQ(r.badKeys, c.name == std::string("cut to the width") ? 1 : 0);
    }
}

// Paste and copy each ring once when the clipboard fails, hence two beeps. Once it works again,
// Ctrl+Ins copies the whole line without ringing.
TEST_F(EditLineTest, ClipboardFailuresRingAndLeaveTheLine) {
    app.ClipboardFails = true;
    const TRun r = Run("abc", {ShiftIns, CtrlIns, EnterKey});
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.badKeys, 2);
    app.ClipboardFails = false;
    EXPECT_EQ(Run("abc", {CtrlIns, EnterKey}).badKeys, 0);
    EXPECT_EQ(app.Clipboard, "abc");
}

TEST_F(EditLineTest, CtrlHomeCancelsAndClosesEverything) {
    const TRun r = Run("abc", {'x', CtrlHomeKey});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "abc");
    EXPECT_TRUE(TextMsg.ClosingAll);
    // While it is set, a line returns at once.
    EXPECT_FALSE(Run("abc", {'y', EnterKey}).ok);
}

// Here maxLen, not the width of 10, is the limit on the result. It applies to an untouched
// proposal as well as to typed text.
TEST_F(EditLineTest, EnterGivesAtMostMaxLenCharacters) {
    EXPECT_EQ(Run("12345", {EnterKey}, 10, Printable(), 3).text, "123");
    EXPECT_EQ(Run("", {'1', '2', '3', '4', EnterKey}, 10, Printable(), 3).text, "123");
}

TEST_F(EditLineTest, AClickInTheEntryMovesTheCaret) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter: ", 10);
    // The click arrives before EditLine runs, so it has to be kept until the line starts. It puts
    // the caret behind the first character and marks the line edited; otherwise the x would
    // replace "123".
    panel.Surface().OnMouseDown(TMouseButton::Left, ssLeft, panel.EntryLabel().left + 8, 35);
    for (TKeyCode k : {TKeyCode('x'), EnterKey})
        keys.PushKey(k);
    std::string text = "123";
    bool ok;
    EditLine(7, ok, 255, text, 10, Printable(), panel);
    EXPECT_EQ(text, "1x23");
}

// tcPrevious keeps the mode the last line left behind, while tcOverwrite and tcInsert set it to 0
// or 1 whatever it was. The new mode stays in History afterwards. Home and 9 on "123" tell the two
// apart: "923" overwrites, "9123" inserts.
TEST_F(EditLineTest, InsertModeFollowsTheStartSetting) {
    struct Case {
        uint8_t startMode, modeBefore;
        std::string text;
        uint8_t modeAfter;
    };
    for (const Case& c : {Case{tcPrevious, 0, "923", 0}, Case{tcPrevious, 1, "9123", 1},
                          Case{tcOverwrite, 1, "923", 0}, Case{tcInsert, 0, "9123", 1}}) {
        History.TextCursorMode = c.startMode;
        History.InsertMode = c.modeBefore;
        EXPECT_EQ(Run("123", {HomeKey, '9', EnterKey}).text, c.text) << int(c.startMode);
        EXPECT_EQ(History.InsertMode, c.modeAfter);
    }
}

TEST_F(EditLineTest, TheModeFieldAndThePromptFollowTheLine) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter: ", 10);
    app.Idle(300);
    // The script is laid down first and plays while EditLine waits for input, so these checks see
    // the panel in the middle of editing.
    app.Then([&] {
        EXPECT_TRUE(panel.Surface().IsVisible());
        EXPECT_EQ(panel.Mode(), "Insert");
        ASSERT_FALSE(Prompts.empty());
        EXPECT_EQ(Prompts.back(), 7);
    });
    app.Press(window, vkInsert);
    app.Idle(300);
    app.Then([&] { EXPECT_EQ(panel.Mode(), ""); });
    app.Press(window, 'H', ssAlt);
    app.Press(window, vkReturn);
    std::string text = "1";
    bool ok;
    EditLine(7, ok, 255, text, 10, Printable(), panel);
    // Proves that the checks inside the script really ran; a line that ended early would otherwise
    // pass unnoticed.
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_EQ(Helps, (std::vector<uint16_t>{7}));
    EXPECT_EQ(PromptClears, 1);
}

// Down walks from the newest entry to older ones, and Up walks back until the starting text
// returns. Going past the oldest entry keeps it on the line and rings for the arrow key but not
// for the wheel: four wheel steps down stop at "a", and one step up gives "b".
TEST_F(EditLineTest, HistoryUpAndDown) {
    for (const char* entry : {"a", "b", "c"})
        Run("", {entry[0], EnterKey});
    struct Case {
        const char* name;
        std::string start;
        std::vector<TKeyCode> keys;
        std::string text;
        int badKeys;
    };
    const Case cases[] = {
        {"Down shows the newest", "x", {DArrKey, EnterKey}, "c", 0},
        {"Down, Down, Up returns to the first Down",
         "x",
         {DArrKey, DArrKey, UArrKey, EnterKey},
         "c",
         0},
        {"Up at the newest gives the start", "x", {DArrKey, UArrKey, EnterKey}, "x", 0},
        {"Up before any gives the start", "x", {'9', UArrKey, EnterKey}, "x", 0},
        {"an entry equal to the line is skipped", "c", {DArrKey, EnterKey}, "b", 0},
        {"past the oldest rings", "x", {DArrKey, DArrKey, DArrKey, DArrKey, EnterKey}, "a", 1},
        {"the wheel does not ring",
         "x",
         {WheelDownKey, WheelDownKey, WheelDownKey, WheelDownKey, WheelUpKey, EnterKey},
         "b",
         0},
        {"a loaded entry is replaced by typing", "x", {DArrKey, '5', EnterKey}, "5", 0},
        {"a typed key starts the history over",
         "x",
         {DArrKey, DArrKey, HomeKey, DArrKey, EnterKey},
         "c",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each accepted line joins the history, so the buffer is put back after each case.
        // Otherwise the "x" accepted in the third case would be the newest entry, and the fifth
        // would show it instead of "b".
        const std::array<uint8_t, HistorySize> saved = History.HistoryBuffer;
        const TRun r = Run(c.start, c.keys);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.badKeys, c.badKeys);
        History.HistoryBuffer = saved;
    }
}

TEST_F(EditLineTest, AcceptedLinesJoinTheHistoryNewestFirst) {
    Run("", {'a', EnterKey});
    Run("", {'b', EnterKey});
    Run("", {'A', EnterKey}); // replaces "a", whatever its case
    Run("", {'z', EscKey});   // cancelled: not remembered
    Run("", {EnterKey});      // empty: not remembered
    THistoryList list(History.HistoryBuffer.data(), int32_t(HistorySize));
    ASSERT_EQ(list.Count(), 2);
    // Item 0 is the newest. "A" took the place of "a" and moved ahead of "b", so two entries
    // remain rather than three.
    EXPECT_EQ(list.Item(0), "A");
    EXPECT_EQ(list.Item(1), "b");
}

class MacroWaitTest : public EditLineTest {
protected:
    void SetUp() override {
        keys.SetMacro(BuiltInMacroCount, "m", {WaitKey, 'z'});
        // The macro's key is queued before Run adds its own, so playback starts first and reaches
        // WaitKey before the user's keys are read.
        keys.PushKey(keys.KeyOfSlot(BuiltInMacroCount));
    }
};

TEST_F(MacroWaitTest, WaitSuspendsPlaybackAndEnterResumesIt) {
    // The wait key counts as editing: what the user types goes behind the proposal.
    const TRun r = Run("1", {'7', EnterKey});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "17");
    EXPECT_FALSE(keys.Suspended());
    EXPECT_TRUE(keys.Playing());
    // Enter ended the line and resumed the macro, but its z was not used up by the line; it is the
    // next key for whoever reads.
    EXPECT_EQ(keys.ReadKey(), 'z');
    EXPECT_EQ(labels.Macro, "");
}

// Esc cancels the line and also drops the rest of the macro, so the z is never delivered.
TEST_F(MacroWaitTest, EscStopsThePlayback) {
    const TRun r = Run("1", {'7', EscKey});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(keys.Suspended());
    EXPECT_FALSE(keys.Playing());
}

// With no playback to suspend, the wait key is refused like an unknown key, and Enter still ends
// the line.
TEST_F(EditLineTest, WaitWithoutAMacroRings) {
    EXPECT_EQ(Run("1", {WaitKey, EnterKey}).badKeys, 1);
}

} // namespace
} // namespace pcb::test
