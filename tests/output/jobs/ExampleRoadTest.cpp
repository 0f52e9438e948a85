// The example board through the menus, driven by keys: the artwork through Inkpage loaded
// by Load Driver, read back by Ghostscript; the drill file through a configuration that names
// Holetape, read back by gerbv.
#include "board/boardfiles/RdWrElem.h"
#include "output/jobs/AWMenu.h"
#include "shell/panels/MenuSyst.h"

#include "tests/drivers/OutsideTool.h"
#include "tests/output/jobs/JobTestSupport.h"
#include "tests/support/shell/MenuFixture.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace pcb::test {
namespace {

class ExampleRoadTest : public TJobFixture<MenuTest> {
protected:
    ExampleRoadTest() {
        file.Name = dir / "Indicator.PCB";
        std::filesystem::copy_file(std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB",
                                   file.Name);
        BoardFile.Store = &example;
        BoardFile.Name = file.Name;
        bool isNew = false;
        BoardFile.Read(read, isNew);
        BoardFile.Reset();
        AWDriver.Board = &exampleBoard;
        // The program's panels answer the jobs.
        DrawPCB.Panel = nullptr;
    }

    TCompList example{20000, 1000};
    TStoreBoard exampleBoard{example};
    bool read = false;
    ScriptedDialogs dialogs;
};

TEST_F(ExampleRoadTest, LoadDriverThenGoWritesThePageGhostscriptRuns) {
    if (!ToolInstalled("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    ASSERT_TRUE(read);
    std::unique_ptr<TSubMenu> menu{BuildArtworkMenu(">Artwork", ArtworkMenuHelp, nullptr)};
    dialogs.Choose(ProgramPlugin("Inkpage"));
    // Go again asks about the page that now exists: Rename writes it under another name.
    dialogs.Choose(dir / "Renamed.PS");
    Push({'l', 'g', 'g', 'r', EscKey});
    menu->Execute();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].Title, "New target file name:");
    EXPECT_FALSE(ReadFile(dir / "Renamed.PS").empty());
    ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();
    EXPECT_EQ(ArtworkEquipment.ConfigDocument.Name, "Inkpage.Cfg");
    const std::string page = dir / "Indicator.PS";
    ASSERT_TRUE(std::filesystem::exists(page));
    std::string output;
    EXPECT_TRUE(PageRunsCleanly(page, output)) << output;
    std::array<double, 4> box{};
    ASSERT_TRUE(PageBoundingBox(page, box, output)) << output;
    EXPECT_LT(box[0], box[2]);
}

TEST_F(ExampleRoadTest, ReadConfigurationThenGoWritesTheHolesGerbvReads) {
    if (!ToolInstalled("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    ASSERT_TRUE(read);
    // The fixture: Holetape's configuration with the target extension ".Exc", tolerances
    // wide enough for the board's holes to find the driver's tools, and the file format gerbv
    // reads as metric.
    TDrillEquipment& eq = DrillEquipment;
    eq.LoadNamedDriver("Holetape");
    ASSERT_TRUE(eq.IsLoaded());
    eq.DrillExtension = ".Exc";
    eq.PlusTolerance = 1000;
    eq.Entries.SetParamValue(0, 1); // the extended format, whose header says metric
    eq.MinusTolerance = -1000;
    eq.ConfigDocument.Name = dir / "Holetape.Cfg";
    bool ok = false;
    eq.ConfigDocument.Write(ok);
    ASSERT_TRUE(ok);
    ResetJob();
    AWDriver.Board = &exampleBoard;
    DrawPCB.Panel = nullptr;

    std::unique_ptr<TSubMenu> menu{BuildDrillMenu(">NC Drill", DrillMenuHelp, nullptr)};
    dialogs.Choose(dir / "Holetape.Cfg");
    Push({'r', 'g', EscKey});
    menu->Execute();
    ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();
    ASSERT_TRUE(eq.IsLoaded());
    const std::string drill = dir / "Indicator.Exc";
    ASSERT_TRUE(std::filesystem::exists(drill));
    const std::string isel = dir / "board.isel";
    const TToolRun run = RunTool({"gerbv", "-x", "idrill", "-o", isel, drill});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<std::array<int, 2>> expected;
    for (int32_t p = 1; p <= example.Count(); ++p) {
        const TElem& e = *example.ElemAt(p);
        // The pad-type word: the type in its low byte, 0x100 for a turned pad.
        if (e.Type() != etPad || PadTypes[e.PadType() & 0xFF].Hole == 0) continue;
        int32_t x, y;
        eq.TransformPoint(e.X(), e.Y(), x, y);
        // Equipment units to micrometres, as gerbv gives them.
        const double um = 1000.0 * eq.Descr.Distance / eq.Descr.UnitsX;
        expected.push_back({int(std::lround(x * um)), int(std::lround(y * um))});
    }
    std::vector<std::array<int, 2>> holes;
    for (const auto& [size, x, y] : GerbvHoles(ReadFile(isel)))
        holes.push_back({x, y});
    std::sort(expected.begin(), expected.end());
    std::sort(holes.begin(), holes.end());
    ASSERT_FALSE(holes.empty());
    EXPECT_EQ(holes, expected);
}

} // namespace
} // namespace pcb::test
