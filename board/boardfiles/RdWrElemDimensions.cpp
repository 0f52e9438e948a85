/*
 * Reads, writes and tests the dimension tables: pad types, line types and gaps, together with the
 * grid unit. Reading goes straight into the global tables, limited by the type sets and the gap
 * switch in RdWrElem, and then recomputes what is derived from the pads. Writing leaves out what
 * the reader would fill in by itself, so a default changed on one side must be changed on the
 * other. CheckDimensionsWritable has to pass first, because the writers drop or misstate what it
 * refuses.
 */
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"

#include <array>
#include <vector>

namespace pcb {

namespace {

// Upper limit of pad sizes, holes, widths and gaps, used by the reader and by InSize alike, so
// that whatever passes the check can be read back.
constexpr int32_t MaxSize = 1000;
constexpr int ItemsPerLine = 6;

using TLayerList = std::vector<int>;

void ReadLayerNumber(TLayerList& layers) {
    int32_t l = 0;
    ReadInt(0, LayerCount - 1, l);
    // Old files number the layers differently; from here on the list holds current numbers, which
    // index the tables.
    layers.push_back(RdWrElem.OldFormat ? MapLayerIn(l) : l);
}

// Accepts a single number or a bracketed list. After an error the list is empty, so callers that
// loop over it store nothing.
TLayerList ReadLayerSet() {
    TLayerList layers;
    if (NextCharIs('(')) {
        ExpectOpen();
        while (MoreItems())
            ReadLayerNumber(layers);
        ExpectClose();
    } else {
        ReadLayerNumber(layers);
    }
    if (ParseFailed) layers.clear();
    return layers;
}

void ReadPadLayerItem(TPadType& pad) {
    ExpectOpen();
    TLayerList layers = ReadLayerSet();
    int32_t shape = 0, a = 0, b = 0;
    ReadInt(psNone, psThermal, shape);
    ReadOptInt(0, MaxSize, a);
    // A missing second size repeats the first, so this must stand between the two reads: "60"
    // gives 60 by 60, "60 40" gives 60 by 40.
    b = a;
    ReadOptInt(0, MaxSize, b);
    ExpectClose();
    if (ParseFailed || layers.empty()) return;
    // A layer without pad has no size; the writer leaves its sizes out.
    if (shape == psNone) a = b = 0;
    // The first layer named holds the definition and the others refer to it. Say layer 5 stands
    // for 3 and this item names 2 and 3: layer 3 now stands for 2, and the last loop moves layer 5
    // from 3 to 2 as well.
    const int first = layers[0];
    pad.Layers[std::size_t(first)] = {uint8_t(shape), a, b};
    // A layer named twice keeps its definition: it must not stand for itself.
    for (std::size_t i = 1; i < layers.size(); ++i)
        if (layers[i] != first) pad.Layers[std::size_t(layers[i])] = {psSameAs, first, 0};
    // Layers that stood for one of these now stand for the definition, so that every
    // reference leads to a definition in one step.
    for (TPadLayer& p : pad.Layers)
        if (p.Shape == psSameAs && pad.Layers[std::size_t(p.A)].Shape == psSameAs)
            p.A = pad.Layers[std::size_t(p.A)].A;
}

void ReadPadType() {
    int32_t t = 0;
    ReadInt(0, PadTypeCount - 1, t);
    // Types outside the set are skipped unread, so the board keeps its own entry for them.
    if (ParseFailed || !RdWrElem.PadTypeSet[std::size_t(t)]) {
        SkipToClose();
        return;
    }
    // The record is gathered here and copied to PadTypes at the end, so an error halfway leaves
    // the old entry whole.
    TPadType pad;
    pad.Opposite = uint8_t(t);
    while (!ParseFailed && NextCharIs('('))
        ReadPadLayerItem(pad);
    // Without a number of its own, a pad type is its own opposite.
    int32_t opposite = t;
    ReadInt(0, MaxSize, pad.Hole);
    ReadOptInt(0, PadTypeCount - 1, opposite);
    pad.Opposite = uint8_t(opposite);
    if (!ParseFailed) PadTypes[std::size_t(t)] = pad;
}

void ReadLineType() {
    int32_t n = 0;
    ReadInt(0, LineTypeCount - 1, n);
    if (ParseFailed || !RdWrElem.LineTypeSet[std::size_t(n)]) {
        SkipToClose();
        return;
    }
    // Layers that the record does not name get width 0, which is why the writer may leave zero
    // widths out. As with pad types, the table changes only after a faultless record.
    TLineType widths{};
    while (MoreItems()) {
        ExpectOpen();
        TLayerList layers = ReadLayerSet();
        int32_t w = 0;
        ReadInt(0, MaxSize, w);
        ExpectClose();
        for (int l : layers)
            widths[std::size_t(l)] = w;
    }
    if (!ParseFailed) LineTypes[std::size_t(n)] = widths;
}

// Takes bracketed records for layers and a bare number for the hole gap, in any order. Layers that
// are not named keep their gaps.
void ReadGaps() {
    ExpectOpen();
    while (MoreItems()) {
        if (!NextCharIs('(')) {
            ReadInt(0, MaxSize, HoleGap);
            continue;
        }
        ExpectOpen();
        TLayerList layers = ReadLayerSet();
        TLayerGaps g;
        ReadInt(0, MaxSize, g.PadToPad);
        // Each missing gap takes the value before it: "10" gives 10, 10, 10 and "10 8" gives 10,
        // 8, 8. The assignments must therefore stay between the reads.
        g.PadToLine = g.PadToPad;
        ReadOptInt(0, MaxSize, g.PadToLine);
        g.LineToLine = g.PadToLine;
        ReadOptInt(0, MaxSize, g.LineToLine);
        ExpectClose();
        if (ParseFailed) break;
        for (int l : layers)
            LayerGaps[std::size_t(l)] = g;
    }
    ExpectClose();
}

bool Old430() {
    return RdWrElem.FileFormat == ff430;
}

// The layers the form writes, in increasing order.
const TLayerList& FormLayers() {
    // Both lists are built once, while the choice between them follows the file format at each
    // call. The old one lacks layers 3 to 6 and 17 to 20, whose numbers would not come back
    // unchanged.
    static const TLayerList all = [] {
        TLayerList l;
        for (int i = 0; i < LayerCount; ++i)
            l.push_back(i);
        return l;
    }();
    static const TLayerList old = [] {
        TLayerList l;
        for (int i = 0; i < LayerCount; ++i)
            if (IsOldFormLayer(i)) l.push_back(i);
        return l;
    }();
    return Old430() ? old : all;
}

// Writes what ReadLayerSet accepts. The defining layer must come first in the group, since the
// reader takes the first number as the definition.
void WriteLayerGroup(const TLayerList& group) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    if (group.size() == 1) {
        w.Integer(FileLayer(group[0]));
        return;
    }
    w.OpenBracket();
    for (int l : group)
        w.Integer(FileLayer(l));
    w.CloseBracket();
}

// Six items to a line, the continuation lines one level in, so that no line outgrows what
// the text reader takes.
void BreakItems(int& items) {
    // Must be called before each item. With 13 items the line breaks before the 7th and the 13th,
    // and the indent is set just at the first break.
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    if (items > 0 && items % ItemsPerLine == 0) {
        w.NewLine();
        if (items == ItemsPerLine) w.Indent();
    }
    ++items;
}

void EndItems(int items) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.CloseBracket();
    w.NewLine();
    // Takes back the indent of BreakItems. Exactly six items caused no break, so the test is "more
    // than", not "at least".
    if (items > ItemsPerLine) w.Unindent();
}

