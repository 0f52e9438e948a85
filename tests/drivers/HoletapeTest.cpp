/*
 * Runs whole drill jobs through the Holetape plug-in and compares the tape it writes with the
 * expected text or bytes. Parameters and apertures are set on the host first, then the holes are
 * sent one by one between OpenJob and CloseJob. The cases cover repeat codes, number formats, the
 * tool header, the statistics and both output codes, and the last test has an outside reader,
 * gerbv, decode a tape.
 */
#include "tests/drivers/DriverHost.h"
#include "tests/drivers/OutsideTool.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace pcb {
namespace {

// Indices into the driver's parameter table, so the order here must follow the order of its rows;
// an entry inserted in the middle would shift all later settings.
enum {
    FormatParam,
    DigitsParam,
    TrailingZeroesParam,
    RepeatedCoordsParam,
    RepeatCodesParam,
    OutputCodeParam,
    NewLineParam,
    ParityParam,
    BlankTapeParam,
};
// Values of FormatParam, in the order of its choices; ExtendedTable is the one that adds the tool
// statistics.
enum { Standard, Extended, ExtendedTable };

// Aperture is an index into the aperture table and not a tool number: entry 15 can carry code 1
// and is then drilled with T1.
struct THole {
    int32_t X, Y, Aperture;
};

class HoletapeTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls through null entry
    // points.
    void SetUp() override { ASSERT_TRUE(Host.Loaded()) << Host.LoadError; }

    // Runs one complete job and returns all its bytes. Parameters and apertures stay as they are
    // between calls, so a test that drills several times must set again what differs.
    std::string Drill(const std::vector<THole>& holes) {
        Host.OpenJob(0, 0, 80000, 60000);
        for (const THole& h : holes)
            Host.Entries.DrillHole(h.X, h.Y, h.Aperture);
        return Host.CloseJob();
    }

    // gtest builds a new fixture for each test, so each one loads the library anew and starts from
    // the default parameters.
    TDriverHost Host{DriverPath("Holetape")};
};

// The Extended header with LF line ends, five digits and all 14 predefined tools. It ends with the
// % line, which a test that adds a tool has to cut off first.
const std::string ToolTable = "M48\nMETRIC,LZ,000.00\nR,T\n"
                              "T1C0.60\nT2C0.70\nT3C0.80\nT4C0.90\nT5C1.00\nT6C1.10\nT7C1.20\n"
                              "T8C1.30\nT9C1.50\nT10C1.80\nT11C2.00\nT12C2.20\nT13C2.60\n"
                              "T14C3.15\n%\n";

// Makes n holes at a constant step: Row(3, 100, 200, 0, 100, 1) gives (100, 200), (100, 300) and
// (100, 400), all with aperture 1.
std::vector<THole> Row(int32_t n, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t tool) {
    std::vector<THole> holes;
    // A negative n would become a huge size after the cast and make reserve throw; with max it
    // gives an empty list.
    holes.reserve(std::size_t(std::max(n, 0)));
    for (int32_t k = 0; k < n; ++k)
        holes.push_back({x + k * dx, y + k * dy, tool});
    return holes;
}

