/*
 * Pins down the file dialog functions and the table of document kinds without showing a real
 * dialog. ScriptedDialogs holds queued answers and records each request, so a test queues an
 * answer with Choose or Cancel, calls the dialog function, then compares ok, name and the recorded
 * request with what it expects. A choice of several files also comes back through the shared
 * IOFileState.OpenFiles, which FreeOpenFilesDialog empties.
 */
#include "board/fileio/IOFile.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::TempDir;
using test::WriteFile;

const std::string BoardFilter = DocumentSpecs[dkBoard].OpenFilter.data();

// The index counts from 1, and 1 is also the answer when no entry fits, as for an empty filter. A
// catch-all entry does not count as a fit: x.PCB gets 1 in cfg although *.* stands second. An
// empty name does lead there, giving 2.
TEST(IOFileDialog, FilterIndexOf) {
    struct Case {
        std::string name, filter;
        int index;
    };
    const std::string cfg = "Configuration Files (*.Cfg)|*.Cfg|Any Files (*.*)|*.*";
    // The path /a/b.c/board.Err has a dot in its folder, so the extension must be looked for in
    // the last part of the name alone.
    for (const Case& c : {
             Case{"board.PCB", BoardFilter, 1},
             Case{"board.pc$", BoardFilter, 2},
             Case{"/a/b.c/board.Err", BoardFilter, 3},
             Case{"", BoardFilter, 4},
             Case{"board", BoardFilter, 1},
             Case{"board.txt", BoardFilter, 1},
             Case{"x.cfg", cfg, 1},
             Case{"x.PCB", cfg, 1},
             Case{"", cfg, 2},
             Case{"x.PCB", "", 1},
             Case{"lib.DLL", "Dynamic Link Libraries (*.DLL)|*.DLL", 1},
         }) {
        EXPECT_EQ(FilterIndexOf(c.name, c.filter), c.index) << c.name << " in " << c.filter;
    }
}

// The signature lengths count the closing CR, LF and 0x1A: the configuration's 36 characters of
// text and these 3 give 39. Kinds with 0 carry no signature.
TEST(IOFileDialog, TheDocumentKinds) {
    struct Case {
        TDocumentKind kind;
        const char *name, *ext, *backup;
        uint16_t bufSize;
        std::size_t signature;
    };
    for (const Case& c : {
             Case{dkBoard, "NewBoard.PCB", ".PCB", ".PC$", 2048, 30},
             Case{dkLibrary, ".PCB", ".PCB", "", 2048, 30},
             Case{dkNetlist, ".PNL", ".PNL", "", 2048, 30},
             Case{dkConfig, "Layout.Cnf", ".Cnf", ".Cn$", 1024, 39},
             Case{dkMacros, "Layout.Mac", ".Mac", ".Ma$", 2048, 0},
             Case{dkRoster, "NewBoard.Csv", ".Csv", ".Cs$", 2048, 0},
             Case{dkWindowText, "Window.txt", ".txt", "", 1024, 0},
             Case{dkDrillConfig, "Holetape.Cfg", ".Cfg", ".Cf$", 2048, 0},
         }) {
        const TDocumentSpec& s = DocumentSpecs[c.kind];
        EXPECT_EQ(s.Name, c.name);
        EXPECT_EQ(s.DefaultExt, c.ext);
        EXPECT_EQ(s.BackupExt, c.backup);
        EXPECT_EQ(s.BufSize, c.bufSize);
        EXPECT_EQ(s.Signature.size(), c.signature) << c.name;
        // The flag is separate from the extension: libraries and netlists have it set although
        // their BackupExt is empty.
        EXPECT_EQ(s.Backup, c.kind != dkWindowText) << c.name;
    }
    // The table above checks lengths only, which would let a changed text of equal length pass.
    EXPECT_EQ(DocumentSpecs[dkBoard].Signature, BoardSignature);
    EXPECT_EQ(DocumentSpecs[dkConfig].Signature,
              std::string_view("Layout Configuration (Ver. 4.40 P98)\r\n\x1A"));
}

// An extension is added only to a name that has none and is not already a file: a becomes a.PCB,
// while a.b stays. The extensions .* and empty add nothing. The part sub/.. is dropped although no
// folder sub exists, so the name is resolved as text.
TEST(IOFileDialog, ANameIsTakenAsChosen) {
    TempDir dir;
    // This file has to exist, or Makefile would come back as Makefile.PCB, just as a does.
    WriteFile(dir / "Makefile", "");
    struct Case {
        std::string chosen, ext, taken; // relative to the folder
    };
    for (const Case& c : {
             Case{"a.PCB", ".PCB", "a.PCB"},
             Case{"a.b.PCB", ".PCB", "a.b.PCB"},
             Case{"a.b", ".PCB", "a.b"},
             Case{"a", ".PCB", "a.PCB"},
             Case{"Makefile", ".PCB", "Makefile"},
             Case{"sub/../a", ".Cfg", "a.Cfg"},
             Case{"a", ".*", "a"},
             Case{"a", "", "a"},
         }) {
        test::ScriptedDialogs dialogs;
        dialogs.Choose(dir / c.chosen);
        std::string name = dir / "start";
        bool ok = false;
        SaveFileDialog("Title", 7, "", ok, name, c.ext);
        EXPECT_TRUE(ok);
        EXPECT_EQ(name, dir / c.taken) << c.chosen;
    }
    std::string out;
    NormalizeDialogName(dir / "x/../a.b.PCB", out);
    EXPECT_EQ(out, dir / "a.b.PCB");
}

