// Font source notation, compiled into glyph tables at build time. One glyph is a string
// of strokes: "M x,y" moves the pen, a bare "x,y" draws to the point, and a final "R code"
// continues with the glyph of another code (an accent followed by its base letter), e.g.
// "M4,18 6,20 R65". A malformed glyph stops the compilation.
#pragma once

#include "board/store/ElemsFont.h"

#include <span>
#include <string_view>

namespace pcb {

struct TGlyphSource {
    int Code;
    std::string_view Strokes;
};

namespace fontsource {

// Only evaluated at compile time, where a throw is a diagnostic.
constexpr void Check(bool ok, const char* why) {
    if (!ok) throw why;
}

struct Reader {
    std::string_view s;
    std::size_t at = 0;

    constexpr void SkipBlanks() {
        while (at < s.size() && s[at] == ' ')
            ++at;
    }
    constexpr bool AtEnd() {
        SkipBlanks();
        return at >= s.size();
    }
    constexpr bool Take(char c) {
        if (at < s.size() && s[at] == c) return ++at, true;
        return false;
    }
    constexpr int Number(int max) {
        Check(at < s.size() && s[at] >= '0' && s[at] <= '9', "number expected");
        int v = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            v = v * 10 + (s[at++] - '0');
        Check(v <= max, "number out of range");
        return v;
    }
};

constexpr TGlyph ParseGlyph(std::string_view strokes) {
    TGlyph glyph{};
    Reader r{strokes};
    uint32_t n = 0;
    while (!r.AtEnd()) {
        Check(n < MaxGlyphStrokes, "more than 16 stroke words");
        Check(n == 0 || !IsGlyphRef(glyph[n]), "a reference must come last");
        uint32_t word;
        if (r.Take('R')) {
            int code = r.Number(255);
            Check(code > 32, "reference to a code of 32 or less");
            word = RefWord(code);
        } else {
            bool move = r.Take('M');
            int x = r.Number(GlyphMaxX);
            Check(r.Take(','), "comma expected");
            int y = r.Number(GlyphMaxY);
            word = move ? MoveWord(x, y) : DrawWord(x, y);
        }
        glyph[++n] = word;
    }
    Check(n == 0 || IsMoveWord(glyph[1]) || IsGlyphRef(glyph[1]),
          "a glyph starts with a move or a reference");
    for (uint32_t i = 1; i <= n; ++i)
        Check(!IsMoveWord(glyph[i]) ||
                  (i < n && !IsMoveWord(glyph[i + 1]) && !IsGlyphRef(glyph[i + 1])),
              "a move must be followed by a draw");
    glyph[0] = n;
    return glyph;
}

// Codes without a source keep an empty glyph.
constexpr TStrokeFont BuildFont(std::span<const TGlyphSource> own,
                                std::span<const TGlyphSource> shared) {
    TStrokeFont font{};
    std::array<bool, GlyphCount> defined{};
    for (auto table : {own, shared})
        for (const TGlyphSource& g : table) {
            Check(g.Code >= FirstGlyphCode && g.Code < FirstGlyphCode + GlyphCount,
                  "code out of range");
            std::size_t i = std::size_t(g.Code - FirstGlyphCode);
            Check(!defined[i], "glyph defined twice");
            defined[i] = true;
            font[i] = ParseGlyph(g.Strokes);
        }
    for (const TGlyph& glyph : font) {
        uint32_t last = glyph[glyph[0]];
        if (glyph[0] == 0 || !IsGlyphRef(last)) continue;
        const TGlyph& base = font[std::size_t(int(last) - FirstGlyphCode)];
        Check(base[0] != 0 && !IsGlyphRef(base[1]) && !IsGlyphRef(base[base[0]]),
              "a reference must name a glyph of plain strokes");
    }
    return font;
}

} // namespace fontsource
} // namespace pcb
