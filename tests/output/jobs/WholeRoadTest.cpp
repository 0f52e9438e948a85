// Whole boards through the program's own drivers, read back by outside tools: the page by
// Ghostscript, the drill file by gerbv.
#include "tests/output/jobs/JobTestSupport.h"

#include "tests/drivers/OutsideTool.h"
#include "tests/support/output/OutputBoardGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace pcb::test {
namespace {

constexpr int32_t Width = 4064, Height = 3048; // 4 x 3 inches of 25 micrometres
// This index and the formats below go to the driver's parameters as plain numbers, so they have to
// match the position and values the plug-in uses.
constexpr int HoletapeFormatParam = 0;
enum { HoletapeExtended = 1, HoletapeExtendedTable = 2 };

// Puts a large generated board behind the program's drivers for each test. The frame gives the
// page a known outline against which its bounding box can be measured; the drill test passes over
// it, since lines are not pads.
class WholeRoadTest : public JobTest {
protected:
    WholeRoadTest() {
        GenerateOutputBoard(big, 10000, 48);
        // A frame on side A around everything: the page's copper ends there.
        big.AddLine(0, 0, Width, 0, 1, 9);
        big.AddLine(Width, 0, Width, Height, 1, 9);
        big.AddLine(Width, Height, 0, Height, 1, 9);
        big.AddLine(0, Height, 0, 0, 1, 9);
        AWDriver.Board = &bigBoard;
    }
    // Declared before bigBoard, which is constructed from it. The size leaves room for the four
    // frame lines beside the generated elements.
    TElemList big{20000};
    TStoreBoard bigBoard{big};
};

TEST_F(WholeRoadTest, APageOfTenThousandElementsRunsInGhostscript) {
    if (!ToolInstalled("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    TArtworkEquipment& eq = ArtworkEquipment;
    eq.DriverPath = ProgramPlugin("Inkpage");
    eq.LoadDriver();
    ASSERT_TRUE(eq.IsLoaded());
    // Only layer 9, which carries the frame, goes on the page, and its extension below names the
    // file read back as board.PS.
    eq.LayerSides.fill(0);
    eq.LayerSides[9] = 1;
    eq.LayerExtensions[9] = ".PS";
    ArtworkGo();
    ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();
    const std::string page = dir / "board.PS";

    std::array<double, 4> box{};
    std::string output;
    EXPECT_TRUE(PageRunsCleanly(page, output)) << output;
    ASSERT_TRUE(PageBoundingBox(page, box, output)) << output;
    const auto [x0, y0, x1, y1] = box;
    // The frame's centre lines on the device (micrometres), to points.
    DrawPCB.Equipment = &eq;
    bool ok = false;
    eq.PrepareSide(CombineMirroring(eq, eq.SideAMirroring), eq.SideAOffsetX, eq.SideAOffsetY, ok);
    int32_t ax, ay, bx, by;
    eq.TransformPoint(0, 0, ax, ay);
    eq.TransformPoint(Width, Height, bx, by);
    const double pt = 72.0 / 25400.0;
    // Half the stroke is 200 micrometres, or 0.567 points. With a tolerance of about 0.383 an edge
    // may lie 0.18 to 0.95 points outside the centre line, so a box that ends on the centre line
    // itself fails.
    const double halfStroke = 8 * 25 * pt;
    const double slack = 0.1;
    // Mirroring can exchange the two corners, so left and bottom are found by comparison.
    const double left = std::min(ax, bx) * pt, right = std::max(ax, bx) * pt;
    const double bottom = std::min(ay, by) * pt, top = std::max(ay, by) * pt;
    EXPECT_NEAR(x0, left - halfStroke, halfStroke / 2 + slack) << output;
    EXPECT_NEAR(x1, right + halfStroke, halfStroke / 2 + slack);
    EXPECT_NEAR(y0, bottom - halfStroke, halfStroke / 2 + slack);
    EXPECT_NEAR(y1, top + halfStroke, halfStroke / 2 + slack);
}

TEST_F(WholeRoadTest, GerbvReadsBackTheHolesAndToolSizes) {
    if (!ToolInstalled("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    TDrillEquipment& eq = DrillEquipment;
    eq.DriverPath = ProgramPlugin("Holetape");
    eq.LoadDriver();
    ASSERT_TRUE(eq.IsLoaded());
    for (int format : {HoletapeExtended, HoletapeExtendedTable}) {
        SCOPED_TRACE(format);
        eq.Entries.SetParamValue(HoletapeFormatParam, format);
        // Otherwise the second format could be judged by the file the first one left behind.
        std::filesystem::remove(dir / "board.Drl");
        DrillGo();
        ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();
        const std::string isel = dir / "board.isel";
        const TToolRun run = RunTool({"gerbv", "-x", "idrill", "-o", isel, dir / "board.Drl"});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        // gerbv's one notice: it does not know the "R,T" line of the tool table.
        std::istringstream out(run.Output);
        for (std::string line; std::getline(out, line);) {
            if (!line.empty()) {
                EXPECT_NE(line.find("'R' code in the header"), std::string::npos) << line;
            }
        }

        std::vector<std::array<int, 3>> expected;
        for (int32_t p = 1; p <= big.Count(); ++p) {
            const TElem& e = *big.ElemAt(p);
            if (e.Type() != etPad) continue;
            int32_t x, y;
            eq.TransformPoint(e.X(), e.Y(), x, y);
            expected.push_back({PadTypes[e.PadType()].Hole * 25, x * 10, y * 10});
        }
        // The drill file need not follow board order, so the expected holes are sorted by
        // diameter, then x, then y, and GerbvHoles has to deliver that same order. Repeated holes
        // stay in the list, so a missing or doubled one shows.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(GerbvHoles(ReadFile(isel)), expected);
    }
}

} // namespace
} // namespace pcb::test
