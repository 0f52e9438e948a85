// The two built-in stroke fonts. A glyph is 17 words: word 0 the number N of stroke words
// that follow. Coordinates are in half character-height units: x 0..10 from the cell's
// left edge, y 0..20 with the base line at 4 and capitals reaching 16.
#pragma once

#include <array>
#include <cstdint>

namespace pcb {

constexpr int FirstGlyphCode = 20;
constexpr int GlyphCount = 236;
constexpr int MaxGlyphStrokes = 16;
constexpr int GlyphMaxX = 10;
constexpr int GlyphMaxY = 20;
constexpr uint32_t MoveFlag = 0x4000;

using TGlyph = std::array<uint32_t, MaxGlyphStrokes + 1>;
using TStrokeFont = std::array<TGlyph, GlyphCount>;

constexpr uint32_t MoveWord(int x, int y) {
    return MoveFlag + (uint32_t(x) << 8) + uint32_t(y);
}
constexpr uint32_t DrawWord(int x, int y) {
    return (uint32_t(x) << 8) + uint32_t(y);
}
// Continues with the strokes of another glyph; only codes above 32 can be told apart from
// points, whose y never exceeds 20.
constexpr uint32_t RefWord(int code) {
    return uint32_t(code);
}

constexpr bool IsGlyphRef(uint32_t w) {
    return (w & 255) > 32;
}
constexpr bool IsMoveWord(uint32_t w) {
    return w >= MoveFlag;
}
constexpr int StrokeX(uint32_t w) {
    return int(((IsMoveWord(w) ? w - MoveFlag : w) >> 8));
}
constexpr int StrokeY(uint32_t w) {
    return int(w & 255);
}

extern const TStrokeFont StrokeFont0; // plain
extern const TStrokeFont StrokeFont1; // finer, for manufacturing output

// Font 0 or 1.
const TStrokeFont& StrokeFont(int fontIndex);

inline const TGlyph& GlyphOf(const TStrokeFont& font, int code) {
    return font[std::size_t(code - FirstGlyphCode)];
}

} // namespace pcb
