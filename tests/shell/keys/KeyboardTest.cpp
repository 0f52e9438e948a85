/*
 * Checks how key codes are named, parsed, made from key events and queued. A code holds a
 * character or virtual key in its low byte and modifier bits above it: Shift is 0x100, Ctrl 0x200
 * and Alt 0x400. The KeyText tests turn text into codes and back, and the KeyDown test maps a
 * virtual key and its shift state to a code. KeyboardTest scripts events on a test application and
 * window and looks at what a TKeyboard queues from them. Scripted events wait until the
 * application is pumped or a key is read, so the order of the calls matters there.
 */
#include "shell/keys/Keyboard.h"

#include "platform/VirtualKeys.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

// Strips the angle brackets KeyToText puts round a key, since TextToKey takes the bare name. A
// text of one character, such as "?", comes back as it is, which also keeps size() - 2 from
// wrapping below zero.
std::string Inner(const std::string& text) {
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
}

TEST(KeyNames, HoldTheTabledRowsInOrder) {
    // An ASSERT, because the checks below index up to row 36 and must not run on a shorter table.
    ASSERT_EQ(KeyNames.size(), 37u);
    EXPECT_STREQ(KeyNames[0].Name, "BackSp");
    EXPECT_STREQ(KeyNames[15].Name, "*");
    EXPECT_EQ(KeyNames[15].Code, 106);
    EXPECT_STREQ(KeyNames[30].Name, "F12");
    EXPECT_EQ(KeyNames[32].Code, 0x100B);
    EXPECT_STREQ(KeyNames[34].Name, "STARTUP");
    EXPECT_EQ(KeyNames[36].Code, WriteWndKey);
}

TEST(KeyText, TextToKeyReadsNamesPrefixesAndCharacters) {
    struct Case {
        const char* text;
        TKeyCode key;
    };
    // Prefixes may come in any order and a repeated one counts once: "Ctrl-Ctrl-A" is 0x200 | 0x41
    // = 0x241. Case matters: "a" is the character itself, but "Ctrl-a" is invalid because a
    // modified letter is named by its capital. In "Ctrl--" the last dash is the key and not a
    // separator. The byte 0xE8 must be read as unsigned, or it would become a negative number.
    for (const Case& c : {
             Case{"STARTUP", StartupKey},
             Case{"Ctrl-Alt-S", StartupKey},
             Case{"Enter", EnterKey},
             Case{"Shift-Enter", 0x10D},
             Case{"Ctrl-WheelUp", 0x120A},
             Case{"WheelDn", WheelDownKey},
             Case{"A", 65},
             Case{"a", 'a'},
             Case{"Ctrl-A", 0x241},
             Case{"space", InvalidKey},
             Case{"Space", 32},
             Case{"Ctrl-Space", 0x220},
             Case{"Alt-Ctrl-Shift-F1", 0x770},
             Case{"Ctrl-Ctrl-A", 0x241},
             Case{"F12", 0x87B},
             Case{"Ctrl-a", InvalidKey},
             Case{"Ctrl-*", 0x26A},
             Case{"Ctrl--", 0x26D},
             Case{"Alt-/", 0x46F},
             Case{"Ctrl-.", InvalidKey},
             Case{"enter", InvalidKey},
             Case{"", InvalidKey},
             Case{"Shift-", InvalidKey},
             Case{"\x07", InvalidKey},
             Case{"\x7f", InvalidKey},
             Case{"\xe8", 0xE8},
             Case{"WAIT", WaitKey},
             Case{"Shift-WAIT", 0x741},
         })
        EXPECT_EQ(TextToKey(c.text), c.key) << '"' << c.text << '"';
}

TEST(KeyText, KeyToTextWritesPrefixesInFixedOrder) {
    struct Case {
        TKeyCode key;
        const char* text;
    };
    // The prefixes come out as Shift, Ctrl, Alt whatever order they were read in, so 0x770 gives
    // "<Shift-Ctrl-Alt-F1>". A code without a text gives a bare "?" with no brackets.
    for (const Case& c : {
             Case{CtrlBreakKey, "<Ctrl-Alt-C>"},
             Case{StartupKey, "<Ctrl-Alt-S>"},
             Case{0x120A, "<Ctrl-WheelUp>"},
             Case{WheelUpKey, "<WheelUp>"},
             Case{EnterKey, "<Enter>"},
             Case{'a', "<a>"},
             Case{32, "<Space>"},
             Case{0x220, "<Ctrl-Space>"},
             Case{0x241, "<Ctrl-A>"},
             Case{0x770, "<Shift-Ctrl-Alt-F1>"},
             Case{0x26A, "<Ctrl-*>"},
             Case{CtrlEqualKey, "?"},
             Case{NoKey, "?"},
             Case{InvalidKey, "?"},
         })
        EXPECT_EQ(KeyToText(c.key), c.text) << std::hex << c.key;
}

