// The Tools menu under a real X server: dimensions inserted over the marked tracks of the
// example board reach the file that Space F S writes.
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// Space S S L O marks the orthogonal segments, among them the board's 400-mil tracks, and
// Space T D I dimensions them in the default format: their text "10.2" (mm) is in the board
// that Space F S Enter saves, and Space Q then ends the program without a question.
TEST_F(LayoutUnderX, InsertDimensionsOverMarkedTracksSavesTheirLengthText) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    const auto keys = [this](std::vector<std::string> typed, const QImage& unlike) {
        typed.insert(typed.begin(), {"key", "--delay", "150"});
        Xdotool(*x, typed);
        return x->SettledScreen(board, unlike.copy(board));
    };
    const QImage marked = keys({"space", "s", "s", "l", "o"}, before);
    EXPECT_NE(marked.copy(board), before.copy(board)) << "nothing marked";
    const QImage dimensioned = keys({"space", "t", "d", "i"}, marked);
    EXPECT_NE(dimensioned.copy(board), marked.copy(board)) << "no dimensions drawn";

    ASSERT_FALSE(RunDialog({"space", "f", "s"}, "", "Return").empty()) << "no save dialog";
    ASSERT_TRUE(Appears(dir / "Copy.PC$")) << "no backup after the save";
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_NE(ReadFile(copy).find("10.2"), std::string::npos) << "no dimension text saved";
}

} // namespace
} // namespace pcb::test
