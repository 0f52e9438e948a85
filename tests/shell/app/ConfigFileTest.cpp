// The configuration file: its layout against the table, an outside reader of a written
// file, the start-up read of whole and cut files, values out of range, the exit save and
// the commands that load and save by hand.
#include "board/base/ModuleReset.h"
#include "platform/Process.h"
#include "shell/view/LibView.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/shell/ConfigFixture.h"
#include "tests/support/shell/TestToolWindow.h"

#include <cstring>
#include <fstream>
#include <map>

namespace pcb::test {
namespace {

// Copies the value in the machine's own byte order, so that it compares equal to a block taken as
// raw bytes. On a little-endian machine 300 gives 2C 01 00 00.
std::string Int32Bytes(int32_t v) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

// Two neighbouring offsets also fix the sizes between them. Block 0 starts after 39 bytes of
// header and takes 88 - 39 = 49 bytes, and blocks 107 to 109 share 6078 - 5310 = 768 bytes, 256
// for each. A block that grows or shrinks shows at the next offset listed here.
TEST(ConfigLayout, TheBlocksLieAtTheTablesOffsets) {
    // Block -> offset, as the file layout lists them.
    const std::map<int32_t, int32_t> offsets = {
        {0, 39},     {1, 88},     {2, 243},    {3, 407},    {7, 411},    {8, 484},    {12, 500},
        {14, 502},   {22, 534},   {23, 538},   {29, 544},   {34, 549},   {39, 554},   {47, 562},
        {48, 566},   {50, 568},   {51, 572},   {63, 584},   {68, 589},   {69, 601},   {74, 606},
        {77, 609},   {80, 612},   {88, 644},   {89, 648},   {92, 654},   {93, 655},   {99, 661},
        {100, 662},  {101, 682},  {104, 694},  {105, 698},  {106, 702},  {107, 5310}, {110, 6078},
        {117, 7870}, {118, 8126}, {119, 9150}, {120, 9154}, {121, 9155}, {122, 9159},
    };
    for (const auto& [block, offset] : offsets)
        EXPECT_EQ(ConfigBlockOffset(block), offset) << "block " << block;
    // From offset 9159 to the end there are 25604 bytes, so a change in the part after the blocks
    // shows here even when each offset above still holds.
    EXPECT_EQ(ConfigFileSize, 34763);
}

// The program writes the settings and a separate script reads them back at its own offsets. An
// error that the program's writer and reader had in common would pass a round trip through both,
// but not this test.
TEST_F(ConfigTest, AnOutsideReaderFindsTheValuesAtTheirOffsets) {
    DisplaySettings.PadContoursScale = 321;
    DisplaySettings.HighlightPct = 222;
    DisplaySettings.FillXored = 1;
    ScreenColors.HolesColor.Color = 0x123456;
    PreferredScales.Count = 3;
    PreferredScales.Scales[0] = 640;
    RdWrElem.FileFormat = ff430;
    PanStepPct = 45;
    MenuSyst.ChoiceThreshold.Value = 17;
    History.BadKeyBellOn = 0;
    SaveOnExit = 0;
    BackgroundColor = 0x00ABCDEF;
    // The rectangle is left, top, right, bottom. The negative left edge shows that the sign
    // survives, and the script's WindowBottom has to be the fourth number, 812.
    MainWindowRect = {-20, 30, 1000, 812};
    MainWindowState = TWindowState::Maximized;
    BoardFile.Name = "/boards/Ä board.PCB";
    WindowFile.Name = "menus.txt";
    UndoBufferSetting = 123;
    MetricGrid = 1;
    GridStep = 25;
    LibraryList.Add(dir / "First.PCB");
    LibraryList.Add(dir / "Second.PCB");
    Written();

    const std::string out = dir / "values.txt";
    // The script gets the configuration file and the path for its answers. It runs as a program of
    // its own, so its results come back through values.txt, one name=value line for each setting.
    ASSERT_TRUE(RunProgram({"python3", PCB_TOOLS_DIR "/config_reader.py", Cnf, out}));
    std::map<std::string, std::string> values;
    std::ifstream in(out, std::ios::binary);
    // The split is at the first '=', so a value may hold further ones. A line with none would
    // become both name and value, because npos + 1 wraps round to 0.
    for (std::string line; std::getline(in, line);)
        values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    const std::map<std::string, std::string> expected = {
        {"Size", "34763"},
        {"PadContoursScale", "321"},
        {"HighlightPct", "222"},
        {"FillXored", "1"},
        {"HolesColor", std::to_string(0x123456)},
        {"ScaleCount", "3"},
        {"FirstScale", "640"},
        {"FileFormat", "2"},
        {"PanStepPct", "45"},
        {"ChoiceThreshold", "17"},
        {"BadKeyBellOn", "0"},
        {"SaveOnExit", "0"},
        {"BackgroundColor", std::to_string(0x00ABCDEF)},
        {"WindowLeft", "-20"},
        {"WindowBottom", "812"},
        {"WindowState", "2"},
        {"BoardFile", "/boards/Ä board.PCB"},
        {"WindowFile", "menus.txt"},
        {"UndoBuffers", "123"},
        {"MetricGrid", "1"},
        {"GridStep", "25"},
        {"LibraryCount", "2"},
        {"Library1", dir / "First.PCB"},
    };
    // The subscript adds an empty string for a name the script did not print, so a missing setting
    // fails the comparison under its own name and the loop goes on.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(values[name], value) << name;
}

// Blocks 101 and 102 keep the package preview's size; a size below the minimum is refused.
TEST_F(ConfigTest, ThePackagePreviewsSizeGoesThroughBlocks101And102) {
    TTestApplication app;
    TTestToolWindowKit kit{app};
    TComponentView view{kit};
    // The width is 310 - 10 = 300 and the height 520 - 20 = 500, the two numbers expected in the
    // blocks.
    view.Form->SetBounds({10, 20, 310, 520});
    const std::string file = Written();
    EXPECT_EQ(Block(file, 101), Int32Bytes(300));
    EXPECT_EQ(Block(file, 102), Int32Bytes(500));
    // The form shrinks to 250 by 350 before the read, so the old size can come back only from the
    // file. The corner stays at 10, 20, as the blocks hold just the size.
    view.Form->SetBounds({10, 20, 260, 370});
    ReadAtStart(file);
    EXPECT_EQ(view.Form->Bounds(), (TScreenRect{10, 20, 310, 520}));
    std::string small = file;
    // Overwrites the four bytes of the width alone, which keeps the file's length and the other
    // blocks as they were.
    small.replace(std::size_t(ConfigBlockOffset(101)), 4, Int32Bytes(150));
    ReadAtStart(small);
    EXPECT_NE(PreviewWidth, 150);
    EXPECT_GE(view.Form->Bounds().Width(), ComponentViewMinWidth);
}

// Each seed goes through a start-up read and an exit save. The new file is compared with
// Expected(file), the backup with the raw bytes that were read, so the backup has to be the old
// file itself and not a second copy of the settings.
TEST_F(ConfigTest, ARandomFileReadAtStartIsWrittenBackAsItWas) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        ResetAllModules();
        BindShellConfigBlocks();
        const std::string file = TRandomConfig(seed).Make();
        ASSERT_EQ(file.size(), std::size_t(ConfigFileSize));
        ReadAtStart(file);
        EXPECT_TRUE(errors.shown.empty());
        SaveConfigOnExit();
        EXPECT_EQ(ReadFile(Cnf), TRandomConfig::Expected(file));
        EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), file);
    }
}