TEST(KeyText, EveryNameAndModifierCombinationRoundTrips) {
    const char* prefixes[] = {"",     "Shift-",     "Ctrl-",     "Shift-Ctrl-",
                              "Alt-", "Shift-Alt-", "Ctrl-Alt-", "Shift-Ctrl-Alt-"};
    struct Name {
        std::string text;
        bool pseudo; // WAIT and the like are written as the Ctrl+Alt letters they are
    };
    std::vector<Name> names;
    names.reserve(KeyNames.size() + 10);
    // A row with both the Ctrl and the Alt bit is a pseudo key. WAIT is 0x641, so its text comes
    // out with the letter A and not with the name from the table.
    for (const TKeyName& row : KeyNames)
        names.push_back({row.Name, (row.Code & CtrlBit) && (row.Code & AltBit)});
    for (char c = '0'; c <= '9'; ++c)
        names.push_back({std::string(1, c), false});
    for (char c = 'A'; c <= 'Z'; ++c)
        names.push_back({std::string(1, c), false});
    for (const Name& name : names)
        for (const char* prefix : prefixes) {
            const std::string text = prefix + name.text;
            const TKeyCode key = TextToKey(text);
            // Stops at the first text that does not parse, since the checks below need a valid
            // code.
            ASSERT_NE(key, InvalidKey) << text;
            const std::string written = KeyToText(key);
            // Holds for pseudo keys too: "Shift-WAIT" is written in another form, but that form
            // must read back to the same 0x741.
            EXPECT_EQ(TextToKey(Inner(written)), key) << text << " written as " << written;
            if (!name.pseudo) {
                EXPECT_EQ(written, "<" + text + ">");
            }
        }
    // Printable characters and the upper half of the byte range. 127 is left out because TextToKey
    // refuses it.
    for (int ch = 32; ch < 256; ++ch) {
        if (ch != 127) {
            EXPECT_EQ(TextToKey(Inner(KeyToText(ch))), ch) << ch;
        }
    }
}

TEST(KeyText, ParseKeysReadsKeyTextsCharactersAndSkipsBlanksAndUnknownNames) {
    struct Case {
        const char* text;
        std::vector<TKeyCode> keys;
        std::vector<std::string> unknown;
    };
    // Blanks between keys are skipped, so a space has to be written as "<Space>". An unknown name
    // is reported in the second argument and parsing goes on: "<Right><Up>x" still gives 'x'.
    // Without a closing bracket, '<' and the letters after it are plain characters, as in
    // "a<Enter".
    for (const Case& c : {
             Case{"<Space><Shift-Enter><Ctrl-Tab><RArr>d", {32, 0x10D, 0x209, RArrKey, 'd'}, {}},
             Case{"<d> <Enter>\t<a>", {'d', EnterKey, 'a'}, {}},
             Case{"U101<Enter>", {'U', '1', '0', '1', EnterKey}, {}},
             Case{"<Right><Up>x", {'x'}, {"Right", "Up"}},
             Case{"<<>>", {'<', '>'}, {}},
             Case{"a<Enter", {'a', '<', 'E', 'n', 't', 'e', 'r'}, {}},
             Case{"<>", {}, {""}},
             Case{"", {}, {}},
         }) {
        std::vector<std::string> unknown;
        EXPECT_EQ(ParseKeys(c.text, unknown), c.keys) << c.text;
        EXPECT_EQ(unknown, c.unknown) << c.text;
    }
}

TEST(KeyText, ParseKeysReadsWhatKeyToTextWrites) {
    std::string text;
    std::vector<TKeyCode> keys;
    for (TKeyCode key : {TKeyCode(32), TKeyCode('q'), EnterKey, TKeyCode(0x10D), TKeyCode(0x308),
                         WheelDownKey, StartupKey, TKeyCode(0x26A), TKeyCode('<')}) {
        // The blank added after each key must not come back as a key, while the real space in the
        // list survives because it is written by name.
        text += KeyToText(key) + " ";
        keys.push_back(key);
    }
    std::vector<std::string> unknown;
    EXPECT_EQ(ParseKeys(text, unknown), keys) << text;
    EXPECT_TRUE(unknown.empty());
}

