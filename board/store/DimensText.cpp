// Sizes are always shown in millimetres with three decimals, whatever the board unit.
#include "board/store/Dimens.h"

#include "board/base/IntMath.h"

#include <charconv>

namespace pcb {

namespace {

// Byte 0xD7 of the single-byte code page is the multiplication sign.
constexpr const char* SizeSeparator = " \xD7 ";
// Indexed by TPadShape, so the letters must keep the order of the enum. The two strings differ
// only for psRound and psSquare.
constexpr const char* EqualSizeLetters = "NCSATE";
constexpr const char* UnequalSizeLetters = "NORATE";
constexpr const char* NoPadText = "N (None)";
constexpr int HoleColumn = 16;

std::string Formatted(void (*format)(int32_t, std::string&), int32_t x) {
    std::string s;
    format(x, s);
    return s;
}

char ShapeLetter(const TPadLayer& p) {
    return (p.A == p.B ? EqualSizeLetters : UnequalSizeLetters)[p.Shape];
}

// One step of reference resolution, as everywhere: a layer that names itself, or another
// reference, is shown as the reference it is.
TPadLayer Definition(uint8_t padType, int layer) {
    // A bare pad type leaves the turned bit clear, so the sizes appear as the table holds them.
    TPadLayer p;
    GetPadLayer(padType, layer, p);
    return p;
}

} // namespace

// width is a minimum: shorter text gets spaces on the left, longer text is kept whole. 1.27 at
// width 8 becomes three spaces and 1.270. to_chars ignores the locale, so the decimal sign is a
// point.
void RealToStr3(int width, std::string& s, double x) {
    // Wide enough for any double in fixed notation.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 3);
    std::string text(buffer, result.ptr);
    if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
    s = std::move(text);
}

void FormatMM8(int32_t x, std::string& s) {
    RealToStr3(8, s, x * MMPerUnit());
}

void FormatMM6(int32_t x, std::string& s) {
    RealToStr3(6, s, x * MMPerUnit());
}

void FormatMM(int32_t x, std::string& s) {
    RealToStr3(0, s, x * MMPerUnit());
}

// Takes fractions of a board unit, which the integer versions cannot.
void FormatMMReal(double x, std::string& s) {
    RealToStr3(0, s, x * MMPerUnit());
}

void PadLayerTextShort(uint8_t padType, int layer, std::string& s) {
    const TPadLayer p = Definition(padType, layer);
    switch (p.Shape) {
    case psNone: s = NoPadText; break;
    case psRound:
    case psSquare:
        // Only the longer side is shown: a 40 by 56 rectangle in mils reads R 1.422.
        s = std::string(1, ShapeLetter(p)) + " " + Formatted(FormatMM6, Max(p.A, p.B));
        break;
    default: s = std::string(1, ShapeLetter(p)) + " " + Formatted(FormatMM6, p.A); break;
    }
}

void PadLayerText(uint8_t padType, int layer, std::string& s) {
    const TPadLayer p = Definition(padType, layer);
    if (p.Shape == psNone) {
        s = NoPadText;
    } else {
        s = std::string(1, ShapeLetter(p)) + " " + Formatted(FormatMM, p.A);
        // One size is enough only for a circle or a square. A ring shows both even when they are
        // equal, because they measure different things.
        bool single = (p.Shape == psRound || p.Shape == psSquare) && p.A == p.B;
        if (!single) s += SizeSeparator + Formatted(FormatMM, p.B);
    }
}

void PadLayerTextMM(uint8_t padType, int layer, std::string& s) {
    PadLayerText(padType, layer, s);
    s += " mm";
}

void PadLayerHoleText(uint8_t padType, int layer, std::string& s) {
    PadLayerText(padType, layer, s);
    int32_t hole = PadTypes[padType].Hole;
    if (hole == 0) return;
    // With sizes below 10 mm the longest text, a letter and two sizes, has 15 characters and fits
    // in front of the hole column.
    PadRight(s, HoleColumn, s);
    s += Formatted(FormatMM6, hole);
}

void PadLayerHoleTextMM(uint8_t padType, int layer, std::string& s) {
    PadLayerTextMM(padType, layer, s);
    int32_t hole = PadTypes[padType].Hole;
    if (hole != 0) s += ", Hole " + Formatted(FormatMM, hole) + " mm";
}

void PadLayerHoleTabText(uint8_t padType, int layer, std::string& s) {
    PadLayerText(padType, layer, s);
    PadRight(s, HoleColumn, s);
    // The tab is written for surface pads too, so that each row has both columns.
    s += " \t";
    int32_t hole = PadTypes[padType].Hole;
    if (hole != 0) s += Formatted(FormatMM6, hole);
}

// A type without any definition leads to layer 0 and so to NoPadText.
void PadTypeTextShort(uint8_t padType, std::string& s) {
    PadLayerTextShort(padType, MainPadLayer(padType), s);
}

void PadTypeText(uint8_t padType, std::string& s) {
    PadLayerText(padType, MainPadLayer(padType), s);
}

void PadTypeHoleText(uint8_t padType, std::string& s) {
    PadLayerHoleText(padType, MainPadLayer(padType), s);
}

void LineWidthText(int lineType, int layer, std::string& s) {
    FormatMM6(LineTypes[lineType][layer], s);
}

void LineWidthTextMM(int lineType, int layer, std::string& s) {
    FormatMM(LineTypes[lineType][layer], s);
    s += " mm";
}

void LineTypeText(int lineType, std::string& s) {
    const TLineType& widths = LineTypes[lineType];
    int widest = 0;
    // Only a strictly larger width replaces the choice, so a type with one width throughout shows
    // layer 0.
    for (int l = 1; l < LayerCount; ++l)
        if (widths[l] > widths[widest]) widest = l;
    LineWidthText(lineType, widest, s);
}

} // namespace pcb