// A layer that stands for another counts as content too; the opposite type is not looked at.
bool PadTypeEmpty(const TPadType& pad) {
    if (pad.Hole != 0) return false;
    for (const TPadLayer& l : pad.Layers)
        if (l.Shape != psNone) return false;
    return true;
}

struct TBuiltInTables {
    std::array<TPadType, PadTypeCount> Pads;
    std::array<TLineType, LineTypeCount> Lines;
};

// The tables a read starts from, taken once from InitDimensions without disturbing the
// board's own.
const TBuiltInTables& BuiltIn() {
    static const TBuiltInTables tables = [] {
        // InitDimensions overwrites the live tables, so they are saved here and put back below.
        // Any further table that it comes to fill must be added to both lists, or the first save
        // would reset it on the board.
        uint8_t metric = MetricGrid;
        auto pads = PadTypes;
        auto lines = LineTypes;
        auto gaps = LayerGaps;
        auto masks = PadLayerMasks;
        int32_t holeGap = HoleGap;
        InitDimensions();
        // Has to be copied before the board's values return.
        TBuiltInTables t{PadTypes, LineTypes};
        MetricGrid = metric;
        PadTypes = pads;
        LineTypes = lines;
        LayerGaps = gaps;
        PadLayerMasks = masks;
        HoleGap = holeGap;
        return t;
    }();
    return tables;
}

