/*
 * Runs a document through Write, SaveAs and AskSave while a TViewerRun is alive, and checks that
 * each fails, the disk stays as it was and one message covers all three. Reading must still work
 * afterwards.
 */
#include "board/fileio/IOFile.h"

#include "board/fileio/IOFormat.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerRun.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(IOFileViewer, WritesNoDocumentAndSaysSoOnce) {
    const test::TViewerRun viewer;
    TempDir dir;
    test::ScriptedQuestions questions;
    test::ScriptedDialogs dialogs;
    test::RecordingPanel errors;
    test::StringDocument doc;
    const std::string old = std::string(BoardSignature) + "old";
    WriteFile(dir / "x.PCB", old);
    doc.Name = dir / "x.PCB";
    doc.contents = "new";
    doc.ModifiedFlag = true;
    // Starts true, so the false checked below must come from Write itself.
    bool ok = true;
    doc.Write(ok);
    EXPECT_FALSE(ok);
    dialogs.Choose(dir / "y.PCB");
    doc.SaveAs(ok);
    EXPECT_FALSE(ok);
    questions.answers = {ansYes};
    EXPECT_FALSE(doc.AskSave());

    EXPECT_EQ(ReadFile(dir / "x.PCB"), old);
    // The name chosen for SaveAs, y.PCB, must not appear even as an empty file.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"x.PCB"});
    EXPECT_TRUE(doc.ModifiedFlag);
    EXPECT_EQ(doc.afterWrites, 0);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "The viewer does not save files");
    // Nothing was written, so the text viewer has nothing to propose.
    EXPECT_EQ(IOFileState.LastWrittenName, "");

    // Reading works as in the editor.
    bool isNew = false;
    // Set again, so the read does not depend on the name SaveAs left.
    doc.Name = dir / "x.PCB";
    doc.Read(ok, isNew);
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc.contents, "old");
}

} // namespace
} // namespace pcb
