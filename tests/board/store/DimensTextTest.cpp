/*
 * Checks the strings that show board sizes: bare numbers, one layer of a pad type, a whole pad
 * type with or without its hole, and line widths. Sizes are integer units, and the shared
 * MetricGrid sets their scale: 0.0254 mm per unit when it is 0, 0.025 mm when it is 1. The
 * table-driven tests pass each case to a formatter that fills a string, then compare it exactly,
 * padding included. MetricGrid has to be set before a text is requested, because the formatters
 * take no unit argument.
 */
#include "board/store/Dimens.h"

#include "tests/support/board/DimensFixture.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace pcb {
namespace {

using DimensText = DefaultDimensions;

// The string starts with content, so a formatter that appended to it instead of replacing it would
// fail every case.
std::string Text(void (*f)(uint8_t, int, std::string&), int padType, int layer) {
    std::string s = "stale";
    f(uint8_t(padType), layer, s);
    return s;
}

TEST_F(DimensText, NumbersHaveThreeDecimalsRightAligned) {
    struct Case {
        void (*format)(int32_t, std::string&);
        int32_t x;
        uint8_t metric;
        const char* expected;
    };
    // 32 units are 32 × 0.0254 = 0.8128, shown as 0.813, or 32 × 0.025 = 0.800 in metric. The 6
    // and 8 variants pad on the left to that many characters; a longer number such as -10.000 is
    // written whole, not cut.
    for (const Case& c : {
             Case{FormatMM, 32, 0, "0.813"},
             Case{FormatMM6, 32, 0, " 0.813"},
             Case{FormatMM8, 32, 0, "   0.813"},
             Case{FormatMM, 32, 1, "0.800"},
             Case{FormatMM6, 0, 0, " 0.000"},
             Case{FormatMM, -1, 0, "-0.025"},
             Case{FormatMM6, -400, 1, "-10.000"},
             Case{FormatMM6, 100000, 0, "2540.000"}, // wider than the field
             Case{FormatMM8, 32000, 1, " 800.000"},
         }) {
        MetricGrid = c.metric;
        std::string s;
        c.format(c.x, s);
        EXPECT_EQ(s, c.expected) << c.x << " metric " << int(c.metric);
    }
    std::string s;
    MetricGrid = 0;
    FormatMMReal(12.25, s);
    EXPECT_EQ(s, "0.311");
    // The first argument is a minimum width: 3.142 gets five spaces to fill ten characters, while
    // width 0 adds none.
    RealToStr3(10, s, 3.14159);
    EXPECT_EQ(s, "     3.142");
    RealToStr3(0, s, -2.5);
    EXPECT_EQ(s, "-2.500");
}

TEST_F(DimensText, NumbersIgnoreTheLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* chosen = nullptr;
    // setlocale returns null for a locale that isn't installed and leaves the current one in
    // place, so the skip below has nothing to restore.
    for (const char* name : locales)
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string s;
    FormatMM(32, s);
    // The locale belongs to the whole process, so it goes back to "C" before the check, and later
    // tests don't inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(s, "0.813") << chosen;
}

TEST_F(DimensText, PadLayerTexts) {
    TPadType& t = FreshPadType(Custom);
    t.Layers[0] = {psAnnulus, 20, 10};
    t.Layers[1] = {psThermal, 20, 20};
    t.Layers[2] = {psSameAs, 3, 0};
    t.Layers[3] = {psSameAs, 4, 0}; // a reference resolves one step, as GetPadLayer does
    t.Layers[4] = {psRound, 40, 40};
    t.Layers[5] = {psSquare, 0, 0};
    t.Layers[6] = {psSameAs, 6, 0}; // names itself
    struct Case {
        int type, layer;
        uint8_t metric;
        const char* full;
        const char* shortText;
    };
    // Round and square shapes show one size, the others both, even when equal. The short text
    // keeps only the larger size, right-aligned in six characters. Custom layer 3 refers to layer
    // 4 and shows its 40 units as C 1.016. Layer 2 refers to layer 3, itself a reference, so that
    // entry appears unresolved as E with its stored 3rd-layer value 4: 4 × 0.0254 = 0.102.
    for (const Case& c : {
             Case{0, 9, 0, "C 0.813", "C  0.813"},
             Case{0, 9, 1, "C 0.800", "C  0.800"},
             Case{0, 12, 0, "C 0.813", "C  0.813"},
             Case{0, 15, 0, "C 0.813", "C  0.813"},
             Case{17, 14, 0, "R 1.016 \xD7 1.422", "R  1.422"},
             Case{17, 14, 1, "R 1.000 \xD7 1.400", "R  1.400"},
             Case{13, 14, 0, "S 1.016", "S  1.016"},
             Case{43, 14, 0, "O 1.524 \xD7 10.160", "O 10.160"},
             Case{46, 8, 0, "O 2.235 \xD7 0.610", "O  2.235"},
             Case{13, 9, 0, "N (None)", "N (None)"},
             Case{47, 9, 0, "C 0.000", "C  0.000"},
             Case{47, 0, 0, "N (None)", "N (None)"},
             Case{81, 15, 0, "R 0.914 \xD7 0.406", "R  0.914"},
             Case{Custom, 0, 0, "A 0.508 \xD7 0.254", "A  0.508"},
             Case{Custom, 1, 0, "T 0.508 \xD7 0.508", "T  0.508"},
             Case{Custom, 3, 0, "C 1.016", "C  1.016"},
             Case{Custom, 2, 0, "E 0.102 \xD7 0.000", "E  0.102"},
             Case{Custom, 6, 0, "E 0.152 \xD7 0.000", "E  0.152"},
             Case{Custom, 5, 0, "S 0.000", "S  0.000"},
         }) {
        MetricGrid = c.metric;
        EXPECT_EQ(Text(PadLayerText, c.type, c.layer), c.full)
            << "type " << c.type << " layer " << c.layer << " metric " << int(c.metric);
        EXPECT_EQ(Text(PadLayerTextShort, c.type, c.layer), c.shortText)
            << "type " << c.type << " layer " << c.layer << " metric " << int(c.metric);
    }
}

TEST_F(DimensText, PadLayerTextsWithUnitsAndHoles) {
    struct Case {
        void (*f)(uint8_t, int, std::string&);
        int type, layer;
        const char* expected;
    };
    // The hole starts at a fixed column: seven characters and ten spaces after C 0.813, eight and
    // nine after N (None). Without a hole the plain text has no trailing padding, but the tab
    // variant still pads to 17 characters and writes the tab.
    for (const Case& c : {
             Case{PadLayerTextMM, 0, 9, "C 0.813 mm"},
             Case{PadLayerTextMM, 0, 11, "C 0.813 mm"},
             Case{PadLayerTextMM, 13, 9, "N (None) mm"},
             Case{PadLayerHoleText, 0, 9, "C 0.813          0.406"},
             Case{PadLayerHoleText, 47, 0, "N (None)         0.610"},
             Case{PadLayerHoleText, 17, 14, "R 1.016 \xD7 1.422"},
             Case{PadLayerHoleText, 43, 14, "O 1.524 \xD7 10.160"},
             Case{PadLayerHoleTextMM, 0, 9, "C 0.813 mm, Hole 0.406 mm"},
             Case{PadLayerHoleTextMM, 17, 14, "R 1.016 \xD7 1.422 mm"},
             Case{PadLayerHoleTabText, 0, 9, "C 0.813          \t 0.406"},
             Case{PadLayerHoleTabText, 17, 14, "R 1.016 \xD7 1.422  \t"},
             Case{PadLayerHoleTabText, 43, 14, "O 1.524 \xD7 10.160 \t"},
         })
        EXPECT_EQ(Text(c.f, c.type, c.layer), c.expected)
            << "type " << c.type << " layer " << c.layer;
}

TEST_F(DimensText, PadTypeTextsShowTheMainLayer) {
    struct Case {
        int type;
        const char* shortText;
        const char* full;
        const char* withHole;
    };
    for (const Case& c : {
             Case{0, "C  0.813", "C 0.813", "C 0.813          0.406"},
             Case{17, "R  1.422", "R 1.016 \xD7 1.422", "R 1.016 \xD7 1.422"},
             Case{82, "R  0.914", "R 0.914 \xD7 0.406", "R 0.914 \xD7 0.406"},
             Case{100, "C  0.000", "C 0.000", "C 0.000          1.778"},
             Case{52, "N (None)", "N (None)", "N (None)"},
         }) {
        // One string serves all three calls, so each must also replace the text left by the one
        // before.
        std::string s;
        PadTypeTextShort(uint8_t(c.type), s);
        EXPECT_EQ(s, c.shortText) << "type " << c.type;
        PadTypeText(uint8_t(c.type), s);
        EXPECT_EQ(s, c.full) << "type " << c.type;
        PadTypeHoleText(uint8_t(c.type), s);
        EXPECT_EQ(s, c.withHole) << "type " << c.type;
    }
}

TEST_F(DimensText, LineTexts) {
    std::string s;
    LineWidthText(0, 5, s);
    EXPECT_EQ(s, " 0.102");
    LineWidthTextMM(15, 0, s);
    EXPECT_EQ(s, "5.080 mm");
    LineTypeText(16, s);
    EXPECT_EQ(s, " 0.000");

    // The widths differ between layers, and the single text for the type shows the largest, 20 ×
    // 0.0254 = 0.508, not that of the lowest or highest layer set here.
    LineTypes[20][3] = 10;
    LineTypes[20][7] = 20;
    LineTypes[20][9] = 20;
    LineTypes[20][12] = 19;
    LineTypeText(20, s);
    EXPECT_EQ(s, " 0.508");

    MetricGrid = 1;
    LineWidthText(15, 0, s);
    EXPECT_EQ(s, " 5.000");
    LineWidthTextMM(20, 7, s);
    EXPECT_EQ(s, "0.500 mm");
}

} // namespace
} // namespace pcb
