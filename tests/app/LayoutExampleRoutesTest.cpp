// The real program offscreen on a copy of the example board as shipped, driven by the
// start-up macro: the cursor walks onto one track segment, Del deletes it, Route All of the
// Autorouter menu lays the link again inside the board's own marked window, Save Board keeps
// the board and Quit ends the run. The independent netlist check finds no missing link.
#include "tests/app/LayoutRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace pcb::test {
namespace {

const std::string NetlistScript = std::string(PCB_SOURCE_DIR) + "/tests/tools/netlist_check.py";
const std::string Python3 = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";

// Steps of the arrow key Key, Count times.
std::string Steps(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += key;
    return keys;
}

// The netlist check's report on a saved board.
std::string NetlistCheck(const std::string& board) {
    std::string out;
    if (FILE* pipe = popen((Python3 + " " + NetlistScript + " '" + board + "'").c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

struct TDeletedTrack {
    const char* Name;
    int X, Y; // a point of the segment, on the cursor grid
};

// From the saved cursor (1800, 1150), segments of the three nets, straight and diagonal,
// on side A and side B.
const TDeletedTrack Tracks[] = {
    {"VCC from C1 to R1, side A", 1600, 1000},
    {"from R1 to the via, diagonal, side A", 2250, 1050},
    {"GND from C1 towards the LED, diagonal, side B", 1450, 1250},
    {"GND along the board, side B", 2000, 1300},
};

// The netlist check's report once the program, run on a copy of the example board, has
// deleted Track and typed Then.
std::string AfterDeleting(const TDeletedTrack& track, const std::string& then) {
    TempDir dir;
    const std::string copy = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, copy);
    const int dx = (track.X - 1800) / 50, dy = (track.Y - 1150) / 50;
    const std::string walk = Steps(dx < 0 ? "<LArr>" : "<RArr>", std::abs(dx)) +
                             Steps(dy < 0 ? "<DArr>" : "<UArr>", std::abs(dy));
    WriteStartupMacro(dir, walk + "<Del>" + then + "<Space>fs<Enter><Space>q");
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"}, copy);
    EXPECT_TRUE(run.Started()) << LayoutProgram;
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Copy.PC$")) << "the board was not saved";
    return NetlistCheck(copy);
}

TEST(LayoutExampleBoard, RouteAllLaysAnyDeletedTrackAgain) {
    const std::string complete = "TOTAL 0\nSHORTS 0 0\n";
    ASSERT_EQ(NetlistCheck(ExampleBoard), complete);
    for (const TDeletedTrack& track : Tracks) {
        SCOPED_TRACE(track.Name);
        // The keys reach the track: without Route All one link is missing.
        const std::string deleted = AfterDeleting(track, "");
        EXPECT_NE(deleted.find("TOTAL 1\n"), std::string::npos) << deleted;
        EXPECT_EQ(AfterDeleting(track, "<Space>aa<Esc><Esc>"), complete);
    }
}

} // namespace
} // namespace pcb::test
