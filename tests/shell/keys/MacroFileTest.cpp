/*
 * Checks how macros are written to a file, read back and run automatically. MacroFileTest points
 * the shared MacroFile at a temporary folder, defines macros in a real form's macro system and
 * compares whole tables or file texts. Reading works entry by entry under the KeepTable and
 * OverwriteDefined flags, and an error ends it with one message. MacroTrustTest adds a private
 * configuration folder and a counted question, to see from which folders the STARTUP and EDITCOMP
 * macros run. Both fixtures change state that outlives a test, so their destructors put it back.
 */
#include "shell/keys/MacroFile.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"
#include "platform/VirtualKeys.h"
#include "shell/keys/KbdForm.h"
#include "tests/support/FunctionKeys.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace pcb {
namespace {

using test::F;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// SpecialBit stands only on a key without modifiers: Mod(0, 0x70) is 0x870, but Mod(CtrlBit, 0x70)
// is 0x270.
constexpr TKeyCode Mod(TKeyCode mods, int vk) {
    return mods ? mods | vk : SpecialBit | vk;
}

// Starts again at 'a' after 26 keys.
std::vector<TKeyCode> Letters(std::size_t count) {
    std::vector<TKeyCode> keys;
    for (std::size_t i = 0; i < count; ++i)
        keys.push_back(TKeyCode('a' + i % 26));
    return keys;
}

// The members are public because the check functions in ReadCase take the fixture by reference and
// call them from outside the class.
class MacroFileTest : public ::testing::Test {
public:
    MacroFileTest() { MacroFile.Name = dir / "Test.Mac"; }
    // MacroFile is shared by all tests, so its name and flags must not carry over into the next
    // one.
    ~MacroFileTest() override { ResetAllModules(); }

    void Define(TKeyCode key, const std::vector<TKeyCode>& keys, const std::string& name = "") {
        const int slot = macros.FindMacro(key);
        // FindMacro gives -1 for a key without a slot, and the built-in macros fill the first
        // slots. Either would fail here. The ASSERT leaves only this helper, not the calling test.
        ASSERT_GE(slot, BuiltInMacroCount);
        macros.SetMacro(slot, name, keys);
    }
    const TMacroRec& SlotOf(TKeyCode key) { return macros.Slot(macros.FindMacro(key)); }
    // Copies every slot, so the result stays as it was while the macros change afterwards.
    TTableOfMacros Table() {
        TTableOfMacros t;
        for (int slot = 0; slot < MacroSlotCount; ++slot)
            t[std::size_t(slot)] = macros.Slot(slot);
        return t;
    }
    // Overwrites the file at MacroFile.Name with the text and reads it under whatever flags are
    // set at that moment.
    bool Read(const std::string& text) {
        WriteFile(MacroFile.Name, text);
        bool ok = false, isNew = false;
        MacroFile.Read(ok, isNew);
        return ok;
    }
    std::string Written() {
        bool ok = false;
        MacroFile.Write(ok);
        EXPECT_TRUE(ok);
        return ReadFile(MacroFile.Name);
    }

