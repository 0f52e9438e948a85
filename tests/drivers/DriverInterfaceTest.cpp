/*
 * Checks the binary contract between host and driver on the two real plug-ins: descriptor bytes,
 * parameter tables, exported names and loading. Each test loads the library through TDriverHost
 * and then reads either the driver's own memory, through Entries, or the host's copy, Descr. The
 * expected values are written out in full, so a change of layout, default or text in a driver must
 * be repeated here.
 */
#include "drivers/DrvTypes.h"
#include "tests/drivers/DriverHost.h"
#include "tests/drivers/OutsideTool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace pcb {
namespace {

// The descriptor's bytes as hex, 16 a line, with the two pointer fields shown as pp.
std::string DumpWithoutPointers(const TDriverDescr& d) {
    // Reading the object as bytes also covers the length bytes and unused tails of the strings,
    // which a comparison field by field would miss.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&d);
    // The pointers hold load addresses that differ from run to run, so their eight bytes each are
    // masked; the width of 8 ties the dump to a 64-bit build.
    auto inPointer = [](std::size_t i) {
        const std::size_t p1 = offsetof(TDriverDescr, PredefinedApertures);
        const std::size_t p2 = offsetof(TDriverDescr, Apertures);
        return (i >= p1 && i < p1 + 8) || (i >= p2 && i < p2 + 8);
    };
    std::string s;
    // Two hex digits and the terminating zero need three characters, so four are enough for one
    // byte.
    char hex[4];
    for (std::size_t i = 0; i < sizeof d; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        s += inPointer(i) ? "pp" : hex;
        // A line ends after every 16th byte and after the last one: offsets 15 and 31 end a line,
        // and so does offset 102 in the 103-byte dumps below.
        s += (i % 16 == 15 || i + 1 == sizeof d) ? "\n" : " ";
    }
    return s;
}

TEST(DriverDescriptorTest, InkpageDescriptorBytes) {
    TDriverHost host(DriverPath("Inkpage"));
    ASSERT_TRUE(host.Loaded()) << host.LoadError;
    // This is the driver's live descriptor and not host.Descr, so the test sees what the library
    // itself holds.
    const TDriverDescr& d = *host.Entries.GetDescrPtr440();
    EXPECT_EQ(DumpWithoutPointers(d), "18 50 6f 73 74 53 63 72 69 70 74 20 34 2e 34 30\n"
                                      "2c 20 54 41 20 31 39 39 38 04 00 0c 0d 1d 00 00\n"
                                      "00 07 49 6e 6b 70 61 67 65 00 03 2e 50 53 00 00\n"
                                      "00 00 00 pp pp pp pp pp pp pp pp 2c 01 00 00 pp\n"
                                      "pp pp pp pp pp pp pp 00 00 00 00 00 00 00 00 20\n"
                                      "03 00 00 58 02 00 00 e8 03 00 00 e8 03 00 00 01\n"
                                      "00 00 00 00 00 00 00\n");
    // The dump puts this pointer at offset 51, so the struct is packed. The unary plus makes a
    // temporary value, because the gtest macros take references and a reference cannot bind to a
    // misaligned packed field.
    EXPECT_EQ(+d.PredefinedApertures, nullptr);
    ASSERT_NE(+d.Apertures, nullptr);
    // The table is zero at load; the host wrote only the name of entry 0.
    for (int i = 1; i <= 300; ++i)
        ASSERT_EQ(+d.Apertures[i].Width, 0) << i;
    EXPECT_EQ(d.Apertures[0].Name.View(), "- >Rejected -");
}

TEST(DriverDescriptorTest, HoletapeDescriptorBytesAndTools) {
    TDriverHost host(DriverPath("Holetape"));
    ASSERT_TRUE(host.Loaded()) << host.LoadError;
    const TDriverDescr& d = *host.Entries.GetDescrPtr440();
    EXPECT_EQ(DumpWithoutPointers(d), "15 45 78 63 65 6c 6c 6f 6e 20 34 2e 33 30 20 54\n"
                                      "41 20 31 39 39 38 00 00 00 04 1e 02 02 09 00 00\n"
                                      "00 08 48 6f 6c 65 74 61 70 65 04 2e 45 78 63 0e\n"
                                      "00 00 00 pp pp pp pp pp pp pp pp c8 00 00 00 pp\n"
                                      "pp pp pp pp pp pp pp 00 00 00 00 00 00 00 00 20\n"
                                      "03 00 00 58 02 00 00 64 00 00 00 64 00 00 00 01\n"
                                      "00 00 00 00 00 00 00\n");
    struct TTool {
        const char* Name;
        int32_t Width;
    };
    const TTool tools[14] = {
        {"T1  (0.6  mm)", 600},  {"T2  (0.7  mm)", 700},  {"T3  (0.8  mm)", 800},
        {"T4  (0.9  mm)", 900},  {"T5  (1.0  mm)", 1000}, {"T6  (1.1  mm)", 1100},
        {"T7  (1.2  mm)", 1200}, {"T8  (1.3  mm)", 1300}, {"T9  (1.5  mm)", 1500},
        {"T10 (1.8  mm)", 1800}, {"T11 (2.0  mm)", 2000}, {"T12 (2.2  mm)", 2200},
        {"T13 (2.6  mm)", 2600}, {"T14 (3.15 mm)", 3150},
    };
    ASSERT_NE(+d.PredefinedApertures, nullptr);
    // Tool i of the predefined list belongs in entry i + 1 of the aperture table, since entry 0 is
    // the rejected one: T1 is PredefinedApertures[0] and Aperture(1), and both code and table
    // index are i + 1.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const TAperture& a = d.PredefinedApertures[i];
        EXPECT_EQ(a.Name.View(), tools[i].Name);
        EXPECT_EQ(a.Shape, ApertureRound);
        EXPECT_EQ(+a.Width, +tools[i].Width);
        EXPECT_EQ(+a.Height, 0);
        EXPECT_EQ(a.Usage, UsageDrilling);
        EXPECT_EQ(+a.Code, i + 1);
        // The host's copy in the table has its height made equal to the width.
        EXPECT_EQ(+host.Aperture(i + 1).Height, +tools[i].Width);
    }
}

