// The board-file commands: the recent list, the title, Load Next File, Read File Sections,
// Quit and the loads of start-up.
#include "tests/support/PathNames.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/editing/PCBFilesFixture.h"

#include <filesystem>

namespace pcb::test {
namespace {

// Each board has its pad at another X, 100 for b0 up to 500 for b4, so PadX() tells which one is
// really loaded.
TEST_F(PCBFilesTest, RecentListMovesReloadedEntriesUpAndDropsTheOldest) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back(MakeBoard("b" + std::to_string(i) + ".PCB", 100 * (i + 1)));
        LoadBoardFile(names.back());
    }
    EXPECT_EQ(Recent(),
              (std::vector<std::string>{names[4], names[3], names[2], names[1], names[0]}));
    // Row 1 is the board loaded before the current one, which stands in row 0.
    EXPECT_EQ(RecentPreselect, 1);

    // Entry 3 of the list b4, b3, b2, b1, b0 is b1 with its pad at 200. It moves to the front and
    // the others keep their order.
    LoadBoardFile(Recent()[3]);
    EXPECT_EQ(PadX(), 200);
    EXPECT_EQ(Recent(),
              (std::vector<std::string>{names[1], names[4], names[3], names[2], names[0]}));

    // 18 entries; a new board pushes the oldest out.
    for (int i = 5; i < 19; ++i)
        LoadBoardFile(MakeBoard("b" + std::to_string(i) + ".PCB"));
    // Five boards and 14 more make 19, one too many for the list. b0 stood last and has dropped
    // out, which leaves b2 at the end; the next new board pushes out b2, and b3 is last.
    ASSERT_EQ(RecentCount, MaxRecentFiles);
    EXPECT_EQ(Recent().back(), names[2]);
    LoadBoardFile(MakeBoard("new.PCB"));
    EXPECT_EQ(RecentCount, MaxRecentFiles);
    EXPECT_EQ(Recent().front(), dir / "new.PCB");
    EXPECT_EQ(Recent().back(), names[3]);
}

TEST_F(PCBFilesTest, RecentListEntersOnlyBoardsReadWhole) {
    const std::string good = MakeBoard("good.PCB");
    LoadBoardFile(good);
    // Missing: nothing read, the board keeps its name, so Save cannot write the old board
    // over that file.
    LoadBoardFile(dir / "missing.PCB");
    EXPECT_EQ(BoardFile.Name, good);
    EXPECT_EQ(Recent(), std::vector<std::string>{good});

    // A syntax error: the partial board carries the "-Err" name and is not entered.
    WriteFile(dir / "broken.PCB", "Layout ( Lines ( (1 2 3 ) ) )\r\n");
    LoadBoardFile(dir / "broken.PCB");
    EXPECT_EQ(BoardFile.Name, dir / "broken-Err.PCB");
    EXPECT_EQ(Recent(), std::vector<std::string>{good});
    // The count covers both failed loads together, the missing file and the broken one.
    EXPECT_EQ(errors.shown.size(), 2u);
}

TEST_F(PCBFilesTest, RecentIdentityIsExact) {
    // The names differ only in case and must stay two entries, so the list may not compare names
    // case-blind. The test needs a file system that tells the two apart.
    const std::string upper = MakeBoard("Board.PCB", 100), lower = MakeBoard("board.PCB", 200);
    LoadBoardFile(upper);
    LoadBoardFile(lower);
    EXPECT_EQ(Recent(), (std::vector<std::string>{lower, upper}));
    // Another spelling of the same file is the same entry.
    LoadBoardFile(dir.Path() + "/./Board.PCB");
    EXPECT_EQ(Recent(), (std::vector<std::string>{upper, lower}));
    // A hard link is a second name of the same file. The entry is therefore matched by the file
    // and not by its spelling: the link replaces the old name instead of adding a third row.
    std::filesystem::create_hard_link(upper, dir / "link.PCB");
    LoadBoardFile(dir / "link.PCB");
    EXPECT_EQ(Recent(), (std::vector<std::string>{dir / "link.PCB", lower}));
}