// Cut inside block K or at its start: the blocks before K take the file's values, K and
// those after it keep their defaults, and the library list is not read.
TEST_F(ConfigTest, AFileCutShortGivesTheBlocksBeforeTheCut) {
    // Taken before the first cut file is read, while the settings still have their defaults. Taken
    // later, it would hold values of some earlier round.
    const std::string defaults = Written();
    const std::string file = TRandomConfig(7).Make();
    for (int32_t k : {0, 1, 2, 8, 47, 68, 77, 100, 106, 107, 118, 121}) {
        // The cuts fall before the first byte of block K, after it, and one byte short of its end.
        // For block 47, at offset 562 with 4 bytes, the file is cut to 562, 563 and 565 bytes.
        // With block 0 and no further byte, just the header of 39 bytes is left.
        for (int32_t into : {0, 1, int32_t(ConfigBlockSizes[std::size_t(k)]) - 1}) {
            // A block of size 0 would give -1 here, which is no place to cut.
            if (into < 0) continue;
            SCOPED_TRACE(testing::Message() << "block " << k << " + " << into);
            ResetAllModules();
            BindShellConfigBlocks();
            ReadAtStart(file.substr(0, std::size_t(ConfigBlockOffset(k)) + std::size_t(into)));
            EXPECT_TRUE(errors.shown.empty());
            EXPECT_EQ(LibraryList.Count(), 0);
            // Writing the settings out turns what the read left in memory into bytes, which can
            // then be compared block by block.
            const std::string now = Written();
            const std::string expected = TRandomConfig::Expected(file);
            for (int32_t n = 0; n < ConfigBlocksAll; ++n) {
                // Block 107 is the board's name, which the start-up read renames.
                if (n == cbBoardFileName || (n >= 93 && n <= 99)) continue;
                // Block K itself counts among the defaults, even when all but its last byte was in
                // the file: a block is taken whole or not at all.
                EXPECT_EQ(Block(now, n), Block(n < k ? expected : defaults, n)) << "block " << n;
            }
        }
    }
}

