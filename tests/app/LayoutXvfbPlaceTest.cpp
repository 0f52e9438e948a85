// The Place and Jump To menus under a real X server: a segment drawn from a point typed
// into Jump To Coordinates, and the question to save that the change brings at Quit.
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <string>

namespace pcb::test {
namespace {

TEST_F(LayoutUnderX, JumpToCoordinatesThenDrawLineDrawsASegmentThatQuitOffersToSave) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key", "--delay", "150", "space", "j", "o", "1", "0", "0", "0", "Return", "1", "4",
                 "5", "0", "Return"});
    Xdotool(*x, {"key", "--delay", "150", "space", "p", "l", "d", "Return", "Right", "Right",
                 "Right", "Right", "Return", "Escape"});
    const QImage drawn = x->SettledScreen(board, before.copy(board));
    EXPECT_NE(drawn.copy(board), before.copy(board)) << "nothing drawn";

    // The changed board brings the question; N leaves the file as it was.
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    const QImage asked = x->SettledScreen(board, drawn.copy(board));
    EXPECT_NE(asked.copy(board), drawn.copy(board)) << "no question on the screen";
    EXPECT_FALSE(Xdotool(*x, {"search", "--onlyvisible", "--name", "Tavrino 4.40 Layout"}).empty())
        << "the program ended without asking";
    Xdotool(*x, {"key", "n"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

} // namespace
} // namespace pcb::test