TEST(KeyText, MaskAndUpperCase) {
    // Without Shift, 0x125 would leave 0x25, which on its own is the character '%'. The result
    // therefore has to be the unmodified arrow key's own code.
    EXPECT_EQ(MaskKeyModifiers(0x125, ShiftBit), LArrKey);
    // Only the masked bit goes: 0x321 less 0x100 is 0x221, with Ctrl still set.
    EXPECT_EQ(MaskKeyModifiers(0x321, ShiftBit), 0x221);
    EXPECT_EQ(MaskKeyModifiers('A', ShiftBit), 'A');
    EXPECT_EQ(UpKey('a'), 'A');
    EXPECT_EQ(UpKey('z'), 'Z');
    // A character outside a to z and a code with modifier bits pass through unchanged.
    EXPECT_EQ(UpKey(0xE8), 0xE8);
    EXPECT_EQ(UpKey(0x241), 0x241);
}

TEST(KeyDown, MapsVirtualKeysByModifiers) {
    const TShiftState S = ssShift, C = ssCtrl, A = ssAlt;
    struct Case {
        int vk;
        TShiftState shift;
        TKeyCode key;
    };
    // A result of 0 means the key-down gives no code. Plain and shifted letters and digits are
    // among these, since they arrive as characters. Ctrl+1 on the main row gives 0x231, but the
    // same digit on the number pad gives nothing. Ctrl+Break and Ctrl+= count with Ctrl alone, not
    // with Shift added.
    for (const Case& c : {
             Case{vkReturn, 0, EnterKey},
             Case{vkReturn, S, 0x10D},
             Case{vkBack, C, 0x208},
             Case{vkEscape, A, 0x41B},
             Case{vkF1, C | A, 0x670},
             Case{vkF12, 0, 0x87B},
             Case{vkDelete, S | C, 0x32E},
             Case{vkHome, C, CtrlHomeKey},
             Case{'A', 0, 0},
             Case{'A', S, 0},
             Case{'A', C, 0x241},
             Case{'A', S | A, 0x541},
             Case{'S', C | A, StartupKey},
             Case{'1', C, 0x231},
             Case{'1', S, 0},
             Case{'0', S | C, 0x330},
             Case{vkMultiply, 0, 0},
             Case{vkMultiply, C, 0x26A},
             Case{vkAdd, A, 0x46B},
             Case{vkDivide, S, 0},
             Case{vkCancel, C, CtrlBreakKey},
             Case{vkCancel, S | C, 0},
             Case{vkCancel, 0, 0},
             Case{vkEqual, C, CtrlEqualKey},
             Case{vkEqual, S | C, 0},
             Case{vkEqual, 0, 0},
             Case{vkSpace, C, 0},
             Case{vkNumpad0 + 1, C, 0},
             Case{vkShift, S, 0},
             Case{vkF12 + 1, 0, 0},
         })
        EXPECT_EQ(KeyDownToKey(c.vk, c.shift), c.key)
            << std::hex << "vk " << c.vk << " shift " << int(c.shift);
    // With all three modifiers held, no virtual key gives a code.
    for (int vk = 0; vk < 256; ++vk)
        EXPECT_EQ(KeyDownToKey(vk, S | C | A), 0) << vk;
}

// Members are built in the order they are declared and destroyed in reverse, so the keyboard comes
// after the application and window it is given and goes before them.
class KeyboardTest : public ::testing::Test {
protected:
    // Reads until a key other than NoKey (the modifier codes read as NoKey).
    TKeyCode NextKey() {
        // The loop has no limit, so a test must script a real key for each call.
        for (;;)
            if (const TKeyCode key = keyboard.ReadKey(); key != NoKey) return key;
    }

    TTestApplication app;
    std::unique_ptr<TWindow> window = app.CreateWindow();
    TKeyboard keyboard{app, *window};
};

TEST_F(KeyboardTest, KeyEventsBecomeCodesAndCharacters) {
    // The character 1 that comes with Ctrl+A must not be queued as a second key: the next key read
    // is 'A'.
    app.Press(*window, 'A', ssCtrl, 1);
    app.Press(*window, 'A', ssShift, 'A');
    // All three modifiers give neither a code nor a character, so the next key read is Ctrl+Alt+S.
    app.Press(*window, 'A', ssShift | ssCtrl | ssAlt, 1);
    app.Press(*window, 'S', ssCtrl | ssAlt);
    app.Press(*window, vkReturn, 0, 13);
    // The character 0x7F is dropped, and the wheel code follows 'x' directly.
    app.Type(*window, "x\x7f");
    app.Wheel(*window, true);
    app.Wheel(*window, false, ssCtrl);
    app.Type(*window, "z");
    EXPECT_EQ(NextKey(), 0x241);
    EXPECT_EQ(NextKey(), 'A');
    EXPECT_EQ(NextKey(), StartupKey);
    EXPECT_EQ(NextKey(), EnterKey);
    EXPECT_EQ(NextKey(), 'x');
    EXPECT_EQ(NextKey(), WheelUpKey);
    EXPECT_EQ(NextKey(), CtrlWheelDownKey);
    EXPECT_EQ(NextKey(), 'z');
    EXPECT_EQ(keyboard.PeekKey(), NoKey);
}

