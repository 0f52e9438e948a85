// The menus' commands under a real X server: the windows they show over the board and the
// files they write beside it.
#include "tests/app/LayoutUnderX.h"
#include "tests/support/GoldenImage.h"

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// Space N V on the example board, whose tracks join every net: the Missing Links window over
// the main menu and the Netlist menu; three Esc close it and both menus.
TEST_F(LayoutUnderX, SpaceNVShowsNoMissingLinksAndThreeEscRestoreTheWindow) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    // Each key once the screen shows what the last one opened.
    Xdotool(*x, {"key", "space"});
    const QImage menu = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "n"});
    const QImage netlist = x->SettledScreen(board, menu.copy(board));
    Xdotool(*x, {"key", "v"});
    // The window as it lies over the Netlist menu, its frame included.
    const QRect shown(board.left() + 53, board.top() + 23, 192, 51);
    const QImage links =
        x->GoldenScreen(x->SettledScreen(board, netlist.copy(board)), "no_missing_links",
                        [&](const QImage& screen) { return screen.copy(shown); });
    EXPECT_NE(links.copy(shown), netlist.copy(shown)) << "no window on the screen";
    ExpectGoldenImage(links.copy(shown), "no_missing_links");

    Xdotool(*x, {"key", "--delay", "150", "Escape", "Escape", "Escape"});
    const QImage after = x->SettledScreen(board, links.copy(board));
    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the menus";
    ASSERT_EQ(run->Close(), 0);
}

// Space F T (the Files menu's ">Ros>ter|") and Enter in the save dialog: the part list
// beside the board under its name, by the built-in writer (no plug-in beside the program).
TEST_F(LayoutUnderX, SpaceFTEnterWritesThePartListBesideTheBoard) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    // Enter waits for the save dialog to have the focus.
    ASSERT_FALSE(RunDialog({"space", "f", "t"}, "", "Return").empty()) << "no save dialog";
    ASSERT_TRUE(Appears(dir / "Copy.Csv")) << "no part list after the save";
    // The run ends after the command that is writing it.
    ASSERT_EQ(run->Close(), 0);
    const std::string list = ReadFile(dir / "Copy.Csv");
    std::istringstream lines(list);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Roster from TAVRINO 4.40 / P96\r");
    // One line of 9 tab-separated fields for each component.
    std::set<std::string> names;
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8) << line;
        names.insert(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(names, (std::set<std::string>{"C1", "D1", "J1", "R1"}));
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

// Space S S E marks everything, Space E C R turns the marked texts, Space U C and two Esc
// take the turn back, Space S U E unmarks: the window is as at the start, pixel for pixel;
// Space Q asks to save and N leaves the board's file as it was.
TEST_F(LayoutUnderX, SelectAllRotateTextsUndoAndUnselectLeaveTheWindowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard(CopyOfExampleBoard()));
    const auto keys = [this](std::vector<std::string> typed, const QImage& unlike) {
        typed.insert(typed.begin(), {"key", "--delay", "100"});
        Xdotool(*x, typed);
        return x->SettledScreen(board, unlike.copy(board));
    };
    const QImage marked = keys({"space", "s", "s", "e"}, before);
    EXPECT_NE(marked.copy(board), before.copy(board)) << "nothing marked";
    const QImage turned = keys({"space", "e", "c", "r"}, marked);
    EXPECT_NE(turned.copy(board), marked.copy(board)) << "no text turned";
    const QImage undone = keys({"space", "u", "c", "Escape", "Escape"}, turned);
    EXPECT_EQ(undone.copy(board), marked.copy(board)) << "the turn is not taken back";
    const QImage after = keys({"space", "s", "u", "e"}, undone);
    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs at the end";
    // The changes count: Quit asks to save the board, and No ends the program.
    Xdotool(*x, {"key", "--delay", "100", "space", "q", "n"});
    ASSERT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(dir / "Copy.PCB"), ReadFile(ExampleBoard));
}

// Space T P: the board's scene beside it, which POV-Ray parses and renders.
TEST_F(LayoutUnderX, SpaceTPWritesTheSceneThatPOVRayRenders) {
    if (FindTool("povray").empty()) GTEST_SKIP() << "no povray: run scripts/deps";
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key", "--delay", "150", "space", "t", "p"});
    // The scene replaces its temporary file once complete.
    ASSERT_TRUE(Appears(dir / "Copy.pov")) << "no scene after the export";
    ASSERT_EQ(run->Close(), 0);

    // POV-Ray writes only in its current folder; its messages go to the log there.
    const pid_t povray = StartChild(
        {"povray", "-D", "+V", "+W64", "+H48", "+ICopy.pov", "+OCopy.png", "+GApovray.log", "-GA"},
        {"HOME=" + dir.Path()}, -1, dir.Path());
    ASSERT_GT(povray, 0);
    EXPECT_EQ(WaitChild(povray, 120000), 0) << ReadFile(dir / "povray.log");
    const std::string log = ReadFile(dir / "povray.log");
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir / "Copy.png")) << log;
}

} // namespace
} // namespace pcb::test
