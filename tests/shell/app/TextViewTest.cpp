// The text-file viewer: the rows its window gets from a file, its errors, and the desktop's
// text program found by the MIME associations of a data folder of the test's own.
#include "shell/app/TextView.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/IOFile.h"
#include "platform/DesktopApps.h"
#include "tests/support/PathNames.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

std::vector<std::string> Rows(TTextWindow& window) {
    std::vector<std::string> rows;
    for (TMenuEntry* e = window.FirstItem; e; e = e->Next)
        rows.emplace_back(e->CaptionText);
    return rows;
}

std::string Lines(int count, const char* end) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + end;
    return text;
}

// The four XDG variables point the desktop lookup at a temporary folder instead of the settings of
// the user running the tests. Each test queues its dialog answer before calling ViewTextFile;
// starter and errors then tell which way the call went.
class TextViewTest : public ::testing::Test {
protected:
    TextViewTest() {
        TextView.Starter = &starter;
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "data/applications");
        std::filesystem::create_directories(dir / "bin");
        WriteFile(program, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    // The global TextView.Starter points at a member, so the modules are reset here, in the
    // destructor body, before the members are destroyed.
    ~TextViewTest() override { ResetAllModules(); }

    // The stand-in program as the desktop's default for plain text.
    void InstallTextProgram(const std::string& exec) {
        // Only viewer.desktop exists as a file. The lookup must pass over the default of another
        // type, skip missing.desktop and take the second name of the text/plain list; the added
        // association with other.desktop must not win over it.
        WriteFile(dir / "config/mimeapps.list",
                  "[Added Associations]\ntext/plain=other.desktop;\n"
                  "[Default Applications]\ntext/x-c=other.desktop\ntext/plain=missing.desktop;"
                  "viewer.desktop;\n");
        WriteFile(dir / "data/applications/viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + exec + "\n");
    }

    // Declared first because program and the environment values are built from it. Members are
    // destroyed in reverse order, so the folder goes last.
    TempDir dir;
    const std::string program = dir / "bin/viewer";
    TScopedEnv configHome{"XDG_CONFIG_HOME", dir / "config"};
    TScopedEnv configDirs{"XDG_CONFIG_DIRS", dir / "none"};
    TScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    TScopedEnv dataDirs{"XDG_DATA_DIRS", dir / "none"};
    TRecordingStarter starter;
    ScriptedDialogs dialogs;
    RecordingPanel errors;
};

TEST_F(TextViewTest, TheWindowHoldsTheFilesLinesAsTheyAreUpToItsLimit) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> First; // the first rows
        std::size_t Count;
        std::string Last;
    };
    // In "marks" a lone \r and a \r\n each end one row, and the text after the last end still
    // makes a row, hence 3. Of 40000 lines the window holds 29999 and the notice as row 30000,
    // while exactly 29999 lines fit without a notice. The 300 characters split into 255, of which
    // 76 are kept, and 45, kept whole.
    const TCase cases[] = {
        {"empty", "", {}, 1, EmptyFileRow},
        {"marks", "a->b\rx->b|\r\n  & tab\t", {"a->b", "x->b|", "  & tab\t"}, 3, "  & tab\t"},
        {"40000 lines", Lines(40000, "\r\n"), {"line 1", "line 2"}, 30000, TruncatedRow},
        {"29999 lines", Lines(29999, "\r"), {"line 1"}, 29999, "line 29999"},
        // Read in pieces of 255 characters, each row cut to 76.
        {"long line",
         std::string(300, 'x'),
         {std::string(76, 'x'), std::string(45, 'x')},
         2,
         std::string(45, 'x')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(dir / "file.txt", c.Bytes);
        TLiteralTextWindow window(TextWindowCaption(dir / "file.txt"), ViewTextHelp);
        // A successful read must leave the caller's error text alone, which a preset value makes
        // visible.
        std::string error = "untouched";
        EXPECT_TRUE(ReadTextWindow(window, dir / "file.txt", error));
        EXPECT_EQ(error, "untouched");
        const std::vector<std::string> rows = Rows(window);
        ASSERT_EQ(rows.size(), c.Count);
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + long(c.First.size())),
                  c.First);
        EXPECT_EQ(rows.back(), c.Last);
        window.Done();
    }
    // Rows of at most 76 characters, shown without caption marks.
    WriteFile(dir / "file.txt", "a->b\r" + std::string(100, 'y') + "\r");
    TLiteralTextWindow window("Text File: x", ViewTextHelp);
    std::string error;
    ASSERT_TRUE(ReadTextWindow(window, dir / "file.txt", error));
    std::string shown;
    // Both start with values other than the expected ones, so -1 and false must come from Caption.
    int hot = 0;
    bool separator = true;
    window.FirstItem->Caption(shown, hot, separator);
    EXPECT_EQ(shown, " a->b ");
    EXPECT_EQ(hot, -1);
    EXPECT_FALSE(separator);
    EXPECT_EQ(window.FirstItem->Next->CaptionText, std::string(76, 'y'));
    window.Done();
}

