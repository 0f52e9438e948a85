// The Options menu: its tree, the Grid & Coordinates hook on the board editor, and the
// configuration with the editor's and the router's blocks bound.
#include "editing/options/Options.h"
#include "board/base/ModuleReset.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/editor/PourSettings.h"
#include "editing/files/PCBFiles.h"
#include "editing/place/Place.h"
#include "editing/tools/Tools.h"
#include "tests/support/editing/EditorFixture.h"
#include "tests/support/shell/ConfigFixture.h"

#include <memory>

namespace pcb::test {
namespace {

// Walks the chain from its first item and copies the raw captions, markers included, so one
// comparison covers order, hot letters and separators.
std::vector<std::string> Captions(TMenuEntry* first) {
    std::vector<std::string> captions;
    for (TMenuEntry* e = first; e; e = e->Next)
        captions.emplace_back(e->CaptionText);
    return captions;
}

TMenuEntry* Item(TMenuEntry* first, std::string_view caption) {
    // The caption must match exactly, with its '>' and '|' markers and even trailing blanks.
    // Without a match the result is null, which callers check before they look inside a submenu.
    for (TMenuEntry* e = first; e; e = e->Next)
        if (e->CaptionText == caption) return e;
    return nullptr;
}

TEST(OptionsMenu, ItsSubmenusComeInOrderWithoutDoubleHotLetters) {
    TSubMenu options(">Options", OptionsMenuHelp, nullptr, CreateOptionsMenu(), nullptr);
    CheckMenuTree(options);
    EXPECT_EQ(
        Captions(options.FirstItem),
        (std::vector<std::string>{">Grid & Coordinates", ">Panning", ">Detection", ">Editor",
                                  ">Menu System & Sound", "M>iscellaneous|", ">Load Configuration",
                                  ">Save Configuration", "Save >on Exit"}));
    // The items are plain menu entries by type, so the cast relies on this caption belonging to a
    // submenu. A null from Item stays null through the cast and is caught below.
    auto* detection = static_cast<TSubMenu*>(Item(options.FirstItem, ">Detection"));
    ASSERT_NE(detection, nullptr);
    EXPECT_NE(Item(detection->FirstItem, "Stop at >Isolation Distance   "), nullptr);
    // The board-file options, each on its setting.
    auto* misc = static_cast<TSubMenu*>(Item(options.FirstItem, "M>iscellaneous|"));
    ASSERT_NE(misc, nullptr);
    std::vector<std::pair<std::string, uint16_t>> rows;
    for (TMenuEntry* e = misc->FirstItem; e; e = e->Next)
        rows.emplace_back(e->CaptionText, e->Help);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, uint16_t>>{
                        {">Open Most Recent Board at Start", 502},
                        {">Initialize Dimensions from Library", 503},
                        {">Show Full Path", 503},
                        {">Use Notepad to View Text Files|", 504},
                        {">Associate File Types", 505}}));
    // Puts the three options at their default of 1, which the loop expects before it switches them
    // off.
    PCBFiles.Reset();
    // In the order of the first three menu rows, because the loop moves through the items and this
    // list together. A swapped binding shows up as the wrong variable staying 1.
    const std::vector<uint8_t*> vars = {&PCBFiles.Settings.OpenRecentAtStart,
                                        &PCBFiles.Settings.InitDimsFromLibrary,
                                        &PCBFiles.Settings.ShowFullPath};
    TMenuEntry* e = misc->FirstItem;
    for (uint8_t* var : vars) {
        EXPECT_EQ(e->GetValue(), 1) << e->CaptionText;
        e->SetValue(0);
        EXPECT_EQ(*var, 0) << e->CaptionText;
        e = e->Next;
    }
    PCBFiles.Reset();

