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

namespace pcb::test {
namespace {

// The smallest rectangle of Area that holds every pixel where A and B differ.
QRect DifferingArea(const QImage& a, const QImage& b, const QRect& area) {
    QRect differing;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    return differing;
}

// Space N V on the example board: the Missing Links window over the main menu and the
// Netlist menu; three Esc close it and both menus.
TEST_F(LayoutUnderX, SpaceNVShowsTheMissingLinksAndThreeEscRestoreTheWindow) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "150", "space", "n"});
    const QImage netlist = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "v"});
    const QImage links = x->SettledScreen(board, netlist.copy(board));
    const QRect shown = DifferingArea(links, netlist, board);
    ASSERT_FALSE(shown.isEmpty()) << "no window on the screen";
    // The window's rows, read in the image.
    ExpectGoldenImage(links.copy(shown), "missing_links");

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
    Xdotool(*x, {"key", "--delay", "150", "space", "f", "t"});
    ASSERT_NO_FATAL_FAILURE(EnterInSaveDialog());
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
