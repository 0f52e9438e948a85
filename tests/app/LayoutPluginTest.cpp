// Damaged and hostile plug-ins beside the real program (a copy of it in a folder of its own,
// with the plug-in probe): a driver and a part-list plug-in whose relocation or hash table is
// garbled would end the program in the loader, a driver whose constructor hangs would hold
// it. Load Driver refuses the driver, Roster writes the built-in list, and the program goes
// on to end when asked, the board as it was; a request while the probe runs is answered.
#include "tests/app/LayoutEditRun.h"
#include "tests/support/DamagedLibrary.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace pcb::test {
namespace {

const std::string ProbeProgram = std::string(PCB_PROGRAM_DIR) + "/LibraryProbe";

struct TPluginCase {
    std::string plugin; // the good library in the build
    const char* beside; // where the program looks for it, in the run's folder
    std::string keys;   // the start-up macro that loads it
    const char* list;   // the part list's first bytes, or none for the driver
};

// A copy of the program in Dir/bin with the plug-in probe beside it unless told otherwise,
// and Bytes as Dir/Beside, started on a copy of the example board with a start-up macro of
// Keys.
std::unique_ptr<TLayoutRun> StartBeside(const TempDir& dir, const char* beside,
                                        const std::string& bytes, const std::string& keys,
                                        bool probe = true) {
    const std::string program = dir / "bin/Layout";
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(LayoutProgram, program);
    if (probe) std::filesystem::copy_file(ProbeProgram, dir / "bin/LibraryProbe");
    WriteFile(dir / beside, bytes);
    std::filesystem::copy_file(ExampleBoard, dir / "Copy.PCB");
    WriteStartupMacro(dir, keys);
    auto run =
        std::make_unique<TLayoutRun>(dir, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"},
                                     std::vector<std::string>{dir / "Copy.PCB"}, program);
    EXPECT_TRUE(run->Started());
    return run;
}

// Runs a copy of the program with Bytes beside it under Case's name: the part list it wrote
// (empty for the driver) once the program ended by a request, the board as it was.
std::string RunBeside(const TPluginCase& c, const std::string& bytes, bool probe = true) {
    TempDir dir;
    const std::string copy = dir / "Copy.PCB";
    const auto run = StartBeside(dir, c.beside, bytes, c.keys, probe);
    EXPECT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
    EXPECT_TRUE(!c.list || Appears(dir / "Copy.Csv"));
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_FALSE(std::filesystem::exists(dir / "Copy.Err"));
    return c.list ? ReadFile(dir / "Copy.Csv") : std::string();
}

// The running processes of the probe in Dir/bin.
int ProbesRunning(const TempDir& dir) {
    const std::filesystem::path probe = dir / "bin/LibraryProbe";
    int running = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path() / "exe", ec) == probe) ++running;
    }
    return running;
}

std::string HostilePlugin(const char* variant) {
    return ReadFile(std::string(PCB_HOSTILE_PLUGIN_DIR) + "/" + variant + "Plugin.so");
}

TEST(LayoutPlugins, DamagedPluginsAreRefusedAndTheProgramGoesOn) {
    const std::string mark = "<Space><WRITEWND><Enter><Esc>";
    const TPluginCase cases[] = {
        // Load Driver's dialog takes the name it shows, Plotix.so, in the current folder.
        {std::string(PCB_PROGRAM_DIR) + "/Inkpage.so", "Plotix.so", mark + "<Space>fal<Enter>",
         nullptr},
        {std::string(PCB_ROSTER_TEST_DIR) + "/Roster.so", "bin/Roster.so",
         "<Space>ft<Enter>" + mark, "Roster from TAVRINO 4.40 / P96"},
    };
    for (const TPluginCase& c : cases) {
        const std::string good = ReadFile(c.plugin);
        // The copy loads the good plug-in beside it: its part list is the plug-in's.
        if (c.list) {
            EXPECT_EQ(RunBeside(c, good).substr(0, 9), "HighIndex");
        }
        for (TLibraryDamage damage : {TLibraryDamage::Relocations, TLibraryDamage::HashTable}) {
            SCOPED_TRACE(std::string(c.beside) +
                         (damage == TLibraryDamage::HashTable ? " hash" : " relocations"));
            const std::string list = RunBeside(c, DamagedLibrary(good, damage));
            if (c.list) {
                EXPECT_EQ(list.substr(0, std::strlen(c.list)), c.list);
            }
        }
    }
}

