/*
 * Decides which tool of the output equipment makes each pad, line and hole, and whether it is
 * flashed, drawn or emulated. The table functions walk through the types, put the type's automatic
 * number into RunningToolNumber and call the function for a single size. That function either
 * takes the number or searches the aperture list for the nearest fit. The user's changes are then
 * laid over the finished table, and the check functions tell whether the types in use have a
 * usable tool. Tool 0 stands for no tool throughout.
 */
#include "output/Aperture.h"

#include "output/AWDriver.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace pcb {

TApertureState ApertureState;

// Indexed by the pad shape code, 0 to 5, so the entries must stay in the order of the ps
// constants.
const std::array<uint8_t, 6> PadShapeToAperture = {
    ApertureNoShape, ApertureRound,   ApertureRectangle,
    ApertureAnnulus, ApertureThermal, ApertureNoShape,
};

void ResetAperture() {
    ApertureState = TApertureState{};
}

namespace {

// A missing aperture counts as width 0, so callers need no test of their own for index 0.
int32_t WidthOf(const TDriverEquipment& eq, int32_t index) {
    const TAperture* a = eq.ApertureAt(index);
    return a ? a->Width : 0;
}

// Size scaled by the equipment's scale, rounded.
int32_t Scaled(const TDriverEquipment& eq, int64_t size) {
    // The product is formed in floating point, so a large size cannot overflow before the
    // division. Halves round away from zero: 25 at a scale of 1/2 gives 13. The divisor must not
    // be 0.
    return static_cast<int32_t>(std::llround(double(size) * eq.Dividend / eq.Divisor));
}

// A ring or thermal, or any other shape with sizes: flashed when a flash aperture of its
// shape fits the inner size, else drawn with a round aperture of the ring width.
void AssignRingAperture(const TDriverEquipment& eq, int32_t sizeA, int32_t sizeB, uint8_t shape,
                        TToolAssignment& tool) {
    const int32_t a = Scaled(eq, sizeA), b = Scaled(eq, sizeB);
    const int32_t f = FindAperture(eq, a, shape, auFlashing);
    if (AcceptAperture(eq, f, a))
        tool = {f, tmFlash};
    else
        tool = {FindAperture(eq, b, ApertureRound, auDrawing), tmDraw};
}

template <class Table>
void ApplyChanges(const TToolChangeList& changes, int layer, uint8_t method, Table& table) {
    for (int32_t i = 0; i < changes.Count; ++i) {
        const TToolChange& c = changes.Items[std::size_t(i)];
        if (c.Layer == AllLayers || c.Layer == layer)
            table[c.Type] = {c.Tool, c.Tool != 0 ? method : tmNone};
    }
}

} // namespace

// Returns the aperture of the given shape and usage whose width is nearest to the size, or 0. With
// size 1000, a plus tolerance of 50 and widths 900, 1040 and 1060, the last is too wide and 1040
// wins. On a tie the lower index stays. There is no lower limit here: the caller must check that
// the result is wide enough.
int32_t FindAperture(const TDriverEquipment& eq, int32_t size, uint8_t shape, uint8_t usage) {
    int32_t best = 0;
    int64_t bestDiff = std::numeric_limits<int64_t>::max();
    // The usage is a bit number tested in the aperture's Usage, and values above 7 match nothing.
    if (usage > 7) return 0;
    for (int32_t i = 1; i <= eq.Descr.ApertureCount; ++i) {
        const TAperture* a = eq.ApertureAt(i);
        if (!a || a->Shape != shape || !((a->Usage >> usage) & 1)) continue;
        if (int64_t(a->Width) > int64_t(size) + eq.PlusTolerance) continue;
        const int64_t diff = std::llabs(int64_t(size) - a->Width);
        if (diff < bestDiff) best = i, bestDiff = diff;
    }
    return best;
}

// The lower half of the tolerance check. The minus tolerance is zero or negative, so with size
// 1000 and -30 a width of 970 passes and 969 does not.
bool AcceptAperture(const TDriverEquipment& eq, int32_t index, int32_t size) {
    return index != 0 && int64_t(WidthOf(eq, index)) >= int64_t(size) + eq.MinusTolerance;
}

void AssignPadAperture(const TDriverEquipment& eq, int32_t sizeA, int32_t sizeB, uint8_t padShape,
                       TToolAssignment& tool) {
    const bool flat = padShape == psRound || padShape == psSquare;
    if (sizeA == 0 || sizeB == 0) {
        tool = {};
    } else if (eq.UsesAutoNumbering()) {
        // The number was set by the table function just before this call. Other callers must set
        // it too.
        tool = {RunningToolNumber, flat ? tmFlash : tmDraw};
    } else if (flat) {
        const uint8_t mode = padShape == psRound ? eq.RoundPadsMode : eq.SquarePadsMode;
        const int32_t a = Scaled(eq, int64_t(sizeA) + eq.Increment);
        const int32_t b = Scaled(eq, int64_t(sizeB) + eq.Increment);
        // The narrower side decides the aperture. A 1500 by 1000 pad with increment -100 at scale
        // 1/1 gives 1400 and 900, so h is 900. A strongly negative increment could take a side
        // below zero, hence the lower bound.
        const int32_t h = std::max(std::min(a, b), 0);
        const uint8_t shape = PadShapeToAperture[padShape];
        int32_t f = FindAperture(eq, h, shape, auFlashing);
        int32_t d = FindAperture(eq, h, shape, auDrawing);
        if (padShape == psSquare) {
            if (f == 0) f = FindAperture(eq, h, ApertureRound, auFlashing);
            if (d == 0) d = FindAperture(eq, h, ApertureRound, auFlashing);
        }
        // A flash must be wide enough for both sides, though the aperture was sought for the
        // narrower one. In the example above 900 does not cover 1400, so an oblong pad is normally
        // drawn. If the drawing aperture is too narrow even for h, the pad is emulated. Modes
        // Flash and Draw skip these tests and may leave tool 0.
        if (mode == tmFlash || (AcceptAperture(eq, f, a) && AcceptAperture(eq, f, b)))
            tool = {f, tmFlash};
        else if (mode == tmDraw || AcceptAperture(eq, d, h))
            tool = {d, tmDraw};
        else
            tool = {d, tmEmulate};
    } else {
        const bool ring = padShape == psAnnulus || padShape == psThermal;
        AssignRingAperture(eq, sizeA, sizeB,
                           ring ? PadShapeToAperture[padShape] : uint8_t(ApertureNoShape), tool);
    }
}