    // Prompts and Hints need the prompt text; Save on Exit is the configuration's own.
    Help.Reset();
    auto* sound = static_cast<TSubMenu*>(Item(options.FirstItem, ">Menu System & Sound"));
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(Item(sound->FirstItem, "Menu >Prompts")->Enabled());
    EXPECT_FALSE(Item(sound->FirstItem, ">Hints")->Enabled());
    EXPECT_TRUE(Item(sound->FirstItem, ">Submenu Arrows")->Enabled());
    Item(options.FirstItem, "Save >on Exit")->SetValue(0);
    EXPECT_EQ(SaveOnExit, 0);
    // The item has just written 0 to the program-wide SaveOnExit, so the configuration is reset
    // for the tests that follow.
    Config.Reset();
}

class GridMenuHookTest : public EditorTest {
protected:
    GridMenuHookTest() {
        // With immediate drawing off, a redraw only sets RedrawPending, which the tests can then
        // read. The flag is cleared last, after the cursor has been moved.
        RedrawImmediately = 0;
        PutCursor(1000, 700);
        board.RedrawPending = false;
    }
};

TEST_F(GridMenuHookTest, RelativeCoordinatesOnAndOffMoveTheRelativeZero) {
    // The hook is called twice around a change: with 0 before it, to load the menu's items from
    // the current state, and with 1 after it, to apply what differs.
    GridMenuHook(0);
    EXPECT_EQ(Options.RelCoordsItem, 0);
    Options.RelCoordsItem = 1;
    GridMenuHook(1);
    EXPECT_TRUE(board.RelZeroOn);
    EXPECT_EQ(board.RelZeroX, 1000);
    EXPECT_EQ(board.RelZeroY, 700);

    // The cursor moves away before the switch-off, so that the last check can tell the two
    // positions apart: the zero stays at 1000 and does not follow to 1500.
    PutCursor(1500, 700);
    GridMenuHook(0);
    EXPECT_EQ(Options.RelCoordsItem, 1);
    Options.RelCoordsItem = 0;
    GridMenuHook(1);
    EXPECT_FALSE(board.RelZeroOn);
    EXPECT_EQ(board.RelZeroX, 1000);
}

// A new cursor grid redraws the board only where the board shows what the grid draws: the
// grid dots, or the histogram whose bins follow it; else only the read-outs change.
TEST_F(GridMenuHookTest, ANewCursorGridRedrawsOnlyWhatShowsTheGrid) {
    struct Case {
        int32_t DotsScale;
        uint8_t DotsVisible;
        int32_t NetlistState;
        bool Redrawn;
    };
    // Dots at scale 1 redraw when visible and not when hidden; at scale 801 even visible dots
    // cause no redraw. The last case has no dots, but state 3 shows the histogram, so it redraws.
    for (const Case& c : {Case{1, 1, 0, true}, Case{1, 0, 0, false}, Case{801, 1, 0, false},
                          Case{801, 0, 3, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.DotsScale << " " << int(c.DotsVisible) << " " << c.NetlistState);
        DisplaySettings.GridDotsScale = c.DotsScale;
        ScreenColors.GridDotsColor.Visible = c.DotsVisible;
        BoardEditorState.NetlistState = c.NetlistState;
        board.RedrawPending = false;
        GridMenuHook(0);
        // Always a step other than the current one, 40 after 25 and 25 otherwise. An unchanged
        // step would leave nothing for the hook to apply.
        Options.CursorGridItem = GridStep == 25 ? 40 : 25;
        GridMenuHook(1);
        EXPECT_EQ(GridStep, Options.CursorGridItem);
        EXPECT_EQ(board.RedrawPending, c.Redrawn);
    }
    // The state is program-wide and the last case left it at 3.
    BoardEditorState.NetlistState = 0;
}

TEST_F(GridMenuHookTest, TheGridOffsetRedrawsWhileTheRelativeZeroIsOn) {
    board.RelZeroOn = true;
    GridMenuHook(0);
    // This item writes the setting directly, so the hook finds the change by comparing it with
    // GridRelativePrev and then brings that copy up to date. That is why the second call below
    // sees no change.
    GridRelative = 1; // the item's new value
    GridMenuHook(1);
    EXPECT_TRUE(board.RedrawPending);
    EXPECT_EQ(Options.GridRelativePrev, 1);

    // Nothing changed: nothing is drawn again.
    board.RedrawPending = false;
    GridMenuHook(1);
    EXPECT_FALSE(board.RedrawPending);
}

class EditorConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Binding follows the base set-up and ties the blocks to the live variables, so that
        // reading and writing a file reaches them.
        BindAll();
    }
    void BindAll() {
        BindShellConfigBlocks();
        BindEditorConfigBlocks(board);
        // The isolation check's two choices, which it binds from above the editor.
        BindConfigBlock(cbIsolationMode, ConfigChoice(isolationMode, 4));
        // The isolation choices are bound to two bytes of this fixture, which therefore have to
        // exist as long as the blocks are read or written.
        BindConfigBlock(cbIsolationTextToText, ConfigChoice(textToText, 2));
        BindPCBFilesConfigBlocks();
    }

    TBoardEditor board{1000, 100};
    uint8_t isolationMode = 0, textToText = 1;
};

