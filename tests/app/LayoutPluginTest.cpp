// Damaged plug-ins beside the real program (a copy of it in a folder of its own): a driver
// and a part-list plug-in whose relocation or hash table is garbled would end the program in
// the loader. Load Driver refuses the driver, Roster writes the built-in list, and the
// program goes on to end when asked, the board as it was.
#include "tests/app/LayoutUnderX.h"
#include "tests/support/DamagedLibrary.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace pcb::test {
namespace {

struct TPluginCase {
    const char* plugin;   // the good library in the build
    const char* beside;   // its name beside the program's copy
    std::string keys;     // the start-up macro that loads it
    const char* produced; // a file the command leaves in the run's folder, or none
};

TEST(LayoutPlugins, DamagedPluginsAreRefusedAndTheProgramGoesOn) {
    const std::string mark = "<Space><WRITEWND><Enter><Esc>";
    const TPluginCase cases[] = {
        // Load Driver's dialog takes the name it shows: Plotix.so beside the program.
        {"/Inkpage.so", "Plotix.so", mark + "<Space>fal<Enter>", nullptr},
        {"/Inkpage.so", "Roster.so", "<Space>ft<Enter>" + mark, "Copy.Csv"},
    };
    for (const TPluginCase& c : cases)
        for (TLibraryDamage damage : {TLibraryDamage::Relocations, TLibraryDamage::HashTable}) {
            SCOPED_TRACE(std::string(c.beside) +
                         (damage == TLibraryDamage::HashTable ? " hash" : " relocations"));
            TempDir dir;
            const std::string program = dir / "bin/Layout", copy = dir / "Copy.PCB";
            std::filesystem::create_directories(dir / "bin");
            std::filesystem::copy_file(LayoutProgram, program);
            WriteFile(dir / (std::string("bin/") + c.beside),
                      DamagedLibrary(ReadFile(std::string(PCB_PROGRAM_DIR) + c.plugin), damage));
            std::filesystem::copy_file(ExampleBoard, copy);
            WriteStartupMacro(dir, c.keys);
            TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"}, {copy}, program);
            ASSERT_TRUE(run.Started());
            ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not get there";
            if (c.produced) {
                ASSERT_TRUE(Appears(dir / c.produced));
                EXPECT_EQ(ReadFile(dir / c.produced).substr(0, 30),
                          "Roster from TAVRINO 4.40 / P96");
            }
            EXPECT_EQ(run.Close(), 0);
            EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
            EXPECT_FALSE(std::filesystem::exists(dir / "Copy.Err"));
        }
}

} // namespace
} // namespace pcb::test