TEST_F(PCBFilesTest, RecentNamesAreNeverCutAndCountsNeverOverrun) {
    // A directory name of 250 characters is still within the usual limit of 255 for one name, but
    // the full path is longer than the list takes.
    const std::string deep = dir.Path() + "/" + std::string(250, 'd');
    std::filesystem::create_directory(deep);
    BoardFile.Name = deep + "/x.PCB";
    // The board x.PCB is never created: the entry is made from the name alone. A path that is too
    // long is refused with a message and not shortened, as a cut name would point to another file
    // or to none.
    AddRecentFile(BoardFile);
    EXPECT_EQ(RecentEntries(), 0);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text.rfind("Path too long for the recent list: ", 0), 0u);

    // A configuration may bring any count.
    for (int32_t count : {-3, 25}) {
        // Every slot gets a name, so the number of rows depends on the count alone and not on
        // empty entries.
        PCBFiles.RecentFiles.fill("/f.PCB");
        RecentCount = count;
        std::vector<std::string> rows;
        RecentRows(rows);
        // A count of -3 gives no rows and 25 gives MaxRecentFiles. Adding a board then treats them
        // as an empty and a full list, so the count becomes 1 or stays at the maximum.
        EXPECT_EQ(int32_t(rows.size()), count < 0 ? 0 : MaxRecentFiles);
        BoardFile.Name = "/g.PCB";
        AddRecentFile(BoardFile);
        EXPECT_EQ(RecentCount, count < 0 ? 1 : MaxRecentFiles);
        EXPECT_EQ(PCBFiles.RecentFiles[0], "/g.PCB");
    }
}

TEST_F(PCBFilesTest, RecentRowsShowPathsLiterally) {
    std::filesystem::create_directory(dir / "a>b&c");
    // The numbers run down from f11 to f0, and the newest entry comes first, so row 0 is f0 and
    // row 11 is f11.
    for (int i = 0; i < 12; ++i) {
        BoardFile.Name = dir / ("a>b&c/f" + std::to_string(11 - i) + ".PCB");
        AddRecentFile(BoardFile);
    }
    std::vector<std::string> rows;
    RecentRows(rows);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].substr(0, 4), ">0. ");
    // Behind 9 the hot keys go on with letters: row 10 has A and row 11 has B.
    EXPECT_EQ(rows[11].substr(0, 4), ">B. ");
    // In a caption ">" marks the hot letter. The directory "a>b&c" checks that such characters in
    // the path are shown as they are and make no second mark.
    TRecentList list(rows);
    std::string text;
    int hot = -1;
    bool separator = true;
    list.FirstItem->Caption(text, hot, separator);
    std::string shown;
    std::vector<int> marks;
    CaptionShown(text, shown, marks);
    EXPECT_EQ(shown, " 0. " + dir.Path() + "/a>b&c/f0.PCB ");
    // The only mark is at index 1 of " 0. ...", the digit behind the leading blank.
    EXPECT_EQ(marks, std::vector<int>{1});
    EXPECT_FALSE(separator);
    EXPECT_EQ(list.FirstItem->HotLetter(), TKeyCode('0'));
}

TEST_F(PCBFilesTest, RecentFilesLoadsTheChosenRow) {
    for (int i = 0; i < 4; ++i)
        LoadBoardFile(MakeBoard("r" + std::to_string(i) + ".PCB", 100 * (i + 1)));
    TextMsg.ClosingAll = false;
    // The list stands as r3, r2, r1, r0, so key 2 takes r1, whose pad is at 200.
    screen.Macros().PushKey(TKeyCode('2'));
    LoadRecentFile();
    EXPECT_EQ(PadX(), 200);
    EXPECT_EQ(Recent().front(), dir / "r1.PCB");
    // Enter takes the preselected row: the board loaded before.
    TextMsg.ClosingAll = false;
    // Loading r1 has moved it to the front: r1, r3, r2, r0. The preselected row 1 is now r3 with
    // its pad at 400.
    screen.Macros().PushKey(EnterKey);
    LoadRecentFile();
    EXPECT_EQ(PadX(), 400);
}

