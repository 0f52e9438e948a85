/*
 * Turns a text record into lines, one per call, by stepping through its characters and the stroke
 * words of their glyphs. BeginTextStrokes fills the shared walk and sets the current
 * transformation, and NextTextStroke advances the walk until the string ends. Points are mapped as
 * they are reached, so a SetTransform between the calls would misplace the rest of the text.
 */
#include "board/store/ElemsText.h"

#include "board/base/Assertions.h"
#include "board/store/ElemsFont.h"
#include "board/store/ElemsGeometry.h"

#include <cstring>

namespace pcb {

namespace {

// The walk keeps its own copy of the string, so it never reads a record that was freed.
struct TextStrokeState {
    unsigned char chars[MaxTextLength] = {};
    int length = 0;
    int32_t height = 0;
    const TStrokeFont* font = &StrokeFont0;
    int position = 1; // 1-based character position
    int stroke = 1;   // 1-based word index inside the current glyph
    int glyph = 0;
    // The pen is kept in unturned text coordinates, while lastX and lastY are already transformed.
    int32_t penX = 0, penY = 0;
    int32_t lastX = 0, lastY = 0;

    int CharAt(int pos) const { return pos <= length ? chars[pos - 1] : 0; }
    uint32_t Word() const { return GlyphOf(*font, glyph)[std::size_t(stroke)]; }
    void Point(uint32_t w, int32_t& x, int32_t& y) const {
        x = StrokeX(w) * height / 2 + penX;
        y = StrokeY(w) * height / 2 + penY;
        TransformPoint(x, y);
    }
} walk;

} // namespace

const TStrokeFont& StrokeFont(int fontIndex) {
    Assert(fontIndex == 0 || fontIndex == 1, "Elems", __LINE__, "Stroke font index");
    return fontIndex == 0 ? StrokeFont0 : StrokeFont1;
}

void BeginTextStrokes(const TElem& text, int fontIndex) {
    walk.font = &StrokeFont(fontIndex);
    walk.length = int(text.TextLength());
    std::memcpy(walk.chars, text.Bytes() + rec::TextChars, std::size_t(walk.length));
    walk.height = text.Height();
    walk.position = 1;
    walk.stroke = 1;
    walk.glyph = walk.CharAt(1);
    // Centres the string: 2 characters of height 10 start at -50 and 10, matching the half-width
    // of 50 in PlaceTextBox.
    walk.penX = (1 - 3 * walk.length) * walk.height;
    walk.penY = -5 * walk.height;
    SetTransform(0, 0, text.Orientation());
}

bool NextTextStroke(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    while (walk.position <= walk.length) {
        if (walk.glyph >= FirstGlyphCode &&
            GlyphOf(*walk.font, walk.glyph)[0] >= uint32_t(walk.stroke))
            break;
        // Spaces and finished glyphs both end here, so a character that draws nothing still takes
        // a full cell.
        ++walk.position;
        walk.penX += 6 * walk.height;
        walk.glyph = walk.CharAt(walk.position);
        walk.stroke = 1;
    }
    if (walk.position > walk.length) return false;
    uint32_t w = walk.Word();
    if (IsGlyphRef(w)) {
        // Position and pen stay, so the base letter shares the accent's cell. BuildFont admits
        // only plain strokes behind a reference, so one hop is enough.
        walk.glyph = int(w & 255);
        walk.stroke = 1;
        w = walk.Word();
    }
    if (IsMoveWord(w)) {
        walk.Point(w, walk.lastX, walk.lastY);
        ++walk.stroke;
        w = walk.Word();
    }
    x1 = walk.lastX;
    y1 = walk.lastY;
    walk.Point(w, walk.lastX, walk.lastY);
    ++walk.stroke;
    x2 = walk.lastX;
    y2 = walk.lastY;
    return true;
}

} // namespace pcb
