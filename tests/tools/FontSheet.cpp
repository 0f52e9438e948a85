// Renders every glyph of both stroke fonts, with sample lines, into a binary PGM image
// for a reviewer to look at: font_sheet [out.pgm]
#include "board/store/ElemsFont.h"
#include "board/store/ElemsRecord.h"
#include "board/store/ElemsText.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace pcb;

// Builds one greyscale sheet in memory and writes it out at the end. The strokes of a text go from
// the text element through DrawText to Image, which stamps them as black dots on white. Main sets
// the two fonts side by side, each with a grid of glyph cells above its sample lines. The image
// must be sized for grid and samples beforehand, since whatever falls outside it is dropped.
struct Image {
    int width, height;
    std::vector<unsigned char> pixels;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 255) {}

    // Stamps a filled disc, testing each pixel against the edges, so strokes may run off the
    // sheet. Radius 0 gives one pixel, radius 1 a plus of five.
    void Dot(int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius && x + dx >= 0 && x + dx < width &&
                    y + dy >= 0 && y + dy < height)
                    pixels[std::size_t(y + dy) * width + x + dx] = 0;
    }
    // Takes as many steps as the horizontal and vertical distances together, so neither coordinate
    // moves more than one pixel per step and no gaps appear. From (0,0) to (3,1) there are 4
    // steps, with x going 0, 0, 1, 2, 3. A zero-length stroke still leaves one dot, without
    // dividing by zero.
    void Line(int x1, int y1, int x2, int y2, int radius) {
        int steps = std::abs(x2 - x1) + std::abs(y2 - y1);
        for (int i = 0; i <= steps; ++i)
            Dot(x1 + (steps ? (x2 - x1) * i / steps : 0), y1 + (steps ? (y2 - y1) * i / steps : 0),
                radius);
    }
    bool Write(const char* path) const {
        FILE* f = std::fopen(path, "wb");
        if (!f) return false;
        std::fprintf(f, "P5\n%d %d\n255\n", width, height);
        bool ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
        // The close comes first so that it runs even after a short write; it can also report
        // buffered data that failed to reach the disk.
        return std::fclose(f) == 0 && ok;
    }
};

// Draws a text centred on (cx, cy) in image coordinates.
void DrawText(Image& image, const std::string& s, int font, int32_t height, int cx, int cy,
              int pen) {
    TElemBuffer buffer;
    TElem& text = buffer.elem();
    text.SetType(etText);
    text.SetHeight(height);
    text.SetText(s);
    BeginTextStrokes(text, font);
    int32_t x1, y1, x2, y2;
    // Stroke y grows upward and image y downward, hence the subtraction. The iteration takes no
    // handle, so finish one text before beginning another.
    while (NextTextStroke(x1, y1, x2, y2))
        image.Line(cx + x1, cy - y1, cx + x2, cy - y2, pen);
}

std::string Hex(int code) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", code);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "fonts.pgm";
    constexpr int H = 6, Columns = 16, Rows = (GlyphCount + Columns - 1) / Columns;
    constexpr int CellW = 9 * H, CellH = 17 * H, Margin = 20;
    // Octal escapes end after three digits; a hex escape would swallow following letters such as B
    // and E.
    const std::vector<std::string> samples = {
        "R12 C305 U1 IC7 100nF 4k7 10uF/16V", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG",
        "The quick brown fox jumps over the lazy dog.", "0O 1lI| 5S 8B 2Z 6G 9g {[()]} #@$%&*?!",
        "P\330\315LI\212 \216LU\215OU\310K\335 K\331\322 \332P\314L \317\301BELSK\311 \323DY",
        "p\370\355li\232 \236lu\235ou\350k\375 k\371\362 \372p\354l \357\341belsk\351 \363dy",
        "Za\277\363\263\346 g\352\234l\271 ja\237\361 \243\363d\274 \305\345 \300\340",
        "\325\365 \333\373 \304\344 \302\342 \303\343 \307\347 \252\272 \336\376 \320\360 \337",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one sample over two lines
        "\200 \211 \204\223\224\202\221\222 \253\273\213\233 \205 \226\227 \231\251\256 \247\266 "
        "\260\261\327\367 \265 \244\246"};
    const int sheetH = Rows * CellH + int(samples.size()) * 6 * H + 2 * Margin;
    // Two grids of 864 pixels and three margins of 20 make 1788.
    Image image(2 * Columns * CellW + 3 * Margin, sheetH);
    for (int font = 0; font < 2; ++font) {
        int left = Margin + font * (Columns * CellW + Margin);
        for (int i = 0; i < GlyphCount; ++i) {
            int code = FirstGlyphCode + i;
            int x = left + (i % Columns) * CellW, y = Margin + (i / Columns) * CellH;
            // The code label uses font 0 in both halves.
            DrawText(image, Hex(code), 0, 1, x + CellW / 2, y + 2 * H, 0);
            // Frame the character cell: x 0..10, y 0..20 half-heights.
            int cellLeft = x + CellW / 2 - 2 * H, cellTop = y + 5 * H;
            for (int py = cellTop; py < cellTop + 10 * H; py += 3)
                image.Dot(cellLeft, py, 0), image.Dot(cellLeft + 5 * H, py, 0);
            DrawText(image, std::string(1, char(code)), font, H, x + CellW / 2, y + 10 * H, 1);
        }
        for (std::size_t s = 0; s < samples.size(); ++s)
            DrawText(image, samples[s], font, H / 2, left + Columns * CellW / 2,
                     Margin + Rows * CellH + int(s) * 6 * H + 3 * H, 1);
    }
    if (!image.Write(path)) {
        std::fprintf(stderr, "font_sheet: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
