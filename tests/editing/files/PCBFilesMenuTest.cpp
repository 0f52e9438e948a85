// The Files menu and its Read File Sections menu as tabled, with the items of other
// modules in their places, and the Quit item.
#include "board/base/Assertions.h"
#include "editing/files/PCBFiles.h"
#include "tests/support/editing/PCBFilesFixture.h"
#include "tests/support/shell/MenuFixture.h"

#include <memory>
#include <ostream>

namespace pcb::test {
namespace {

// One menu item as the tests compare it. Enabled is the answer at the moment the row was taken, so
// a row doesn't follow later changes of the menu.
struct TItemRow {
    std::string caption;
    uint16_t help;
    bool enabled;
    bool operator==(const TItemRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TItemRow. A failed comparison of rows then prints, say, ">Print 568 disabled" in place of raw
// bytes.
void PrintTo(const TItemRow& row, std::ostream* out) {
    *out << row.caption << " " << row.help << (row.enabled ? "" : " disabled");
}

// Follows the Next chain from FirstItem to null, so the rows come in menu order. Enabled() is
// asked here, so state it depends on must be set before the call.
std::vector<TItemRow> Rows(TSubMenu& menu) {
    std::vector<TItemRow> rows;
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next)
        rows.push_back({std::string(item->CaptionText), item->Help, item->Enabled()});
    return rows;
}

using FilesMenuTest = MenuTest;

TEST_F(FilesMenuTest, ItemsStandAsTabledWithLaterPartsDisabled) {
    std::unique_ptr<TSubMenu> files(CreateFilesMenu());
    EXPECT_EQ(files->CaptionText, ">Files");
    EXPECT_EQ(files->Help, 126);
    const std::vector<TItemRow> expected = {
        {">Load Board", 127, true},       {">Recent Files\x07\xBB", 129, false},
        {"Load Ne>xt File", 128, true},   {"Read File S>ections|", 130, true},
        {">Save Board", 137, true},       {">Write Group", 138, true},
        {">File Format", 139, true},      {">Backup Copies|", 140, true},
        {">Print", 568, false},           {">Artwork", 588, false},
        {">NC Drill", 644, false},        {">Ros>ter|", 653, true},
        {">View Text File|", 141, false}, {">Quit", 142, true},
    };
    // Taken while the recent list is still empty, which is why Recent Files is expected disabled.
    // After AddRecentFile the same item, not a newly built menu, must answer enabled.
    EXPECT_EQ(Rows(*files), expected);
    BoardFile.Name = "/a.PCB";
    AddRecentFile(BoardFile);
    EXPECT_TRUE(files->FirstItem->Next->Enabled());
    ThrowingAssertions throwing;
    EXPECT_NO_THROW(CheckMenuTree(*files));

    // Three steps from Load Board lead to Read File Sections. The cast is unchecked, so this walk
    // must change together with the order of the table above.
    auto* sections = static_cast<TSubMenu*>(files->FirstItem->Next->Next->Next);
    EXPECT_EQ(Rows(*sections), (std::vector<TItemRow>{{">Dimensions   ", 131, true},
                                                      {">Layout", 132, true},
                                                      {">Components", 133, true},
                                                      {">Netlist", 134, true},
                                                      {">Setup|", 135, true},
                                                      {">Read File", 136, true}}));
    files->Done();
}

TEST_F(FilesMenuTest, ChoicesSetTheFileFormatTheBackupFlagAndTheSections) {
    std::unique_ptr<TSubMenu> files(CreateFilesMenu());
    std::vector<TMenuEntry*> items;
    for (TMenuEntry* item = files->FirstItem; item; item = item->Next)
        items.push_back(item);
    // Indexes 6 and 7 are File Format and Backup Copies in the order tabled in the test above.
    TMenuEntry& format = *items[6];
    TMenuEntry& backup = *items[7];
    EXPECT_EQ(format.GetValue(), ffText);
    format.SetValue(2);
    EXPECT_EQ(RdWrElem.FileFormat, ff430);
    EXPECT_EQ(format.ValueText(), " 4.30 ");
    EXPECT_EQ(backup.GetValue(), 1);
    backup.SetValue(0);
    EXPECT_FALSE(BoardFile.Backup);
    EXPECT_EQ(backup.GetValue(), 0);

    auto& sections = static_cast<TSubMenu&>(*items[3]);
    TMenuEntry& dimensions = *sections.FirstItem;
    EXPECT_EQ(dimensions.GetValue(), 1);
    dimensions.SetValue(3);
    EXPECT_EQ(PCBFiles.ReadDimensionsChoice, 3);
    // Four steps on from Dimensions, past Layout, Components and Netlist, stands Setup.
    sections.FirstItem->Next->Next->Next->Next->SetValue(1);
    EXPECT_EQ(PCBFiles.ReadSetupChoice, 1);
    files->Done();
}

TEST_F(FilesMenuTest, OtherModulesItemsHangInTheirPlaces) {
    int viewed = 0;
    TFilesMenuParts parts;
    // The entries are compared by address below, so the menu must hang in these very objects.
    // Artwork gets no part and has to stay in its place as a disabled item.
    parts.Print = new TSubMenu(">Print", 568, NoMenuAction, nullptr, nullptr);
    parts.Drill = new TSubMenu(">NC Drill", 644, NoMenuAction, nullptr, nullptr);
    parts.ViewTextFile = [&viewed] { ++viewed; };
    std::unique_ptr<TSubMenu> files(CreateFilesMenu(parts));
    std::vector<TMenuEntry*> items;
    for (TMenuEntry* item = files->FirstItem; item; item = item->Next)
        items.push_back(item);
    // Stops the test here when the count differs, as the indexes up to 12 below would run past the
    // end.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[8], parts.Print);
    EXPECT_FALSE(items[9]->Enabled());
    EXPECT_EQ(items[10], parts.Drill);
    EXPECT_TRUE(items[12]->Enabled());
    items[12]->Execute();
    EXPECT_EQ(viewed, 1);
    files->Done();
}

// Hung into a main menu as the program body does: Files, then Quit.
TEST_F(FilesMenuTest, QuitByItsHotLettersEndsTheProgramWhenNothingChanged) {
    TSubMenu* files = CreateFilesMenu();
    // Quit is linked behind Files before the main menu receives the chain by its first item.
    files->Next = NewQuitItem(nullptr);
    std::unique_ptr<TSubMenu> main(new TSubMenu("Main Menu", 0, NoMenuAction, files, nullptr));
    ThrowingAssertions throwing;
    EXPECT_NO_THROW(CheckMenuTree(*main));
    // The first round takes Quit in the main menu, the second opens Files with F and takes the
    // Quit inside it.
    for (const std::vector<TKeyCode>& keys :
         {std::vector<TKeyCode>{'Q'}, std::vector<TKeyCode>{'F', 'Q'}}) {
        // The first round leaves both flags set; without this reset the second would pass even if
        // its keys did nothing.
        PCBFiles.Quitting = false;
        TextMsg.ClosingAll = false;
        for (TKeyCode k : keys)
            Push({k});
        main->Execute();
        EXPECT_TRUE(PCBFiles.Quitting);
        EXPECT_TRUE(TextMsg.ClosingAll);
    }
    main->Done();
}

} // namespace
} // namespace pcb::test