TEST_F(EditorConfigTest, ARandomFileWithEveryOwnerBoundIsWrittenBackAsItWas) {
    for (uint32_t seed = 11; seed <= 14; ++seed) {
        SCOPED_TRACE(seed);
        // Every round starts from reset modules, so the blocks are bound again before the next
        // random file is read. Values left from the previous seed could otherwise hide one that
        // was not read.
        ResetAllModules();
        BindAll();
        const std::string file = TRandomConfig(seed).Make();
        ReadAtStart(file);
        SaveConfigOnExit();
        EXPECT_EQ(ReadFile(Cnf), TRandomConfig::Expected(file, {cbTextString, cbRecentFiles}));
    }
}

TEST_F(EditorConfigTest, TheEditorsValuesLieInTheirBlocks) {
    PlaceSettings.TextString = "Rev. B";
    EditorSettings.HandPointCursor = 2;
    board.RelZeroOn = true;
    SortPadTable = 0;
    PourSettings.PourWholeNet = 0;
    PlaceState.RelModule = 40;
    const std::string file = Written();
    // Numbers take four bytes, lowest first: 40 is 0x28 followed by three zeros. The explicit
    // length keeps the zeros, at which a plain literal would end.
    EXPECT_EQ(Block(file, cbRelModule), std::string("\x28\0\0\0", 4));
    // The text is stored with its length first: 6 for "Rev. B", then the six characters, then a
    // zero, which makes the eight bytes compared.
    EXPECT_EQ(Block(file, cbTextString).substr(0, 8), std::string("\x06Rev. B\0", 8));
    EXPECT_EQ(Block(file, cbHandPointCursor), "\x02");
    EXPECT_EQ(Block(file, cbRelZeroOn), "\x01");
    EXPECT_EQ(Block(file, cbSortPadTable), std::string(1, '\0'));
    EXPECT_EQ(Block(file, cbPourWholeNet) + Block(file, cbPourMarkedElements),
              std::string("\0\1", 2));

    ElemEdit.Reset();
    // Changed after the file was made, so the true value found below can only have come from
    // reading it.
    board.RelZeroOn = false;
    std::string bad = file;
    // 3 and 2 lie outside what these blocks accept. A refused value gives the setting its default
    // and does not spoil the blocks around it, which are still read.
    bad[std::size_t(ConfigBlockOffset(cbSnapToElements))] = 3;
    bad[std::size_t(ConfigBlockOffset(cbPourMarkedElements))] = 2;
    // The opposite of the expected results in both fields: the whole-net value must be read as 0
    // from the file, and the marked-elements value must become its default 1 and not stay 0.
    PourSettings = {.PourMarkedElements = 0, .PourWholeNet = 1};
    ReadAtStart(bad);
    EXPECT_EQ(PlaceSettings.TextString, "Rev. B");
    EXPECT_TRUE(board.RelZeroOn);
    EXPECT_EQ(EditorSettings.SnapToElements, 1); // its default
    EXPECT_EQ(PourSettings.PourWholeNet, 0);
    EXPECT_EQ(PourSettings.PourMarkedElements, 1);
}

