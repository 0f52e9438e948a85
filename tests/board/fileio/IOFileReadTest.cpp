/*
 * Checks what reading a document leaves behind: the ok and isNew results, the name, the modified
 * flag, the contents and the message shown. StringDocument keeps its body as a plain string, so a
 * good file is simply Sig followed by that text. The tests go from Read through ReadNamed and Open
 * to ReadWithFallback, which looks in more than one folder. The last two tests belong together:
 * one copies the running program into a closed folder and starts it there to run the other.
 */
#include "board/fileio/IOFile.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/PathNames.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::Sig;
using test::TempDir;
using test::WriteFile;

// gtest builds a new fixture for each test, so recorded dialogs, questions and errors carry over
// only between the rounds of a loop. The document is declared last and therefore destroyed first,
// while the panel and the scripts still exist.
class IOFileRead : public ::testing::Test {
protected:
    TempDir dir;
    test::ScriptedQuestions questions;
    test::ScriptedDialogs dialogs;
    test::RecordingPanel errors;
    test::StringDocument doc;
};

// Going in, isNew says whether a missing file is acceptable; coming out, it says whether the
// document is new. A missing file that may be new succeeds without running the body. Success
// clears the modified flag, while a failure before the body leaves it set, so unsaved changes
// still count.
TEST_F(IOFileRead, ReadTable) {
    const std::string textForm = "(Dimensions (Units Mil)) (Layout ()) (Setup ())";
    struct Case {
        const char* what;
        std::optional<std::string> file; // nullopt: no file
        bool isNewIn;
        bool ok, isNewOut, modifiedAfter, bodyRan;
        std::string error; // with <name> for the file's name
    };
    for (const Case& c : {
             Case{"a good file", Sig + "body", false, true, false, false, true, ""},
             Case{"a good file that may be new", Sig + "body", true, true, false, false, true, ""},
             Case{"missing, may be new", std::nullopt, true, true, true, false, false, ""},
             Case{"missing", std::nullopt, false, false, false, true, false,
                  "File <name> not found"},
             Case{"a wrong header", textForm, false, false, false, true, false,
                  "Improper file type (<name>)"},
             Case{"a file shorter than the header", "Tav", false, false, false, true, false,
                  "Unexpected end of file <name>"},
         }) {
        SCOPED_TRACE(c.what);
        const std::string name = dir / (std::string(c.what) + ".PCB");
        if (c.file) WriteFile(name, *c.file);
        doc.Name = name;
        doc.ModifiedFlag = true;
        doc.bodyReads = 0;
        errors.shown.clear();
        questions.busy.clear();
        bool ok = !c.ok, isNew = c.isNewIn;
        doc.Read(ok, isNew);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(isNew, c.isNewOut);
        EXPECT_EQ(doc.ModifiedFlag, c.modifiedAfter);
        EXPECT_EQ(doc.bodyReads, c.bodyRan ? 1 : 0);
        // When the body did not run, contents may still hold the text of an earlier round.
        if (c.bodyRan) {
            EXPECT_EQ(doc.contents, "body");
        }
        std::string error = c.error;
        if (auto at = error.find("<name>"); at != std::string::npos) error.replace(at, 6, name);
        if (error.empty()) {
            EXPECT_TRUE(errors.shown.empty());
        } else {
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].text, error);
            EXPECT_EQ(errors.shown[0].help, 0);
        }
        std::string shortName;
        ShortPath(name, 50, shortName);
        EXPECT_EQ(questions.busy,
                  std::vector<std::string>{"Reading file " + shortName + " . . . "});
        // Failures too have to end the busy message they began and let go of the reader.
        EXPECT_EQ(questions.busyDepth, 0);
        EXPECT_EQ(doc.Reader, nullptr);
        EXPECT_EQ(doc.Name, name);
    }
}

// A failed read names a backup as a complete copy only when it starts as the document does
// and holds more than the signature.
TEST_F(IOFileRead, AFailedReadNamesOnlyABackupThatStartsAsTheDocumentDoes) {
    struct Case {
        const char* what;
        std::string backup;
        bool named;
    };
    // Only the backup differs between rounds. One wrong byte at the front is enough to rule it
    // out, even with the rest of the signature and a body behind it.
    for (const Case& c : {
             Case{"a document", Sig + "body", true},
             Case{"the signature alone", Sig, false},
             Case{"another signature", "Tavrino PCB File (Ver. 2.0)\r\n\x1A body", false},
             Case{"a rewrite cut short", std::string(1, '\0') + Sig.substr(1) + "body", false},
             Case{"no byte", "", false},
         }) {
        SCOPED_TRACE(c.what);
        // Three bytes end inside the header, so each round fails in the same way.
        WriteFile(dir / "x.PCB", "Tav");
        WriteFile(dir / "x.PC$", c.backup);
        doc.Name = dir / "x.PCB";
        errors.shown.clear();
        bool ok = true, isNew = false;
        doc.Read(ok, isNew);
        EXPECT_FALSE(ok);
        const std::string note =
            c.named ? "\r\n Complete copy of the previous version: " + dir / "x.PC$" : "";
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, "Unexpected end of file " + dir / "x.PCB" + note);
    }
}