TEST_F(TextViewTest, TheCaptionShortensLongPaths) {
    EXPECT_EQ(TextWindowCaption("/a/notes.txt"), "Text File: /a/notes.txt");
    const std::string deep = "/" + std::string(70, 'd') + "/notes.txt";
    EXPECT_EQ(TextWindowCaption(deep), "Text File: .../notes.txt");
    EXPECT_EQ(TextWindowCaption("/a/" + UmlautName + Latin1Name + ".txt"),
              "Text File: /a/" + UmlautText + Latin1Text + ".txt");
}

TEST_F(TextViewTest, AMissingFileShowsTheFileErrorAndNoWindow) {
    // With 0 ViewTextFile reads the file for its own window; the program tests below leave the
    // setting alone, and there the path goes to the starter.
    TextView.UseNotepad = 0;
    dialogs.Choose(dir / "missing.txt");
    ViewTextFile();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].help, TextFileErrorHelp);
    EXPECT_NE(errors.shown[0].text.find("missing.txt"), std::string::npos) << errors.shown[0].text;
    EXPECT_EQ(TextView.TextFileName, dir / "missing.txt");
    EXPECT_EQ(starter.Starts, 0);
}

TEST_F(TextViewTest, TheDialogStartsFromTheFileViewedLastElseTheDocumentWrittenLast) {
    // The first dialog has no viewed file to go by and offers this name. It is still set during
    // the second call, where TextFileName takes precedence.
    IOFileState.LastWrittenName = dir / "board.PCB";
    dialogs.Cancel();
    ViewTextFile();
    TextView.TextFileName = dir / "last.PNL";
    dialogs.Cancel();
    ViewTextFile();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    const TFileDialogRequest& first = dialogs.requests[0];
    EXPECT_EQ(first.Title, "Open text file");
    EXPECT_EQ(first.HelpContext, ViewTextHelp);
    EXPECT_EQ(first.Filter, TextFileFilter);
    // The extension of the offered name picks the filter: .PCB gives 3, .PNL gives 2 in the second
    // request.
    EXPECT_EQ(first.FilterIndex, 3);
    EXPECT_EQ(first.FileName, dir / "board.PCB");
    EXPECT_TRUE(first.MustExist);
    EXPECT_EQ(dialogs.requests[1].FileName, dir / "last.PNL");
    EXPECT_EQ(dialogs.requests[1].FilterIndex, 2);
    EXPECT_EQ(starter.Starts, 0);
    EXPECT_TRUE(errors.shown.empty());
}