// One expected row of a driver's parameter table; Kind decides whether Choices or the range is
// compared, and the other part is ignored.
struct TParamRow {
    std::string Name;
    uint8_t Kind;
    std::string Choices; // kind 1
    int32_t Min, Max;    // kind 0
    int32_t Value;
};

void ExpectParams(TDriverHost& host, const std::vector<TParamRow>& rows) {
    // The count must match before the loop: Param dereferences what GetParamPtr returns, and that
    // is null past the end of the table.
    ASSERT_EQ(+host.Descr.ParamCount, static_cast<int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const TDriverParam& p = host.Param(static_cast<int>(i));
        EXPECT_EQ(p.Name.View(), rows[i].Name);
        EXPECT_EQ(p.Kind, rows[i].Kind);
        EXPECT_EQ(+p.Value, +rows[i].Value);
        if (p.Kind == ParamChoice) {
            EXPECT_EQ(p.Choices.View(), rows[i].Choices);
            // A choice parameter has no range to compare, so the checks below are for integer
            // parameters.
            continue;
        }
        EXPECT_EQ(p.MinValue, rows[i].Min);
        EXPECT_EQ(p.MaxValue, rows[i].Max);
        // For an integer parameter the 248 bytes from offset 44 up to 292 must be zero, so stray
        // data behind the range fields is caught.
        const auto* rest = reinterpret_cast<const uint8_t*>(&p) + 44;
        EXPECT_TRUE(std::all_of(rest, rest + 248, [](uint8_t b) { return b == 0; }));
    }
}

