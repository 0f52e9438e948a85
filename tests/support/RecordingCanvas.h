// A canvas that records its calls as text, and a window around any canvas, so that the
// drawing code can be tested without pixels.
#pragma once

#include "platform/Canvas.h"
#include "shell/draw/ScrGraph.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace pcb::test {

// Turns each drawing call into one line of text appended to Calls, so a test compares strings in
// call order. Calls with a fixed set of values are formatted by Add, point lists of open length by
// AddPoints, and CopyRow also keeps its pixels in Rows. The window hands drawing code a canvas it
// only refers to, with sizes fixed at construction, so a recording canvas can stand behind it but
// must outlive it.
class TRecordingCanvas : public TCanvas {
public:
    std::vector<std::string> Calls;

    // Rows is left as it is, so its indexes keep counting from the creation of the canvas.
    void Clear() { Calls.clear(); }
    // The calls that draw, without pens and brushes.
    std::vector<std::string> Shapes() const {
        std::vector<std::string> out;
        // rfind with position 0 tests only the start of the line: "Pen 0000FF 1 0" is dropped,
        // while a Text line that quotes "Pen" stays.
        for (const std::string& c : Calls)
            if (c.rfind("Pen", 0) != 0 && c.rfind("Brush", 0) != 0) out.push_back(c);
        return out;
    }

    void SetPen(TColor color, int32_t width, TRasterMode mode) override {
        Add("Pen %06X %d %d", color, width, int(mode));
    }
    void SetBrush(TColor color) override { Add("Brush %06X", color); }
    void SetClearBrush() override { Add("Brush clear"); }
    void MoveTo(int32_t x, int32_t y) override { Add("MoveTo %d,%d", x, y); }
    void LineTo(int32_t x, int32_t y) override { Add("LineTo %d,%d", x, y); }
    void Polyline(std::span<const TCanvasPoint> points) override { AddPoints("Polyline", points); }
    void Polygon(std::span<const TCanvasPoint> points) override { AddPoints("Polygon", points); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        Add("Rectangle %d,%d %d,%d", x1, y1, x2, y2);
    }
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) override {
        Add("RoundRect %d,%d %d,%d %d,%d", x1, y1, x2, y2, w, h);
    }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        Add("Ellipse %d,%d %d,%d", x1, y1, x2, y2);
    }
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
             int32_t ey) override {
        Add("Arc %d,%d %d,%d from %d,%d to %d,%d", x1, y1, x2, y2, sx, sy, ex, ey);
    }
    void SetPixel(int32_t x, int32_t y, TColor color) override {
        Add("Pixel %d,%d %06X", x, y, color);
    }
    void CopyRow(int32_t x, int32_t y, std::span<const TColor> row, TRasterMode mode) override {
        Add("Row %d,%d %zu %d", x, y, row.size(), int(mode));
        Rows.emplace_back(row.begin(), row.end());
    }
    // The view need not end in a zero byte, so its length goes along with it. Bold text R1 of
    // height 12 gives: Text 5,7 000000 12 bold "R1".
    void TextOut(int32_t x, int32_t y, std::string_view text, const TFont& font,
                 TColor color) override {
        Add("Text %d,%d %06X %d%s%s \"%.*s\"", x, y, color, font.Height, font.Bold ? " bold" : "",
            font.Face == TFontFace::Fixed ? " fixed" : "", int(text.size()), text.data());
    }
    std::vector<std::vector<TColor>> Rows;

private:
    // The format check counts this as argument 1, hence 2 and 3. A line longer than 159 characters
    // is cut to fit the buffer.
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        char buffer[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        Calls.emplace_back(buffer);
    }
    // Builds a string instead of using Add's buffer, so long point lists are kept whole: two
    // points give "Polyline 0,0 10,5".
    void AddPoints(const char* name, std::span<const TCanvasPoint> points) {
        std::string s = name;
        for (const TCanvasPoint& p : points)
            s += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        Calls.push_back(s);
    }
};

class TTestWindow : public TDrawWindow {
public:
    TTestWindow(TCanvas& canvas, int32_t width, int32_t height, int32_t topPanel = 0,
                int32_t statusBar = 0)
        : canvas_(canvas), width_(width), height_(height), top_(topPanel), status_(statusBar) {}
    TCanvas& DrawingCanvas() override { return canvas_; }
    int32_t ClientWidth() const override { return width_; }
    int32_t ClientHeight() const override { return height_; }
    int32_t TopPanelHeight() const override { return top_; }
    int32_t StatusBarHeight() const override { return status_; }
    void SetWindowColor(TColor color) override { WindowColor = color; }
    // Keeps this start value until SetWindowColor is called.
    TColor WindowColor = 0xFFFFFFFF;

private:
    TCanvas& canvas_;
    int32_t width_, height_, top_, status_;
};

} // namespace pcb::test