TEST_F(KeyboardTest, ModifierCodesFollowTheHeldKeys) {
    std::vector<TKeyCode> pushed;
    // Each call is compared with the state before it. Here two codes are pushed, Shift first. The
    // next call pushes the release of Shift, and the last one the release of Ctrl before the press
    // of Alt.
    keyboard.TrackModifiers(ssShift | ssCtrl);
    keyboard.TrackModifiers(ssCtrl | ssLeft); // buttons are no modifiers
    keyboard.TrackModifiers(ssAlt);
    // Looks with PeekKey because ReadKey turns modifier codes into NoKey. ReadKey then only
    // removes the code just seen.
    for (TKeyCode key; (key = keyboard.PeekKey()) != NoKey; keyboard.ReadKey())
        pushed.push_back(key);
    EXPECT_EQ(pushed, (std::vector<TKeyCode>{ShiftPressedKey, CtrlPressedKey, ShiftReleasedKey,
                                             CtrlReleasedKey, AltPressedKey}));
    EXPECT_TRUE(keyboard.AltDown());
    EXPECT_FALSE(keyboard.ShiftDown());
}

TEST_F(KeyboardTest, FullRingRefusesTheSixtyFourthKeyWithABeep) {
    // The queue takes 63 keys. The push with k = 63 is refused and beeps once, and the keys
    // already waiting stay intact and in order.
    for (int k = 0; k < 64; ++k)
        keyboard.PushKey('a' + k % 26);
    EXPECT_EQ(app.Beeps, std::vector<TBeepKind>{TBeepKind::Simple});
    for (int k = 0; k < 63; ++k)
        ASSERT_EQ(keyboard.ReadKey(), 'a' + k % 26) << k;
    EXPECT_EQ(keyboard.PeekKey(), NoKey);
}

TEST_F(KeyboardTest, CtrlBreakDiscardsWaitingKeys) {
    app.Type(*window, "abc");
    app.Press(*window, vkCancel, ssCtrl);
    // Three pumps bring in the three characters, so 'a' heads the queue until the fourth serves
    // Ctrl+Break.
    app.Pump(true);
    app.Pump(true);
    app.Pump(true);
    EXPECT_EQ(keyboard.PeekKey(), 'a');
    app.Pump(true);
    EXPECT_EQ(keyboard.PeekKey(), CtrlBreakKey);
    // Takes the break key out of the queue when it is there. With another key in front it returns
    // false and leaves that key waiting, as 'q' shows.
    EXPECT_TRUE(keyboard.CtrlBreakPressed());
    EXPECT_EQ(keyboard.PeekKey(), NoKey);
    keyboard.PushKey('q');
    EXPECT_FALSE(keyboard.CtrlBreakPressed());
    EXPECT_EQ(keyboard.PeekKey(), 'q');
}

TEST_F(KeyboardTest, EscPressedReadsEveryWaitingKey) {
    for (TKeyCode key : {TKeyCode('x'), EscKey, TKeyCode('y')})
        keyboard.PushKey(key);
    // Empties the whole queue to find Esc, so the 'x' before it and the 'y' after it are lost.
    EXPECT_TRUE(keyboard.EscPressed());
    EXPECT_EQ(keyboard.PeekKey(), NoKey);
    keyboard.PushKey(0x11B); // Shift+Esc is no plain Esc
    EXPECT_FALSE(keyboard.EscPressed());
    EXPECT_FALSE(keyboard.EscPressed());
}

TEST_F(KeyboardTest, ReadKeyWaitsForOneEventOnly) {
    // The test clock stands at 0 until a read waits. Waiting for the timer moves it to 100, which
    // shows whether a read returned at once.
    auto tick = app.CreateTimer();
    tick->Start(100);
    // The first read tells at once that no key came, the next waits for the timer.
    EXPECT_EQ(keyboard.ReadKey(), NoKey);
    EXPECT_EQ(app.Now(), 0);
    EXPECT_EQ(keyboard.ReadKey(), NoKey);
    EXPECT_EQ(app.Now(), 100);
    keyboard.PushKey('k');
    EXPECT_EQ(keyboard.ReadKey(), 'k'); // a waiting key does not wait for the tick
    EXPECT_EQ(app.Now(), 100);
    app.Type(*window, "m");
    keyboard.FlushKeys();
    EXPECT_EQ(keyboard.PeekKey(), NoKey);
}

} // namespace
} // namespace pcb
