// The real program under Xvfb driven through its menus from outside: after the Select and
// Edit menus erase every segment, the Autorouter lays the example board's tracks again and Files
// Save keeps them, the Artwork menu loads a driver through the file dialog and writes the board's
// page, and the Print menu's Go opens the print dialog, which Esc closes without printing.
#include "tests/app/LayoutUnderX.h"
#include "tests/support/output/PrivateCups.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// The layers of the straight segments in a board file's Layout section (the example's
// outline lies on layer 23): each line of a Lines block with all six values names its
// layer last.
std::set<int> LineLayers(const std::string& text) {
    std::set<int> layers;
    // x1 y1 x2 y2 width layer; a line with fewer values keeps the layer before it.
    const std::regex full(R"(^\s*\(-?\d+ -?\d+ -?\d+ -?\d+ \d+ (\d+)\)\s*$)");
    for (const std::string& row : LayoutLineRows(text)) {
        std::smatch m;
        if (std::regex_match(row, m, full)) layers.insert(std::stoi(m[1]));
    }
    return layers;
}

TEST_F(LayoutUnderX, RouteAllLaysTheTracksAgainAndSaveKeepsThem) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_EQ(LineLayers(ReadFile(ExampleBoard)), (std::set<int>{9, 14, 23}));
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    // Every segment (the outline's too) marked and erased as a group.
    Xdotool(*x, {"key", "--delay", "100", "space", "s", "s", "l", "a", "space", "e", "g", "e"});
    const QImage erased = x->SettledScreen(board, before.copy(board));
    // Routing in Window Off, then Route All.
    Xdotool(*x, {"key", "--delay", "100", "space", "a", "g", "w", "Escape"});
    const QImage menu = x->SettledScreen(board, erased.copy(board));
    Xdotool(*x, {"key", "a"});
    // Esc between links would stop the run: the next keys wait for the routed board.
    x->SettledScreen(board, menu.copy(board));
    ASSERT_FALSE(RunDialog({"Escape", "Escape", "space", "f", "s"}, "", "Return").empty())
        << "no save dialog, or it stayed";
    Xdotool(*x, {"key", "--delay", "100", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
    // All Segments took the outline too; every pin is drilled, so the router may keep to one
    // side: tracks on copper again.
    const std::set<int> laid = LineLayers(ReadFile(copy));
    EXPECT_FALSE(laid.empty()) << "no tracks saved";
    for (int layer : laid)
        EXPECT_TRUE(layer >= 9 && layer <= 14) << layer;
}

const std::string InkpageDriver = std::string(PCB_PROGRAM_DIR) + "/Inkpage.so";

// Load Driver's file dialog takes the typed path of Inkpage.so; Go then writes the board's
// page beside the board, which Ghostscript runs.
TEST_F(LayoutUnderX, SpaceFALoadsInkpageAndGoWritesTheBoardsPageBesideIt) {
    const std::string copy = dir / "Copy.PCB", page = dir / "Copy.PS";
    std::filesystem::copy_file(ExampleBoard, copy);
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    const std::string title = RunDialog({"space", "f", "a", "l"}, InkpageDriver, "Return");
    EXPECT_NE(title.find("Enter driver name:"), std::string::npos) << "no file dialog: " << title;
    Xdotool(*x, {"key", "g"});
    ASSERT_TRUE(Appears(page)) << "no page beside the board";
    Xdotool(*x, {"key", "--delay", "100", "Escape", "Escape", "Escape", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(page).substr(0, 4), "%!PS");
    if (FindTool("gs").empty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    int status = -1;
    const std::string out =
        RunTool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage", page}, {},
                ToolMs, status);
    EXPECT_EQ(status, 0) << out;
}

// The program's folder copied to where a build tree under a user's cache lies: a hidden
// folder, a long name with dashes. Load Driver's dialog opens there, its list and completer
// showing the drivers; the typed name is taken, absolute or relative to the folder shown.
TEST_F(LayoutUnderX, LoadDriverTakesATypedNameFromAProgramFolderUnderAHiddenCache) {
    const std::filesystem::path bin = dir / ".cache/pcb-lay-out-main/0123abcd/b/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy(PCB_PROGRAM_DIR, bin, std::filesystem::copy_options::recursive);
    program = bin / "Layout";
    const std::string copy = CopyOfExampleBoard(), page = dir / "Copy.PS";
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    for (const std::string& typed : {(bin / "Inkpage.so").string(), std::string("Inkpage.so"),
                                     std::string("../bin/Inkpage.so")}) {
        SCOPED_TRACE(typed);
        const std::string title = RunDialog({"space", "f", "a", "l"}, typed, "Return");
        EXPECT_NE(title.find("Enter driver name:"), std::string::npos) << "dialog stayed";
        Xdotool(*x, {"key", "--delay", "100", "Escape", "Escape", "Escape"});
    }
    Xdotool(*x, {"key", "--delay", "100", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
}

// A changed artwork setting (Artwork Rotation On): Space Q asks to save its configuration;
// Esc cancels and the program goes on; Space Q and Yes write it and end the program.
TEST_F(LayoutUnderX, SpaceQAsksForTheChangedArtworkConfigurationAndCancelGoesOn) {
    const std::string copy = dir / "Copy.PCB", config = dir / "Inkpage.Cfg";
    std::filesystem::copy_file(ExampleBoard, copy);
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    ASSERT_FALSE(RunDialog({"space", "f", "a", "l"}, InkpageDriver, "Return").empty());
    Xdotool(*x, {"key", "--delay", "100", "t", "r", "Escape", "Escape", "Escape", "Escape"});
    // The menus closed show the board as before: no change to wait for, only the end of one.
    const QImage closed = x->SettledScreen(board, QImage());
    Xdotool(*x, {"key", "--delay", "100", "space", "q"});
    const QImage asked = x->SettledScreen(board, closed.copy(board));
    EXPECT_NE(asked.copy(board), closed.copy(board)) << "no question";
    Xdotool(*x, {"key", "Escape"});
    x->SettledScreen(board, asked.copy(board));
    int status = -1;
    RunTool({"xdotool", "search", "--onlyvisible", "--name", "Tavrino 4.40 Layout"},
            {"DISPLAY=" + x->Display}, ToolMs, status);
    EXPECT_EQ(status, 0) << "the program ended on Cancel";
    EXPECT_FALSE(std::filesystem::exists(config));
    Xdotool(*x, {"key", "--delay", "100", "Escape", "space", "q", "y"});
    ASSERT_EQ(run->Wait(), 0);
    EXPECT_FALSE(ReadFile(config).empty());
}

// Go of the Print menu opens the print dialog on the private scheduler's queue; Esc
// closes it and nothing reaches the queue or a file.
TEST_F(LayoutUnderX, SpaceFPGOpensThePrintDialogAndEscPrintsNothing) {
    TPrivateCups cups;
    std::string why, queued;
    if (!cups.Start(why)) GTEST_SKIP() << "no private print scheduler: " << why;
    ASSERT_TRUE(cups.AddRawQueue("raw", queued)) << cups.LastOutput;
    const std::string copy = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, copy);
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    const std::string title = RunDialog({"space", "f", "p", "g"}, "", "Escape");
    EXPECT_EQ(title.substr(0, 5), "Print") << "no print dialog, or Esc left it open: " << title;
    Xdotool(*x, {"key", "--delay", "100", "Escape", "Escape", "Escape", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
    EXPECT_TRUE(cups.Jobs("raw").empty());
    EXPECT_EQ(ReadFile(queued), "");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

} // namespace
} // namespace pcb::test
