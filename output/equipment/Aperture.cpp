/*
 * Turns sizes in micrometres into entries of a tool table. A table builder walks the types, puts
 * the automatic number of each type in the shared RunningToolNumber, and then has the size
 * matched. The matching either hands out that number or looks for the nearest aperture and tests
 * its width. Tool changes are laid over the finished table, so they must come after the automatic
 * assignment. The checks then read the table together with the usage counts, where tmNone means
 * nothing to produce and tool 0 with another method means no aperture was found.
 */
#include "output/equipment/Aperture.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "output/equipment/AWDriver.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace pcb {

// RunningToolNumber is a reference into this object. With automatic numbering, whoever assigns a
// single pad, line or hole must set it first, because the assignment copies it without knowing the
// type.
TApertureState ApertureState;
const TModuleReset ApertureStateReset{ApertureState};

// Indexed by pad shape, so the order of the entries must follow the values of the ps constants.
const std::array<uint8_t, 6> PadShapeToAperture = {
    ApertureNoShape, ApertureRound,   ApertureRectangle,
    ApertureAnnulus, ApertureThermal, ApertureNoShape,
};

namespace {

// The apertures of each shape and use, in index order, listed when first asked for: one
// search serves a whole table, so each table build scans the apertures once per shape and
// use instead of once per type.
class TApertureSearch {
public:
    // Keeps a reference to the equipment and, once a list is built, copies of its widths. The
    // equipment must outlive the search, and apertures changed after a list is built are not
    // noticed.
    explicit TApertureSearch(const TDriverEquipment& eq) : Eq(eq) {}

    const TDriverEquipment& Eq;

    int32_t Find(int32_t size, uint8_t shape, uint8_t usage);
    int32_t WidthOf(int32_t index) const {
        const TAperture* a = Eq.ApertureAt(index);
        return a ? a->Width : 0;
    }
    bool Accept(int32_t index, int32_t size) const {
        // MinusTolerance is added, so a permitted shortfall is a negative value: with -10, a size
        // of 200 accepts widths from 190 up. There is no upper limit here, since Find has already
        // applied PlusTolerance.
        return index != 0 && int64_t(WidthOf(index)) >= int64_t(size) + Eq.MinusTolerance;
    }
    // Size scaled by the equipment's scale, rounded.
    int32_t Scaled(int64_t size) const {
        // The product is formed in floating point, so a large size times Dividend cannot overflow
        // an integer. Halves round away from zero: 25 scaled by 1/10 gives 3. Divisor must not be
        // 0.
        return static_cast<int32_t>(std::llround(double(size) * Eq.Dividend / Eq.Divisor));
    }

    void Pad(int32_t sizeA, int32_t sizeB, uint8_t padShape, TToolAssignment& tool);
    void Line(int32_t width, TToolAssignment& tool);
    void Hole(int32_t diameter, TToolAssignment& tool);

private:
    struct TCandidate {
        int32_t Index, Width;
    };
    static constexpr std::size_t ShapeCount = 8, UsageCount = 8;
    // A ring or thermal, or any other shape with sizes: flashed when a flash aperture of
    // its shape fits the inner size, else drawn with a round aperture of the ring width.
    void Ring(int32_t sizeA, int32_t sizeB, uint8_t shape, TToolAssignment& tool);