TEST_F(PCBFilesTest, TitleShowsTheBoardName) {
    const std::string name = MakeBoard("Title.pcb");
    LoadBoardFile(name);
    EXPECT_EQ(board.Title, " - [" + name + "]");
    EXPECT_EQ(window().Caption, std::string(MainWindowCaption) + board.Title);
    // The program's title is the bare name, without directory and extension, whatever the setting
    // for the full path.
    EXPECT_EQ(app.Title, "Title");
    PCBFiles.Settings.ShowFullPath = 0;
    // The new setting shows only once the title is built again.
    UpdateBoardTitle();
    EXPECT_EQ(board.Title, " - [Title.pcb]");
    // The netlist name follows the board's, with its own extension in place of ".pcb".
    EXPECT_EQ(NetlistFile.Name, dir / "Title.PNL");
}

// A name beyond ASCII shows as the code page's text in the title, the program's title and
// the recent list, and the entry, which keeps the name's own bytes, loads the board again.
TEST_F(PCBFilesTest, ANonAsciiNameShowsAsTextAndItsRecentEntryLoadsAgain) {
    struct Case {
        const char* what;
        std::string name, text;
    };
    // The two names differ in their bytes: one is valid UTF-8, the other is not. Both must show as
    // text.
    for (const Case& c :
         {Case{"UTF-8", UmlautName, UmlautText}, Case{"not UTF-8", Latin1Name, Latin1Text}}) {
        SCOPED_TRACE(c.what);
        const std::string path = MakeBoard(c.name + ".PCB", 300);
        LoadBoardFile(path);
        EXPECT_EQ(board.Title, " - [" + PathText(dir.Path()) + "/" + c.text + ".PCB]");
        EXPECT_EQ(window().Caption, std::string(MainWindowCaption) + board.Title);
        EXPECT_EQ(app.Title, c.text);
        // The entry holds the path with its own bytes, not the text shown, since only those bytes
        // open the file again.
        ASSERT_EQ(Recent().front(), path);

        // Another board with its pad at 100 takes row 0 and moves the tested one to row 1. The pad
        // at 300 after key 1 then proves that the entry was loaded.
        LoadBoardFile(MakeBoard("other.PCB", 100));
        std::vector<std::string> rows;
        RecentRows(rows);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_TRUE(rows[1].starts_with(">1. ")) << rows[1];
        EXPECT_TRUE(rows[1].ends_with("/" + c.text + ".PCB")) << rows[1];
        TextMsg.ClosingAll = false;
        screen.Macros().PushKey(TKeyCode('1'));
        LoadRecentFile();
        EXPECT_EQ(BoardFile.Name, path);
        EXPECT_EQ(PadX(), 300);
        EXPECT_TRUE(errors.shown.empty());
    }
}