// Only a read of every block moves the main window to the placement the file holds.
TEST_F(ConfigTest, TheWindowTakesThePlacementOnlyFromAWholeFile) {
    TTestApplication app;
    TRecordingMessages messages;
    TGraphScreen screen{app, messages};
    MainWindowRect = {30, 40, 1000, 800};
    MainWindowState = TWindowState::Maximized;
    const std::string file = Written();
    // Block 100, the placement, ends at offset 682, well before the first cut at 6078. The short
    // file therefore holds the complete placement, and the window must still stay where it was.
    for (const std::size_t cut : {std::size_t(ConfigBlockOffset(110)), file.size()}) {
        SCOPED_TRACE(cut);
        ResetAllModules();
        BindShellConfigBlocks();
        // Puts the window back at the designed bounds in each round, so that a move made by one
        // read is not taken for the work of the next.
        screen.Window().SetNormalBounds(DesignedBounds);
        screen.Window().SetState(TWindowState::Normal);
        Config.Screen = &screen;
        ReadAtStart(file.substr(0, cut));
        const bool whole = cut == file.size();
        const TScreenRect placed{30, 40, 1000, 800};
        EXPECT_EQ(screen.Window().NormalBounds(), whole ? placed : DesignedBounds);
        EXPECT_EQ(screen.Window().State(), whole ? TWindowState::Maximized : TWindowState::Normal);
    }
    // The screen is a local of this test, so the pointer has to go before the screen is destroyed.
    Config.Screen = nullptr;
}

// The folder comes from the board named in the file, /boards/project, and not from the name held
// before the read, Other.PCB. The number of undo buffers in use must also agree with the setting
// once the read is done.
TEST_F(ConfigTest, TheStartUpReadNamesTheNewBoardBesideTheBoardItNamed) {
    BoardFile.Name = "/boards/project/Main.PCB";
    const std::string file = Written();
    BoardFile.Name = "Other.PCB";
    ReadAtStart(file);
    EXPECT_EQ(BoardFile.Name, "/boards/project/NewBoard.PCB");
    EXPECT_EQ(UndoBufferCount(), UndoBufferSetting);
}

// Builds the bytes lowest first by shifting, whatever the machine's own order: 401 is 0x191 and
// gives 91 01 00 00. The cast to unsigned keeps the shift free of the sign.
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char(uint32_t(v) >> (8 * i));
    return s;
}