// The first list is taken by value and extended, so the caller's own list stays unchanged.
std::vector<THole> Concat(std::vector<THole> a, const std::vector<THole>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case loads the driver afresh, so it starts from the default parameters.
TEST(HoletapeProgramTest, HoleSequences) {
    struct TCase {
        const char* What;
        std::vector<std::pair<int, int32_t>> Settings; // on top of the defaults and LF
        std::vector<THole> Holes;
        // The full text of the job. With trailing zeroes omitted, a number is padded first and
        // trimmed afterwards: 100 becomes 00100 and then 001, 10 becomes 0001, and zero keeps a
        // single digit.
        std::string Program;
    };
    // Selects the second choice of a two-way parameter, which is Enabled for the repeat codes and
    // Included for the coordinates.
    const int on = 1;
    // A repeat code counts the holes after the first: three holes at step 100 give one coordinate
    // line and R02Y00100. A single held hole is written as a plain coordinate and not as R01. The
    // count stops at 99, so 102 holes from X 100 at step 10 give the first hole, R99 up to X 1090,
    // then X01100Y00200 in full and X01110 for the last. After a repeat code both coordinates are
    // written, even when one has not changed.
    const TCase cases[] = {
        {"a run in the Standard format",
         {{RepeatCodesParam, on}},
         Row(3, 100, 200, 0, 100, 1),
         "%\nT1\nX00100Y00200\nR02Y00100\nM30\n"},
        {"a run in the Extended format",
         {{RepeatCodesParam, on}, {FormatParam, Extended}},
         Row(3, 100, 200, 0, 100, 1),
         ToolTable + "T1\nX00100Y00200\nR2Y00100\nT0\nM30\n"},
        {"a run along X",
         {{RepeatCodesParam, on}},
         Row(4, 100, 200, 100, 0, 1),
         "%\nT1\nX00100Y00200\nR03X00100\nM30\n"},
        {"a run with a negative step",
         {{RepeatCodesParam, on}},
         Row(3, 500, 200, -100, 0, 1),
         "%\nT1\nX00500Y00200\nR02X-00100\nM30\n"},
        {"one held hole before a tool change",
         {{RepeatCodesParam, on}},
         Concat(Row(2, 100, 200, 0, 100, 1), {{500, 500, 2}}),
         "%\nT1\nX00100Y00200\nY00300\nT2\nX00500Y00500\nM30\n"},
        {"one held hole along X before a tool change",
         {{RepeatCodesParam, on}},
         Concat(Row(2, 100, 200, 200, 0, 1), {{500, 500, 2}}),
         "%\nT1\nX00100Y00200\nX00300\nT2\nX00500Y00500\nM30\n"},
        {"a run flushed by a tool change",
         {{RepeatCodesParam, on}},
         Concat(Row(3, 100, 200, 0, 100, 1), {{500, 500, 2}}),
         "%\nT1\nX00100Y00200\nR02Y00100\nT2\nX00500Y00500\nM30\n"},
        {"the 100th hole of a run",
         {{RepeatCodesParam, on}},
         Row(102, 100, 200, 10, 0, 1),
         "%\nT1\nX00100Y00200\nR99X00010\nX01100Y00200\nX01110\nM30\n"},
        {"a run broken by another step",
         {{RepeatCodesParam, on}},
         Concat(Row(3, 100, 200, 0, 100, 1), {{100, 600, 1}}),
         "%\nT1\nX00100Y00200\nR02Y00100\nX00100Y00600\nM30\n"},
        {"a hole repeated at one place",
         {{RepeatCodesParam, on}},
         Row(3, 100, 200, 0, 0, 1),
         "%\nT1\nX00100Y00200\nR02Y00000\nM30\n"},
        {"the first hole of a tool starts no run",
         {{RepeatCodesParam, on}},
         Concat({{100, 200, 1}}, Row(2, 100, 300, 0, 100, 2)),
         "%\nT1\nX00100Y00200\nT2\nY00300\nY00400\nM30\n"},
        {"repeat codes disabled",
         {},
         Row(3, 100, 200, 0, 100, 1),
         "%\nT1\nX00100Y00200\nY00300\nY00400\nM30\n"},
        {"repeated coordinates omitted",
         {},
         {{100, 200, 1}, {100, 300, 1}, {300, 300, 1}, {400, 500, 1}},
         "%\nT1\nX00100Y00200\nY00300\nX00300\nX00400Y00500\nM30\n"},
        {"a hole at the previous position",
         {},
         {{100, 200, 1}, {100, 200, 1}},
         "%\nT1\nX00100Y00200\nY00200\nM30\n"},
        {"repeated coordinates included",
         {{RepeatedCoordsParam, on}},
         {{100, 200, 1}, {100, 300, 1}, {300, 300, 1}},
         "%\nT1\nX00100Y00200\nX00100Y00300\nX00300Y00300\nM30\n"},
        {"negative and zero coordinates",
         {},
         {{-100, 0, 1}, {0, -12345, 1}},
         "%\nT1\nX-00100Y00000\nX00000Y-12345\nM30\n"},
        {"trailing zeroes omitted",
         {{TrailingZeroesParam, 0}},
         {{100, 12340, 1}, {0, -100, 1}, {-7, 10, 1}},
         "%\nT1\nX001Y1234\nX0Y-001\nX-00007Y0001\nM30\n"},
        {"fewer digits than the number",
         {{DigitsParam, 3}},
         {{12345, 7, 1}},
         "%\nT1\nX12345Y007\nM30\n"},
        {"apertures of one code select the tool once",
         {},
         {{100, 200, 1}, {300, 400, 15}, {500, 600, 2}},
         "%\nT1\nX00100Y00200\nX00300Y00400\nT2\nX00500Y00600\nM30\n"},
        {"blank tape before the header", {{BlankTapeParam, 3}}, {}, "   %\nM30\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TDriverHost host(DriverPath("Holetape"));
        ASSERT_TRUE(host.Loaded());
        host.Aperture(15) = host.Aperture(1); // a second aperture with code 1
        // The default is CR-LF; choice 0 keeps the expected programs free of carriage returns.
        host.SetParam(NewLineParam, 0);
        // Applied after the common setting, so a case could also choose its own line ends.
        for (auto [param, value] : c.Settings)
            host.SetParam(param, value);
        host.OpenJob();
        for (const THole& h : c.Holes)
            host.Entries.DrillHole(h.X, h.Y, h.Aperture);
        EXPECT_EQ(host.CloseJob(), c.Program);
    }
}

TEST_F(HoletapeTest, DefaultsWriteCarriageReturnsBeforeLineFeeds) {
    // No setting is changed here, so this also fixes the defaults: Standard format, five digits
    // and no tool header.
    EXPECT_EQ(Drill({{100, 200, 3}}), "%\r\nT3\r\nX00100Y00200\r\nM30\r\n");
}

TEST_F(HoletapeTest, TheDrillHeaderHasTheIntegerDigitsOfTheCoordinates) {
    Host.SetParam(FormatParam, Extended);
    Host.SetParam(NewLineParam, 0);
    // The header lists the apertures from 1 up to this count, so just T1 remains.
    Host.Descr.ApertureCount = 1;
    // Two of the digits are decimals and the rest stand before the point: 5 gives 000.00 and 3
    // gives 0.00. With 2 or 1 digits no integer digit is left, and the two decimals are still
    // declared.
    for (auto [digits, format] :
         {std::pair{5, "000.00"}, {8, "000000.00"}, {3, "0.00"}, {2, ".00"}, {1, ".00"}}) {
        Host.SetParam(DigitsParam, digits);
        Host.OpenJob();
        // Nothing may be written yet: the header depends on the widest coordinate, which is known
        // only when the job closes.
        EXPECT_EQ(Host.TakeOutput(), "");
        EXPECT_EQ(Host.CloseJob(),
                  std::string("M48\nMETRIC,LZ,") + format + "\nR,T\nT1C0.60\n%\nT0\nM30\n");
    }
}

// A coordinate wider than the Number of Digits widens the header and every coordinate with
// it; a nonzero one needs the two decimals at least. The Standard format declares nothing.
TEST_F(HoletapeTest, TheDrillHeaderDeclaresTheWidestCoordinate) {
    Host.SetParam(NewLineParam, 0);
    Host.Descr.ApertureCount = 0;
    struct TCase {
        int Format, Digits;
        std::vector<THole> Holes;
        std::string Program;
    };
    // In the first case 12345 needs five digits, so the setting of 3 is raised to 5 and 7 becomes
    // Y00007. The sign does not count as a digit: -99999 also needs five. With the setting 1, the
    // value 5 needs two digits and turns the zero beside it into X00, while a job of zeroes stays
    // at X0Y0. In the Standard format each number grows alone, so 7 is still written as Y007.
    const TCase cases[] = {
        {Extended,
         3,
         {{12345, 7, 1}},
         "M48\nMETRIC,LZ,000.00\nR,T\n%\nT1\nX12345Y00007\nT0\nM30\n"},
        {Extended,
         4,
         {{100, -99999, 1}, {7, 7, 1}},
         "M48\nMETRIC,LZ,000.00\nR,T\n%\nT1\nX00100Y-99999\nX00007Y00007\nT0\nM30\n"},
        {Extended, 1, {{0, 5, 1}}, "M48\nMETRIC,LZ,.00\nR,T\n%\nT1\nX00Y05\nT0\nM30\n"},
        {Extended, 1, {{0, 0, 1}}, "M48\nMETRIC,LZ,.00\nR,T\n%\nT1\nX0Y0\nT0\nM30\n"},
        {Standard, 3, {{12345, 7, 1}}, "%\nT1\nX12345Y007\nM30\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program);
        // Both parameters are set for each case, because the host is shared and keeps the values
        // of the case before.
        Host.SetParam(FormatParam, c.Format);
        Host.SetParam(DigitsParam, c.Digits);
        EXPECT_EQ(Drill(c.Holes), c.Program);
    }
    // A repeat step is a coordinate too.
    Host.SetParam(FormatParam, Extended);
    // The first hole, -6000, fits into four digits; the step of 12000 needs five and widens the
    // header and the first coordinate to X-06000.
    Host.SetParam(DigitsParam, 4);
    Host.SetParam(RepeatCodesParam, 1);
    EXPECT_EQ(Drill(Row(3, -6000, 0, 12000, 0, 1)),
              "M48\nMETRIC,LZ,000.00\nR,T\n%\nT1\nX-06000Y00000\nR2X12000\nT0\nM30\n");
}

TEST_F(HoletapeTest, ToolStatisticsCountEachAperture) {
    Host.SetParam(FormatParam, ExtendedTable);
    Host.SetParam(NewLineParam, 0);
    // A tool list of the configuration: two apertures with code 1, one of 0.65 mm.
    Host.Aperture(15) = Host.Aperture(1);
    // A different width makes entry 15 a tool of its own size under the same code, so T1 appears
    // twice in the header, as 0.60 and as 0.65.
    Host.Aperture(15).Width = 650;
    Host.Descr.ApertureCount = 15;
    const std::string program = Drill(Concat(
        Concat(Row(3, 100, 100, 100, 100, 1), {{1000, 1000, 14}}), Row(2, 10, 20, 10, 10, 15)));
    // Counts are kept by aperture and not by code: entry 1 has three holes, entry 14 one and entry
    // 15 two, which gives two rows for T1 and a total of 6.
    const std::string statistics = "T0\nM30\n"
                                   "M47     TOOL STATISTICS:\n"
                                   "M47     =======================\n"
                                   "M47     Tool   Count   Diameter\n"
                                   "M47     -----------------------\n"
                                   "M47     T1         3    0.60 mm\n"
                                   "M47     T14        1    3.15 mm\n"
                                   "M47     T1         2    0.65 mm\n"
                                   "M47     -----------------------\n"
                                   "M47     Total      6\n";
    // The last two characters of ToolTable are the % line; the tool line for entry 15 has to come
    // before it.
    EXPECT_EQ(program, ToolTable.substr(0, ToolTable.size() - 2) + "T1C0.65\n%\n" +
                           "T1\nX00100Y00100\nX00200Y00200\nX00300Y00300\n"
                           "T14\nX01000Y01000\nT1\nX00010Y00020\nX00020Y00030\n" +
                           statistics);
}

TEST_F(HoletapeTest, StatisticsAlignLongNumbers) {
    Host.SetParam(FormatParam, ExtendedTable);
    Host.SetParam(NewLineParam, 0);
    // The code has six digits, but its column in the statistics holds four, so T1234 is expected
    // and the count stays aligned with the other rows.
    Host.Aperture(1).Code = 123456;
    // Both coordinates change from hole to hole, so each hole has its own line and the count
    // reaches four digits.
    const std::string program = Drill(Row(1234, 0, 0, 1, 1, 1));
    EXPECT_NE(program.find("M47     T1234   1234    0.60 mm\n"), std::string::npos) << program;
    EXPECT_NE(program.find("M47     Total   1234\n"), std::string::npos);
}

// The codes are ints because values from 0x80 up would be a narrowing error in a braced list of
// char where char is signed.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

TEST_F(HoletapeTest, EiaTapeHasABlankLeaderAndNoCarriageReturns) {
    // The line end is left at its CR-LF default on purpose: with EIA output each line must still
    // end in the single byte 0x80.
    Host.SetParam(OutputCodeParam, 1);
    Host.SetParam(BlankTapeParam, 3);
    Host.SetParam(ParityParam, 1); // not applied to EIA codes
    EXPECT_EQ(Drill({{100, 200, 1}}),
              Bytes({0x10, 0x10, 0x10, 0x0B, 0x80,                               // %
                     0x23, 0x01, 0x80,                                           // T1
                     0x37, 0x20, 0x20, 0x01, 0x20, 0x20, 0x38, 0x20, 0x20, 0x02, // X.. Y..
                     0x20, 0x20, 0x80,                                           //
                     0x54, 0x13, 0x20, 0x80}));                                  // M30
}

TEST_F(HoletapeTest, EiaCodesOfTheExtendedFormat) {
    Host.SetParam(OutputCodeParam, 1);
    Host.SetParam(FormatParam, Extended);
    Host.SetParam(RepeatCodesParam, 1);
    // Without tool lines the header shrinks to its fixed part, which keeps the byte list below
    // short.
    Host.Descr.ApertureCount = 0;
    // "M48" "METRIC,LZ,000.00" "R,T" "%" ... "R2Y-00100" "T0" "M30"
    EXPECT_EQ(Drill(Row(3, 100, 500, 0, -100, 1)),
              Bytes({0x54, 0x04, 0x08, 0x80, 0x54, 0x75, 0x23, 0x49, 0x79, 0x73, 0x3B, 0x43,
                     0x29, 0x3B, 0x20, 0x20, 0x20, 0x6B, 0x20, 0x20, 0x80, 0x49, 0x3B, 0x23,
                     0x80, 0x0B, 0x80, 0x23, 0x01, 0x80, 0x37, 0x20, 0x20, 0x01, 0x20, 0x20,
                     0x38, 0x20, 0x20, 0x15, 0x20, 0x20, 0x80, 0x49, 0x02, 0x38, 0x40, 0x20,
                     0x20, 0x01, 0x20, 0x20, 0x80, 0x23, 0x20, 0x80, 0x54, 0x13, 0x20, 0x80}));
}

TEST_F(HoletapeTest, AsciiWithEvenParity) {
    // Parity sets the top bit where a character has an odd number of one bits. The digit 1 is 0x31
    // with three, so it becomes 0xB1; Y is 0x59 with four and stays. The blank leader and the
    // carriage returns are treated the same way: 0x20 becomes 0xA0 and 0x0D becomes 0x8D.
    Host.SetParam(ParityParam, 1);
    Host.SetParam(BlankTapeParam, 2);
    EXPECT_EQ(Drill({{100, 200, 1}}),
              Bytes({0xA0, 0xA0, 0xA5, 0x8D, 0x0A,                               //   %
                     0xD4, 0xB1, 0x8D, 0x0A,                                     // T1
                     0xD8, 0x30, 0x30, 0xB1, 0x30, 0x30, 0x59, 0x30, 0x30, 0xB2, // X.. Y..
                     0x30, 0x30, 0x8D, 0x0A,                                     //
                     0x4D, 0x33, 0x30, 0x8D, 0x0A}));                            // M30
}

TEST_F(HoletapeTest, AnApertureOutsideTheTableDrillsNothing) {
    Host.SetParam(NewLineParam, 0);
    Host.SetParam(FormatParam, ExtendedTable);
    Host.Descr.ApertureCount = 1;
    // Entry 200 lies beyond ApertureCount but still inside the table, so it must drill. It copies
    // entry 2 and therefore selects T2, although the header lists no such tool.
    Host.Aperture(200) = Host.Aperture(2);
    const std::string program =
        Drill({{100, 100, 201}, {100, 100, -1}, {100, 100, 1 << 20}, {200, 200, 200}});
    // The holes with 201, -1 and 1 << 20 leave no trace: no tool change, no coordinate and no
    // count, so the total is 1.
    EXPECT_NE(program.find("%\nT2\nX00200Y00200\nT0\nM30\n"), std::string::npos) << program;
    EXPECT_NE(program.find("M47     Total      1\n"), std::string::npos) << program;
}

TEST_F(HoletapeTest, GerbvReadsTheHolesAndToolSizes) {
    if (!ToolInstalled("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    Host.SetParam(FormatParam, ExtendedTable);
    // With repeat codes on, gerbv has to expand the runs itself, so a wrong count or step would
    // show as missing or misplaced holes.
    Host.SetParam(RepeatCodesParam, 1);
    std::vector<THole> holes = Row(5, 1000, 2000, 254, 0, 1);
    holes = Concat(holes, Row(4, 1000, 3000, 0, 100, 1));
    holes = Concat(holes, {{4000, 2500, 5}, {4500, 2500, 5}, {4500, 2000, 9}});
    // A run with a negative step, from Y 5000 down to 4700, so the sign in a repeat code is read
    // back as well.
    holes = Concat(holes, Row(3, 6000, 5000, 0, -150, 14));
    TScratchDir dir;
    const std::string drill = dir.File("board.Exc"), isel = dir.File("board.isel");
    WriteFile(drill, Drill(holes));
    const TToolRun run = RunTool({"gerbv", "-x", "idrill", "-o", isel, drill});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    // Each hole becomes width, X and Y in micrometres. Widths are stored that way, 600 for 0.6 mm,
    // while coordinates count hundredths of a millimetre, so X 1000 is 10 mm and becomes 10000.
    std::vector<std::array<int, 3>> expected;
    expected.reserve(holes.size());
    for (const THole& h : holes)
        expected.push_back({Host.Aperture(h.Aperture).Width, h.X * 10, h.Y * 10});
    // The vectors are compared element by element, so this order has to match the one GerbvHoles
    // returns.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(GerbvHoles(ReadFile(isel)), expected) << run.Output;
}

} // namespace
} // namespace pcb