void AssignLineAperture(const TDriverEquipment& eq, int32_t width, TToolAssignment& tool) {
    if (width == 0) {
        tool = {};
        return;
    }
    // The method is set before the search, so a line without a fitting aperture ends as tmDraw
    // with tool 0, which counts as undefined.
    tool.Method = tmDraw;
    if (eq.UsesAutoNumbering()) {
        tool.Tool = RunningToolNumber;
        return;
    }
    tool.Tool = FindAperture(eq, Scaled(eq, width), ApertureRound, auDrawing);
    if (int64_t(WidthOf(eq, tool.Tool)) < int64_t(width) + eq.MinusTolerance) tool.Tool = 0;
}

void AssignHoleAperture(const TDriverEquipment& eq, int32_t diameter, TToolAssignment& tool) {
    if (diameter == 0) {
        tool = {};
        return;
    }
    tool.Method = tmFlash;
    if (eq.UsesAutoNumbering()) {
        tool.Tool = RunningToolNumber;
        return;
    }
    // The increment is added before scaling: a hole of 800 with increment 100 is sought as 900.
    const int64_t wanted = int64_t(diameter) + eq.Increment;
    tool.Tool = FindAperture(eq, Scaled(eq, wanted), ApertureRound, auDrilling);
    if (WidthOf(eq, tool.Tool) < wanted + eq.MinusTolerance) tool.Tool = 0;
}

void AssignLayerPadTools(TDriverEquipment& eq, int layer, TPadToolTable& table) {
    for (int t = 0; t < PadTypeCount; ++t) {
        TPadLayer pl;
        GetPadLayer(uint16_t(t), layer, pl);
        if (pl.Shape == psNone) {
            table[std::size_t(t)] = {};
            continue;
        }
        // The number comes from the type and not from a running count, so types without a pad on
        // this layer leave gaps and a type has the same number on each layer.
        RunningToolNumber = t + FirstAutoPadTool;
        AssignPadAperture(eq, UnitsToMicrons(pl.A), UnitsToMicrons(pl.B), pl.Shape,
                          table[std::size_t(t)]);
    }
    // Automatic tools have no list to count, so the descriptor gets the fixed total instead of the
    // number of types found on the layer.
    if (eq.UsesAutoNumbering()) eq.Descr.ApertureCount = AutoPadToolCount;
}

void AssignHoleTools(TDriverEquipment& eq, TPadToolTable& table) {
    for (int t = 0; t < PadTypeCount; ++t) {
        // Numbers start at 1 because 0 means no tool.
        RunningToolNumber = t + 1;
        AssignHoleAperture(eq, UnitsToMicrons(PadTypes[std::size_t(t)].Hole),
                           table[std::size_t(t)]);
    }
    if (eq.UsesAutoNumbering()) eq.Descr.ApertureCount = AutoHoleToolCount;
}

void AssignLineTools(const TDriverEquipment& eq, int layer, TLineToolTable& table) {
    for (int t = 0; t < LineTypeCount; ++t) {
        RunningToolNumber = t + 1;
        AssignLineAperture(eq, UnitsToMicrons(LineTypes[std::size_t(t)][std::size_t(layer)]),
                           table[std::size_t(t)]);
    }
}

void ApplyPadToolChanges(TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                         TPadToolTable& table) {
    // The table is computed afresh before the changes go in, so a change that has been withdrawn
    // leaves no trace.
    eq.AssignPadTools(layer, table);
    ApplyChanges(changes, layer, tmFlash, table);
}

void ApplyLineToolChanges(const TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                          TLineToolTable& table) {
    AssignLineTools(eq, layer, table);
    ApplyChanges(changes, layer, tmDraw, table);
}

bool ToolUndefined(const TDriverEquipment& eq, const TToolAssignment& tool) {
    // A type without a method is not output, so its missing tool is no error.
    if (tool.Method == tmNone) return false;
    // A change read before a shorter tool list may name a tool the table no longer holds.
    return tool.Tool == 0 || (!eq.UsesAutoNumbering() && tool.Tool > eq.Descr.ApertureCount);
}

// Types that do not occur on the board are skipped, so a gap in the tool list does no harm until a
// pad needs it.
bool CheckPadTools(const TDriverEquipment& eq, const TPadTypeCounts& padUse,
                   const TPadToolTable& table) {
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