// An empty entry is written too when the reader would otherwise keep its built-in one.
bool PadTypeWritten(int t) {
    const TPadType& pad = PadTypes[std::size_t(t)];
    if (!RdWrElem.PadTypeSet[std::size_t(t)]) return false;
    if (!PadTypeEmpty(pad)) return true;
    const TPadType& builtIn = BuiltIn().Pads[std::size_t(t)];
    return !PadTypeEmpty(builtIn) || pad.Opposite != builtIn.Opposite;
}

bool LineTypeWritten(int n) {
    const TLineType& widths = LineTypes[std::size_t(n)];
    if (!RdWrElem.LineTypeSet[std::size_t(n)]) return false;
    for (int32_t w : widths)
        if (w != 0) return true;
    // All widths are 0 here. If the built-in entry is not all zero, leaving the record out would
    // bring the built-in widths back on reading.
    return widths != BuiltIn().Lines[std::size_t(n)];
}

void WritePadType(int t, const TPadType& pad) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.OpenBracket();
    w.Integer(t);
    int items = 0;
    for (int l : FormLayers()) {
        const TPadLayer& p = pad.Layers[std::size_t(l)];
        // A layer that stands for another is written in the group of that one, which
        // may lie above it.
        if (p.Shape == psSameAs) continue;
        TLayerList group{l};
        // Searches the whole form, not just higher layers, because a reference can point upwards
        // as well as downwards.
        for (int j : FormLayers())
            if (j != l && pad.Layers[std::size_t(j)].Shape == psSameAs &&
                pad.Layers[std::size_t(j)].A == l)
                group.push_back(j);
        // A lone layer without pad is left out, except in the 4.30 form, which lists it. With
        // other layers referring to it, it is written in either form.
        if (p.Shape == psNone && group.size() == 1 && !Old430()) continue;
        BreakItems(items);
        w.OpenBracket();
        WriteLayerGroup(group);
        w.Integer(p.Shape);
        if (p.Shape != psNone) {
            w.Integer(p.A);
            // The reader repeats the first size, so 60 by 60 needs just one number.
            if (p.B != p.A) w.Integer(p.B);
        }
        w.CloseBracket();
    }
    w.Integer(pad.Hole);
    w.Integer(pad.Opposite);
    EndItems(items);
}

// Puts layers of equal width into one item: widths 10, 20, 10 on layers 0 to 2 give one item for
// layers 0 and 2 and another for layer 1. Marking the layers taken keeps them from appearing
// again.
void WriteLineType(int n, const TLineType& widths) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.OpenBracket();
    w.Integer(n);
    std::vector<bool> written(LayerCount);
    int items = 0;
    for (int l : FormLayers()) {
        int32_t width = widths[std::size_t(l)];
        if (written[std::size_t(l)] || (width == 0 && !Old430())) continue;
        TLayerList group{l};
        for (int j : FormLayers())
            if (j > l && !written[std::size_t(j)] && widths[std::size_t(j)] == width) {
                group.push_back(j);
                written[std::size_t(j)] = true;
            }
        BreakItems(items);
        w.OpenBracket();
        WriteLayerGroup(group);
        w.Integer(width);
        w.CloseBracket();
    }
    EndItems(items);
}

void WriteGaps() {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    BeginSection(w, kwGaps);
    for (int l : FormLayers()) {
        const TLayerGaps& g = LayerGaps[std::size_t(l)];
        w.OpenBracket();
        w.Integer(FileLayer(l));
        // Compared from the last value back, in line with the defaults in ReadGaps: 10, 8, 8 can
        // be shortened to 10 8, while 10, 10, 8 needs all three numbers.
        int count = PendValue(w, g.LineToLine, g.PadToLine, 0);
        count = PendValue(w, g.PadToLine, g.PadToPad, count);
        w.Integer(g.PadToPad);
        FlushPending(w, count);
        w.CloseBracket();
        w.NewLine();
    }
    w.Integer(HoleGap);
    w.NewLine();
    EndSection(w);
}

bool InSize(int32_t v) {
    return v >= 0 && v <= MaxSize;
}

} // namespace

