// The viewer under a real X server: it edits the board like the editor, its Save writes
// nothing and says so, and Quit asks nothing.
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <string>

namespace pcb::test {
namespace {

class BoardviewUnderX : public LayoutUnderX {
protected:
    BoardviewUnderX() {
        program = BoardviewProgram;
        caption = "Tavrino 4.40 Boardview";
    }
};

TEST_F(BoardviewUnderX, AMovedSegmentIsNotSavedAndQuitAsksNothing) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    EXPECT_NE(Xdotool(*x, {"getwindowname", mainId}).find("Copy.PCB"), std::string::npos);
    // The middle of the first segment of the top layer, picked and moved two steps up.
    Xdotool(*x, {"key", "--delay", "150", "space", "j", "o", "1", "2", "0", "0", "Return", "1", "0",
                 "0", "0", "Return"});
    Xdotool(*x, {"key", "--delay", "150", "space", "e", "m", "Return", "Up", "Up", "Return"});
    const QImage moved = x->SettledScreen(board, before.copy(board));
    EXPECT_NE(moved.copy(board), before.copy(board)) << "nothing moved";
    const std::string changed = Xdotool(*x, {"getwindowname", mainId});
    EXPECT_NE(changed.find("(Modified)"), std::string::npos) << changed;

    // The save dialog runs; after it the message waits in its panel.
    ASSERT_FALSE(RunDialog({"space", "f", "s"}, "", "Return").empty()) << "no save dialog";
    const QImage message = x->SettledScreen(board, moved.copy(board));
    EXPECT_NE(message.copy(board), moved.copy(board)) << "no message on the screen";
    Xdotool(*x, {"key", "Return"});
    x->SettledScreen(board, message.copy(board));
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_FALSE(std::filesystem::exists(dir / "Copy.PC$"));

    // Nothing to ask: the program ends at once, and its configuration stays as it was.
    const std::string config = ReadFile(dir / "Layout.Cnf");
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), config);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

} // namespace
} // namespace pcb::test
