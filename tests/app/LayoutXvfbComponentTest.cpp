// The component editor under a real X server: Create Package opens it on the example
// board, Quit & Place brings the board back, and the program ends from either editor.
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <string>

namespace pcb::test {
namespace {

class LayoutComponentUnderX : public LayoutUnderX {};

TEST_F(LayoutComponentUnderX, CreatePackageOpensTheComponentEditorAndQuitAndPlaceComesBack) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    const std::string boardCaption = WindowName(mainId);
    Xdotool(*x, {"key", "--delay", "150", "space", "p", "c", "c"});
    EXPECT_NE(CaptionWith("(New Component)").find("(New Component)"), std::string::npos);

    // Quit & Place floats the empty package on the board; Esc drops it, Quit ends the run.
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(CaptionWith(boardCaption), boardCaption);
    Xdotool(*x, {"key", "--delay", "150", "Escape", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

TEST_F(LayoutComponentUnderX, ATerminationRequestWhileAPackageIsEditedEndsTheProgram) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key", "--delay", "150", "space", "p", "c", "c"});
    ASSERT_NE(CaptionWith("(New Component)").find("(New Component)"), std::string::npos);
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

} // namespace
} // namespace pcb::test
