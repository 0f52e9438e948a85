/*
 * Pins down the integer, string and memory helpers by fixed examples. Their behaviour at the edges
 * is what callers can depend on: reversed bounds, negative operands, products beyond 32 bits, and
 * length limits on strings.
 */
#include "board/base/IntMath.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

struct Case3 {
    int32_t a, b, c, expected;
};

TEST(IntMath, LimitTestsTheLowerBoundFirst) {
    // With reversed bounds the lower test still wins: 15 in 20..10 is below 20, so the result is
    // 20, while 25 passes that test and is cut to 10.
    for (auto [x, lo, hi, want] :
         {Case3{5, 10, 20, 10}, Case3{25, 10, 20, 20}, Case3{15, 10, 20, 15}, Case3{5, 20, 10, 20},
          Case3{15, 20, 10, 20}, Case3{25, 20, 10, 10}})
        EXPECT_EQ(Limit(x, lo, hi), want) << x << " in " << lo << ".." << hi;
}

TEST(IntMath, RoundingTruncatesTowardZero) {
    struct Case {
        int32_t (*f)(int32_t, int32_t);
        const char* name;
        int32_t x, step, expected;
    };
    // Exactly half a step goes down, so 25 on grid 10 gives 20 and 26 gives 30. For negative
    // values the quotient is cut toward zero, which makes RoundDown(-7, 5) -5 and RoundUp(-7, 5)
    // 0.
    for (const Case& c :
         {Case{RoundToGrid, "RoundToGrid", 25, 10, 20},
          Case{RoundToGrid, "RoundToGrid", 26, 10, 30}, Case{RoundToGrid, "RoundToGrid", 0, 10, 0},
          Case{RoundToGrid, "RoundToGrid", -8, 5, -5}, Case{RoundToGrid, "RoundToGrid", -7, 5, -5},
          Case{RoundToGrid, "RoundToGrid", 7, 5, 5}, Case{RoundToGrid, "RoundToGrid", 8, 5, 10},
          Case{RoundDown, "RoundDown", 19, 10, 10}, Case{RoundDown, "RoundDown", -7, 5, -5},
          Case{RoundUp, "RoundUp", 11, 10, 20}, Case{RoundUp, "RoundUp", 10, 10, 10},
          Case{RoundUp, "RoundUp", -7, 5, 0}, Case{RoundUp, "RoundUp", -3, 5, 0}})
        EXPECT_EQ(c.f(c.x, c.step), c.expected) << c.name << "(" << c.x << ", " << c.step << ")";
}

TEST(IntMath, ProductsAreExactIn64Bits) {
    EXPECT_EQ(MulDivTrunc(32000, 254, 250), 32512);
    EXPECT_EQ(MulDivTrunc(-7, 1, 2), -3);
    // The product is 6000000000, beyond 32 bits, though the quotient fits again.
    EXPECT_EQ(MulDivTrunc(2000000000, 3, 4), 1500000000);
    EXPECT_EQ(SumSqr64(32000, 32000), 2048000000);
    EXPECT_EQ(SumSqr64(40000, 40000), 3200000000LL);
    EXPECT_EQ(Mul64(-100000, 100000), -10000000000LL);
    EXPECT_EQ(Sqr16(-32768), 1073741824);
    EXPECT_EQ(Sign(-9), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(3), 1);
}

TEST(IntMath, StringHelpers) {
    std::string out;
    PadRight("abc", 10, out);
    EXPECT_EQ(out, "abc       ");
    // One call adds at most 40 blanks, so the result has 43 characters and not 60.
    PadRight("abc", 60, out);
    EXPECT_EQ(out, "abc" + std::string(40, ' '));
    PadRight("abcdef", 3, out);
    EXPECT_EQ(out, "abcdef");
    // The result is also held to 255 characters: 5 of the 20 blanks fit.
    PadRight(std::string(250, 'x'), 270, out);
    EXPECT_EQ(out.size(), 255u);

    TrimBlanks("   ", out);
    EXPECT_EQ(out, "");
    // Spaces alone are trimmed, so the leading tab stays and also keeps the space behind it.
    TrimBlanks("\t a b ", out);
    EXPECT_EQ(out, "\t a b");
    TrimBlanks("  R12  ", out);
    EXPECT_EQ(out, "R12");

    EXPECT_EQ(IntStr(-42), "-42");
    EXPECT_EQ(IntStrWidth(42, 5), "   42");
    EXPECT_EQ(IntStrWidth(-12345, 3), "-12345");
}

TEST(IntMath, MemoryHelpers) {
    uint32_t masks[3] = {0xFF, 0xF0F0, 0x1};
    // The count is in 32-bit words, so the third mask stays untouched.
    AndLongs(masks, 0xF0, 2);
    EXPECT_EQ(masks[0], 0xF0u);
    EXPECT_EQ(masks[1], 0xF0u);
    EXPECT_EQ(masks[2], 0x1u);

    char a[4] = {'a', 'b', 'c', 'd'}, b[4] = {'w', 'x', 'y', 'z'};
    SwapBlocks(a, b, 3);
    EXPECT_EQ(std::string(a, 4), "wxyd");
    EXPECT_EQ(std::string(b, 4), "abcz");
    SwapBlocks(a, b, 0);
    EXPECT_EQ(std::string(a, 4), "wxyd");

    uint16_t w = 0x10;
    OrWord(w, 0x40);
    EXPECT_EQ(w, 0x50);
}

} // namespace
} // namespace pcb
