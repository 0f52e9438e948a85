// Termination requests to the real program offscreen, as a desktop's logout sends them: the
// request ends macros that call each other for ever, a request that comes while a part
// list's read shows its error waits until the board's nets are back, and a request repeated
// while Quit asks to save, or at once after the first wherever that is held, writes the
// crash save, which reads back with the edit.
#include "tests/app/LayoutEditRun.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace pcb::test {
namespace {

using LayoutTermination = LayoutEditRun;

// The rows of the board file's Netlist section.
std::size_t NetRows(const std::string& text) {
    const std::size_t start = text.find("\nNetlist (");
    if (start == std::string::npos) return 0;
    std::istringstream in(text.substr(start + 1));
    std::string line;
    std::getline(in, line);
    std::size_t rows = 0;
    while (std::getline(in, line) && line.rfind(')', 0) != 0)
        ++rows;
    return rows;
}

// The caption the program shows for Board, read back in a run of its own.
std::string CaptionOfRun(const TempDir& dir, const std::string& board) {
    std::filesystem::remove(UserConfigDir(dir) + "Layout.Mac");
    const std::string status = dir / "status.txt";
    TLayoutRun again(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STATUS_FILE=" + status}, board);
    if (!again.Started() || again.Close() != 0) return {};
    std::ifstream in(status, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    return caption;
}

TEST_F(LayoutTermination, ARequestEndsMacrosThatCallEachOtherAndThenTheProgram) {
    std::filesystem::create_directories(UserConfigDir(dir));
    WriteFile(UserConfigDir(dir) + "Layout.Mac",
              "Macros (\r\n"
              "  <Ctrl-Alt-S> \"STARTUP\" (<Space> <WRITEWND> <Enter> <Esc> <Ctrl-A>)\r\n"
              "  <Ctrl-A> \"A\" (<RArr> <Ctrl-B>)\r\n"
              "  <Ctrl-B> \"B\" (<LArr> <Ctrl-A>)\r\n"
              ")\r\n");
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macros did not start";
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

TEST_F(LayoutTermination, ARepeatedRequestAtTheSaveQuestionSavesTheEditToErr) {
    ASSERT_NO_FATAL_FAILURE(StartEdit(DrawThenMarkKeys));
    EXPECT_EQ(run->SendUntilEnded(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));
    EXPECT_EQ(LayoutSegments(ReadFile(err)), LayoutSegments(ReadFile(ExampleBoard)) + 1);
    // Read back whole: a board that failed to read would be named Copy-Err.Err.
    EXPECT_EQ(CaptionOfRun(dir, err), "Caption=Tavrino 4.40 Layout - [" + err + "]");
}

// Load Netlist with Erase answered Yes clears the nets; the part list's syntax error then
// waits in its panel. The requests end that panel, the nets come back, and the save that
// the edit asks for is the crash save of the board with its three nets.
TEST_F(LayoutTermination, ARequestAtAPartListErrorSeesTheBoardWithItsNets) {
    ASSERT_EQ(NetRows(ReadFile(copy)), 3u);
    WriteFile(dir / "Copy.PNL", "Bogus (\r\n)\r\n");
    ASSERT_NO_FATAL_FAILURE(StartEdit(DrawThenMarkKeys + "<Space>nly<Enter>"));
    EXPECT_EQ(run->SendUntilEnded(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));
    const std::string saved = ReadFile(err);
    EXPECT_EQ(NetRows(saved), 3u);
    EXPECT_EQ(LayoutSegments(saved), LayoutSegments(ReadFile(ExampleBoard)) + 1);
}

// A second request a few milliseconds after the first, while the first still waits for the
// panel to end and the nets to come back, is the second all the same: the crash save holds
// the nets and the edit.
class LayoutSecondRequest : public LayoutTermination, public ::testing::WithParamInterface<int> {};

TEST_P(LayoutSecondRequest, SoonAfterTheFirstAtAPartListErrorSavesTheBoardWithItsNets) {
    WriteFile(dir / "Copy.PNL", "Bogus (\r\n)\r\n");
    ASSERT_NO_FATAL_FAILURE(StartEdit(DrawThenMarkKeys + "<Space>nly<Enter>"));
    EXPECT_EQ(run->SendTwice(SIGTERM, GetParam()), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));
    const std::string saved = ReadFile(err);
    EXPECT_EQ(NetRows(saved), 3u);
    EXPECT_EQ(LayoutSegments(saved), LayoutSegments(ReadFile(ExampleBoard)) + 1);
}

INSTANTIATE_TEST_SUITE_P(GapsMs, LayoutSecondRequest, ::testing::Values(1, 5, 100));

// On an unchanged board one request does it: the panel ends, the nets come back, the board
// counts as unchanged again and Quit asks nothing.
TEST_F(LayoutTermination, ARequestAtAPartListErrorOnAnUnchangedBoardEndsTheProgram) {
    WriteFile(dir / "Copy.PNL", "Bogus (\r\n)\r\n");
    WriteStartupMacro(dir, "<Space><WRITEWND><Enter><Esc><Space>nly<Enter>");
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_FALSE(std::filesystem::exists(err));
}

} // namespace
} // namespace pcb::test
