/*
 * Checks helpers of the drivers: number formatting, parity, range-checked table lookup, and
 * writing through a replaceable callback.
 */
#include "drivers/DLL_Util.h"

#include <bit>
#include <clocale>
#include <gtest/gtest.h>
#include <vector>

namespace pcb {
namespace {

// Width counts digits without the sign, so -42 at 4 gives five characters, and it only pads:
// longer numbers stay whole. The magnitude of INT32_MIN does not fit in int32_t, so plain negation
// would overflow.
TEST(ZeroPadIntTest, PadsTheMagnitudeAndPutsTheSignInFront) {
    struct TCase {
        int32_t Value, Width;
        const char* Text;
    };
    const TCase cases[] = {
        {0, 5, "00000"},
        {123456, 5, "123456"},
        {-42, 4, "-0042"},
        {-5, 3, "-005"},
        {100, 5, "00100"},
        {7, 0, "7"},
        {-7, 1, "-7"},
        {INT32_MIN, 3, "-2147483648"},
        {INT32_MAX, 12, "002147483647"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " in " << c.Width);
        EXPECT_EQ(ZeroPadInt(c.Value, c.Width), c.Text);
    }
}

TEST(IntStrTest, WritesPlainDecimals) {
    EXPECT_EQ(IntStr(0), "0");
    EXPECT_EQ(IntStr(-1), "-1");
    EXPECT_EQ(IntStr(2147483647), "2147483647");
    EXPECT_EQ(IntStr(INT32_MIN), "-2147483648");
}

// '1' is 0x31 with three bits set, so bit 7 makes it 0xB1; '3' is 0x33 with four and stays.
TEST(EvenParityTest, SetsBitSevenOnOddCharacters) {
    EXPECT_EQ(EvenParity('1'), 0xB1);
    EXPECT_EQ(EvenParity('3'), 0x33);
    EXPECT_EQ(EvenParity('%'), 0xA5);
    EXPECT_EQ(EvenParity('\r'), 0x8D);
    EXPECT_EQ(EvenParity('\n'), 0x0A);
    for (int c = 0; c < 0x80; ++c) {
        const uint8_t p = EvenParity(static_cast<uint8_t>(c));
        EXPECT_EQ(p & 0x7F, c);
        EXPECT_EQ(std::popcount(p) % 2, 0) << c;
    }
}

TEST(FormatTwoDecimalsTest, RoundsToHundredthsWithAPointInAnyLocale) {
    // A decimal-comma locale (installed by scripts/deps) must not reach the numbers.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FormatTwoDecimals(0.6), "0.60");
    EXPECT_EQ(FormatTwoDecimals(3.15), "3.15");
    EXPECT_EQ(FormatTwoDecimals(0.64), "0.64");
    EXPECT_EQ(FormatTwoDecimals(1.0), "1.00");
    EXPECT_EQ(FormatTwoDecimals(0.0), "0.00");
    EXPECT_EQ(FormatTwoDecimals(12.345678), "12.35");
    // The locale belongs to the whole process, so later tests need it put back.
    std::setlocale(LC_ALL, "C");
}

std::vector<std::string> Calls;

bool RecordCall(const void* buffer, int32_t count) {
    // Copied by count, since the buffer comes with a length and an empty write must be recorded
    // too.
    Calls.emplace_back(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    return false; // drivers ignore the result
}

TEST(WriteStrTest, PassesEachStringInOneCallAndEachCharAlone) {
    Calls.clear();
    SetWriteProc(RecordCall);
    WriteStr("0 0 M 10 10 L\r\n");
    SendChar(0x8D);
    WriteStr("");
    // Unset before the assertions, as a failing ASSERT_EQ would leave the test with the recorder
    // installed.
    SetWriteProc(nullptr);
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0], "0 0 M 10 10 L\r\n");
    EXPECT_EQ(Calls[1], "\x8D");
    EXPECT_EQ(Calls[2], "");
}

TEST(TableEntryTest, AnIndexOutsideTheTableGivesNoEntry) {
    std::array<int, 3> table{1, 2, 3};
    // Comparing addresses shows that the entry itself comes back, not a copy.
    EXPECT_EQ(TableEntry(table, 0), &table[0]);
    EXPECT_EQ(TableEntry(table, 2), &table[2]);
    EXPECT_EQ(TableEntry(table, 3), nullptr);
    EXPECT_EQ(TableEntry(table, -1), nullptr);
}

} // namespace
} // namespace pcb