TEST(DriverParamsTest, InkpageParameters) {
    TDriverHost host(DriverPath("Inkpage"));
    ASSERT_TRUE(host.Loaded()) << host.LoadError;
    const std::string colors =
        "Blac>k|>Dark Gray|>Light Gray|>White|>Yellow|>Green|>Cyan|>Blue|>Magenta|>Red";
    // The comparison is exact, so the trailing blanks, the place of each > and the bar after the
    // last layer all count.
    const std::vector<std::string> layers = {
        "Layer >0 ", "Layer >1 ", "Layer >2 ", "Layer >3 ", "Layer >4 ", "Layer >5 ",
        "Layer >6 ", "Layer >7 ", "Layer >8 ", "Layer >9 ", "Layer 10",  "Layer 11",
        "Layer 12",  "Layer 13",  "Layer 14",  "Layer 15",  "Layer 16 ", "Layer 17 ",
        "Layer 18 ", "Layer 19 ", "Layer 20",  "Layer 21",  "Layer 22",  "Layer 23|"};
    std::vector<TParamRow> rows;
    // 24 layers and the five integer parameters after them make 29 rows, in the order of the
    // driver's table.
    rows.reserve(layers.size() + 5);
    for (const std::string& name : layers)
        rows.push_back({name, ParamChoice, colors, 0, 0, 0});
    rows.push_back({"Color >Saturation (%)", ParamInteger, "", 0, 100, 50});
    rows.push_back({"Color >Brightness (%)", ParamInteger, "", 0, 100, 75});
    rows.push_back({">Dark Gray Shade (%)", ParamInteger, "", 0, 100, 36});
    rows.push_back({">Light Gray Shade (%)|", ParamInteger, "", 0, 100, 12});
    // The hex escape stops before the m, which is no hex digit, so the name holds the single byte
    // 0xB5 there. The lower limit is negative, unlike that of the percentages.
    rows.push_back({">Hole Diameter (\xB5m)", ParamInteger, "", -2000, 2000, 300});
    ExpectParams(host, rows);
}

TEST(DriverParamsTest, HoletapeParameters) {
    TDriverHost host(DriverPath("Holetape"));
    ASSERT_TRUE(host.Loaded()) << host.LoadError;
    ExpectParams(host, {
                           {"Holetape >Format", ParamChoice,
                            ">Standard|>Extended|Extended  +  >Table", 0, 0, 0},
                           {">Number of Digits", ParamInteger, "", 1, 8, 5},
                           {">Trailing Zeroes", ParamChoice, ">Omitted|>Included", 0, 0, 1},
                           {">Repeated Coordinates", ParamChoice, ">Omitted|>Included", 0, 0, 0},
                           {"Repeat (R) >Codes", ParamChoice, ">Disabled|>Enabled", 0, 0, 0},
                           {">Output Code", ParamChoice, ">ASCII|>EIA", 0, 0, 0},
                           {"New >Line Code", ParamChoice, ">LF|>CR-LF", 0, 0, 1},
                           {">Even Parity", ParamChoice, "Off|On", 0, 0, 0},
                           {">Blank Tape Length", ParamInteger, "", 0, 1000, 0},
                       });
}

// Runs each TEST_P below once for each driver name given to the suite's instantiation.
class EveryDriverTest : public testing::TestWithParam<const char*> {};

TEST_P(EveryDriverTest, AParameterIndexOutsideTheTableReachesNoMemory) {
    TDriverHost host(DriverPath(GetParam()));
    ASSERT_TRUE(host.Loaded()) << host.LoadError;
    const int count = host.Descr.ParamCount;
    // Every byte of the table, the unused tail of each string included, must stay as it was.
    using TBytes = std::array<uint8_t, sizeof(TDriverParam)>;
    const auto bytes = [&host](int i) {
        TBytes b;
        // A copy is needed, since a reference into the table would show the later value on both
        // sides of the comparison.
        std::memcpy(b.data(), &host.Param(i), b.size());
        return b;
    };
    std::vector<TBytes> before;
    before.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        before.push_back(bytes(i));
    // An index travels as uint8_t, so 255 is the largest that can be sent. With the nine
    // parameters of Holetape the loop tries 9 to 255; each must give null, and SetParamValue must
    // ignore it.
    for (int index = count; index <= 255; ++index) {
        EXPECT_EQ(host.Entries.GetParamPtr(static_cast<uint8_t>(index)), nullptr) << index;
        host.SetParam(index, -1);
    }
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(before[std::size_t(i)], bytes(i)) << i;
    // The last valid index must still be writable, which shows that the limit does not cut off one
    // entry too many: index 8 for Holetape.
    host.SetParam(count - 1, 7);
    EXPECT_EQ(+host.Param(count - 1).Value, 7);
}

