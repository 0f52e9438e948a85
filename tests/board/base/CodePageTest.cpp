#include "board/base/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace pcb {
namespace {

// The C library's converter, as an outside check of the table.
std::string Iconv(const char* to, const char* from, std::string in) {
    iconv_t cd = iconv_open(to, from);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the API's failure value
    if (cd == iconv_t(-1)) return "unavailable";
    std::string out(in.size() * 4 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == size_t(-1)) return "invalid";
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(CodePage, AgreesWithTheSystemConverter) {
    if (Iconv("UTF-8", "CP1250", "a") == "unavailable") GTEST_SKIP() << "no CP1250 in iconv";
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, char(b));
        const std::string expected = Iconv("UTF-8", "CP1250", byte);
        if (expected == "invalid") continue; // 0x81, 0x83, 0x88, 0x90, 0x98
        ++defined;
        EXPECT_EQ(Cp1250ToUtf8(byte), expected) << std::hex << b;
        EXPECT_EQ(Utf8ToCp1250(expected), byte) << std::hex << b;
    }
    EXPECT_EQ(defined, 251);
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
    EXPECT_EQ(Cp1250ToCodePoint(0x81), U'\u0081');
    EXPECT_EQ(Cp1250FromCodePoint(U'\u010D'), 0xE8);
    EXPECT_EQ(Cp1250FromCodePoint(U'\u00E8'), -1); // è is not in the code page
}

TEST(CodePage, UnmappableAndMalformedTextBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* cp1250;
    };
    for (const Case& c : {
             Case{"Č\xc3\xa8x", "\xc8?x"},    // è has no byte
             Case{"\xe2\x82\xac", "\x80"},    // the euro sign
             Case{"\xf0\x9f\x98\x80!", "?!"}, // outside the BMP
             Case{"a\x80z", "a?z"},           // stray continuation byte
             Case{"a\xc4", "a?"},             // cut sequence
             Case{"\xc0\xaf", "??"},          // overlong '/'
             Case{"\xed\xa0\x80", "???"},     // surrogate
             Case{"\xe2\x82", "??"},
         })
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
}

} // namespace
} // namespace pcb
