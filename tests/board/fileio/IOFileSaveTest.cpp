/*
 * Saves board documents through Save As, a direct write and the question about unsaved changes,
 * and saves window texts that may be appended to an existing file. A test puts files into a
 * temporary folder, scripts the chosen name and the answers, calls the document, then compares the
 * result flag, the questions recorded and the bytes on disk. The fixture's objects live through
 * all rows of a table, so a row takes a fresh folder and clears or resets what it compares. Board
 * files are expected with the signature in front, window texts without it.
 */
#include "board/fileio/IOFile.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/PathNames.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::AskedQuestion;
using test::ReadFile;
using test::Sig;
using test::TempDir;
using test::WriteFile;

// Members are built in the order they are declared, so the folder and the scripted helpers exist
// before doc and outlive it.
class IOFileSave : public ::testing::Test {
protected:
    // The question Save As asks before it writes over Name.
    static AskedQuestion Overwrite(const std::string& name) {
        // The path is shortened to 54 characters by the same function for any folder, so the
        // expected text does not depend on how long the temporary path is. The number 144 belongs
        // to this question; saving changes uses 143 and appending 145.
        std::string s;
        ShortPath(name, 54, s);
        return {" File already exists: ", " Overwrite file " + s + "? ", 144};
    }
    TempDir dir;
    test::ScriptedQuestions questions;
    test::ScriptedDialogs dialogs;
    test::RecordingPanel errors;
    test::StringDocument doc;
};