TEST_F(PCBFilesTest, NextFileFollowsTheCaseBlindOrder) {
    const std::vector<std::string> sorted = {".hidden.PCB", "A.pcb", "a.PCB", "b.PCB", "C.PCB"};
    // The result is the first name that sorts behind the given one, which needn't be in the list
    // itself. Names equal but for case are ordered by their bytes: "A.pcb" comes before "a.PCB",
    // and "a.pcb" behind both, giving 3. "B0.PCB" falls behind "b.PCB", as "." sorts before "0",
    // giving 4. Behind the last name the result is -1, and an empty name gives the first index.
    EXPECT_EQ(NextFileIndex(sorted, "A.pcb"), 2);
    EXPECT_EQ(NextFileIndex(sorted, "a.pcb"), 3);
    EXPECT_EQ(NextFileIndex(sorted, "B0.PCB"), 4);
    EXPECT_EQ(NextFileIndex(sorted, "C.PCB"), -1);
    EXPECT_EQ(NextFileIndex(sorted, ""), 0);

    for (const char* n : {"b.PCB", "C.PCB", "a.PCB", ".hidden.PCB", "A.pcb"})
        MakeBoard(n);
    // Neither a file of another extension nor a directory named like a board may turn up among the
    // names seen.
    WriteFile(dir / "notes.txt", "x");
    std::filesystem::create_directory(dir / "dir.PCB");
    LoadBoardFile(dir / ".hidden.PCB");
    std::vector<std::string> seen;
    // Four calls lead from .hidden.PCB to C.PCB. The fifth finds no further file and asks; with no
    // answer queued the board stays at C.PCB, hence its second entry.
    for (int i = 0; i < 5; ++i) {
        LoadNextFile();
        seen.push_back(std::filesystem::path(BoardFile.Name).filename().string());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A.pcb", "a.PCB", "b.PCB", "C.PCB", "C.PCB"}));
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0],
              (AskedQuestion{" No more files in the directory ", " Load the first file? ", 128}));
    questions.answers = {ansYes};
    LoadNextFile();
    EXPECT_EQ(BoardFile.Name, dir / ".hidden.PCB");
}

TEST_F(PCBFilesTest, NextFileAloneReloadsOnYesAndAnEmptyFolderDoesNothing) {
    LoadBoardFile(MakeBoard("only.PCB", 300));
    board.AddLine(100, 100, 500, 100, 4, 9);
    board.Changed(true);
    // Yes answers whether to load the first file, No whether to save the changed board. The reload
    // then drops the added line and leaves the single pad of the file. In the other order the line
    // would have been saved and the count would be 2.
    questions.answers = {ansYes, ansNo};
    LoadNextFile();
    EXPECT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(board.Count(), 1);
    EXPECT_EQ(PadX(), 300);

    // In an empty folder there is no first file to offer, so not even the question may come.
    TempDir empty;
    BoardFile.Name = empty / NewBoardName;
    questions.asked.clear();
    LoadNextFile();
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(BoardFile.Name, empty / NewBoardName);
}

// Pad type 4 and line type 4 are in use; the file changes them, pad type 2, line type 1
// and every gap.
TEST_F(PCBFilesTest, ReadSectionsUnusedOnlyReplacesUnusedTypesAndKeepsGaps) {
    // Taken before the tables are changed for the file, as the values that types in use and the
    // gaps must still have after the read.
    const TPadType pad2 = PadTypes[2], pad4 = PadTypes[4];
    const TLineType line1 = LineTypes[1], line4 = LineTypes[4];
    const auto gaps = LayerGaps;
    PadTypes[2].Hole += 7;
    PadTypes[4].Hole += 7;
    LineTypes[1][9] += 3;
    LineTypes[4][9] += 3;
    for (TLayerGaps& g : LayerGaps)
        g = {41, 42, 43};
    TCompList empty(10, 1);
    // A board without elements still carries the tables, so the file brings the changed types and
    // gaps and nothing else.
    const std::string written = WriteBoard(empty, "types.PCB");
    // Undoes the changes in memory; otherwise the board would already hold the file's values and
    // the read would prove nothing.
    InitDimensions();
    board.AddPad(1000, 1000, 4);
    board.AddLine(100, 100, 500, 100, 4, 9);
    board.Sort();

    // Choice 3 is the one that replaces only types no element uses: pad type 4 and line type 4
    // keep their values, while pad type 2 and line type 1 take the file's 7 and 3 more.
    PCBFiles.ReadDimensionsChoice = 3;
    dialogs.Choose(written);
    ReadFileSections();
    EXPECT_EQ(PadTypes[4], pad4);
    EXPECT_EQ(LineTypes[4], line4);
    EXPECT_EQ(PadTypes[2].Hole, pad2.Hole + 7);
    EXPECT_EQ(LineTypes[1][9], line1[9] + 3);
    EXPECT_EQ(LayerGaps, gaps);
    EXPECT_EQ(board.Count(), 2);
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].MustExist);
    EXPECT_TRUE(TextMsg.ClosingAll);
}