// A value out of its range takes the setting's default; the blocks around it are read.
TEST_F(ConfigTest, AValueOutOfRangeTakesItsDefault) {
    std::string textString = "default text";
    // Block 7 is bound to a text of the test's own, in a field of 73 bytes: one for the length and
    // 72 for the characters. This comes before the defaults are written, so that they hold the
    // text too.
    BindConfigBlock(7, ConfigString(textString, 73));
    const std::string defaults = Written();
    // Block and At say where the bytes go, At counting from the start of the block. Bytes is as
    // long as the change, one byte or four.
    struct Case {
        int32_t Block, At;
        std::string Bytes;
    };
    // A string literal ends at its first zero byte, so a value with zero bytes in it is made by
    // Int32 and the literals are single bytes that are not zero. In block 68 the three numbers lie
    // at 0, 4 and 8; in block 100 the right edge lies at 8 and the state at 16.
    const Case cases[] = {
        {40, 0, "\x02"},       // Grid Offset, a choice of two
        {45, 0, "\x07"},       // Panning Qualifier, seven choices
        {65, 0, "\x02"},       // Menu Prompts, a Boolean
        {47, 0, Int32(95)},    // Panning Step above 90
        {121, 0, Int32(0)},    // GridStep 0
        {121, 0, Int32(4001)}, // GridStep above 4000
        {2, 0, Int32(41)},     // 41 preferred scales
        {2, 4, Int32(0)},      // a scale of 0
        {0, 0, Int32(0)},      // a threshold of 0
        {0, 24, Int32(401)},   // a grid step to draw above 400
        {0, 48, "\x02"},       // Fill XOR-ed 2
        {1, 3, "\x01"},        // a colour with a high byte
        {1, 4, "\x02"},        // visibility 2
        {89, 3, "\x80"},       // the background colour
        {68, 0, Int32(1)},     // the choice threshold's own minimum
        {68, 8, Int32(100)},   // the choice threshold above 99
        {7, 0, "\x49"},        // a text of 73 in a field of 72
        {100, 8, Int32(0)},    // a window narrower than the smallest
        {100, 16, "\x03"},     // a window state that does not exist
        {119, 0, Int32(5)},    // five undo buffers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.Block << " byte " << c.At);
        std::string file = TRandomConfig(3).Make();
        // For the scale of 0 the place is 243 + 4 = 247, just after the count. The new bytes
        // replace as many old ones, so the later blocks keep their offsets.
        file.replace(std::size_t(ConfigBlockOffset(c.Block)) + std::size_t(c.At), c.Bytes.size(),
                     c.Bytes);
        ResetAllModules();
        BindShellConfigBlocks();
        // ResetAllModules cannot know this local text, so it is set back by hand and block 7 is
        // bound again after the shell's own blocks. Otherwise the text read in the round before
        // would pass for the default.
        textString = "default text";
        BindConfigBlock(7, ConfigString(textString, 73));
        ReadAtStart(file);
        if (c.Block == 65) {
            EXPECT_TRUE(Help.Settings.MenuPromptsOn);
        }
        const std::string now = Written();
        const std::string expected = TRandomConfig::Expected(file, {7});
        // The whole block goes back to its defaults, not only the bad value in it: a grid step of
        // 401 at byte 24 costs all 49 bytes of block 0.
        EXPECT_EQ(Block(now, c.Block), Block(defaults, c.Block));
        // Block 0 has no block before it and the last one none after it, hence the two conditions.
        if (c.Block > 0) {
            EXPECT_EQ(Block(now, c.Block - 1), Block(expected, c.Block - 1));
        }
        if (c.Block + 1 < ConfigBlocksAll) {
            EXPECT_EQ(Block(now, c.Block + 1), Block(expected, c.Block + 1));
        }
    }
}

TEST_F(ConfigTest, AWindowOffEveryScreenTakesTheDefaultPlacement) {
    MainWindowRect = {5000, 5000, 6000, 6000};
    const std::string file = Written();
    ResetAllModules();
    BindShellConfigBlocks();
    // Stands in for the real screens: a corner at 5000, 5000 lies on none of them, so the read
    // must fall back to the designed bounds. It is set after the reset and before the read that
    // asks it.
    Config.OnScreen = [](const TScreenRect& r) { return r.left < 2000 && r.top < 2000; };
    ReadAtStart(file);
    EXPECT_EQ(MainWindowRect, DesignedBounds);
}

// A name field has one length byte and room for 255 characters. The board's name has 301 and
// becomes 256 zero bytes, not a shortened path that would name some other file. The group's name
// has exactly 255 and is written in full.
TEST_F(ConfigTest, ATextTooLongForItsFieldIsWrittenAsEmpty) {
    BoardFile.Name = "/" + std::string(300, 'n');
    GroupFile.Name = std::string(255, 'g');
    const std::string file = Written();
    EXPECT_EQ(Block(file, 107), std::string(256, '\0'));
    EXPECT_EQ(Block(file, 108), char(255) + std::string(255, 'g'));
}

