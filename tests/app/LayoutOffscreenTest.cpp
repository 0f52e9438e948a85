// The real program offscreen on the example board, driven by the start-up macro of a macro
// file in its user configuration folder: cursor steps that walk out of the view and pan it,
// and a key it does not know yet. It is asked to end at once and ends when its keys are done.
// Its back buffer is compared with a golden image; PCB_UPDATE_GOLDEN=1 rewrites the image.
#include "tests/app/LayoutRun.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PathNames.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace pcb::test {
namespace {

std::string Repeat(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += key;
    return keys;
}

TEST(LayoutOffscreen, CursorStepsOnTheExampleBoardGiveTheGoldenBackBuffer) {
    TempDir dir;
    const std::string keys = Repeat("<RArr>", 30) + "x" + Repeat("<DArr>", 3) + "<PgUp>";
    WriteStartupMacro(dir, keys);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(run.Started()) << LayoutProgram;
    ASSERT_EQ(run.Close(), 0);

    const QImage shown = run.BackBuffer();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    ExpectGoldenImage(shown, "indicator_steps");
}

TEST(LayoutOffscreen, TheStartUpKeysChangeWhatTheProgramShows) {
    TempDir dir;
    TLayoutRun plain(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(plain.Started());
    ASSERT_EQ(plain.Close(), 0);
    const QImage first = plain.BackBuffer();

    WriteStartupMacro(dir, Repeat("<RArr>", 18));
    TLayoutRun stepped(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(stepped.Started());
    ASSERT_EQ(stepped.Close(), 0);
    EXPECT_NE(first, stepped.BackBuffer());
}

// The read-outs the program shows at its end, by label name.
std::map<std::string, std::string> ReadStatus(const std::string& file) {
    std::map<std::string, std::string> labels;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) labels[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return labels;
}

TEST(LayoutOffscreen, TheCaptionAndLabelsComeFromTheEditorAndAPinShowsItsLine) {
    TempDir dir;
    const std::string status = dir / "status.txt";
    // From the saved cursor (1800, 1150) onto J1's pin 1, off its centre.
    const std::string keys = Repeat("<LArr>", 16) + Repeat("<DArr>", 2);
    WriteStartupMacro(dir, keys);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STATUS_FILE=" + status});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Close(), 0);

    auto labels = ReadStatus(status);
    EXPECT_EQ(labels["Caption"], "Tavrino 4.40 Layout - [" + ExampleBoard + "]");
    EXPECT_EQ(labels["LayerLbl"], "9");
    EXPECT_EQ(labels["CursorModeLbl"], "Mark (Identify)");
    EXPECT_EQ(labels["GridCoordsLbl"], "  1000    1050");
    EXPECT_EQ(labels["AdditionalLbl"], "1.270");
    EXPECT_EQ(labels["ElemTypeLbl"], "60%");
    const std::string& bottom = labels["BottomLine"];
    EXPECT_EQ(bottom.substr(0, 11), "Pad:  Type ");
    EXPECT_NE(bottom.find("  \x95  Pin 1 of J1  \x95  ii = "), std::string::npos) << bottom;
}

// After "--" the argument is the board even when it begins with '-'.
TEST(LayoutOffscreen, TheArgumentAfterTwoDashesIsTheBoard) {
    TempDir dir;
    const std::string status = dir / "status.txt";
    std::filesystem::copy_file(ExampleBoard, dir / "-odd.PCB");
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STATUS_FILE=" + status},
                   std::vector<std::string>{"--", "-odd.PCB"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadStatus(status)["Caption"], "Tavrino 4.40 Layout - [" + dir / "-odd.PCB" + "]");
}

// A board named beyond ASCII shows its name in the caption; after Load Next File has
// loaded Z.PCB, its row of the Recent Files list loads it again, and the list, written out
// by the WRITEWND key, shows both in the code page. A name that is not UTF-8 shows '?' for
// its byte and loads again the same way.
TEST(LayoutOffscreen, ANonAsciiBoardNameShowsInTheCaptionAndItsRecentRowLoadsItAgain) {
    struct Case {
        const char* what;
        std::string name, text, captionName;
    };
    for (const Case& c : {Case{"UTF-8", UmlautName, UmlautText, UmlautName},
                          Case{"not UTF-8", Latin1Name, Latin1Text, Latin1Text}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string board = dir / (c.name + ".PCB"), status = dir / "status.txt";
        std::filesystem::copy_file(ExampleBoard, board);
        std::filesystem::copy_file(ExampleBoard, dir / "Z.PCB");
        WriteStartupMacro(dir, "<Space>fx<Space>fr1<Space>fr<WRITEWND><Enter><Esc>");
        TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STATUS_FILE=" + status}, board);
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(run.Close(), 0);
        EXPECT_EQ(ReadStatus(status)["Caption"],
                  "Tavrino 4.40 Layout - [" + dir / (c.captionName + ".PCB") + "]");
        // Relative to the program's folder, which is the boards'.
        EXPECT_EQ(ReadFile(dir / "Window.txt"),
                  "Recent Files:\r\n0. " + c.text + ".PCB\r\n1. Z.PCB\r\n\r\n");
    }
}

} // namespace
} // namespace pcb::test
