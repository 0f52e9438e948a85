/*
 * Checks the natural ordering of names, in which a run of digits is compared by its length before
 * its digits. A table of ordered pairs drives NameGreater in both directions and CheckNameOrder in
 * the right one, then a sort and a reversed pair test the same order from outside.
 */
#include "board/Common.h"
#include "board/Assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pcb {
namespace {

struct OrderedPair {
    const char* lower;
    const char* upper;
};

// Each pair is in natural order: the first does not sort after the second.
const OrderedPair orderedPairs[] = {
    {"", ""},
    {"", " "},
    {"ab", "abc"},
    {"abc", "ac"},
    {"R125", "R134"},
    {"R2", "R10"},
    {"R2A", "R10"},
    {"C2", "C01"},
    {"U01A20", "U001A1"},
    {"Q123A1", "Q123A2"},
    {"Q123A", "Q123A1"},
    {"Q123A", "Q123AB"},
    {"Q123A2", "Q123A12"},
    {"A1B22C333D", "A1B22C333D"},
    {"7440430012", "7440430020"},
    {"744043002", "7440430010"},
    {"744043002Z", "7440430010"},
    {"R9", "R\xC1"}, // codes above 127 sort after ASCII
};

TEST(NameGreater, OrdersDigitRunsByLengthThenDigits) {
    for (const auto& [lower, upper] : orderedPairs) {
        EXPECT_FALSE(NameGreater(lower, upper)) << lower << " / " << upper;
        // Equal names are left out here, since neither is greater than the other.
        if (std::string(lower) != upper) {
            EXPECT_TRUE(NameGreater(upper, lower)) << upper;
        }
        EXPECT_NO_THROW(CheckNameOrder(lower, upper));
    }
}

TEST(NameGreater, SortsNamesNaturally) {
    std::vector<std::string> names{"R10", "R2A", "C01", "R2", "C2", "U1", "R1", "R010"};
    // The sort needs a strict "less than", so the arguments of NameGreater are swapped. R10 comes
    // before R010, as two digits are shorter than three.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameGreater(b, a); });
    EXPECT_EQ(names,
              (std::vector<std::string>{"C2", "C01", "R1", "R2", "R2A", "R10", "R010", "U1"}));
}

TEST(NameGreater, ReversedPairStopsTheCheck) {
    ThrowingAssertions throwing;
    try {
        CheckNameOrder("R10", "R2");
        FAIL() << "no assertion";
    } catch (const AssertionFailure& failure) {
        EXPECT_STREQ(failure.module(), "Common");
        EXPECT_EQ(failure.line(), 70);
    }
}

} // namespace
} // namespace pcb
