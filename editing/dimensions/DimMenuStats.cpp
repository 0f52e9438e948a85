/*
 * Collects the smallest and largest dimensions, line lengths and copper areas per layer and prints
 * them as fixed-width rows in a text window. GatherStatistics fills a TDimStatistics from the
 * element store, a row function formats one TDimStats, and StatisticsLines puts the rows together.
 * A range starts with Min above Max, and this inverted state means "nothing found" throughout, so
 * it must be tested before a value is printed. Values stay in board units until they are
 * formatted.
 */
#include "board/base/IntMath.h"
#include "board/store/ElemsGeometry.h"
#include "editing/dimensions/DimMenu.h"
#include "shell/view/Layers.h"

#include <cmath>
#include <numbers>

namespace pcb {

namespace {

// These must equal the widths of the texts they replace, or the columns shift. With six characters
// from MM6, a range is 2 + 6 + 4 + 1 + 6 + 4 = 23 and a size is 2 + 6 = 8.
constexpr std::size_t RangeWidth = 23, SizeWidth = 8;

// Blanks and middle dots in place of a value that is not there.
std::string Placeholder(std::size_t width) {
    std::string s(width, ' ');
    for (std::size_t i = 2; i < width; i += 3)
        s[i] = '\xB7';
    return s;
}

std::string MM6(int32_t x) {
    std::string s;
    FormatMM6(x, s);
    return s;
}

std::string TypeText(int32_t type) {
    // Both forms are four characters wide for types up to 999: 7 gives two blanks, the digit and a
    // blank, and 120 gives a blank and three digits.
    return type < 100 ? IntStrWidth(type, 3) + " " : " " + IntStr(type);
}

std::string RangeText(const TDimRange& r) {
    if (r.Min > r.Max) return Placeholder(RangeWidth);
    return "  " + MM6(r.Min) + TypeText(r.MinType) + " " + MM6(r.Max) + TypeText(r.MaxType);
}

std::string SizeText(int32_t size, bool present) {
    return present ? "  " + MM6(size) : Placeholder(SizeWidth);
}

// A round pad with unequal sides is an oval: a circle of the smaller side plus a rectangle for the
// rest. For 60 by 40 that is 1256.6 + 20 * 40 = 2056.6. Shapes other than round and square count
// as 0, and the hole is not subtracted.
double PadArea(const TPadLayer& p) {
    if (p.Shape == psRound) {
        const double d = Min(p.A, p.B);
        return d * d * std::numbers::pi / 4 + double(std::abs(p.A - p.B)) * d;
    }
    return p.Shape == psSquare ? double(p.A) * p.B : 0;
}

void AddLine(TDimStats& s, int32_t width, int32_t type, double length) {
    s.Lines.Add(width, width, type);
    s.Length += length;
    s.Area += width * length;
}

// Text adds to its own ranges but not to length or area, and its size is recorded with type 0
// because TextRow prints no type for it. An arc counts as a quarter circle, so radius 100 adds a
// length of 157.1. The remaining element types add nothing here; pads are counted by type in
// GatherStatistics.
void AddElement(const TElem& e, TDimStats& s) {
    const int type = e.Type();
    const int32_t width = LineTypes[e.LineType() % LineTypeCount][e.Layer() % LayerCount];
    if (type == etText) {
        s.TextLines.Add(width, width, e.LineType());
        s.TextSizes.Add(6 * e.Height(), 6 * e.Height(), 0);
    } else if (IsStraightSegment(type) || IsFreeSegment(type)) {
        int32_t x1, y1, x2, y2;
        ElemEnds(e, x1, y1, x2, y2);
        AddLine(s, width, e.LineType(), std::hypot(double(x2 - x1), double(y2 - y1)));
    } else if (IsArc(type)) {
        AddLine(s, width, e.LineType(), e.Radius() * std::numbers::pi / 2);
    }
}

// "Total " + the row and "Marked" + the row below the layer rows.
void StatisticsLines(const TDimStatistics& stats, const std::string& header,
                     std::string (*row)(const TDimStats&), std::vector<std::string>& lines) {
    // The number and three blanks fill six characters, as do "Total " and "Marked", which keeps
    // the columns aligned.
    TLayerMarks marks;
    GetLayerSeparators(marks);
    lines.assign(1, header);
    for (int32_t n = 0; n < LayerCount; ++n)
        lines.push_back(IntStrWidth(n, 3) + "   " + row(stats.Layers[std::size_t(n)]) +
                        marks[std::size_t(n)]);
    lines.push_back("Total " + row(stats.Total));
    lines.push_back("Marked" + row(stats.Marked));
}

std::string DimensionRow(const TDimStats& s) {
    const double mm = MMPerUnit();
    return RangeText(s.Pads) + " " + RangeText(s.Lines) + FixedText(s.Length * mm, 1, 9) +
           FixedText(s.Area * mm * mm, 1, 10);
}

std::string TextRow(const TDimStats& s) {
    const bool sized = s.TextSizes.Min <= s.TextSizes.Max;
    return RangeText(s.TextLines) + "  " + SizeText(s.TextSizes.Min, sized) +
           SizeText(s.TextSizes.Max, sized);
}

void ShowLines(std::string_view caption, uint16_t help, const std::vector<std::string>& lines) {
    TTextWindow window(caption, help);
    for (const std::string& line : lines)
        window.AddLine(line);
    window.Execute();
}

// The statistics of the current editor in a text window.
void ShowStatistics(std::string_view caption, uint16_t help,
                    void (*format)(const TDimStatistics&, std::vector<std::string>&)) {
    TDimStatistics stats;
    // Without an editor the statistics stay empty and the window still opens, with placeholders
    // for the ranges.
    if (CurrentEditor) GatherStatistics(*CurrentEditor, stats);
    std::vector<std::string> lines;
    format(stats, lines);
    ShowLines(caption, help, lines);
}

} // namespace

// Both tests are needed, since the first value added has to set both ends. The comparisons are
// strict, so on a tie the type found first is kept. After (40, 60, type 7), adding (30, 50, type
// 9) gives a minimum of 30 from type 9 and a maximum of 60 still from type 7.
void TDimRange::Add(int32_t lo, int32_t hi, int32_t type) {
    if (lo < Min) {
        Min = lo;
        MinType = type;
    }
    if (hi > Max) {
        Max = hi;
        MaxType = type;
    }
}

void TDimRange::Add(const TDimRange& r) {
    // An empty range must be skipped, because its starting Min of INT32_MAX would otherwise become
    // the new maximum. The ends are added separately as they may come from different types.
    if (r.Min <= r.Max) {
        Add(r.Min, r.Min, r.MinType);
        Add(r.Max, r.Max, r.MaxType);
    }
}

void TDimStats::Add(const TDimStats& s) {
    Pads.Add(s.Pads);
    Lines.Add(s.Lines);
    TextLines.Add(s.TextLines);
    TextSizes.Add(s.TextSizes);
    Length += s.Length;
    Area += s.Area;
}

// Adds to what stats already holds, so it must be passed in freshly constructed. Pads are taken
// from the counts per type: three square pads of 60 by 40 add 3 * 2400 = 7200 to the layer's area
// in one step. The other elements are then visited one by one, numbered from 1. Total is summed
// last, from the finished layers; Marked stays out of it, as its elements are already in them.
void GatherStatistics(const TElemList& store, TDimStatistics& stats) {
    TPadTypeCounts counts{}, marked{};
    store.CountPadTypes(counts);
    store.CountMarkedPadTypes(marked);
    for (int32_t t = 0; t < PadTypeCount; ++t) {
        if (counts[std::size_t(t)] == 0) continue;
        for (int32_t n = 0; n < LayerCount; ++n) {
            TPadLayer p;
            GetPadLayer(uint16_t(t), n, p);
            if (p.Shape == psNone) continue;
            TDimStats& layer = stats.Layers[std::size_t(n)];
            layer.Pads.Add(Min(p.A, p.B), Max(p.A, p.B), t);
            layer.Area += counts[std::size_t(t)] * PadArea(p);
            if (marked[std::size_t(t)] > 0) stats.Marked.Pads.Add(Min(p.A, p.B), Max(p.A, p.B), t);
        }
    }
    for (int32_t i = 1; i <= store.Count(); ++i) {
        const TElem& e = *store.ElemAt(i);
        AddElement(e, stats.Layers[e.Layer() % LayerCount]);
        if (e.Has(efMarked)) AddElement(e, stats.Marked);
    }
    for (const TDimStats& layer : stats.Layers)
        stats.Total.Add(layer);
}

void DimensionStatisticsLines(const TDimStatistics& stats, std::vector<std::string>& lines) {
    StatisticsLines(stats,
                    "Layer    Pads (min / max)        Lines (min / max)      Length      Area",
                    DimensionRow, lines);
}

void TextStatisticsLines(const TDimStatistics& stats, std::vector<std::string>& lines) {
    StatisticsLines(stats, "Layer    Line Width (min / max)   Size (min / max)", TextRow, lines);
}

void ShowDimensionStatistics() {
    ShowStatistics("Dimension Statistics", 402, DimensionStatisticsLines);
}

void ShowTextStatistics() {
    ShowStatistics("Text Statistics", 403, TextStatisticsLines);
}

void RelativeCoordinatesLines(const TBoardView& view, std::vector<std::string>& lines) {
    std::string x, y, gx, gy, distance, angle;
    FormatMM8(view.RelZeroX, x);
    FormatMM8(view.RelZeroY, y);
    FormatMM8(view.GridOffsetX, gx);
    FormatMM8(view.GridOffsetY, gy);
    ZeroDistanceText(view.CursorX - view.RelZeroX, view.CursorY - view.RelZeroY, distance, angle);
    lines = {"Origin X:           " + x + " mm",        "Origin Y:           " + y + " mm",
             "Distance to Cursor: " + distance + " mm", "Angle to Cursor|:  " + angle,
             "Grid Offset X:      " + gx + " mm",       "Grid Offset Y:      " + gy + " mm"};
}

void ShowRelativeCoordinates() {
    // Unlike the statistics, these lines need a view to read from, so no window opens without an
    // editor.
    if (!CurrentEditor) return;
    std::vector<std::string> lines;
    RelativeCoordinatesLines(*CurrentEditor, lines);
    ShowLines("Relative Coordinates", 404, lines);
}

} // namespace pcb
