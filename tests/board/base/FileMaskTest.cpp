/*
 * Tests file masks with the wildcards * and ? and with bracketed sets, which are matched against a
 * whole name without regard to case. A mask is parsed once on construction; if that fails, Valid
 * reports it and Matches refuses every name tried here. The capital letters used for comparing
 * follow code page 1250, which has its own test.
 */
#include "board/base/FileMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb {
namespace {

struct MaskCase {
    const char* mask;
    std::vector<const char*> matching, other;
};

TEST(FileMask, MatchesWholeNamesCaseBlind) {
    // An octal escape takes at most three digits, so "\3100805" is one byte followed by the text
    // 0805. A dash at the end of a set stands for itself, as in "[a-]".
    const MaskCase cases[] = {
        {"R*", {"R", "R10", "r2", "RES-0805"}, {"", "CR1", " R1"}},
        {"?0805", {"R0805", "c0805", "\3100805"}, {"0805", "RR0805", "R08051"}},
        {"[CR]*", {"C1", "r10", "R"}, {"L1", "", "[CR]1"}},
        {"[!CR]*", {"L1", "U7"}, {"c1", "R1", ""}},
        {"[A-C]?", {"A1", "b2", "CC"}, {"D1", "A", "A12"}},
        {"[a-c0-9]", {"B", "7"}, {"d", "-"}},
        {"*.PCB", {"lib.pcb", "A.PCB", ".Pcb", "x.y.PCB"}, {"lib.pcb~", "PCB", "lib.PC"}},
        {"*0*5", {"0805", "R0805", "05", "0005"}, {"0", "50", "R08"}},
        {"**", {"", "anything"}, {}},
        {"", {""}, {"a"}},
        {"[-]", {"-"}, {"a"}},
        {"[a-]", {"a", "-"}, {"b"}},
        // Letters of the code page (octal 310 and 350 are C and c with caron) match either case.
        {"\350*", {"\3101", "\3502"}, {"C1"}},
        {"\x9A\xBE", {"\x8A\xBC", "\x9A\xBC"}, {"\x9A\x9A"}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        const TFileMask mask(c.mask);
        EXPECT_TRUE(mask.Valid());
        for (const char* name : c.matching)
            EXPECT_TRUE(mask.Matches(name)) << '"' << name << '"';
        for (const char* name : c.other)
            EXPECT_FALSE(mask.Matches(name)) << '"' << name << '"';
    }
}

TEST(FileMask, ImproperMasksMatchNothing) {
    // Unclosed sets, empty sets and a range running backwards are improper, even behind a valid
    // start such as "R" or "*".
    for (const char* text : {"[", "R[", "[CR", "[]", "[!]", "*[z-a]", "[!"}) {
        SCOPED_TRACE(text);
        const TFileMask mask(text);
        EXPECT_FALSE(mask.Valid());
        EXPECT_FALSE(mask.Matches(""));
        EXPECT_FALSE(mask.Matches("R1"));
    }
}

TEST(FileMask, CapitalsFollowTheCodePage) {
    // Lower-case letters with their capitals; the signs between them stay as they are.
    const std::pair<uint8_t, uint8_t> pairs[] = {
        {'a', 'A'},   {'z', 'Z'},   {0x9A, 0x8A}, {0x9F, 0x8F}, {0xB3, 0xA3}, {0xB9, 0xA5},
        {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF}, {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF7, 0xF7},
        {0xDF, 0xDF}, {0xFF, 0xFF}, {0xB5, 0xB5}, {'[', '['},   {'A', 'A'},
    };
    // The distance to the capital is not constant: 0x20 for 'a', 0x10 for 0x9A, 0x14 for 0xB9 and
    // 2 for 0xBE.
    for (const auto& [lower, upper] : pairs)
        EXPECT_EQ(UpCaseCp1250(lower), upper) << int(lower);
}

} // namespace
} // namespace pcb