// Read values of the arc and dimensioning blocks are taken into their ranges.
TEST_F(EditorConfigTest, TheToolsBlocksAreClampedIntoTheirRanges) {
    std::string file = Written();
    // Writes a four-byte number over a block, lowest byte first: 1234 is 0x4D2 and becomes D2 04
    // 00 00. Going through an unsigned value gives -7 its two's complement bytes.
    const auto put = [&](int32_t block, int32_t v) {
        for (int i = 0; i < 4; ++i)
            file[std::size_t(ConfigBlockOffset(block)) + std::size_t(i)] =
                char(uint32_t(v) >> (8 * i));
    };
    put(cbArcRadius + 4, 200); // DimFormat
    put(cbArcRadius + 3, 0);   // ArcSegments
    put(cbArcRadius + 5, -7);  // DimTextLineType
    put(cbArcRadius + 6, 99);  // DimArrowLineType
    put(cbArcRadius, 1234);    // ArcRadius
    ReadAtStart(file);
    // Unlike a refused choice, a number out of range moves to the nearest limit: 200 to 9, 0 to 3,
    // -7 to 0 and 99 to 31. The radius of 1234 is within its range and stays.
    EXPECT_EQ(Tools.DimFormat, 9);
    EXPECT_EQ(Tools.ArcSegments, 3);
    EXPECT_EQ(Tools.DimTextLineType, 0);
    EXPECT_EQ(Tools.DimArrowLineType, 31);
    EXPECT_EQ(Tools.ArcRadius, 1234);
}

// The board-file commands' blocks: the recent list newest first, the section choices and
// the three options of the Miscellaneous menu; a count past the list takes its default.
TEST_F(EditorConfigTest, TheRecentListTheSectionChoicesAndTheFileOptionsLieInTheirBlocks) {
    PCBFiles.RecentFiles[0] = "/boards/b.PCB";
    PCBFiles.RecentFiles[1] = "/boards/a.PCB";
    PCBFiles.RecentCount = 2;
    PCBFiles.ReadDimensionsChoice = 4;
    PCBFiles.ReadSetupChoice = 1;
    PCBFiles.Settings = {.ShowFullPath = 0, .InitDimsFromLibrary = 0, .OpenRecentAtStart = 0};
    const std::string file = Written();
    EXPECT_EQ(Block(file, cbRecentCount), std::string("\x02\0\0\0", 4));
    // The length byte 0x0D is the 13 characters of the path; with the zero after them that makes
    // 15 bytes.
    EXPECT_EQ(Block(file, cbRecentFiles).substr(0, 15), std::string("\x0D/boards/b.PCB\0", 15));
    // A path has a slot of 256 bytes, so the second one starts at offset 256 whatever the length
    // of the first.
    EXPECT_EQ(Block(file, cbRecentFiles).substr(256, 14), "\x0D/boards/a.PCB");
    EXPECT_EQ(Block(file, cbReadFileSections) + Block(file, cbReadFileSections + 4),
              std::string("\x04\x01"));
    for (const int32_t n : {cbOpenRecentAtStart, cbShowFullPath, cbInitDimsFromLibrary})
        EXPECT_EQ(Block(file, n), std::string(1, '\0')) << n;

    PCBFiles.Reset();
    std::string bad = file;
    // Changes the lowest byte of the count, so 2 becomes 19, more than the list holds.
    bad[std::size_t(ConfigBlockOffset(cbRecentCount))] = 19;
    ReadAtStart(bad);
    EXPECT_EQ(PCBFiles.RecentCount, 0);
    // Only the count falls back to its default. The paths are a block of their own and are still
    // read, as are the choices and options checked below.
    EXPECT_EQ(PCBFiles.RecentFiles[1], "/boards/a.PCB");
    EXPECT_EQ(PCBFiles.ReadDimensionsChoice, 4);
    EXPECT_EQ(PCBFiles.Settings.OpenRecentAtStart, 0);
    EXPECT_EQ(PCBFiles.Settings.ShowFullPath, 0);
}

} // namespace
} // namespace pcb::test
