/*
 * Checks the two built-in stroke fonts and the walk that turns a text element into line strokes.
 * The font tests read the glyph tables word by word; the others go through Walk, which starts a
 * walk with BeginTextStrokes and calls NextTextStroke until it returns false. Neither the walk nor
 * the point transform is passed around as an object: both keep state between calls, so one text is
 * walked to its end before the next begins. Expected coordinates are relative to the text's
 * centre.
 */
#include "board/store/ElemsText.h"
#include "board/base/Assertions.h"
#include "board/store/ElemsFont.h"
#include "board/store/ElemsGeometry.h"
#include "board/store/ElemsRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb {
namespace {

struct Stroke {
    int32_t x1, y1, x2, y2;
    bool operator==(const Stroke&) const = default;
};

// GoogleTest finds this operator through the namespace of Stroke and uses it to print strokes in
// failure messages.
std::ostream& operator<<(std::ostream& os, const Stroke& s) {
    return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// Sets no position, so the strokes come out around (0, 0). The buffer stays alive until the last
// stroke has been fetched.
std::vector<Stroke> Walk(const std::string& s, int font, int32_t height, uint16_t orientation = 0) {
    TElemBuffer buffer;
    TElem& text = buffer.elem();
    text.SetType(etText);
    text.SetHeight(height);
    text.SetOrientation(orientation);
    text.SetText(s);
    BeginTextStrokes(text, font);
    std::vector<Stroke> strokes;
    Stroke st;
    while (NextTextStroke(st.x1, st.y1, st.x2, st.y2))
        strokes.push_back(st);
    return strokes;
}

std::vector<Stroke> Shifted(std::vector<Stroke> strokes, int32_t dx) {
    for (Stroke& s : strokes)
        s.x1 += dx, s.x2 += dx;
    return strokes;
}

// Word 0 of a glyph is its word count. The words after it are moves, draws, or one closing
// reference to another glyph of the same font. The walk relies on these rules: a stroke needs a
// starting point, and references go one level deep.
TEST(StrokeFonts, EveryGlyphIsWellFormed) {
    for (int f = 0; f < 2; ++f)
        for (int code = FirstGlyphCode; code < FirstGlyphCode + GlyphCount; ++code) {
            SCOPED_TRACE("font " + std::to_string(f) + " code " + std::to_string(code));
            const TGlyph& g = GlyphOf(StrokeFont(f), code);
            uint32_t n = g[0];
            // Fatal, because the loop below would otherwise index past the end of the glyph.
            ASSERT_LE(n, uint32_t(MaxGlyphStrokes));
            if (n == 0) continue;
            EXPECT_TRUE(IsMoveWord(g[1]) || IsGlyphRef(g[1])) << "starts with a draw";
            for (uint32_t i = 1; i <= n; ++i) {
                uint32_t w = g[i];
                if (IsGlyphRef(w)) {
                    ASSERT_EQ(i, n) << "reference before the end";
                    // The low byte of a reference is the character code of the glyph to draw.
                    const TGlyph& base = GlyphOf(StrokeFont(f), int(w & 255));
                    ASSERT_GT(base[0], 0u) << "reference to an empty glyph";
                    for (uint32_t j = 1; j <= base[0]; ++j)
                        EXPECT_FALSE(IsGlyphRef(base[j])) << "reference to a reference";
                    continue;
                }
                if (IsMoveWord(w)) {
                    // Also keeps the next check from reading a word beyond the count.
                    ASSERT_LT(i, n) << "move at the end";
                    EXPECT_FALSE(IsMoveWord(g[i + 1]) || IsGlyphRef(g[i + 1]))
                        << "move not followed by a draw";
                }
                EXPECT_LE(StrokeX(w), GlyphMaxX);
                EXPECT_LE(StrokeY(w), GlyphMaxY);
                // Only the move flag and the twelve coordinate bits may be set.
                EXPECT_EQ(w & ~(MoveFlag | 0x0FFFu), 0u) << "stray bits in word " << w;
            }
        }
}

TEST(StrokeFonts, CoverAsciiAndTheCodePageLetters) {
    const std::string undefined = "\x81\x83\x88\x90\x98\xA0";
    for (int f = 0; f < 2; ++f)
        for (int code = FirstGlyphCode; code < FirstGlyphCode + GlyphCount; ++code) {
            bool blank =
                code <= 32 || code == 127 || undefined.find(char(code)) != std::string::npos;
            // Requires both directions: a listed code must have no words, and each other code must
            // have some.
            EXPECT_EQ(GlyphOf(StrokeFont(f), code)[0] == 0, blank)
                << "font " << f << " code " << code;
        }
}

TEST(StrokeFonts, KeepTheTwoFixedGlyphs) {
    TGlyph a{7,
             MoveWord(0, 4),
             DrawWord(0, 12),
             DrawWord(4, 16),
             DrawWord(8, 12),
             DrawWord(8, 4),
             MoveWord(0, 8),
             DrawWord(8, 8)};
    EXPECT_EQ(GlyphOf(StrokeFont0, 'A'), a);
    // Code 193 draws the accent stroke and then refers to 65, the letter A, instead of repeating
    // its strokes.
    TGlyph aAcute{3, MoveWord(4, 18), DrawWord(6, 20), RefWord(65)};
    EXPECT_EQ(GlyphOf(StrokeFont1, 193), aAcute);
}

TEST(StrokeFonts, FontIndexOtherThanZeroOrOneStops) {
    ThrowingAssertions guard;
    EXPECT_THROW(StrokeFont(2), AssertionFailure);
}

// One-character texts stay inside the text box horizontally; vertically the glyph cell
// reaches 2H beyond it for descenders and accents, while capitals and digits stay inside.
TEST(TextStrokes, OneCharacterStaysInsideItsBox) {
    // For n characters the half width is (3n - 1) * h: cells advance by 6h, less a gap of 2h. One
    // character of height 10 thus reaches 20 to each side.
    const int32_t h = 10, d = (3 * 1 - 1) * h;
    for (int f = 0; f < 2; ++f)
        for (uint16_t o = 0; o < 8; ++o) {
            TBox box{-d, -3 * h, d, 3 * h}, cell{-d, -5 * h, d, 5 * h};
            SetTransform(0, 0, o);
            // The boxes are turned before the first Walk, while the transform set above is still
            // in force. A turn or mirror can swap the corners, so they are put back in order.
            for (TBox* b : {&box, &cell}) {
                TransformPoint(b->X1, b->Y1);
                TransformPoint(b->X2, b->Y2);
                NormalizeBox(*b);
            }
            for (int code = FirstGlyphCode; code < FirstGlyphCode + GlyphCount; ++code) {
                bool body = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
                const TBox& limit = body ? box : cell;
                for (const Stroke& s : Walk(std::string(1, char(code)), f, h, o)) {
                    EXPECT_TRUE(XYInBox(s.x1, s.y1, limit) && XYInBox(s.x2, s.y2, limit))
                        << "font " << f << " code " << code << " orientation " << o << " " << s;
                }
            }
        }
}

// With height 2 a glyph point (x, y) lands at (x - 4, y - 10). The seven words of A hold two
// moves, which draw nothing, so five strokes come out, each starting where the previous word
// ended.
TEST(TextStrokes, WalkTheFixedGlyphs) {
    std::vector<Stroke> a{
        {-4, -6, -4, 2}, {-4, 2, 0, 6}, {0, 6, 4, 2}, {4, 2, 4, -6}, {-4, -2, 4, -2}};
    EXPECT_EQ(Walk("A", 0, 2), a);

    std::vector<Stroke> aAcute{{0, 8, 2, 10}};
    for (const Stroke& s : Walk("A", 1, 2))
        aAcute.push_back(s);
    EXPECT_EQ(Walk("\xC1", 1, 2), aAcute);
    EXPECT_EQ(Walk("\xC1", 1, 2).front(), (Stroke{0, 8, 2, 10}));
}

TEST(TextStrokes, HalfUnitsTruncateTheProduct) {
    // Font 1's A has its bar at (1, 7)-(7, 7): (x * 3) div 2 keeps the odd half-units.
    std::vector<Stroke> a{{-6, -9, 0, 9}, {0, 9, 6, -9}, {-5, -5, 4, -5}};
    // The bar starts at 1 * 3 div 2 = 1, less 6 gives -5, and ends at 7 * 3 div 2 = 10, less 6
    // gives 4. Centring first would give -3 * 3 div 2 = -4 for the start.
    EXPECT_EQ(Walk("A", 1, 3), a);
}

TEST(TextStrokes, OrientationTurnsAndMirrorsAboutTheCentre) {
    struct Case {
        uint16_t orientation;
        int32_t xx, xy, yx, yy; // new x = xx*x + xy*y, new y = yx*x + yy*y
    };
    // The accent makes the text lopsided, so a mirror image cannot pass for the original. The even
    // height leaves no halves to truncate.
    const std::vector<Stroke> plain = Walk("A\xC1", 1, 2);
    for (const Case& c : {Case{1, 0, -1, 1, 0}, Case{2, -1, 0, 0, -1}, Case{3, 0, 1, -1, 0},
                          Case{4, -1, 0, 0, 1}, Case{5, 0, 1, 1, 0}, Case{7, 0, -1, -1, 0}}) {
        std::vector<Stroke> want;
        want.reserve(plain.size());
        for (const Stroke& s : plain)
            want.push_back({c.xx * s.x1 + c.xy * s.y1, c.yx * s.x1 + c.yy * s.y1,
                            c.xx * s.x2 + c.xy * s.y2, c.yx * s.x2 + c.yy * s.y2});
        EXPECT_EQ(Walk("A\xC1", 1, 2, c.orientation), want) << "orientation " << c.orientation;
    }
    // Checks one turn with fixed numbers: (x, y) goes to (-y, x), so (-4, -6) becomes (6, -4) and
    // (-4, 2) becomes (-2, -4).
    EXPECT_EQ(Walk("A", 0, 2, 1).front(), (Stroke{6, -4, -2, -4}));
}

TEST(TextStrokes, CharactersAdvanceBySixHeightsAndControlCodesDrawNothing) {
    const int32_t h = 5;
    const std::vector<Stroke> a = Walk("A", 0, h);
    std::vector<Stroke> want = Shifted(a, -6 * h), right = Shifted(a, 6 * h);
    want.insert(want.end(), right.begin(), right.end());
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape. The control code still takes up a cell, so the letters lie at -6h and 6h.
    EXPECT_EQ(Walk("A\x13"
                   "A",
                   0, h),
              want);
    // Two cells are centred together, so the second lies 3h to the right; the leading blank counts
    // towards the width.
    EXPECT_EQ(Walk(" A", 0, h), Shifted(a, 3 * h));
    for (const std::string& s : {std::string(), std::string("\x01\x13"), std::string("  ")})
        EXPECT_TRUE(Walk(s, 0, h).empty()) << s.size() << " characters";
}

} // namespace
} // namespace pcb