TEST_P(EveryDriverTest, ReloadingRestoresTheDefaults) {
    // The inner scope ends with dlclose. While the first handle is open, a second dlopen of the
    // same path would return the same loaded library with the changed value still in it.
    int32_t value = 0;
    {
        TDriverHost host(DriverPath(GetParam()));
        ASSERT_TRUE(host.Loaded()) << host.LoadError;
        value = host.Param(1).Value;
        // Adding one makes the stored value differ from the default, whatever that is.
        host.SetParam(1, value + 1);
    }
    TDriverHost again(DriverPath(GetParam()));
    ASSERT_TRUE(again.Loaded()) << again.LoadError;
    EXPECT_EQ(+again.Param(1).Value, value);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EveryDriverTest, testing::Values("Inkpage", "Holetape"));

std::set<std::string> ExportedSymbols(const std::string& path) {
    const TToolRun run = RunTool({"nm", "-D", "--defined-only", path});
    // EXPECT and not ASSERT, because a fatal gtest assertion can stand only in a function
    // returning void.
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    std::set<std::string> names;
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // A line of nm has an address, a kind letter and a name; a line with fewer fields fails
        // the extraction and is skipped.
        if (fields >> address >> kind >> name) names.insert(name);
    }
    return names;
}

TEST(DriverExportsTest, EachLibraryExportsExactlyItsEntryPoints) {
    // Without the tool there is nothing to compare, so the test is skipped and does not fail.
    if (!ToolInstalled("nm")) GTEST_SKIP() << "nm is not installed";
    // Comparing whole sets catches a symbol that leaks out as well as one that is missing, and the
    // order in which nm lists them does not matter.
    EXPECT_EQ(ExportedSymbols(DriverPath("Inkpage")),
              (std::set<std::string>{"CloseEquip", "Comment", "DrawArc", "DrawLine", "DrillHole",
                                     "FlashPad", "GetDescrPtr440", "GetParamPtr", "OpenEquip",
                                     "OpenLayer", "SetParamValue"}));
    EXPECT_EQ(ExportedSymbols(DriverPath("Holetape")),
              (std::set<std::string>{"CloseEquip", "Comment", "DrillHole", "GetDescrPtr440",
                                     "GetParamPtr", "OpenEquip", "OpenLayer", "SetParamValue"}));
}

TEST(DriverLoaderTest, BindsTheEntryPointsByName) {
    TDriverHost ink(DriverPath("Inkpage"));
    ASSERT_TRUE(ink.Loaded()) << ink.LoadError;
    EXPECT_TRUE(ink.Entries.OpenLayer && ink.Entries.DrawLine && ink.Entries.FlashPad &&
                ink.Entries.DrawArc && ink.Entries.DrillHole);
    TDriverHost tape(DriverPath("Holetape"));
    ASSERT_TRUE(tape.Loaded()) << tape.LoadError;
    EXPECT_TRUE(tape.Entries.OpenLayer && tape.Entries.DrillHole);
    // The tape driver has no drawing entries, yet it loads, since the host requires none of them.
    EXPECT_FALSE(tape.Entries.DrawLine || tape.Entries.FlashPad || tape.Entries.DrawArc);
    for (const TDriverHost* host : {&ink, &tape})
        EXPECT_FALSE(host->Entries.DrawText || host->Entries.OutputBitmap ||
                     host->Entries.GetColors);
    // Both export the same names; each call reaches its own library.
    EXPECT_NE(ink.Entries.OpenEquip, tape.Entries.OpenEquip);
    // Both libraries are open at this point, so a name bound to the wrong one would return the
    // other's short name.
    EXPECT_EQ(ink.Entries.GetDescrPtr440()->ShortName.View(), "Inkpage");
    EXPECT_EQ(tape.Entries.GetDescrPtr440()->ShortName.View(), "Holetape");
}

TEST(DriverLoaderTest, AMissingLibraryIsReported) {
    TDriverHost host(DriverPath("Nosuchdrv"));
    EXPECT_FALSE(host.Loaded());
    // The text comes from dlerror, which names the file it could not open.
    EXPECT_NE(host.LoadError.find("Nosuchdrv.so"), std::string::npos) << host.LoadError;
}

} // namespace
} // namespace pcb
