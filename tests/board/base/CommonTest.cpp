/*
 * Runs the shared table of ordered name pairs through NameGreater and CheckNameOrder, adding a
 * pair with a byte above 127. A sort shows the resulting order on a whole list, and a reversed
 * pair shows that the check raises an assertion.
 */
#include "board/base/Common.h"
#include "board/base/Assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pcb {
namespace {

// Codes above 127 sort after ASCII.
const TNamePair extraPair{"R9", "R\xC1"};

TEST(NameGreater, OrdersDigitRunsByLengthThenDigits) {
    std::vector<TNamePair> pairs(std::begin(NameOrderPairs), std::end(NameOrderPairs));
    pairs.push_back(extraPair);
    for (const auto& [lower, upper] : pairs) {
        EXPECT_FALSE(NameGreater(lower, upper)) << lower << " / " << upper;
        // The comparison is made on strings, as comparing the two pointers would not tell whether
        // the texts are equal.
        if (std::string(lower) != upper) {
            EXPECT_TRUE(NameGreater(upper, lower)) << upper;
        }
        EXPECT_NO_THROW(CheckNameOrder(lower, upper));
    }
}

TEST(NameGreater, SortsNamesNaturally) {
    std::vector<std::string> names{"R10", "R2A", "C01", "R2", "C2", "U1", "R1", "R010"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameGreater(b, a); });
    EXPECT_EQ(names,
              (std::vector<std::string>{"C2", "C01", "R1", "R2", "R2A", "R10", "R010", "U1"}));
}

TEST(NameGreater, ReversedPairStopsTheCheck) {
    // While this object lives, a failed assertion arrives as an exception that the test can catch.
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
