// Damaged plug-ins beside the real program (a copy of it in a folder of its own): a driver
// and a part-list plug-in whose relocation or hash table is garbled would end the program in
// the loader. Load Driver refuses the driver, Roster writes the built-in list, and the
// program goes on to end when asked, the board as it was.
#include "tests/app/LayoutUnderX.h"
#include "tests/support/DamagedLibrary.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace pcb::test {
namespace {

struct TPluginCase {
    std::string plugin; // the good library in the build
    const char* beside; // its name beside the program's copy
    std::string keys;   // the start-up macro that loads it
    const char* list;   // the part list's first bytes, or none for the driver
};

// Runs a copy of the program with Bytes beside it under Case's name: the part list it wrote
// (empty for the driver) once the program ended by a request, the board as it was.
std::string RunBeside(const TPluginCase& c, const std::string& bytes) {
    TempDir dir;
    const std::string program = dir / "bin/Layout", copy = dir / "Copy.PCB";
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(LayoutProgram, program);
    std::filesystem::copy_file(std::string(PCB_PROGRAM_DIR) + "/LibraryProbe",
                               dir / "bin/LibraryProbe");
    WriteFile(dir / (std::string("bin/") + c.beside), bytes);
    std::filesystem::copy_file(ExampleBoard, copy);
    WriteStartupMacro(dir, c.keys);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"}, {copy}, program);
    EXPECT_TRUE(run.Started());
    EXPECT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
    EXPECT_TRUE(!c.list || Appears(dir / "Copy.Csv"));
    EXPECT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_FALSE(std::filesystem::exists(dir / "Copy.Err"));
    return c.list ? ReadFile(dir / "Copy.Csv") : std::string();
}

TEST(LayoutPlugins, DamagedPluginsAreRefusedAndTheProgramGoesOn) {
    const std::string mark = "<Space><WRITEWND><Enter><Esc>";
    const TPluginCase cases[] = {
        // Load Driver's dialog takes the name it shows: Plotix.so beside the program.
        {std::string(PCB_PROGRAM_DIR) + "/Inkpage.so", "Plotix.so", mark + "<Space>fal<Enter>",
         nullptr},
        {std::string(PCB_ROSTER_TEST_DIR) + "/Roster.so", "Roster.so", "<Space>ft<Enter>" + mark,
         "Roster from TAVRINO 4.40 / P96"},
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

} // namespace
} // namespace pcb::test