TEST_F(PCBFilesTest, ReadSectionsWarnsOfAnotherGridUnit) {
    struct TCase {
        uint8_t fileUnit, boardUnit, dimensions;
        const char* warning;
    };
    // A warning is due only when the units differ and the dimensions are read. It names the file's
    // unit, which the board takes over: 0.025 mm for 1, 1 mil for 0.
    const TCase cases[] = {
        {1, 0, 1, "WARNING: Basic Grid unit changed to 0.025 mm"},
        {0, 1, 1, "WARNING: Basic Grid unit changed to 1 mil (0.0254 mm)"},
        {1, 1, 1, nullptr},
        {1, 0, 0, nullptr},
    };
    TCompList empty(10, 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.fileUnit) << int(c.boardUnit) << int(c.dimensions));
        errors.shown.clear();
        // MetricGrid is global and goes into the file as it stands at the write, so it is set to
        // the file's unit first and to the board's afterwards.
        MetricGrid = c.fileUnit;
        const std::string written = WriteBoard(empty, "unit.PCB");
        MetricGrid = c.boardUnit;
        PCBFiles.ReadDimensionsChoice = c.dimensions;
        // The layout is read in each case, so the last one, with the dimensions off, still has a
        // section to read and must stay silent about the unit.
        PCBFiles.ReadLayoutChoice = 1;
        dialogs.Choose(written);
        ReadFileSections();
        if (!c.warning) {
            EXPECT_TRUE(errors.shown.empty());
            continue;
        }
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, c.warning);
        EXPECT_EQ(errors.shown[0].help, 664);
    }
}

// One way through Quit: the answers queued for the board's save question and the printer hook's
// result on one side, and what must have happened on the other.
struct TQuitCase {
    const char* what;
    bool boardChanged;
    std::deque<TAnswer> answers;
    bool printerAnswer;
    bool quits;
    std::vector<std::string> asked; // the hooks that were asked
    bool boardSaved;
};

TEST_F(PCBFilesTest, QuitAsksInTurnAndStopsAtTheFirstCancel) {
    // A hook that returns false means Cancel. In the third case the board is saved, the printer
    // hook then refuses, and neither the output nor the macros hook may be called.
    const TQuitCase cases[] = {
        {"nothing changed", false, {}, true, true, {"printer", "output", "macros"}, false},
        {"Cancel at the board", true, {ansCancel}, true, false, {}, false},
        {"Yes, then Cancel at the printer", true, {ansYes}, false, false, {"printer"}, true},
        {"No to the board", true, {ansNo}, true, true, {"printer", "output", "macros"}, false},
    };
    for (const TQuitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A round that quits leaves both flags set, which would hide a later round that wrongly
        // quits.
        PCBFiles.Quitting = false;
        board.LeaveLoop = false;
        questions.asked.clear();
        questions.answers = c.answers;
        // Each case has a file name of its own, so the file exists afterwards only if this case
        // saved the board.
        const std::string name = dir / (std::string(c.what) + ".PCB");
        BoardFile.Name = name;
        BoardFile.ModifiedFlag = c.boardChanged;
        std::vector<std::string> asked;
        // Makes a hook that notes its name and gives a fixed answer. It refers to this round's
        // list, so the hooks have to be set anew in each round before QuitProgram runs.
        auto hook = [&asked](const char* which, bool answer) {
            return [&asked, which, answer] {
                asked.push_back(which);
                return answer;
            };
        };
        PCBFiles.Hooks.SavePrinterConfigIfChanged = hook("printer", c.printerAnswer);
        PCBFiles.Hooks.SaveOutputConfigsIfChanged = hook("output", true);
        PCBFiles.Hooks.SaveMacrosIfChanged = hook("macros", true);
        EXPECT_EQ(QuitProgram(), c.quits);
        EXPECT_EQ(PCBFiles.Quitting, c.quits);
        EXPECT_EQ(board.LeaveLoop, c.quits);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(questions.asked.size(), c.boardChanged ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(name), c.boardSaved);
        // An answer given before the Cancel stays in force.
        if (c.boardSaved) {
            EXPECT_FALSE(BoardFile.Modified());
        }
    }
}

