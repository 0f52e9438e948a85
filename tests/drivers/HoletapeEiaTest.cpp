/*
 * Checks the table that turns a character into its EIA tape code, first by properties of the codes
 * as a whole and then by single values. OwnCodes collects the codes for the first test; the second
 * reads EiaCodes directly.
 */
#include "drivers/holetape/HoletapeEia.h"

#include <bit>
#include <gtest/gtest.h>
#include <set>

namespace pcb {
namespace {

// Every character with a code of its own, with the blank and the end of block.
std::vector<uint8_t> OwnCodes() {
    std::vector<uint8_t> codes = {EiaBlank, EiaEndOfBlock};
    for (std::string_view chars : {EiaDigits, EiaLetters, EiaSigns})
        for (char c : chars)
            codes.push_back(EiaCodes[static_cast<uint8_t>(c)]);
    return codes;
}

TEST(EiaCodeTest, EveryCodeButEndOfBlockHasOddParityAndAllAreDistinct) {
    const std::vector<uint8_t> codes = OwnCodes();
    for (uint8_t code : codes) {
        if (code != EiaEndOfBlock) {
            EXPECT_EQ(std::popcount(code) % 2, 1) << int(code);
        }
    }
    // A set drops duplicates, so equal sizes mean that no two codes collide.
    EXPECT_EQ(std::set<uint8_t>(codes.begin(), codes.end()).size(), codes.size());
    EXPECT_EQ(codes.size(), 2u + 10 + 26 + 6);
}

TEST(EiaCodeTest, CodesOfTheTape) {
    struct TCase {
        char C;
        uint8_t Code;
    };
    // Both letter cases share a code, as do the line feed and the semicolon; characters without a
    // code of their own give 0x10, like the space.
    const TCase cases[] = {
        {'0', 0x20},  {'1', 0x01}, {'3', 0x13}, {'9', 0x19},    {'a', 0x61}, {'A', 0x61},
        {'i', 0x79},  {'j', 0x51}, {'r', 0x49}, {'s', 0x32},    {'z', 0x29}, {'M', 0x54},
        {'T', 0x23},  {'X', 0x37}, {'Y', 0x38}, {'+', 0x70},    {'-', 0x40}, {'.', 0x6B},
        {',', 0x3B},  {'/', 0x31}, {'%', 0x0B}, {'\n', 0x80},   {';', 0x80}, {' ', 0x10},
        {'\r', 0x10}, {'=', 0x10}, {':', 0x10}, {'\xB5', 0x10},
    };
    // The cast keeps '\xB5' from becoming a negative index where char is signed.
    for (const TCase& c : cases)
        EXPECT_EQ(EiaCodes[static_cast<uint8_t>(c.C)], c.Code) << c.C;
}

} // namespace
} // namespace pcb
