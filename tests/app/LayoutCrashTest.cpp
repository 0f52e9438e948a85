// The crash save of the real program: a fatal signal that reaches it in the edit loop after
// an edit leaves the edited board in "name.Err", which the program reads back whole, and
// the program ends with the signal.
#include "tests/app/LayoutUnderX.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace pcb::test {
namespace {

// The start-up macro draws a segment from (1000, 1450) four grid steps to the right, then
// writes the main menu's text to Window.txt, which tells the test that the edit is done.
const std::string DrawThenMarkKeys = "<Space>jo1000<Enter>1450<Enter>"
                                     "<Space>pld<Enter><RArr><RArr><RArr><RArr><Enter><Esc>"
                                     "<Space><WRITEWND><Enter><Esc>";

TEST(LayoutCrash, ASegmentationFaultAfterAnEditSavesTheEditedBoardToErr) {
    TempDir dir;
    const std::string copy = dir / "Copy.PCB", err = dir / "Copy.Err";
    std::filesystem::copy_file(ExampleBoard, copy);
    WriteStartupMacro(dir, DrawThenMarkKeys);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"}, copy);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not end";
    run.Send(SIGSEGV);
    EXPECT_EQ(run.Wait(), 128 + SIGSEGV);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));
    EXPECT_EQ(LayoutSegments(ReadFile(err)), LayoutSegments(ReadFile(ExampleBoard)) + 1);

    // Read back whole: a board that failed to read would be named Copy-Err.Err.
    std::filesystem::remove(UserConfigDir(dir) + "Layout.Mac");
    const std::string status = dir / "status.txt";
    TLayoutRun again(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STATUS_FILE=" + status}, err);
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.Close(), 0);
    std::ifstream in(status, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    EXPECT_EQ(caption, "Caption=Tavrino 4.40 Layout - [" + err + "]");
}

} // namespace
} // namespace pcb::test
