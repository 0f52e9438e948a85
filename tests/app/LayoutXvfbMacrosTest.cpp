// The macro file of the real program under Xvfb: a STARTUP macro that saves a copy of the
// example board runs by itself from the user's configuration folder, and from the current
// folder only after the question is answered Yes; and Create's wait for a key ends with
// the window.
#include "tests/app/LayoutUnderX.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace pcb::test {
namespace {

const std::string SaveBoardKeys = "<Space><f><s><Enter>";

TEST_F(LayoutUnderX, AStartupMacroInTheUsersFolderSavesTheBoardByItself) {
    WriteStartupMacro(dir, SaveBoardKeys);
    const std::string board = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(Start(board));
    EXPECT_TRUE(Appears(dir / "Copy.PC$")) << "the macro did not save the board";
    EXPECT_EQ(ReadFile(dir / "Copy.PC$"), ReadFile(ExampleBoard));
    EXPECT_EQ(run->Close(), 0);
}

// Enter takes the default answer, No: the board stays unsaved. Y runs the macro.
TEST_F(LayoutUnderX, AStartupMacroInTheCurrentFolderRunsOnlyAfterYes) {
    for (const char* answer : {"Return", "y"}) {
        SCOPED_TRACE(answer);
        const bool yes = std::string(answer) == "y";
        std::filesystem::remove(dir / "Copy.PCB");
        std::filesystem::remove(dir / "Copy.PC$");
        WriteFile(dir / "Layout.Mac", StartupMacroFile(SaveBoardKeys));
        ASSERT_NO_FATAL_FAILURE(ShowBoard(CopyOfExampleBoard()));
        Xdotool(*x, {"key", answer});
        if (yes) {
            EXPECT_TRUE(Appears(dir / "Copy.PC$")) << "Yes did not run the macro";
            EXPECT_EQ(run->Close(), 0);
        } else {
            // Once the question has gone, the end request waits for the next wait for a
            // key, after the macro if it runs.
            x->SettledScreen(board, before.copy(board));
            EXPECT_EQ(run->Close(), 0);
            EXPECT_FALSE(std::filesystem::exists(dir / "Copy.PC$")) << "No ran the macro";
        }
        run.reset();
        x.reset();
    }
}

// Closing the window while Macros > Create waits for the key to be defined ends the run.
TEST_F(LayoutUnderX, ClosingTheWindowAtTheKeyToBeDefinedEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    QImage shown = before;
    for (const char* key : {"space", "m", "c"})
        shown = ShownAfterKey(key, shown);
    EXPECT_EQ(run->Close(), 0);
}

} // namespace
} // namespace pcb::test