// With a package being edited, Quit doesn't end the program yet: it returns false, calls
// QuitAndPlace once and notes in QuitAfterPackage that the quit is still to come. The changed
// board raises no question at this point.
TEST_F(PCBFilesTest, QuitInThePackageEditorPlacesThePackageFirst) {
    TPackageEditor package(100, 10);
    SetCurrentEditor(&package);
    int placed = 0;
    PCBFiles.Hooks.QuitAndPlace = [&placed] { ++placed; };
    BoardFile.ModifiedFlag = true;
    EXPECT_FALSE(QuitProgram());
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(PCBFiles.QuitAfterPackage);
    EXPECT_FALSE(PCBFiles.Quitting);
    EXPECT_TRUE(questions.asked.empty());
    // The package editor is a local object, so the board must be current again before it goes out
    // of scope.
    SetCurrentEditor(&board);
}

TEST_F(PCBFilesTest, CommandLineLoadsBoardsAndPartLists) {
    MakeBoard("BOARD.PCB", 500);
    const std::string previous = std::filesystem::current_path();
    // The command line gives names relative to the current directory. The names expected below are
    // full paths, so a later change of directory can't redirect a save.
    std::filesystem::current_path(dir.Path());

    // A name without an extension gets ".PCB".
    LoadCommandLineFile("BOARD");
    EXPECT_EQ(BoardFile.Name, dir / "BOARD.PCB");
    EXPECT_EQ(PadX(), 500);
    EXPECT_EQ(NetlistFile.Name, dir / "BOARD.PNL");
    EXPECT_EQ(Recent(), std::vector<std::string>{dir / "BOARD.PCB"});

    // A missing board starts a new board of that name.
    LoadCommandLineFile("fresh");
    EXPECT_EQ(BoardFile.Name, dir / "fresh.PCB");
    EXPECT_EQ(board.Count(), 0);
    EXPECT_FALSE(BoardFile.Modified());
    EXPECT_EQ(board.Title, " - [" + dir / "fresh.PCB" + "]");
    // Only BOARD.PCB is listed; the new board has no file yet and isn't entered.
    EXPECT_EQ(Recent().size(), 1u);

    // The part list: the board of its name first, then the list, in any case.
    MakeBoard("X.PCB", 700);
    WriteFile(dir / "X.pnl", "Components (\r\n  (\"R9\" \"1k\" \"0603\"))\r\n");
    int inits = 0, shows = 0;
    PCBFiles.Hooks.InitNetlistReports = [&inits](TCompList&) { ++inits; };
    PCBFiles.Hooks.ShowNetlistReports = [&shows](TBoardView&) { ++shows; };
    // The extension is lower case, yet it counts as a part list, and the netlist keeps that
    // spelling instead of the ".PNL" derived from the board.
    LoadCommandLineFile("X.pnl");
    EXPECT_EQ(BoardFile.Name, dir / "X.PCB");
    EXPECT_EQ(NetlistFile.Name, dir / "X.pnl");
    EXPECT_EQ(PadX(), 700);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(shows, 1);
    // The list wants R9 in package "0603", which isn't available here, so the missing package is
    // reported with the component that needs it.
    EXPECT_EQ(Reports, (std::vector<std::pair<std::string, std::string>>{
                           {MissingPackageWindow, "0603    for R9"}}));
    // The current directory belongs to the whole process, so later tests would inherit it if it
    // weren't put back.
    std::filesystem::current_path(previous);
}