    std::array<std::vector<TCandidate>, ShapeCount * UsageCount> lists_;
    // Kept apart from the lists, so that a shape and use without any aperture is remembered as
    // searched and not scanned again.
    std::array<bool, ShapeCount * UsageCount> listed_{};
};

int32_t TApertureSearch::Find(int32_t size, uint8_t shape, uint8_t usage) {
    // The host asks only for shapes below 8; no aperture has a use bit above 7.
    if (shape >= ShapeCount || usage >= UsageCount) return 0;
    // One list for each pair of shape and use: shape 2 with use 1 is list 2 * 8 + 1 = 17.
    const std::size_t key = shape * UsageCount + usage;
    std::vector<TCandidate>& list = lists_[key];
    if (!listed_[key]) {
        listed_[key] = true;
        // Indexes start at 1 because 0 stands for no aperture. The ascending scan also settles
        // ties in the search below.
        for (int32_t i = 1; i <= Eq.Descr.ApertureCount; ++i) {
            const TAperture* a = Eq.ApertureAt(i);
            if (a && a->Shape == shape && ((a->Usage >> usage) & 1)) list.push_back({i, a->Width});
        }
    }
    int32_t best = 0;
    int64_t bestDiff = std::numeric_limits<int64_t>::max();
    // Only the upper side is limited here; how far an aperture may fall short is left to the
    // caller. With size 200 and PlusTolerance 10, a width of 212 is passed over, while 195 and 205
    // are equally near and the lower index wins.
    const int64_t largest = int64_t(size) + Eq.PlusTolerance;
    for (const TCandidate& c : list) {
        if (c.Width > largest) continue;
        const int64_t diff = std::llabs(int64_t(size) - c.Width);
        // The strict comparison keeps the first of equally near candidates.
        if (diff < bestDiff) best = c.Index, bestDiff = diff;
    }
    return best;
}

// A pad with a zero side gets no tool and no method. Round and square pads can be flashed, drawn
// or emulated, depending on the equipment's mode and the widths found; the other shapes go through
// Ring.
void TApertureSearch::Pad(int32_t sizeA, int32_t sizeB, uint8_t padShape, TToolAssignment& tool) {
    const bool flat = padShape == psRound || padShape == psSquare;
    if (sizeA == 0 || sizeB == 0) {
        tool = {};
    } else if (Eq.UsesAutoNumbering()) {
        tool = {RunningToolNumber, flat ? tmFlash : tmDraw};
    } else if (flat) {
        const uint8_t mode = padShape == psRound ? Eq.RoundPadsMode : Eq.SquarePadsMode;
        const int32_t a = Scaled(int64_t(sizeA) + Eq.Increment);
        const int32_t b = Scaled(int64_t(sizeB) + Eq.Increment);
        // The shorter side picks the aperture, because a wider one would overrun the pad. A
        // negative Increment can push a side below zero, hence the limit at 0.
        const int32_t h = std::max(std::min(a, b), 0);
        const uint8_t shape = PadShapeToAperture[padShape];
        int32_t f = Find(h, shape, auFlashing);
        int32_t d = Find(h, shape, auDrawing);
        if (padShape == psSquare) {
            if (f == 0) f = Find(h, ApertureRound, auFlashing);
            if (d == 0) d = Find(h, ApertureRound, auFlashing);
        }
        // Flashing needs an aperture that is wide enough for both sides, unless the mode forces
        // it. With scale 1, no increment and MinusTolerance -10, a 300 by 200 pad finds width 200,
        // which fails for 300, so the pad is drawn if a drawing aperture fits 200. A forced mode
        // keeps its method even when the search gave 0, and ToolUndefined then reports the type.
        if (mode == tmFlash || (Accept(f, a) && Accept(f, b)))
            tool = {f, tmFlash};
        else if (mode == tmDraw || Accept(d, h))
            tool = {d, tmDraw};
        else
            tool = {d, tmEmulate};
    } else {
        const bool ring = padShape == psAnnulus || padShape == psThermal;
        Ring(sizeA, sizeB, ring ? PadShapeToAperture[padShape] : uint8_t(ApertureNoShape), tool);
    }
}

void TApertureSearch::Ring(int32_t sizeA, int32_t sizeB, uint8_t shape, TToolAssignment& tool) {
    const int32_t a = Scaled(sizeA), b = Scaled(sizeB);
    // The flash aperture is sought by the first size and the drawing aperture by the second. If
    // neither search finds one, the result is tool 0 with tmDraw, which counts as undefined.
    const int32_t f = Find(a, shape, auFlashing);
    if (Accept(f, a))
        tool = {f, tmFlash};
    else
        tool = {Find(b, ApertureRound, auDrawing), tmDraw};
}

void TApertureSearch::Line(int32_t width, TToolAssignment& tool) {
    if (width == 0) {
        tool = {};
        return;
    }
    // Set before the search, so a width without a fitting aperture ends as tool 0 with tmDraw and
    // is reported as undefined. A zero width returned above with tmNone and is not reported.
    tool.Method = tmDraw;
    if (Eq.UsesAutoNumbering()) {
        tool.Tool = RunningToolNumber;
        return;
    }
    tool.Tool = Find(Scaled(width), ApertureRound, auDrawing);
    if (int64_t(WidthOf(tool.Tool)) < int64_t(width) + Eq.MinusTolerance) tool.Tool = 0;
}

void TApertureSearch::Hole(int32_t diameter, TToolAssignment& tool) {
    if (diameter == 0) {
        tool = {};
        return;
    }
    // As for lines, a hole that finds no aperture keeps its method with tool 0, while a type
    // without a hole has tmNone.
    tool.Method = tmFlash;
    if (Eq.UsesAutoNumbering()) {
        tool.Tool = RunningToolNumber;
        return;
    }
    const int64_t wanted = int64_t(diameter) + Eq.Increment;
    tool.Tool = Find(Scaled(wanted), ApertureRound, auDrilling);
    if (WidthOf(tool.Tool) < wanted + Eq.MinusTolerance) tool.Tool = 0;
}

template <class Table>
void ApplyChanges(const TToolChangeList& changes, int layer, uint8_t method, Table& table) {
    // Relies on the list's order: the entry for all layers precedes those for single layers, so
    // the more specific one is written last. If type 5 has tool 12 on all layers and tool 7 on
    // layer 3, layer 3 gets 7 and the others 12. A change to tool 0 stores tmNone, so a type
    // rejected on purpose does not count as undefined.
    for (int32_t i = 0; i < changes.Count; ++i) {
        const TToolChange& c = changes.Items[std::size_t(i)];
        if (c.Layer == AllLayers || c.Layer == layer)
            table[c.Type] = {c.Tool, c.Tool != 0 ? method : tmNone};
    }
}

} // namespace