    TempDir dir;
    test::ScriptedQuestions questions;
    test::RecordingPanel errors;
    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TMacroSystem& macros = form.Macros();
};

// One file of 1, 6, 7 and 13 keys: lines of six, the writer's blanks, CR LF, no Ctrl-Z.
TEST_F(MacroFileTest, WritesTheGoldenFile) {
    Define(F(1), {'a'}, "one");
    Define(F(2), Letters(6), "six");
    Define(CtrlBit | 'Q', Letters(7), "seven");
    // Eleven letters and the two characters added below make 13 keys, which fill two lines of six
    // and leave one key on a third. The bracket and the space also need a form that the reader can
    // tell from its own syntax.
    std::vector<TKeyCode> thirteen = Letters(11);
    thirteen.push_back('>');
    thirteen.push_back(' ');
    Define(StartupKey, thirteen, "STARTUP");
    const std::string file = Written();
    test::ExpectGolden("macros.Mac", file);
    EXPECT_EQ(file.find('\x1A'), std::string::npos);
    // A successful write counts the table as saved.
    EXPECT_FALSE(MacroFile.Modified());
}

// The form starts with its built-in macros, but these are not written, so only the empty section
// remains.
TEST_F(MacroFileTest, AnEmptyTableIsAnEmptySection) {
    EXPECT_EQ(Written(), "Macros (\r\n) \r\n");
}

struct ReadCase {
    const char* what;
    std::string text;
    std::string error; // the message after the line number; empty: none
    // Gets the fixture after the read and a copy of the table from just before it.
    std::function<void(MacroFileTest&, const TTableOfMacros& before)> check;
};

TEST_F(MacroFileTest, ReadsEachEntryOrReportsAndKeepsTheTable) {
    std::string tooLong = "Macros (\r\n<F1> \"long\" (\r\n";
    // 1667 lines of six are 10,002 keys. A macro holds 10,000, so the reader has to stop inside
    // the last line.
    for (int line = 0; line < 1667; ++line)
        tooLong += "<a> <b> <c> <d> <e> <f>\r\n";
    tooLong += ")\r\n)\r\n";
    // Compares every slot, built-in ones included, for the cases that must not change anything.
    const auto unchanged = [](MacroFileTest& t, const TTableOfMacros& before) {
        const TTableOfMacros after = t.Table();
        for (int slot = 0; slot < MacroSlotCount; ++slot) {
            EXPECT_EQ(after[std::size_t(slot)].Name, before[std::size_t(slot)].Name) << slot;
            EXPECT_EQ(after[std::size_t(slot)].Keys, before[std::size_t(slot)].Keys) << slot;
        }
    };
    // An error stops the read at its entry. If the entry's key is unknown or built in, the table
    // stays as it was. If a key inside the entry is refused, the entry's own slot ends up empty,
    // even though good keys came before it. For the macro that is too long this is F1, whose
    // earlier macro is gone too.
    const std::vector<ReadCase> cases = {
        {"an undefined key", "Macros (\r\n<Bogus> \"x\" (<a>)\r\n)\r\n", "Undefined key <Bogus>",
         unchanged},
        {"a built-in key", "Macros (\r\n<Alt-A> \"x\" (<a>)\r\n)\r\n",
         "Key <Alt-A> cannot be redefined", unchanged},
        {"its own key", "Macros (\r\n<F3> \"r\" (<a> <F3>)\r\n)\r\n",
         "Recursive macro definition.  Recording aborted",
         [](MacroFileTest& t, const TTableOfMacros&) { EXPECT_FALSE(t.macros.HasMacro(F(3))); }},
        {"an error in the third entry",
         "Macros (\r\n<F3> \"a\" (<a>)\r\n<F4> \"b\" (<b>)\r\n<F5> \"c\" (<c> <Bogus>)\r\n)\r\n",
         "Undefined key <Bogus>",
         [](MacroFileTest& t, const TTableOfMacros&) {
             // The two entries read before the error stay defined, since a failed read does not
             // roll them back.
             EXPECT_EQ(t.SlotOf(F(3)).Keys, std::vector<TKeyCode>{'a'});
             EXPECT_EQ(t.SlotOf(F(4)).Name, "b");
             EXPECT_FALSE(t.macros.HasMacro(F(5)));
         }},
        {"Show and a token, Show and a group",
         "Macros (\r\n<F3> \"s\" (<a> Show 5 <b> Show (1 (2) \"x\") <c>)\r\n)\r\n", "",
         [](MacroFileTest& t, const TTableOfMacros&) {
             // Show is skipped along with the token or the whole bracketed group after it, nested
             // brackets included, so only the three keys are left.
             EXPECT_EQ(t.SlotOf(F(3)).Keys, (std::vector<TKeyCode>{'a', 'b', 'c'}));
         }},
        {"10,001 keys", tooLong, "Macro too long.  Recording aborted",
         [](MacroFileTest& t, const TTableOfMacros&) { EXPECT_FALSE(t.macros.HasMacro(F(1))); }},
        {"a name of 25 characters",
         "Macros (\r\n<F3> \"" + std::string(25, 'n') + "\" (<a>)\r\n)\r\n", "String too long",
         [](MacroFileTest& t, const TTableOfMacros&) { EXPECT_FALSE(t.macros.HasMacro(F(3))); }},
        {"LF line ends", "Macros (\n  <F3> \"lf\" (\n    <a>\n    <Ctrl-Q>\n  )\n)\n", "",
         [](MacroFileTest& t, const TTableOfMacros&) {
             EXPECT_EQ(t.SlotOf(F(3)).Keys, (std::vector<TKeyCode>{'a', CtrlBit | 'Q'}));
             EXPECT_EQ(t.SlotOf(F(3)).Name, "lf");
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one table, so each starts from the built-in macros plus the one on F1.
        macros.SetDefaultMacros();
        Define(F(1), {'z'}, "kept");
        errors.shown.clear();
        const TTableOfMacros before = Table();
        EXPECT_EQ(Read(c.text), c.error.empty());
        if (c.error.empty()) {
            EXPECT_TRUE(errors.shown.empty());
        } else {
            ASSERT_EQ(errors.shown.size(), 1u);
            const std::string& shown = errors.shown[0].text;
            // The message is the file name, a line break, the line number and the error. The
            // number is not compared, only the text on either side of it.
            EXPECT_EQ(shown.substr(0, shown.find(" Line ")), "File " + MacroFile.Name + ",\r\n");
            EXPECT_TRUE(shown.ends_with(": " + c.error)) << shown;
            EXPECT_EQ(errors.shown[0].help, 665);
        }
        // A read that fails halfway must not leave a recording open, or the next typed keys would
        // go into the macro.
        EXPECT_FALSE(macros.Recording());
        // Alt+A keeps its built-in macro whatever the file holds.
        EXPECT_EQ(SlotOf(AltBit | 'A').Keys, (std::vector<TKeyCode>{CtrlHomeKey, 'A'}));
        c.check(*this, before);
    }
}

// Every modifier combination of a function key, a special key, a letter and a digit, the
// characters the brackets and quotes use, and a name with blanks.
TEST_F(MacroFileTest, WhatIsWrittenReadsBackIntoADefaultTable) {
    std::vector<TKeyCode> keys = {'>', '<', '"', ' ', 'a', '~', 0xE8, WaitKey};
    // A plain letter or digit is the character itself.
    for (int vk : {vkF1 + 4, int(HomeKey & 0xFF), int('Q'), int('7')})
        for (TKeyCode mods = vk < 0x30 || vk >= vkF1 ? 0 : ShiftBit; mods <= ModifierBits;
             mods += ShiftBit)
            keys.push_back(Mod(mods, vk));
    Define(CtrlBit | AltBit | (vkF1 + 11), keys, "all of them");
    Define(CtrlBit | '0', {'>'}, "");
    // The name is made of characters that look like syntax, to show that quotes protect them.
    Define(EditCompKey, {'x', '>', 'y'}, "> < | &");
    const TTableOfMacros written = Table();
    // Called for the file it writes; the text is read again below.
    Written();
    macros.SetDefaultMacros();
    // The read has to start from the built-in table, so that whatever matches afterwards came from
    // the file.
    MacroFile.KeepTable = false;
    const std::string text = ReadFile(MacroFile.Name);
    ASSERT_TRUE(Read(text)) << text;
    // The message after << is built only when the check fails, and then there is an entry to show.
    EXPECT_TRUE(errors.shown.empty()) << errors.shown[0].text;
    const TTableOfMacros read = Table();
    for (int slot = 0; slot < MacroSlotCount; ++slot) {
        EXPECT_EQ(read[std::size_t(slot)].Keys, written[std::size_t(slot)].Keys) << slot;
        EXPECT_EQ(read[std::size_t(slot)].Name, written[std::size_t(slot)].Name) << slot;
    }
}

TEST_F(MacroFileTest, AddSkipsDefinedKeysAndLoadStartsFromTheBuiltInTable) {
    const std::string file = "Macros (\r\n<F1> \"file\" (<b>)\r\n<F2> \"new\" (<c>)\r\n)\r\n";
    struct Case {
        bool keepTable, overwrite;
        std::vector<TKeyCode> f1;
        bool f3;
    };
    // F1 is defined both before the read and in the file, F3 only before it. Keeping the table
    // without overwriting leaves F1 at 'a'; with overwriting it becomes 'b'. Not keeping the table
    // drops F3 as well, while F2 comes from the file in all three cases.
    for (const Case& c : {Case{true, false, {'a'}, true}, Case{true, true, {'b'}, true},
                          Case{false, true, {'b'}, false}}) {
        macros.SetDefaultMacros();
        Define(F(1), {'a'}, "mine");
        Define(F(3), {'d'});
        MacroFile.KeepTable = c.keepTable;
        MacroFile.OverwriteDefined = c.overwrite;
        ASSERT_TRUE(Read(file));
        EXPECT_EQ(SlotOf(F(1)).Keys, c.f1);
        EXPECT_EQ(SlotOf(F(2)).Keys, std::vector<TKeyCode>{'c'});
        EXPECT_EQ(macros.HasMacro(F(3)), c.f3);
    }
}

TEST_F(MacroFileTest, QuitAsksOnlyWhenModified) {
    // True means the program may quit. With nothing to save, no question is asked.
    EXPECT_TRUE(SaveMacrosIfChanged());
    EXPECT_TRUE(questions.asked.empty());
    MacroFile.ModifiedFlag = true;
    EXPECT_FALSE(SaveMacrosIfChanged()); // the script cancels
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].help, 143);
}

// The folders an automatic macro runs from unasked, and the one question of a run for the
// others.
class MacroTrustTest : public MacroFileTest {
protected:
    MacroTrustTest() {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, because the pointer from getenv may not survive the setenv below.
        if (xdg) savedXdg_ = xdg;
        // Kept apart from the text, so that a variable that was unset is not restored as an empty
        // one.
        hadXdg_ = xdg != nullptr;
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // The tests write into this folder, which lies under the temporary one after the change
        // above.
        std::filesystem::create_directories(UserConfigFolder());
        // Stands in for the question to the user: it counts each call and returns the answer the
        // test has set.
        MacroFileState.AskRunUntrusted = [this] {
            ++asks;
            return answer;
        };
    }
    // The environment belongs to the whole process, so a changed value would reach later tests.
    ~MacroTrustTest() override {
        if (hadXdg_)
            setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Reads the automatic macros from a file in Folder, then pushes STARTUP or EDITCOMP:
    // whether its first key came.
    bool RunsFrom(const std::string& folder, TKeyCode key) {
        macros.SetDefaultMacros();
        // Folder must end in a slash. The process id keeps runs at the same time from using one
        // file, since the program's folder is shared.
        MacroFile.Name = folder + "trust-" + std::to_string(getpid()) + ".Mac";
        const bool ok =
            Read("Macros (\r\n<STARTUP> \"s\" (<s>)\r\n<EDITCOMP> \"e\" (<e>)\r\n)\r\n");
        // The macros are already in the table and the folder is judged by MacroFile.Name, so the
        // file can go before the macro is pushed. This leaves nothing behind in the program's
        // folder.
        std::filesystem::remove(MacroFile.Name);
        EXPECT_TRUE(ok);
        if (key == StartupKey)
            PushStartupMacro();
        else
            PushEditCompMacro();
        // A macro that may run has its own key waiting. Reading that key starts the macro and
        // gives its first letter. If nothing was pushed, the first test fails and ReadKey is not
        // called.
        return macros.PeekKey() == key && macros.ReadKey() == (key == StartupKey ? 's' : 'e');
    }

    int asks = 0;
    bool answer = false;

private:
    std::string savedXdg_;
    bool hadXdg_ = false;
};

TEST_F(MacroTrustTest, RunsUnaskedOnlyFromTheUsersAndTheProgramsFolder) {
    std::string programDir;
    ProgramDir(programDir);
    for (TKeyCode key : {StartupKey, EditCompKey}) {
        // Zero means not asked yet. Without this the second round would reuse the answer from the
        // first.
        MacroFileState.TrustAnswer = 0;
        EXPECT_TRUE(RunsFrom(UserConfigFolder(), key));
        EXPECT_TRUE(RunsFrom(programDir, key));
        EXPECT_EQ(asks, 0);
        answer = false;
        EXPECT_FALSE(RunsFrom(dir.Path() + "/", key));
        EXPECT_EQ(asks, 1);
        // Asked once a run: the answer holds for the next one.
        answer = true;
        // Still refused although the answer is now true, because the stored refusal counts. The
        // question comes again only after the reset below, which makes two.
        EXPECT_FALSE(RunsFrom(dir.Path() + "/", key));
        MacroFileState.TrustAnswer = 0;
        EXPECT_TRUE(RunsFrom(dir.Path() + "/", key));
        EXPECT_EQ(asks, 2);
        asks = 0;
    }
}

TEST_F(MacroTrustTest, StartUpReadsTheUsersFolderLastAndTheStartupMacroFlushesTheKeys) {
    WriteFile(UserConfigFolder() + "Layout.Mac", "Macros (\r\n<STARTUP> \"s\" (<s>)\r\n)\r\n");
    // A bare name, so LoadMacrosAtStart has to find the folder itself.
    MacroFile.Name = "Layout.Mac";
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The working folder becomes an empty place, so that a file of the same name where the tests
    // are started cannot be read instead.
    std::filesystem::current_path(dir.Path());
    LoadMacrosAtStart();
    // Restored before the checks, since it holds for the whole process.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(MacroFile.Name, UserConfigFolder() + "Layout.Mac");
    // A key typed before the startup macro must be dropped: the first key read is 's', not 'q'.
    macros.PushKey('q');
    PushStartupMacro();
    EXPECT_EQ(macros.ReadKey(), 's');
    EXPECT_EQ(asks, 0);
}

TEST_F(MacroTrustTest, AStartUpReadThatFailsLeavesTheBuiltInTable) {
    MacroFile.Name = dir / "Broken.Mac";
    WriteFile(MacroFile.Name, "Macros (\r\n<F1> \"a\" (<a>)\r\n<F2> \"b\" (<Bogus>)\r\n)\r\n");
    LoadMacrosAtStart();
    // The first entry was good, yet it is gone too. A start-up read is all or nothing, unlike a
    // plain read, which keeps the entries before the error.
    EXPECT_FALSE(macros.HasMacro(F(1)));
    EXPECT_EQ(errors.shown.size(), 1u);
}

} // namespace
} // namespace pcb