// A part list that stops on an error or is empty leaves the nets of X.PCB (R1.1 with R2.1)
// and its unchanged flag; a value it changed before the error leaves the board changed.
// Read whole, it replaces the nets.
TEST_F(PCBFilesTest, APartListThatIsNotReadLeavesTheNetsAndTheChangedFlag) {
    TCompList store(100, 10);
    const int32_t r1 = AddComp(store, "R1", 1000, 1000, {{1, 1000, 900}, {2, 1200, 900}});
    const int32_t r2 = AddComp(store, "R2", 2000, 1000, {{1, 2000, 900}, {2, 2200, 900}});
    store.Sort();
    store.JoinNets(PinHandle(store, r1, 1), PinHandle(store, r2, 1));
    WriteBoard(store, "X.PCB");
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // R1.2 and R2.2 in one net, R1.1 and R2.1 alone.
    const auto netOf = [this](const char* comp, int32_t pin) {
        const int32_t c = FindComp(board, comp);
        return Ring(board, PinHandle(board, c, pin)).size();
    };
    const std::string otherNet = "Netlist ((\"R1\" 2 \"R2\" 2))\r\n";
    struct Case {
        const char* name;
        std::string list;
        const char* message; // the end of the one error shown
        bool changed;
    };
    // In the second case a whole net precedes the error and must not remain. In the third, R1
    // already has its value "22k" when the unquoted 1k stops the read; that value stays, so the
    // board counts as changed.
    const Case cases[] = {
        {"empty file", "", "Unexpected end of file", false},
        {"error after a net", otherNet + "Netlist ((\"R1\" x))\r\n", "Integer number expected",
         false},
        {"error after a value", "Components ((\"R1\" \"22k\" \"DIP\") (\"R2\" 1k",
         "String expected", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "X.PNL", c.list);
        errors.shown.clear();
        // Loads X.PCB before the list, so each case starts from the nets of that file and not from
        // what the case before left.
        LoadCommandLineFile("X.PNL");
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(Errors()[0].ends_with(c.message)) << Errors()[0];
        // The old pairing still holds: R1.1 and R2.1 share a net of two, and R1.2 is alone. Had
        // the list's net got through, the numbers would be swapped.
        EXPECT_EQ(netOf("R1", 1), 2u);
        EXPECT_EQ(netOf("R1", 2), 1u);
        EXPECT_EQ(netOf("R2", 1), 2u);
        EXPECT_EQ(BoardFile.Modified(), c.changed);
        EXPECT_EQ(window().Caption.ends_with(" - (Modified)"), c.changed) << window().Caption;
        std::vector<std::string> findings;
        // Sizes alone wouldn't show a damaged ring, so the links of the whole board are checked
        // too.
        board.CheckConsistency(findings);
        EXPECT_TRUE(findings.empty()) << testing::PrintToString(findings);
    }
    WriteFile(dir / "X.PNL", otherNet);
    LoadCommandLineFile("X.PNL");
    // Now the list is read to its end and the numbers swap: R1.1 is alone and R1.2 has R2.2 with
    // it.
    EXPECT_EQ(netOf("R1", 1), 1u);
    EXPECT_EQ(netOf("R1", 2), 2u);
    EXPECT_TRUE(BoardFile.Modified());
    std::filesystem::current_path(previous);
}

TEST_F(PCBFilesTest, MostRecentBoardOpensWhenItExistsAndTheOptionIsOn) {
    const std::string name = MakeBoard("recent.PCB", 900);
    BoardFile.Name = name;
    // Enters the board without loading it. The name is then set back, so that a load by
    // LoadMostRecentBoard shows in BoardFile.Name.
    AddRecentFile(BoardFile);
    BoardFile.Name = NewBoardName;
    PCBFiles.Settings.OpenRecentAtStart = 0;
    LoadMostRecentBoard();
    EXPECT_EQ(BoardFile.Name, NewBoardName);
    PCBFiles.Settings.OpenRecentAtStart = 1;
    LoadMostRecentBoard();
    EXPECT_EQ(BoardFile.Name, name);
    EXPECT_EQ(PadX(), 900);

    // The entry remains in the list but its file is gone; the start must go on with the new
    // board's name.
    std::filesystem::remove(name);
    BoardFile.Name = NewBoardName;
    LoadMostRecentBoard();
    EXPECT_EQ(BoardFile.Name, NewBoardName);
}