// The message and the copy it names show the names as texts of the code page.
TEST_F(IOFileRead, AFailedReadNamesAFileAndItsCopyAsText) {
    const std::string stem = dir / (test::UmlautName + test::Latin1Name);
    WriteFile(stem + ".PCB", "Tav");
    WriteFile(stem + ".PC$", Sig + "body");
    doc.Name = stem + ".PCB";
    bool ok = true, isNew = false;
    doc.Read(ok, isNew);
    EXPECT_FALSE(ok);
    const std::string shown = PathText(dir.Path()) + "/" + test::UmlautText + test::Latin1Text;
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "Unexpected end of file " + shown +
                                        ".PCB\r\n Complete copy of the previous version: " + shown +
                                        ".PC$");
}

// The signature matches and the failure comes from the body. That clears the flag, unlike the
// failures in ReadTable, which end before the body runs.
TEST_F(IOFileRead, AFailedBodyClearsModified) {
    WriteFile(dir / "x.PCB", Sig + "partial");
    doc.Name = dir / "x.PCB";
    doc.ModifiedFlag = true;
    doc.failBody = true;
    bool ok = true, isNew = false;
    doc.Read(ok, isNew);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(doc.ModifiedFlag);
    // The body reports its own errors; the file itself was fine.
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(IOFileRead, AReadThatCannotOpenKeepsTheNameAndTheChanges) {
    WriteFile(dir / "wrong.PCB", "not a board");
    WriteFile(dir / "good.PCB", Sig + "good");
    doc.Name = dir / "mine.PCB";
    doc.ModifiedFlag = true;
    bool ok = true, isNew = false;
    // ReadNamed has to leave the document its own name when the other file cannot be opened as a
    // document. This is tried with a missing file and with a wrong signature, and each gives one
    // message.
    doc.ReadNamed(dir / "missing.PCB", ok, isNew);
    EXPECT_FALSE(ok);
    EXPECT_EQ(doc.Name, dir / "mine.PCB");
    EXPECT_TRUE(doc.ModifiedFlag);
    doc.ReadNamed(dir / "wrong.PCB", ok, isNew);
    EXPECT_FALSE(ok);
    EXPECT_EQ(doc.Name, dir / "mine.PCB");
    EXPECT_TRUE(doc.ModifiedFlag);
    EXPECT_EQ(errors.shown.size(), 2u);
    // So the next save writes the board in memory to its own file, not over the other.
    doc.contents = "mine";
    doc.Write(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(dir / "wrong.PCB"), "not a board");
    EXPECT_EQ(ReadFile(dir / "mine.PCB"), Sig + "mine");

    doc.ReadNamed(dir / "good.PCB", ok, isNew);
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc.Name, dir / "good.PCB");
    EXPECT_EQ(doc.contents, "good");
}

TEST_F(IOFileRead, OpenAsksToSaveThenRunsTheDialogAndReads) {
    WriteFile(dir / "a.PCB", Sig + "a");
    doc.Name = dir / "cur.PCB";

    // Modified: Cancel on the save question ends before the dialog.
    doc.ModifiedFlag = true;
    bool ok = true, isNew = false;
    // No answer is queued, and the scripted question then acts as Cancel.
    doc.Open(ok, isNew);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(dialogs.requests.empty());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].help, 143);

    // Unmodified, the dialog cancelled: nothing changes.
    doc.ModifiedFlag = false;
    dialogs.Cancel();
    doc.Open(ok, isNew);
    EXPECT_FALSE(ok);
    EXPECT_EQ(doc.Name, dir / "cur.PCB");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const TFileDialogRequest& r = dialogs.requests[0];
    EXPECT_EQ(r.Kind, TFileDialogKind::Open);
    EXPECT_EQ(r.Title, "Open");
    EXPECT_EQ(r.Filter, doc.OpenFilter);
    EXPECT_EQ(r.FileName, dir / "cur.PCB");
    EXPECT_EQ(r.InitialDir, dir / "");
    EXPECT_EQ(r.DefaultExt, "PCB");
    EXPECT_TRUE(r.MustExist);

    dialogs.Choose(dir / "a.PCB");
    doc.Open(ok, isNew);
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc.Name, dir / "a.PCB");
    EXPECT_EQ(doc.contents, "a");

    // A new name may be typed when a new document is welcome.
    dialogs.Choose(dir / "fresh");
    // Reading a.PCB left the document unmodified, so no save question comes first. The typed name
    // gets its extension, and as no fresh.PCB exists isNew stays true.
    isNew = true;
    doc.Open(ok, isNew);
    EXPECT_FALSE(dialogs.requests.back().MustExist);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(doc.Name, dir / "fresh.PCB");
}

