// The crash save of the real program: a fatal signal that reaches it in the edit loop after
// an edit leaves the edited board in "name.Err", which the program reads back whole, and
// the program ends with the signal.
#include "tests/app/LayoutEditRun.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace pcb::test {
namespace {

using LayoutCrash = LayoutEditRun;

TEST_F(LayoutCrash, ASegmentationFaultAfterAnEditSavesTheEditedBoardToErr) {
    ASSERT_NO_FATAL_FAILURE(StartEdit(DrawThenMarkKeys));
    run->Send(SIGSEGV);
    EXPECT_EQ(run->Wait(), 128 + SIGSEGV);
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
