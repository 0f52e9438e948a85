// Holetape's drill files through the NC Drill job: every coordinate has the digits the
// Extended header declares, also where the board needs more than the Number of Digits; a
// file whose coordinates fit is written as before, byte for byte.
#include "tests/drivers/OutsideTool.h"
#include "tests/output/jobs/JobTestSupport.h"
#include "tests/support/Golden.h"

#include <algorithm>
#include <sstream>

namespace pcb::test {
namespace {

enum { FormatParam = 0, DigitsParam = 1 };
enum { Standard = 0, Extended = 1, ExtendedTable = 2 };

class DrillDigitsTest : public JobTest {
protected:
    DrillDigitsTest() {
        MetricGrid = 1;
        // A hole of 0.8 mm, Holetape's tool T3.
        DefinePadType(1, {{9, {psRound, 60, 60}}, {14, {psRound, 60, 60}}}, 32);
    }

    // Four holes; the wide board's last one lies more than 100 mm from the first, so its
    // X needs five digits of 0.01 mm.
    void AddHoles(bool wide) {
        for (auto [x, y] :
             {std::pair{100, 100}, {100, 2000}, {2000, 2000}, {wide ? 5255 : 3000, 100}})
            store.AddPad(x, y, 1);
        CalcMaxPadExtent();
    }

    // The drill file of one NC Drill Go.
    std::string Drill(int format, int digits) {
        DrillEquipment.LoadNamedDriver("Holetape");
        EXPECT_TRUE(DrillEquipment.IsLoaded());
        DrillEquipment.Entries.SetParamValue(FormatParam, format);
        DrillEquipment.Entries.SetParamValue(DigitsParam, digits);
        std::filesystem::remove(dir / "board.Drl");
        DrillGo();
        EXPECT_TRUE(errors.shown.empty()) << ErrorTexts().front();
        return ReadFile(dir / "board.Drl");
    }

    // Where the holes go, in 0.01 mm.
    std::vector<std::array<int32_t, 2>> Expected() const {
        std::vector<std::array<int32_t, 2>> holes;
        for (int32_t p = 1; p <= store.Count(); ++p) {
            const TElem& e = *store.ElemAt(p);
            if (e.Type() != etPad) continue;
            int32_t x, y;
            DrillEquipment.TransformPoint(e.X(), e.Y(), x, y);
            holes.push_back({x, y});
        }
        std::sort(holes.begin(), holes.end());
        return holes;
    }
};

// The holes as a reader of the Extended header places them: each coordinate read as the
// declared integer digits and two decimals. A coordinate of other than the declared
// digits fails the test.
std::vector<std::array<int32_t, 2>> ReadExtended(const std::string& program) {
    std::istringstream in(program);
    std::size_t digits = 0;
    std::array<int32_t, 2> at{};
    std::vector<std::array<int32_t, 2>> holes;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("METRIC,LZ,")) {
            const std::string format = line.substr(10);
            digits = format.size() - 1; // the point
            EXPECT_EQ(format.substr(format.size() - 3), ".00") << line;
            continue;
        }
        if (line.empty() || (line[0] != 'X' && line[0] != 'Y')) continue;
        std::size_t pos = 0;
        while (pos < line.size()) {
            const int axis = line[pos] == 'X' ? 0 : 1;
            std::size_t end = line.find_first_of("XY", pos + 1);
            if (end == std::string::npos) end = line.size();
            const std::string number = line.substr(pos + 1, end - pos - 1);
            EXPECT_EQ(number.size() - (number[0] == '-' ? 1 : 0), digits) << line;
            at[std::size_t(axis)] = std::stoi(number);
            pos = end;
        }
        holes.push_back(at);
    }
    std::sort(holes.begin(), holes.end());
    return holes;
}

TEST_F(DrillDigitsTest, FilesWhoseCoordinatesFitAreWrittenAsBefore) {
    AddHoles(true);
    ExpectGolden("holetape-5-digits.Drl", Drill(Standard, 5));
    ExpectGolden("holetape-5-digits-table.Drl", Drill(ExtendedTable, 5));
    store.Clear();
    AddHoles(false);
    ExpectGolden("holetape-4-digits.Drl", Drill(Extended, 4));
}

TEST_F(DrillDigitsTest, TheHeaderDeclaresTheDigitsOfEveryCoordinate) {
    AddHoles(true);
    for (int digits : {5, 4, 3, 1}) {
        SCOPED_TRACE(std::to_string(digits) + " digits");
        const std::string program = Drill(Extended, digits);
        // The header declares the five digits the board needs, or more when asked.
        EXPECT_NE(program.find("METRIC,LZ,000.00\r\n"), std::string::npos) << program;
        EXPECT_EQ(ReadExtended(program), Expected()) << program;
        EXPECT_EQ(panel.Log.back(), "message 2 Target file written.");
    }
    // The board fits four digits: the header says so.
    store.Clear();
    AddHoles(false);
    const std::string program = Drill(Extended, 4);
    EXPECT_NE(program.find("METRIC,LZ,00.00\r\n"), std::string::npos) << program;
    EXPECT_EQ(ReadExtended(program), Expected()) << program;
}

TEST_F(DrillDigitsTest, GerbvPlacesTheHolesOfAFourDigitFile) {
    if (!ToolInstalled("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    AddHoles(true);
    const std::string drill = dir / "four.Drl", isel = dir / "four.isel";
    WriteFile(drill, Drill(Extended, 4));
    const TToolRun run = RunTool({"gerbv", "-x", "idrill", "-o", isel, drill});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<std::array<int32_t, 2>> holes;
    for (const auto& [size, x, y] : GerbvHoles(ReadFile(isel)))
        holes.push_back({x / 10, y / 10}); // micrometres to 0.01 mm
    std::sort(holes.begin(), holes.end());
    EXPECT_EQ(holes, Expected());
}

} // namespace
} // namespace pcb::test