// The path goes as one argument whatever it holds; the program, not the viewer, reads it.
TEST_F(TextViewTest, TheDesktopsTextProgramGetsThePathAsItsOneArgument) {
    InstallTextProgram("\"" + program + "\" %F");
    // A shell would split this name at its spaces and run $(y); it must arrive as a single
    // unchanged element of Arguments.
    const std::string odd = dir / "-odd name 'q' \"x\" $(y).txt";
    dialogs.Choose(odd);
    ViewTextFile();
    EXPECT_EQ(starter.Starts, 1);
    EXPECT_EQ(starter.Arguments, (std::vector<std::string>{program, odd}));
    EXPECT_EQ(starter.Folder, "");
    EXPECT_TRUE(errors.shown.empty()) << "the missing file is not read";

    // The entry's own arguments stay; a file with a type of its own changes nothing.
    InstallTextProgram("viewer --new-window %u --line=1");
    // Lets the bare name viewer be found, so Arguments starts with the full path from bin. The %u
    // is replaced where it stands, by the plain path and not by a URL.
    const TScopedEnv path("PATH", dir / "bin");
    dialogs.Choose(dir / "board.PCB");
    ViewTextFile();
    EXPECT_EQ(starter.Starts, 2);
    EXPECT_EQ(starter.Arguments,
              (std::vector<std::string>{program, "--new-window", dir / "board.PCB", "--line=1"}));
}

TEST_F(TextViewTest, NoProgramOrOneThatDoesNotStartIsReported) {
    // At the first attempt nothing is installed. The second finds the program, but the starter
    // reports failure. In the third the entry names a file that is not in bin, which gives the
    // same message as having no program.
    dialogs.Choose(dir / "a.txt");
    ViewTextFile();
    InstallTextProgram(program);
    starter.Result = false;
    dialogs.Choose(dir / "a.txt");
    ViewTextFile();
    InstallTextProgram(dir / "bin/absent %f");
    dialogs.Choose(dir / "a.txt");
    ViewTextFile();
    ASSERT_EQ(errors.shown.size(), 3u);
    EXPECT_EQ(errors.shown[0].text,
              "Cannot view the text file: the desktop names no program for text/plain files");
    EXPECT_EQ(errors.shown[1].text, "Cannot view the text file: No such file or directory");
    EXPECT_EQ(errors.shown[2].text, errors.shown[0].text);
    for (const ShownError& e : errors.shown)
        EXPECT_EQ(e.help, ViewTextHelp);
    // Only the second attempt reached the starter, and a failed start counts too. Its Exec line
    // has no field code, so the path was added at the end.
    EXPECT_EQ(starter.Starts, 1);
    EXPECT_EQ(starter.Arguments, (std::vector<std::string>{program, dir / "a.txt"}));
}

TEST(ExecLine, QuotesEscapesAndFieldCodesFollowTheDesktopEntryRules) {
    struct TCase {
        const char* Exec;
        std::vector<std::string> Arguments;
        bool Placed;
    };
    // Repeated spaces make no empty argument, nor do %i and %c, which are dropped. Inside quotes a
    // backslash keeps the next quote or backslash as a plain character, and the file is placed
    // once: after %F the %f adds nothing.
    const TCase cases[] = {
        {"ed", {"ed"}, false},
        {"ed %f", {"ed", "F"}, true},
        {"ed  %U %i %c", {"ed", "F"}, true},
        {"\"/my apps/ed\" -x%% \"a \\\"b\\\\\" %F %f",
         {"/my apps/ed", "-x%", "a \"b\\", "F"},
         true},
        {"ed --file=%u", {"ed", "--file=F"}, true},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> arguments;
        bool placed = false;
        EXPECT_TRUE(SplitExecLine(c.Exec, "F", arguments, placed)) << c.Exec;
        EXPECT_EQ(arguments, c.Arguments) << c.Exec;
        EXPECT_EQ(placed, c.Placed) << c.Exec;
    }
    std::vector<std::string> arguments;
    bool placed = false;
    EXPECT_FALSE(SplitExecLine("ed \"open", "F", arguments, placed));
}

} // namespace
} // namespace pcb::test