TEST_F(PCBFilesTest, NewBoardTakesTheFirstLibrarysTables) {
    TCompList library(100, 10);
    // Marks the library's tables with a hole of 55. InitDimensions below clears it from memory, so
    // a 55 found after LoadBoard can only come from the library.
    PadTypes[5].Hole = 55;
    const std::string lib = WriteBoard(library, "first.PCB");
    InitDimensions();
    LibraryList.Add(lib);

    board.AddPad(100, 100, 4);
    questions.answers = {ansNo};
    // No file of this name exists, so LoadBoard starts an empty board under it, which isn't
    // entered in the recent list.
    dialogs.Choose(dir / "brand new.PCB");
    LoadBoard();
    EXPECT_EQ(board.Count(), 0);
    EXPECT_EQ(PadTypes[5].Hole, 55);
    EXPECT_EQ(BoardFile.Name, dir / "brand new.PCB");
    EXPECT_TRUE(Recent().empty());

    InitDimensions();
    PCBFiles.Settings.InitDimsFromLibrary = 0;
    dialogs.Choose(dir / "second.PCB");
    LoadBoard();
    EXPECT_EQ(BoardFile.Name, dir / "second.PCB");
    // With the option off the library isn't consulted, and the hole keeps the value that
    // InitDimensions gave it.
    EXPECT_NE(PadTypes[5].Hole, 55);
}

TEST_F(PCBFilesTest, CancelAtTheSaveQuestionChangesNothing) {
    const std::string name = MakeBoard("kept.PCB", 100);
    MakeBoard("later.PCB", 200);
    LoadBoardFile(name);
    // Every command that would discard the board is here as a plain function pointer; lambdas
    // without captures convert to one. The Recent Files row loads the current board's own entry,
    // so even a reload of the same file must ask first.
    const std::pair<const char*, void (*)()> commands[] = {
        {"Load Board", LoadBoard},
        {"Load Next File", LoadNextFile},
        {"Recent Files", [] { LoadBoardFile(PCBFiles.RecentFiles[0]); }},
        {"Quit", [] { QuitProgram(); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        // A drawing mode is set so that a command which leaves it before asking is found out.
        board.SetCursorMode(cmDrawFirst);
        board.AddLine(100, 100, 500, 100, 4, 9);
        board.Changed(true);
        // Taken anew in each round, since no command removes the line and the board grows by one
        // each time.
        const int32_t count = board.Count();
        questions.asked.clear();
        questions.answers = {ansCancel};
        command();
        EXPECT_EQ(questions.asked.size(), 1u);
        // The save question comes before the file dialog, so after Cancel no dialog may have
        // opened.
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_EQ(board.Mode, cmDrawFirst);
        EXPECT_EQ(board.Count(), count);
        EXPECT_EQ(BoardFile.Name, name);
        EXPECT_TRUE(BoardFile.Modified());
        EXPECT_FALSE(PCBFiles.Quitting);
    }
}

TEST_F(PCBFilesTest, SaveBoardEntersTheBoardAndKeepsItsBackup) {
    const std::string name = MakeBoard("saved.PCB", 100);
    LoadBoardFile(name);
    // The load has already entered the board; with the list emptied, the entry found below can
    // only come from SaveBoard.
    PCBFiles.RecentFiles.fill({});
    RecentCount = 0;
    board.AddLine(100, 100, 500, 100, 4, 9);
    board.Changed(true);
    // The board is saved over its own file, which is what makes a backup due: the old file remains
    // as "saved.PC$", the last letter of the extension replaced by "$".
    dialogs.Choose(name);
    SaveBoard();
    EXPECT_FALSE(BoardFile.Modified());
    EXPECT_TRUE(std::filesystem::exists(dir / "saved.PC$"));
    EXPECT_EQ(Recent(), std::vector<std::string>{name});
    EXPECT_EQ(window().Caption, std::string(MainWindowCaption) + " - [" + name + "]");
}

} // namespace
} // namespace pcb::test