TEST_F(IOFileSave, SaveAsTable) {
    struct Case {
        const char* what;
        std::optional<std::string> chosen; // relative to the folder; nullopt: cancelled
        std::vector<TAnswer> answers;
        bool asks, ok;
        std::string nameAfter; // relative to the folder
    };
    // A question comes up only when the chosen name exists and is a different file. The path
    // through sub and the second link both lead to cur.PCB itself, so they are written without
    // asking. CUR.PCB is a file of its own here, which needs a file system that tells case apart.
    // The extension is added only to a name that has none and does not exist yet: "new" becomes
    // new.PCB, while "a.b" and the existing "plain" stay as they are.
    for (const Case& c : {
             Case{"its own name", "cur.PCB", {}, false, true, "cur.PCB"},
             Case{"its own file by another path", "sub/../cur.PCB", {}, false, true, "cur.PCB"},
             Case{"its own file by a second link", "link.PCB", {}, false, true, "link.PCB"},
             Case{"another existing file, Yes", "other.PCB", {ansYes}, true, true, "other.PCB"},
             Case{"another existing file, No", "other.PCB", {ansNo}, true, false, "cur.PCB"},
             Case{"a name that differs in case only", "CUR.PCB", {ansNo}, true, false, "cur.PCB"},
             Case{"a new name", "new.PCB", {}, false, true, "new.PCB"},
             Case{"a new name without extension", "new", {}, false, true, "new.PCB"},
             Case{"a name with two dots is kept", "a.b", {}, false, true, "a.b"},
             Case{"an existing file without extension", "plain", {ansYes}, true, true, "plain"},
             Case{"cancelled", std::nullopt, {}, false, false, "cur.PCB"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir d;
        // The folder must exist, or the path sub/../cur.PCB would not resolve.
        mkdir((d / "sub").c_str(), 0755);
        for (const char* f : {"cur.PCB", "other.PCB", "CUR.PCB", "plain"})
            WriteFile(d / f, Sig + "was " + f);
        ASSERT_EQ(link((d / "cur.PCB").c_str(), (d / "link.PCB").c_str()), 0);
        // The row before may have given the document another name, so name, contents and flag are
        // set anew.
        doc.Name = d / "cur.PCB";
        doc.contents = "new";
        doc.ModifiedFlag = true;
        questions.asked.clear();
        questions.answers.assign(c.answers.begin(), c.answers.end());
        if (c.chosen)
            dialogs.Choose(d / *c.chosen);
        else
            dialogs.Cancel();
        // Starts as the opposite of the expected result, so a SaveAs that leaves ok untouched
        // fails the row.
        bool ok = !c.ok;
        doc.SaveAs(ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(doc.Name, d / c.nameAfter);
        // The flag is cleared only by a save that went through; after No or Cancel the changes
        // still count as unsaved.
        EXPECT_EQ(doc.ModifiedFlag, !c.ok);
        if (c.asks) {
            EXPECT_EQ(questions.asked, std::vector{Overwrite(d / *c.chosen)});
        } else {
            EXPECT_TRUE(questions.asked.empty());
        }
        if (c.ok) {
            EXPECT_EQ(ReadFile(d / c.nameAfter), Sig + "new");
        }
        if (!c.ok) {
            // A refused or cancelled save must touch neither the document's own file nor the one
            // it was about to replace.
            EXPECT_EQ(ReadFile(d / "cur.PCB"), Sig + "was cur.PCB");
            EXPECT_EQ(ReadFile(d / "other.PCB"), Sig + "was other.PCB");
            EXPECT_EQ(ReadFile(d / "CUR.PCB"), Sig + "was CUR.PCB");
        }
        // Requests are not cleared between rows, so the last one belongs to this row.
        const TFileDialogRequest& r = dialogs.requests.back();
        EXPECT_EQ(r.Kind, TFileDialogKind::Save);
        EXPECT_EQ(r.Title, "Save As");
        EXPECT_EQ(r.Filter, "PCB Files (*.PCB)|*.PCB|Any Files (*.*)|*.*");
        EXPECT_EQ(r.FileName, d / "cur.PCB");
        EXPECT_EQ(r.InitialDir, d / "");
        EXPECT_EQ(r.DefaultExt, "PCB");
        // The document asks about overwriting itself; with the dialog's own prompt on as well, the
        // user would have to answer twice.
        EXPECT_FALSE(r.OverwritePrompt);
    }
}

TEST_F(IOFileSave, AReadOnlyBackupFailsTheSaveAndKeepsTheChanges) {
    WriteFile(dir / "x.PCB", Sig + "old");
    WriteFile(dir / "x.PC$", Sig + "older");
    // Only the mode of the backup forbids writing. The folder stays writable, so a rename over the
    // backup would still succeed, and the save has to refuse because of the mode.
    chmod((dir / "x.PC$").c_str(), 0444);
    doc.Name = dir / "x.PCB";
    doc.contents = "new";
    doc.ModifiedFlag = true;
    dialogs.Choose(dir / "x.PCB");
    bool ok = true;
    doc.SaveAs(ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(doc.ModifiedFlag);
    // The count rises only after a completed write; the successful Write in the next test brings
    // it to 1.
    EXPECT_EQ(doc.afterWrites, 0);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "Existing backup file is read-only");
    EXPECT_EQ(ReadFile(dir / "x.PCB"), Sig + "old");
    EXPECT_EQ(ReadFile(dir / "x.PC$"), Sig + "older");
    // The exact list also shows that the failed save left no temporary file behind.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"x.PC$", "x.PCB"}));
}

TEST_F(IOFileSave, WriteKeepsABackupAndRecordsTheName) {
    WriteFile(dir / "x.PCB", Sig + "old");
    doc.Name = dir / "x.PCB";
    doc.contents = "new";
    doc.ModifiedFlag = true;
    bool ok = false;
    doc.Write(ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(doc.ModifiedFlag);
    EXPECT_EQ(doc.afterWrites, 1);
    EXPECT_EQ(ReadFile(dir / "x.PC$"), Sig + "old");
    EXPECT_EQ(ReadFile(dir / "x.PCB"), Sig + "new");
    EXPECT_EQ(IOFileState.LastWrittenName, dir / "x.PCB");
    std::string s;
    // The busy line shortens the path to 50 characters, where the questions allow 54.
    ShortPath(dir / "x.PCB", 50, s);
    EXPECT_EQ(questions.busy, std::vector<std::string>{"Writing file " + s + " . . . "});
    // Depth zero means that the busy line was taken down as often as it was put up.
    EXPECT_EQ(questions.busyDepth, 0);
    EXPECT_EQ(doc.Writer, nullptr);

    // Backups off: the old contents go.
    doc.Backup = false;
    doc.contents = "newer";
    // ModifiedFlag is still false from the first Write, yet the file is written: Write does not
    // ask whether anything changed. With backups on, x.PC$ would now hold "new"; it keeps "old".
    doc.Write(ok);
    EXPECT_EQ(ReadFile(dir / "x.PC$"), Sig + "old");
    EXPECT_EQ(ReadFile(dir / "x.PCB"), Sig + "newer");
}

TEST_F(IOFileSave, AskSaveTable) {
    struct Case {
        const char* what;
        bool modified;
        std::optional<TAnswer> answer; // nullopt: not asked
        bool writeFails;
        bool result, modifiedAfter, written;
    };
    // The result tells the caller whether it may go on and drop the document. No gives true and
    // clears the flag, so the changes are given up without a write. Cancel and a failed write both
    // give false and keep the flag, so nothing is lost.
    for (const Case& c : {
             Case{"unchanged", false, std::nullopt, false, true, false, false},
             Case{"Cancel", true, ansCancel, false, false, true, false},
             Case{"No", true, ansNo, false, true, false, false},
             Case{"Yes", true, ansYes, false, true, false, true},
             Case{"Yes, the write fails", true, ansYes, true, false, true, false},
         }) {
        SCOPED_TRACE(c.what);
        TempDir d;
        WriteFile(d / "x.PCB", Sig + "old");
        doc.Name = d / "x.PCB";
        doc.contents = "new";
        doc.ModifiedFlag = c.modified;
        // Set in each row, also to 0, because an error left from an earlier row would make the
        // next write fail.
        doc.writeError = c.writeFails ? ioDeviceWriteFault : 0;
        questions.asked.clear();
        if (c.answer) questions.answers = {*c.answer};
        EXPECT_EQ(doc.AskSave(), c.result);
        EXPECT_EQ(doc.ModifiedFlag, c.modifiedAfter);
        EXPECT_EQ(ReadFile(d / "x.PCB"), Sig + (c.written ? "new" : "old"));
        if (c.answer) {
            std::string s;
            ShortPath(d / "x.PCB", 54, s);
            EXPECT_EQ(questions.asked, (std::vector<AskedQuestion>{{" File has been changed: ",
                                                                    " Save " + s + "? ", 143}}));
        } else {
            EXPECT_TRUE(questions.asked.empty());
        }
    }
}

// Every question and busy line names the file as a text of the code page; the file written
// is the one of the name's own bytes, which reads again.
TEST_F(IOFileSave, TheQuestionsShowANonAsciiNameAsText) {
    struct Case {
        const char* what;
        std::string name, shown;
    };
    // The expected text starts at the slash, so the whole file name must appear, while the folder
    // before it may be shortened. The second name holds bytes that are not UTF-8 and must still be
    // shown as text.
    for (const Case& c : {
             Case{"UTF-8", test::UmlautName + ".PCB", "/" + test::UmlautText + ".PCB"},
             Case{"not UTF-8", test::Latin1Name + ".PCB", "/" + test::Latin1Text + ".PCB"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir d;
        WriteFile(d / c.name, Sig + "old");
        doc.Name = d / "cur.PCB";
        doc.contents = "new";
        doc.ModifiedFlag = true;
        questions.asked.clear();
        questions.busy.clear();
        questions.answers = {ansYes};
        dialogs.Choose(d / c.name);
        bool ok = false;
        doc.SaveAs(ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(doc.Name, d / c.name);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_TRUE(questions.asked[0].line2.ends_with(c.shown + "? ")) << questions.asked[0].line2;
        ASSERT_EQ(questions.busy.size(), 1u);
        EXPECT_TRUE(questions.busy[0].ends_with(c.shown + " . . . ")) << questions.busy[0];

        doc.ModifiedFlag = true;
        questions.answers = {ansNo};
        EXPECT_TRUE(doc.AskSave());
        // The list was not cleared after SaveAs, so its overwrite question is still entry 0 and
        // the new one is entry 1.
        ASSERT_EQ(questions.asked.size(), 2u);
        EXPECT_EQ(questions.asked[1].line1, " File has been changed: ");
        EXPECT_TRUE(questions.asked[1].line2.ends_with(c.shown + "? ")) << questions.asked[1].line2;

        // Emptied first, so that "new" can only come from the file read back under the same name
        // bytes.
        doc.contents.clear();
        bool isNew = false;
        doc.Read(ok, isNew);
        EXPECT_TRUE(ok);
        EXPECT_EQ(doc.contents, "new");
        EXPECT_TRUE(errors.shown.empty());
    }
}

TEST_F(IOFileSave, WindowTextAsksToAppend) {
    struct Case {
        const char* what;
        bool exists;
        std::optional<TAnswer> answer; // nullopt: not asked
        bool ok;
        std::string after;
    };
    const std::string old = "old\r\n";
    // Each line ends in CR LF, and one empty line closes the text, which keeps appended windows
    // apart.
    const std::string text = "Menu\r\nItem  1\r\n\r\n";
    // Here No is not a refusal: it replaces the old text and the save succeeds. Only Cancel gives
    // up and leaves the file alone.
    for (const Case& c : {
             Case{"a new file", false, std::nullopt, true, text},
             Case{"Yes appends", true, ansYes, true, old + text},
             Case{"No overwrites", true, ansNo, true, text},
             Case{"Cancel writes nothing", true, ansCancel, false, old},
         }) {
        SCOPED_TRACE(c.what);
        TempDir d;
        if (c.exists) WriteFile(d / "Window.txt", old);
        TWindowFile w;
        w.Name = d / "Window.txt";
        w.Lines = {"Menu", "Item  1"};
        questions.asked.clear();
        if (c.answer) questions.answers = {*c.answer};
        dialogs.Choose(d / "Window.txt");
        bool ok = !c.ok;
        w.SaveAs(ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(ReadFile(d / "Window.txt"), c.after);
        // Never a backup, appended to or not.
        EXPECT_EQ(d.Files(), std::vector<std::string>{"Window.txt"});
        if (c.answer) {
            std::string s;
            ShortPath(d / "Window.txt", 54, s);
            EXPECT_EQ(questions.asked,
                      (std::vector<AskedQuestion>{
                          {" File already exists: ", " Append to file " + s + "? ", 145}}));
        } else {
            EXPECT_TRUE(questions.asked.empty());
        }
        EXPECT_EQ(dialogs.requests.back().Filter, "Text Files (*.txt)|*.txt|Any Files (*.*)|*.*");
    }
}

} // namespace
} // namespace pcb