// A constructor that hangs or loops holds only the probe: Load Driver refuses the driver once
// the probe has not answered in time, and the program goes on; one that calls exit or faults
// ends only the probe.
TEST(LayoutPlugins, PluginsWhoseConstructorHoldsOrEndsTheProcessAreRefused) {
    const std::string keys = "<Space><WRITEWND><Enter><Esc><Space>fal<Enter>";
    for (const char* variant : {"Hanging", "Spinning", "Exiting", "Faulting"}) {
        SCOPED_TRACE(variant);
        TempDir dir;
        const auto run = StartBeside(dir, "Plotix.so", HostilePlugin(variant), keys);
        ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
        if (variant[0] == 'H' || variant[0] == 'S') {
            ASSERT_TRUE(WaitUntil([&dir] { return ProbesRunning(dir) == 1; }, 30000, 10));
            EXPECT_TRUE(WaitUntil([&dir] { return ProbesRunning(dir) == 0; }, 30000, 10));
        }
        EXPECT_EQ(run->Close(), 0);
        EXPECT_EQ(ReadFile(dir / "Copy.PCB"), ReadFile(ExampleBoard));
    }
}

// A request while the probe runs kills it and the close goes on: on an unchanged board the
// program ends; on a changed one Quit asks, and the second request writes the crash save.
TEST(LayoutPlugins, ARequestDuringTheProbeEndsTheProgram) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "changed" : "unchanged");
        TempDir dir;
        const std::string mark = "<Space><WRITEWND><Enter><Esc>";
        const auto run = StartBeside(dir, "Plotix.so", HostilePlugin("Hanging"),
                                     (edit ? DrawThenMarkKeys : mark) + "<Space>fal<Enter>");
        ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
        ASSERT_TRUE(WaitUntil([&dir] { return ProbesRunning(dir) == 1; }, 30000, 10));
        run->Send(SIGTERM);
        if (edit) {
            EXPECT_TRUE(WaitUntil([&dir] { return ProbesRunning(dir) == 0; }, 30000, 10));
            run->Send(SIGTERM);
        }
        EXPECT_EQ(run->Wait(), edit ? 128 + SIGTERM : 0);
        EXPECT_EQ(ProbesRunning(dir), 0);
        EXPECT_EQ(ReadFile(dir / "Copy.PCB"), ReadFile(ExampleBoard));
        EXPECT_EQ(std::filesystem::exists(dir / "Copy.Err"), edit);
        if (edit) {
            EXPECT_EQ(LayoutSegments(ReadFile(dir / "Copy.Err")),
                      LayoutSegments(ReadFile(ExampleBoard)) + 1);
        }
    }
}

// Without the probe beside the program no plug-in is loaded: Roster writes the built-in list.
TEST(LayoutPlugins, WithoutTheProbeThePluginIsRefused) {
    const TPluginCase roster{std::string(PCB_ROSTER_TEST_DIR) + "/Roster.so", "bin/Roster.so",
                             "<Space>ft<Enter><Space><WRITEWND><Enter><Esc>",
                             "Roster from TAVRINO 4.40 / P96"};
    const std::string list = RunBeside(roster, ReadFile(roster.plugin), false);
    EXPECT_EQ(list.substr(0, std::strlen(roster.list)), roster.list);
}

} // namespace
} // namespace pcb::test