TEST_F(IOFileRead, ReadWithFallbackLooksInTheProgramsFolder) {
    // The working folder belongs to the whole process, so it is noted here and set back at the end
    // for the tests that follow.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir((dir / "").c_str()), 0);
    std::string programDir;
    ProgramDir(programDir);

    WriteFile(dir / "Here.PCB", Sig + "here");
    doc.Name = "Here.PCB";
    bool isNew = false;
    EXPECT_TRUE(doc.ReadWithFallback(isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(doc.Name, "Here.PCB");
    EXPECT_EQ(doc.contents, "here");

    // The test's folder takes new files, so the document stays there.
    doc.Name = "Nowhere.PCB";
    // isNew goes in as false and still comes out true: unlike in Read, it is only a result here.
    EXPECT_TRUE(doc.ReadWithFallback(isNew));
    EXPECT_TRUE(isNew);
    EXPECT_EQ(doc.Name, programDir + "Nowhere.PCB");

    // A name with a folder is only looked for there.
    doc.Name = "./Nowhere.PCB";
    EXPECT_TRUE(doc.ReadWithFallback(isNew));
    EXPECT_TRUE(isNew);
    EXPECT_EQ(doc.Name, "./Nowhere.PCB");
    EXPECT_TRUE(errors.shown.empty());
    ASSERT_EQ(chdir(cwd), 0);
}

// Runs in a copy of this program that lies in a folder closed to writing (see below).
TEST_F(IOFileRead, DISABLED_WrittenDocumentsMoveToTheUserFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);
    const std::string userName = std::string(xdg) + "/pcb-layout/x.PCB";
    doc.Name = "x.PCB";
    bool isNew = true;
    // The working folder holds no x.PCB, so the copy beside the program is read. The name then
    // points to the user folder, because a later save could not go beside the program.
    EXPECT_TRUE(doc.ReadWithFallback(isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(doc.contents, "shipped");
    EXPECT_EQ(doc.Name, userName);
    doc.contents = "mine";
    bool ok = false;
    doc.Write(ok);
    EXPECT_TRUE(ok);
    // The user's copy is the one read from now on.
    doc.Name = "x.PCB";
    // Both copies exist now, and the user's has to win over the shipped one.
    EXPECT_TRUE(doc.ReadWithFallback(isNew));
    EXPECT_EQ(doc.contents, "mine");
    EXPECT_EQ(doc.Name, userName);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(IOFileRead, ReadWithFallbackWritesToTheUserFolderWhenTheProgramsIsClosed) {
    mkdir((dir / "prog").c_str(), 0755);
    mkdir((dir / "work").c_str(), 0755);
    const std::string program = dir / "prog/test";
    // The program's folder depends on where the running file lies, so a real copy is needed to
    // make prog that folder.
    std::filesystem::copy_file("/proc/self/exe", program);
    chmod(program.c_str(), 0755);
    WriteFile(dir / "prog/x.PCB", Sig + "shipped");
    // Closing comes last, since the program and x.PCB have to be put in first.
    test::ClosedFolder closed(dir / "prog");
    if (!closed.Closed()) GTEST_SKIP() << "the folder cannot be closed to new files here";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child only, so the parent's environment stays as it was. The folders of this
        // path do not exist yet; reading or saving has to create them.
        setenv("XDG_CONFIG_HOME", (dir / "config/deeper").c_str(), 1);
        if (chdir((dir / "work").c_str()) != 0) _exit(2);
        // The filter names the one test to run, so the child does not start this test again. Tests
        // with the DISABLED_ prefix are skipped unless the first flag is given.
        execl(program.c_str(), program.c_str(), "--gtest_also_run_disabled_tests",
              "--gtest_filter=IOFileRead.DISABLED_WrittenDocumentsMoveToTheUserFolder",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the parent's exit
        // handlers or destructors, and 2 and 3 tell the two failures apart in the status.
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // A gtest run whose filter matches nothing can also end with 0, so the saved file is the proof
    // that the test ran.
    EXPECT_EQ(ReadFile(dir / "config/deeper/pcb-layout/x.PCB"), Sig + "mine");
    EXPECT_EQ(ReadFile(dir / "prog/x.PCB"), Sig + "shipped");
}

} // namespace
} // namespace pcb