// The search lives for this one call, so the result reflects the equipment's apertures as they are
// now.
int32_t FindAperture(const TDriverEquipment& eq, int32_t size, uint8_t shape, uint8_t usage) {
    return TApertureSearch(eq).Find(size, shape, usage);
}

bool AcceptAperture(const TDriverEquipment& eq, int32_t index, int32_t size) {
    return TApertureSearch(eq).Accept(index, size);
}

void AssignPadAperture(const TDriverEquipment& eq, int32_t sizeA, int32_t sizeB, uint8_t padShape,
                       TToolAssignment& tool) {
    TApertureSearch(eq).Pad(sizeA, sizeB, padShape, tool);
}

void AssignLineAperture(const TDriverEquipment& eq, int32_t width, TToolAssignment& tool) {
    TApertureSearch(eq).Line(width, tool);
}

void AssignHoleAperture(const TDriverEquipment& eq, int32_t diameter, TToolAssignment& tool) {
    TApertureSearch(eq).Hole(diameter, tool);
}

void AssignLayerPadTools(TDriverEquipment& eq, int layer, TPadToolTable& table) {
    Assert(layer >= 0 && layer < LayerCount, "Aperture", __LINE__);
    TApertureSearch search(eq);
    for (int t = 0; t < PadTypeCount; ++t) {
        TPadLayer pl;
        GetPadLayer(uint16_t(t), layer, pl);
        if (pl.Shape == psNone) {
            table[std::size_t(t)] = {};
            continue;
        }
        // Must be set before Pad, which copies it. Pad numbers follow the line numbers, so both
        // can share one table without clashing.
        RunningToolNumber = t + FirstAutoPadTool;
        search.Pad(UnitsToMicrons(pl.A), UnitsToMicrons(pl.B), pl.Shape, table[std::size_t(t)]);
    }
    // The count becomes the highest number given out: the last pad type gets PadTypeCount - 1 +
    // FirstAutoPadTool, which equals AutoPadToolCount. ReadChanges uses its owner's count as the
    // upper limit for a tool.
    if (eq.UsesAutoNumbering()) eq.Descr.ApertureCount = AutoPadToolCount;
}

void AssignHoleTools(TDriverEquipment& eq, TPadToolTable& table) {
    TApertureSearch search(eq);
    for (int t = 0; t < PadTypeCount; ++t) {
        // Holes are numbered from 1, as no line types share their table.
        RunningToolNumber = t + 1;
        AssignHoleAperture(eq, UnitsToMicrons(PadTypes[std::size_t(t)].Hole),
                           table[std::size_t(t)]);
    }
    if (eq.UsesAutoNumbering()) eq.Descr.ApertureCount = AutoHoleToolCount;
}

void AssignLineTools(const TDriverEquipment& eq, int layer, TLineToolTable& table) {
    Assert(layer >= 0 && layer < LayerCount, "Aperture", __LINE__);
    TApertureSearch search(eq);
    for (int t = 0; t < LineTypeCount; ++t) {
        RunningToolNumber = t + 1;
        search.Line(UnitsToMicrons(LineTypes[std::size_t(t)][std::size_t(layer)]),
                    table[std::size_t(t)]);
    }
}

void ApplyPadToolChanges(TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                         TPadToolTable& table) {
    // Fills the whole table first; the changes then overwrite single entries.
    eq.AssignPadTools(layer, table);
    ApplyChanges(changes, layer, tmFlash, table);
}

void ApplyLineToolChanges(const TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                          TLineToolTable& table) {
    AssignLineTools(eq, layer, table);
    ApplyChanges(changes, layer, tmDraw, table);
}

// With automatic numbering only tool 0 is undefined, since the numbers do not depend on the
// aperture count.
bool ToolUndefined(const TDriverEquipment& eq, const TToolAssignment& tool) {
    if (tool.Method == tmNone) return false;
    // A change read before a shorter tool list may name a tool the table no longer holds.
    return tool.Tool == 0 || (!eq.UsesAutoNumbering() && tool.Tool > eq.Descr.ApertureCount);
}

bool CheckPadTools(const TDriverEquipment& eq, const TPadTypeCounts& padUse,
                   const TPadToolTable& table) {
    // Types that do not occur are skipped, so a missing aperture matters only when the board needs
    // it.
    for (int t = 0; t < PadTypeCount; ++t)
        if (padUse[std::size_t(t)] > 0 && ToolUndefined(eq, table[std::size_t(t)])) return false;
    return true;
}

bool CheckLineTools(const TDriverEquipment& eq, const TLineTypeCounts& lineUse, int layer,
                    const TLineToolTable& table) {
    for (int t = 0; t < LineTypeCount; ++t)
        if (lineUse[std::size_t(t)][std::size_t(layer)] > 0 &&
            ToolUndefined(eq, table[std::size_t(t)]))
            return false;
    return true;
}

} // namespace pcb
