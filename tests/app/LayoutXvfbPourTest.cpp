// Copper pouring under a real X server: a window marked through the Place menu from the
// start cursor, a pour from Place > Copper > Pour inside it (on free side A copper below R1,
// no element under the cursor, so on the default layer), and the poured segments saved.
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <string>

namespace pcb::test {
namespace {

TEST_F(LayoutUnderX, PlaceCopperPourFillsTheMarkedWindowAndSaveKeepsTheSegments) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key",   "--delay", "150",   "space", "p",     "w",     "Return",
                 "Right", "Right",   "Right", "Right", "Right", "Right", "Up",
                 "Up",    "Up",      "Up",    "Up",    "Up",    "Return"});
    const QImage marked = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "--delay", "150", "space", "p", "e", "p", "Left", "Left", "Left", "Down"});
    const QImage aimed = x->SettledScreen(board, marked.copy(board));
    Xdotool(*x, {"key", "Return"});
    const QImage poured = x->SettledScreen(board, aimed.copy(board));
    EXPECT_NE(poured.copy(board), aimed.copy(board)) << "nothing poured on the screen";

    ASSERT_FALSE(RunDialog({"space", "f", "s"}, "", "Return").empty()) << "no save dialog";
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_GT(LayoutSegments(ReadFile(copy)), LayoutSegments(ReadFile(ExampleBoard)));
}

} // namespace
} // namespace pcb::test