// Handles the brackets of the list and of each record, so item reads just the contents and must
// stop before the closing bracket.
void ReadRecordList(void (*item)()) {
    ExpectOpen();
    while (MoreItems()) {
        ExpectOpen();
        item();
        ExpectClose();
    }
    ExpectClose();
}

void ReadDimensions() {
    ExpectOpen();
    ReadBool(MetricGrid);
    while (MoreItems()) {
        switch (ReadKeyword(TypeBit(kwPads) | TypeBit(kwLines) | TypeBit(kwGaps))) {
        case kwPads: ReadRecordList(ReadPadType); break;
        case kwLines: ReadRecordList(ReadLineType); break;
        case kwGaps:
            if (RdWrElem.WithGaps)
                ReadGaps();
            else
                SkipList();
            break;
        default: break;
        }
    }
    ExpectClose();
    // Both are derived from the pad types, so they must follow the last change to them, even when
    // reading broke off.
    CalcPadLayerMasks();
    CalcMaxPadExtent();
    // The tables belong to the board, also when a group file brought them.
    BoardFile.ModifiedFlag = true;
}

// Takes just the grid unit, into the caller's variable, and skips the rest of the section, so the
// board's tables stay untouched.
void ReadGridUnit(uint8_t& gridUnit) {
    ExpectOpen();
    ReadBool(gridUnit);
    SkipToClose();
    ExpectClose();
}

void WriteDimensions() {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.Keyword(kwDimensions);
    w.OpenBracket();
    w.Integer(MetricGrid);
    w.NewLine();
    w.Indent();
    BeginSection(w, kwPads);
    for (int t = 0; t < PadTypeCount; ++t)
        if (PadTypeWritten(t)) WritePadType(t, PadTypes[std::size_t(t)]);
    EndSection(w);
    BeginSection(w, kwLines);
    for (int n = 0; n < LineTypeCount; ++n)
        if (LineTypeWritten(n)) WriteLineType(n, LineTypes[std::size_t(n)]);
    EndSection(w);
    if (RdWrElem.WithGaps) WriteGaps();
    EndSection(w);
}

// Looks at what WriteDimensions would put out: types in the sets, layers of the current form, and
// gaps if they are wanted. File format and sets must therefore be settled before the call.
std::string CheckDimensionsWritable() {
    auto bad = [](const std::string& what) { return what + " cannot be written"; };
    if (MetricGrid > 1) return bad("The grid unit");
    for (int t = 0; t < PadTypeCount; ++t) {
        const TPadType& pad = PadTypes[std::size_t(t)];
        if (!PadTypeWritten(t)) continue;
        std::string name = "Pad type " + std::to_string(t);
        if (!InSize(pad.Hole)) return bad("The hole of " + name);
        for (int l : FormLayers()) {
            const TPadLayer& p = pad.Layers[std::size_t(l)];
            std::string where = name + " on layer " + std::to_string(l);
            if (p.Shape > psSameAs) return bad("The shape of " + where);
            if (p.Shape == psSameAs) {
                // Only a group under another layer of the form can say "same as".
                int a = p.A;
                // WritePadType puts a reference only into its leader's group. In the 4.30 form a
                // layer 7 that stands for layer 3 is refused, since layer 3 is not written there
                // and the reference would vanish.
                bool leader = a >= 0 && a < LayerCount && a != l &&
                              (!Old430() || IsOldFormLayer(a)) &&
                              pad.Layers[std::size_t(a)].Shape != psSameAs;
                if (!leader) return bad("The reference of " + where);
            } else if (p.Shape != psNone && (!InSize(p.A) || !InSize(p.B))) {
                return bad("The size of " + where);
            }
        }
    }
    for (int n = 0; n < LineTypeCount; ++n) {
        if (!RdWrElem.LineTypeSet[std::size_t(n)]) continue;
        for (int l : FormLayers())
            if (!InSize(LineTypes[std::size_t(n)][std::size_t(l)]))
                return bad("The width of line type " + std::to_string(n) + " on layer " +
                           std::to_string(l));
    }
    if (RdWrElem.WithGaps) {
        if (!InSize(HoleGap)) return bad("The hole gap");
        for (int l : FormLayers()) {
            const TLayerGaps& g = LayerGaps[std::size_t(l)];
            if (!InSize(g.PadToPad) || !InSize(g.PadToLine) || !InSize(g.LineToLine))
                return bad("The gaps of layer " + std::to_string(l));
        }
    }
    return {};
}

} // namespace pcb
