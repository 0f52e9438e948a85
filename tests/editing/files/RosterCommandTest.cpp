// The part-list command without a plug-in beside the program: the built-in writer, the
// document's dialog, and an error while the list is built.
#include "RosterCommandFixture.h"

#include <new>

namespace pcb::test {
namespace {

TEST_F(RosterCommandTest, WithoutThePluginTheBuiltInWriterServesSilently) {
    BuildRosterFixture(board);
    EXPECT_EQ(Export(WritePartsList), RosterFixtureText());
    EXPECT_EQ(PartsListEntry, &WritePartsListText);
    EXPECT_EQ(PartsListLibrary, nullptr);
    EXPECT_TRUE(panel.shown.empty());
    // The Save As dialog proposes the board's name with the list's extension and filter.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const TFileDialogRequest& r = dialogs.requests[0];
    EXPECT_EQ(r.FileName, CsvName());
    EXPECT_EQ(r.Filter, "Roster File (*.Csv)|*.Csv|Any File (*.*)|*.*");
    EXPECT_EQ(r.DefaultExt, "Csv");
}

TEST_F(RosterCommandTest, ACancelledDialogWritesNothing) {
    BuildRosterFixture(board);
    dialogs.Cancel();
    WritePartsList();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{});
    EXPECT_TRUE(panel.shown.empty());
}

void FailingEntry(const uint8_t* const*, int32_t, const uint8_t*, TRosterWriteLine writeLine) {
    const uint8_t partial[] = {4, 'p', 'a', 'r', 't'};
    writeLine(partial);
    throw std::bad_alloc();
}

TEST_F(RosterCommandTest, AnErrorWhileBuildingKeepsThePreviousFileAndItsBackup) {
    BuildRosterFixture(board);
    WriteFile(CsvName(), "previous");
    WriteFile(dir / "Board.Cs$", "backup");
    questions.answers.push_back(ansYes); // overwrite
    PartsListEntry = FailingEntry;
    const std::size_t bells = app.Beeps.size();
    Export(WritePartsListWithEntry);
    EXPECT_EQ(ReadFile(CsvName()), "previous");
    EXPECT_EQ(ReadFile(dir / "Board.Cs$"), "backup");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"Board.Cs$", "Board.Csv"}));
    EXPECT_EQ(RosterFile.Writer, nullptr);
    EXPECT_EQ(questions.busyDepth, 0);
    EXPECT_EQ(app.Beeps.size(), bells + 1);
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0].text, std::bad_alloc().what());
}

TEST_F(RosterCommandTest, TheFilesMenuItem) {
    const std::unique_ptr<TMenuCommand> item(NewRosterItem(nullptr));
    EXPECT_EQ(item->CaptionText, ">Ros>ter|");
    EXPECT_EQ(item->Help, 653);
}

} // namespace
} // namespace pcb::test