// The dialog's own overwrite prompt saw the name without the extension added after it.
TEST(IOFileDialog, TheSaveDialogAsksAboutTheFileItsExtensionNames) {
    TempDir dir;
    WriteFile(dir / "parts.Csv", "old");
    test::ScriptedQuestions questions;
    test::ScriptedDialogs dialogs;
    std::string s;
    ShortPath(dir / "parts.Csv", 54, s);
    const test::AskedQuestion overwrite{" File already exists: ", " Overwrite file " + s + "? ",
                                        144};
    struct Case {
        const char* what;
        std::string chosen; // relative to the folder
        std::vector<TAnswer> answers;
        bool asks, ok;
        std::string nameAfter; // relative to the folder
    };
    // The chosen name parts becomes parts.Csv, which is on the disk, so a question follows; No
    // then gives ok as false and the old name. Choosing parts.Csv in full asks nothing more, and
    // fresh.Csv does not exist yet.
    for (const Case& c : {
             Case{"No keeps the name", "parts", {ansNo}, true, false, "start.Csv"},
             Case{"Yes takes the file", "parts", {ansYes}, true, true, "parts.Csv"},
             Case{"the dialog confirmed it", "parts.Csv", {}, false, true, "parts.Csv"},
             Case{"a new file", "fresh", {}, false, true, "fresh.Csv"},
         }) {
        SCOPED_TRACE(c.what);
        questions.asked.clear();
        questions.answers.assign(c.answers.begin(), c.answers.end());
        dialogs.Choose(dir / c.chosen);
        std::string name = dir / "start.Csv";
        // Starting from the opposite value shows that the call sets ok itself.
        bool ok = !c.ok;
        SaveFileDialog("Part list", 0, DocumentSpecs[dkRoster].SaveFilter.data(), ok, name, ".Csv");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(name, dir / c.nameAfter);
        if (c.asks) {
            EXPECT_EQ(questions.asked, std::vector{overwrite});
        } else {
            EXPECT_TRUE(questions.asked.empty());
        }
    }
}

TEST(IOFileDialog, TheGeneralDialogs) {
    TempDir dir;
    test::ScriptedDialogs dialogs;
    bool ok = true;
    std::string name = dir / "drivers/Plotix.so";
    const std::string dllFilter = "Dynamic Link Libraries (*.DLL)|*.DLL";

    dialogs.Cancel();
    OpenFileDialog(" Enter driver name: ", 590, dllFilter, ok, name, ".DLL");
    EXPECT_FALSE(ok);
    EXPECT_EQ(name, dir / "drivers/Plotix.so");
    TFileDialogRequest r = dialogs.requests.back();
    EXPECT_EQ(r.Kind, TFileDialogKind::Open);
    EXPECT_EQ(r.Title, " Enter driver name: ");
    EXPECT_EQ(r.HelpContext, 590);
    // A driver is preset by its name alone.
    EXPECT_EQ(r.FileName, "Plotix.so");
    EXPECT_EQ(r.InitialDir, dir / "drivers/");
    EXPECT_EQ(r.DefaultExt, "DLL");
    EXPECT_TRUE(r.MustExist);
    EXPECT_FALSE(r.MultiSelect);

    name = dir / "board.PC$";
    // Nothing named other.PCB is on the disk, so the function takes the dialog's answer without
    // looking for the file itself.
    dialogs.Choose(dir / "other.PCB");
    OpenFileDialog("Open text file", 141, BoardFilter, ok, name, ".*");
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, dir / "other.PCB");
    r = dialogs.requests.back();
    EXPECT_EQ(r.FileName, dir / "board.PC$");
    EXPECT_EQ(r.FilterIndex, 2);

    name = dir / "lib/*.PCB";
    // Choose queues a single name, so a choice of several is put into the answer list directly.
    // The first of them also becomes name.
    dialogs.answers.push_back(std::vector<std::string>{dir / "lib/a.PCB", dir / "lib/b.PCB"});
    OpenFilesDialog("Add File(s) to Library", 0, BoardFilter, ok, name, ".PCB");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialogs.requests.back().MultiSelect);
    EXPECT_EQ(IOFileState.OpenFiles,
              (std::vector<std::string>{dir / "lib/a.PCB", dir / "lib/b.PCB"}));
    EXPECT_EQ(name, dir / "lib/a.PCB");
    FreeOpenFilesDialog();
    EXPECT_TRUE(IOFileState.OpenFiles.empty());

    dialogs.Choose(dir / "t.gbr");
    name = dir / "t.gbr";
    SaveFileDialog("New target file name:", 642, "", ok, name, "");
    EXPECT_TRUE(ok);
    // Saving reverses the conditions of opening: the file may be new, and the dialog itself asks
    // before an existing one is taken.
    EXPECT_TRUE(dialogs.requests.back().OverwritePrompt);
    EXPECT_FALSE(dialogs.requests.back().MustExist);
}

} // namespace
} // namespace pcb
