// The part-list command with the test plug-in beside the program: the plug-in gets the
// header and the records, and writes what it decoded into the list.
#include "tests/editing/files/RosterCommandFixture.h"

namespace pcb::test {
namespace {

// Each line is the plug-in's own decoding, so a field that moves on one side only shows up here as
// a wrong value.
TEST_F(RosterCommandTest, ThePluginGetsHeaderAndRecords) {
    BuildRosterFixture(board);
    const std::string text = Export(WritePartsList);
    EXPECT_NE(PartsListLibrary, nullptr);
    // WritePartsListText is the built-in writer. A different entry proves that the plug-in was
    // found and used.
    EXPECT_NE(PartsListEntry, &WritePartsListText);
    EXPECT_TRUE(panel.shown.empty());
    const std::string both = "FFFFFF";
    // The layer masks have one bit for each layer: 000200 is bit 9 and 004000 bit 14, the two
    // conductive layers named in the header. U2, mirrored, carries a turn of 450, so the
    // orientation is not reduced below 360.
    EXPECT_EQ(text, "HighIndex 4 records\r\n"
                    "Count 5 X0 25.400000 Y0 25.400000 Layers 9 14 A " +
                        std::to_string(board.LayerA) + " B " + std::to_string(board.LayerB) +
                        "\r\n"
                        "C1|10 uF|CAP 5| 0.000000 0.000000 turn 0 mirrored 0 marked 0 pins 2 on " +
                        both +
                        " all FFFFFF zeros\r\n"
                        "R3|0123456789abcdefghijklmnopqrstu|SOT| 52.070000 0.000000 turn 180 "
                        "mirrored 0 marked 1 pins 2 on 004000 all 004300 zeros\r\n"
                        "T4|1k|SO 8| -11.430000 -12.700000 turn 270 mirrored 0 marked 0 pins 2 "
                        "on 000200 all 000300 zeros\r\n"
                        "U2|1k|DIP| 26.670000 29.210000 turn 450 mirrored 1 marked 0 pins 3 on " +
                        both +
                        " all FFFFFF zeros\r\n"
                        "X5|1k|DIP| 0.000000 50.800000 turn 0 mirrored 0 marked 0 pins 1 on "
                        "000008 all 000308 zeros\r\n");
}

// The plug-in is called even for an empty list, with a null array and a header whose count is 0.
// With the relative zero off, the origin in the header is 0, 0.
TEST_F(RosterCommandTest, WithoutPartsThePluginGetsHighIndexMinusOne) {
    board.RelZeroOn = false;
    EXPECT_EQ(Export(WritePartsList),
              "HighIndex -1 no records\r\nCount 0 X0 0.000000 Y0 0.000000 Layers 9 14 A " +
                  std::to_string(board.LayerA) + " B " + std::to_string(board.LayerB) + "\r\n");
}

// The second load happens with the first still in place and must again end with a library and an
// entry other than the built-in writer.
TEST_F(RosterCommandTest, EachExportLoadsThePluginAfresh) {
    LoadPartsListPlugin();
    const TProcessRoster first = PartsListEntry;
    ASSERT_NE(first, &WritePartsListText);
    LoadPartsListPlugin();
    EXPECT_NE(PartsListLibrary, nullptr);
    EXPECT_NE(PartsListEntry, &WritePartsListText);
    BuildRosterFixture(board);
    // The export runs through the entry just loaded. The first 21 characters are the opening line
    // with its CR LF, and high index 4 stands for five parts.
    EXPECT_EQ(Export(WritePartsListWithEntry).substr(0, 21), "HighIndex 4 records\r\n");
}

} // namespace
} // namespace pcb::test