TEST_F(ConfigTest, WithSaveOnExitNoTheFileIsLeftAsItWas) {
    const std::string file = TRandomConfig(5).Make();
    ReadAtStart(file);
    // Set after the read, which takes this setting from the file as well. The changed panning step
    // makes sure that a save, had one taken place, would have altered the file.
    SaveOnExit = 0;
    PanStepPct = 77;
    SaveConfigOnExit();
    EXPECT_EQ(ReadFile(Cnf), file);
    EXPECT_FALSE(std::filesystem::exists(dir / "Layout.Cn$"));
}

// The start-up read opens no panel: it leaves the message in DeferredError, and
// ShowDeferredConfigError brings it up later. The header here is 39 bytes long like the real one,
// so it is the text in it that gives the file away, not its length.
TEST_F(ConfigTest, AFileOfAnotherKindIsReportedAfterStartAndNeverOverwritten) {
    const std::string other =
        "Layout Configuration (Ver. 4.30 P97)\r\n\x1A" + std::string(500, 'x');
    ReadAtStart(other);
    EXPECT_TRUE(errors.shown.empty());
    ASSERT_FALSE(Config.DeferredError.empty());
    EXPECT_EQ(Config.DeferredError.substr(0, 18), "Improper file type");
    ShowDeferredConfigError();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text.substr(0, 18), "Improper file type");
    SaveConfigOnExit();
    EXPECT_EQ(ReadFile(Cnf), other);

    // Save Configuration still writes it, keeping the old file as its backup.
    dialogs.Choose(Cnf);
    questions.answers.push_back(ansYes);
    SaveConfiguration();
    EXPECT_EQ(ReadFile(Cnf).size(), std::size_t(ConfigFileSize));
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), other);
}

TEST_F(ConfigTest, NoFileAtStartKeepsTheDefaultsAndCreatesOneAtExit) {
    BoardFile.Name = dir / "NewBoard.PCB";
    const std::string defaults = Written();
    // Written() has just created the file to get the defaults, so it must be removed to make a
    // start without one.
    std::filesystem::remove(Cnf);
    ReadConfigAtStart();
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(Config.DeferredError.empty());
    SaveConfigOnExit();
    EXPECT_EQ(ReadFile(Cnf), defaults);
}

// Each value in the file differs from the one in force at the load. What follows the file is
// therefore told apart from what keeps its place: GridStep is 10 in the file and stays at 50, and
// the library list stays empty.
TEST_F(ConfigTest, LoadingByHandTakesTheSettingsButNotTheNamesOrPlacement) {
    PanStepPct = 60;
    GridRelative = 1;
    SaveOnExit = 0;
    BoardFile.Name = "/elsewhere/Loaded.PCB";
    MainWindowRect = {10, 10, 900, 900};
    GridStep = 10;
    LibraryList.Add(dir / "Lib.PCB");
    const std::string saved = dir / "Saved.Cnf";
    Written();
    // The file moves to another name, so that the last check shows ConfigFile taking the name of
    // the file chosen.
    std::filesystem::rename(Cnf, saved);

    ResetAllModules();
    BindShellConfigBlocks();
    BoardFile.Name = "/mine/Board.PCB";
    dialogs.Choose(saved);
    LoadConfiguration();
    EXPECT_EQ(PanStepPct, 60);
    EXPECT_EQ(GridRelative, 1);
    EXPECT_EQ(SaveOnExit, 0);
    EXPECT_EQ(BoardFile.Name, "/mine/Board.PCB");
    EXPECT_EQ(MainWindowRect, DesignedBounds);
    EXPECT_EQ(GridStep, 50);
    EXPECT_EQ(LibraryList.Count(), 0);
    EXPECT_EQ(ConfigFile.Name, saved);
    EXPECT_TRUE(errors.shown.empty());
}

// Loading by hand reports at once in a panel, unlike the start-up read, which defers its message.
// The text is longer than the header, so the refusal is not due to a short file.
TEST_F(ConfigTest, LoadingAFileOfAnotherKindByHandReportsIt) {
    WriteFile(Cnf, "not a configuration at all, though long enough to hold its header");
    dialogs.Choose(Cnf);
    LoadConfiguration();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text.substr(0, 18), "Improper file type");
}

} // namespace
} // namespace pcb::test
