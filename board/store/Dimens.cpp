/*
 * Builds the default pad, line and gap tables at compile time and answers questions about the
 * current ones: a pad's shape on a layer, the layers it reaches, its size, and the gap class of
 * two elements. The state is the single DimensState, read and written through the header's
 * reference names. The mask and margin calculations are constexpr functions used both for the
 * defaults and for the run-time recalculation, so the two agree. Queries for one layer go through
 * Resolved, which follows a psSameAs reference once.
 */
#include "board/store/Dimens.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/store/ElemsRecord.h"

#include <utility>

namespace pcb {

namespace {

using PadTable = std::array<TPadType, PadTypeCount>;
using LineTable = std::array<TLineType, LineTypeCount>;

constexpr int SideALayer = 8, SideACopper = 9, SideBCopper = 14, SideBLayer = 15;

// The shape on layers 8 and 9, the inner copper layers as layer 9, layer 15 as layer 8.
constexpr void Through(TPadType& t, TPadShape shape, int32_t a, int32_t b, int32_t hole) {
    t.Layers[SideALayer] = {shape, a, b};
    t.Layers[SideACopper] = {shape, a, b};
    // The references point at layers 8 and 9 because those hold real definitions; a reference to
    // another reference would stay unresolved.
    for (int l = SideACopper + 1; l <= SideBCopper; ++l)
        t.Layers[l] = {psSameAs, SideACopper, 0};
    t.Layers[SideBLayer] = {psSameAs, SideALayer, 0};
    t.Hole = hole;
}

// A hole without copper.
constexpr void BareHole(TPadType& t, int32_t hole) {
    // A round of size zero is still a definition: MainPadLayer finds layer 9, and GetPadLayerHole
    // widens it to the drill diameter. Layers 8 and 15 stay psNone.
    t.Layers[SideACopper] = {psRound, 0, 0};
    for (int l = SideACopper + 1; l <= SideBCopper; ++l)
        t.Layers[l] = {psSameAs, SideACopper, 0};
    t.Hole = hole;
}

// Surface pads in pairs that swap when flipped: the odd type on side B, the even one on
// side A. The outer layer either has the shape itself or refers to the copper layer.
constexpr void SurfacePair(PadTable& pads, int odd, TPadShape shape, int32_t a, int32_t b,
                           bool outerRefers) {
    TPadType& sideB = pads[odd];
    TPadType& sideA = pads[odd + 1];
    if (outerRefers) {
        sideB.Layers[SideBCopper] = {shape, a, b};
        sideB.Layers[SideBLayer] = {psSameAs, SideBCopper, 0};
        // Side A is built the other way round from side B: outer layer 8 holds the shape and
        // copper layer 9 refers to it.
        sideA.Layers[SideALayer] = {shape, a, b};
        sideA.Layers[SideACopper] = {psSameAs, SideALayer, 0};
    } else {
        sideB.Layers[SideBCopper] = sideB.Layers[SideBLayer] = {shape, a, b};
        sideA.Layers[SideALayer] = sideA.Layers[SideACopper] = {shape, a, b};
    }
    sideB.Opposite = uint8_t(odd + 1);
    sideA.Opposite = uint8_t(odd);
}

constexpr PadTable DefaultPadTypes() {
    // Numbers not filled below, such as 52 and 64 to 80, keep no layers and no hole and are their
    // own opposite. SurfacePair overwrites Opposite for the pairs.
    PadTable pads{};
    for (int t = 0; t < PadTypeCount; ++t)
        pads[t].Opposite = uint8_t(t);

    constexpr int32_t roundSizes[] = {32, 40, 48, 52, 60, 60, 72, 80, 96, 120, 152, 152, 200};
    constexpr int32_t roundHoles[] = {16, 24, 28, 36, 36, 40, 44, 52, 60, 72, 88, 128, 128};
    for (int i = 0; i < 13; ++i)
        Through(pads[i], psRound, roundSizes[i], roundSizes[i], roundHoles[i]);

    SurfacePair(pads, 13, psSquare, 40, 40, false);
    Through(pads[15], psSquare, 52, 52, 36);
    Through(pads[16], psSquare, 60, 60, 36);

    constexpr int32_t rects[][2] = {{40, 56},  {40, 212}, {64, 56},  {64, 104}, {72, 200},
                                    {72, 264}, {80, 96},  {80, 128}, {88, 12},  {88, 16},
                                    {96, 104}, {96, 152}, {120, 112}};
    // Each pair takes two numbers, so 13 rectangles fill types 17 to 42, just below the pair at
    // 43.
    for (int i = 0; i < 13; ++i)
        SurfacePair(pads, 17 + 2 * i, psSquare, rects[i][0], rects[i][1], false);
    SurfacePair(pads, 43, psRound, 60, 400, false);
    SurfacePair(pads, 45, psRound, 88, 24, false);

    constexpr int32_t bareHoles[] = {24, 36, 88, 112, 128};
    for (int i = 0; i < 5; ++i)
        BareHole(pads[47 + i], bareHoles[i]);

    // Through pads with a round of their own on one inner layer.
    constexpr int32_t innerSizes[] = {52, 60, 60, 72, 80};
    constexpr int32_t innerHoles[] = {36, 36, 40, 44, 52};
    for (int i = 0; i < 5; ++i) {
        for (int layer : {11, 12}) {
            TPadType& t = pads[(layer == 11 ? 53 : 58) + i];
            Through(t, psRound, innerSizes[i], innerSizes[i], innerHoles[i]);
            // Has to follow Through, which writes references on layers 10 to 14 and would
            // overwrite this round.
            t.Layers[layer] = {psRound, innerSizes[i], innerSizes[i]};
        }
    }

    Through(pads[63], psRound, 146, 146, 24);

    constexpr int32_t fineRects[][2] = {{36, 16}, {64, 16}, {36, 20}, {64, 20}};
    for (int i = 0; i < 4; ++i)
        SurfacePair(pads, 81 + 2 * i, psSquare, fineRects[i][0], fineRects[i][1], true);

    BareHole(pads[100], 70);
    return pads;
}

constexpr LineTable DefaultLineTypes() {
    constexpr int32_t widths[] = {4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 52, 60, 80, 100, 120, 200};
    // Only the first 16 of the 32 line types get a width; the others stay at 0.
    LineTable lines{};
    for (int t = 0; t < 16; ++t)
        lines[t].fill(widths[t]);
    return lines;
}

constexpr std::array<TLayerGaps, LayerCount> DefaultLayerGaps() {
    std::array<TLayerGaps, LayerCount> gaps{};
    gaps.fill({12, 12, 12});
    return gaps;
}

constexpr uint8_t DefaultMetricGrid = 0;
constexpr int32_t DefaultHoleGap = 10;

constexpr bool IsRoundOrSquare(uint8_t shape) {
    return shape == psRound || shape == psSquare;
}
constexpr bool IsRing(uint8_t shape) {
    return shape == psAnnulus || shape == psThermal;
}

// The overall diameter of a definition; 0 for none and for references.
constexpr int32_t OuterSize(const TPadLayer& p) {
    if (IsRoundOrSquare(p.Shape)) return p.A > p.B ? p.A : p.B;
    // The ring width counts on both sides: A = 40 and B = 10 give 60.
    if (IsRing(p.Shape)) return p.A + 2 * p.B;
    return 0;
}

// A drilled pad reaches every layer, whatever its definitions say.
constexpr TLayerMask LayerMaskOf(const TPadType& t) {
    if (t.Hole != 0) return AllLayersMask;
    TLayerMask mask = 0;
    for (int l = 0; l < LayerCount; ++l) {
        const TPadLayer& p = t.Layers[l];
        // A reference counts as present if its target is not psNone, even when the target is a
        // reference too. A is used as an index unchecked, so it must lie in 0 to LayerCount - 1.
        bool present = p.Shape == psSameAs ? t.Layers[p.A].Shape != psNone
                                           : p.Shape >= psRound && p.Shape <= psThermal;
        if (present) mask |= TLayerMask(1) << l;
    }
    return mask;
}

constexpr std::array<TLayerMask, PadTypeCount> LayerMasksOf(const PadTable& pads) {
    std::array<TLayerMask, PadTypeCount> masks{};
    for (int t = 0; t < PadTypeCount; ++t)
        masks[t] = LayerMaskOf(pads[t]);
    return masks;
}

constexpr int32_t MaxExtentOf(const PadTable& pads, const LineTable& lines) {
    int32_t e = 0;
    for (const TPadType& t : pads) {
        e = e > t.Hole ? e : t.Hole;
        for (const TPadLayer& p : t.Layers) {
            int32_t size = OuterSize(p);
            e = e > size ? e : size;
        }
    }
    for (const TLineType& widths : lines)
        for (int32_t w : widths)
            e = e > w ? e : w;
    // Half the size is rounded up before one is added. The largest default is the 400 of type 43,
    // which gives 401 / 2 + 1 = 201.
    return (e + 1) / 2 + 1;
}

// The definition with one step of reference resolution.
const TPadLayer& Resolved(const TPadType& t, int layer) {
    // The result refers into the table itself, so a caller that alters it must work on a copy, as
    // GetPadLayer does.
    const TPadLayer& p = t.Layers[layer];
    return p.Shape == psSameAs ? t.Layers[p.A] : p;
}

constexpr TDimensState DefaultDimensState() {
    // The values follow the member order of TDimensState, so a member added or moved there needs
    // the same change here.
    return {DefaultMetricGrid,
            DefaultPadTypes(),
            DefaultLineTypes(),
            DefaultLayerGaps(),
            DefaultHoleGap,
            LayerMasksOf(DefaultPadTypes()),
            MaxExtentOf(DefaultPadTypes(), DefaultLineTypes()),
            SideACopper,
            SideBCopper};
}

constexpr TDimensState Defaults = DefaultDimensState();

} // namespace

// Constant initialisation comes before any dynamic initialisation, so start-up code elsewhere can
// already read the tables.
constinit TDimensState DimensState = Defaults;
const TModuleReset DimensStateReset{DimensState};

void TDimensState::Reset() {
    *this = Defaults;
}

// The masks are rebuilt because they follow from the pad types just copied. Unlike Reset, this
// leaves the conductive layer range and MaxPadExtent as they stand.
void InitDimensions() {
    MetricGrid = Defaults.MetricGrid;
    PadTypes = Defaults.PadTypes;
    LineTypes = Defaults.LineTypes;
    LayerGaps = Defaults.LayerGaps;
    HoleGap = Defaults.HoleGap;
    CalcPadLayerMasks();
}

// The low byte picks the type, so the index stays within the 256 entries. Word 0x111 is type 17
// turned: on layer 14 its 40 by 56 rectangle comes back as 56 by 40.
void GetPadLayer(uint16_t padTypeWord, int layer, TPadLayer& padLayer) {
    padLayer = Resolved(PadTypes[padTypeWord & 0xFF], layer);
    if (padLayer.Shape == psNone) padLayer.A = padLayer.B = 0;
    // Only in these shapes are A and B width and height. For a ring they are inner diameter and
    // ring width, and exchanging them would describe another ring.
    if (IsRoundOrSquare(padLayer.Shape) && (padTypeWord & 0x100) != 0)
        std::swap(padLayer.A, padLayer.B);
}

void GetPadLayerHole(uint16_t padTypeWord, int layer, TPadLayer& padLayer) {
    GetPadLayer(padTypeWord, layer, padLayer);
    int32_t hole = PadTypes[padTypeWord & 0xFF].Hole;
    if (hole == 0) return;
    // A drilled layer without a definition shows the hole itself: type 47 gives a round of 24 on
    // layer 8. Rings are left as defined.
    if (padLayer.Shape == psNone) {
        padLayer = {psRound, hole, hole};
    } else if (IsRoundOrSquare(padLayer.Shape)) {
        padLayer.A = Max(padLayer.A, hole);
        padLayer.B = Max(padLayer.B, hole);
    }
}

TPadShape PadShapeOf(uint8_t padType, int layer) {
    return TPadShape(Resolved(PadTypes[padType], layer).Shape);
}

void CalcPadLayerMask(uint8_t padType, TLayerMask& mask) {
    mask = LayerMaskOf(PadTypes[padType]);
}

void CalcPadLayerMasks() {
    PadLayerMasks = LayerMasksOf(PadTypes);
}

// Judges the shape with the drill applied, on the conductive layers in the pad's mask, so
// PadLayerMasks must be current. Rings pass, and so does a pad without copper layers. A 20 by 30
// oval with a hole of 30 becomes 30 by 30 and passes too.
bool PadIsRound(uint16_t padTypeWord) {
    TLayerMask mask = PadLayerMasks[padTypeWord & 0xFF];
    for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l) {
        if ((mask & (TLayerMask(1) << l)) == 0) continue;
        TPadLayer p;
        GetPadLayerHole(padTypeWord, l, p);
        if (p.Shape == psSquare || (p.Shape == psRound && p.A != p.B)) return false;
    }
    return true;
}

// Width and height are maximised separately and may come from different layers. References are
// skipped because the layer they name is visited itself. The shape is psNone, as the result is
// only a size.
void GetPadExtent(uint16_t padTypeWord, TPadLayer& padLayer) {
    const TPadType& t = PadTypes[padTypeWord & 0xFF];
    bool turned = (padTypeWord & 0x100) != 0;
    int32_t x = t.Hole, y = t.Hole;
    for (const TPadLayer& p : t.Layers) {
        if (IsRoundOrSquare(p.Shape)) {
            x = Max(x, turned ? p.B : p.A);
            y = Max(y, turned ? p.A : p.B);
        } else if (IsRing(p.Shape)) {
            x = Max(x, p.A + 2 * p.B);
            y = Max(y, p.A + 2 * p.B);
        }
    }
    padLayer = {psNone, x, y};
}

// A gets the longer side and B the shorter, whatever the orientation: type 43, 60 by 400, gives
// 400 and 60 on layer 14. Without a definition, layer is -1 and padLayer is empty.
void GetLargestPadLayer(uint8_t padType, TPadLayer& padLayer, int& layer) {
    const TPadType& t = PadTypes[padType];
    padLayer = {};
    layer = -1;
    int32_t best = -1;
    for (int l = 0; l < LayerCount; ++l) {
        const TPadLayer& p = t.Layers[l];
        if (!IsRoundOrSquare(p.Shape) && !IsRing(p.Shape)) continue;
        int32_t size = OuterSize(p);
        // Among equal sizes the lowest layer stays. Since best starts at -1, even a size of 0 is
        // taken.
        if (size <= best) continue;
        best = size;
        layer = l;
        if (IsRing(p.Shape))
            padLayer = {p.Shape, size, size};
        else
            padLayer = {p.Shape, size, Min(p.A, p.B)};
    }
}

void CalcMaxPadExtent() {
    MaxPadExtent = MaxExtentOf(PadTypes, LineTypes);
}

// Rounds and rectangles win over rings of whatever size; rings are compared by inner diameter and
// only when there is nothing else. A type with neither gives 0, so the result can serve as an
// index untested.
int MainPadLayer(uint8_t padType) {
    const TPadType& t = PadTypes[padType];
    int best = -1;
    int32_t bestSize = -1;
    for (int l = 0; l < LayerCount; ++l) {
        const TPadLayer& p = t.Layers[l];
        if (IsRoundOrSquare(p.Shape) && OuterSize(p) > bestSize) {
            best = l;
            bestSize = OuterSize(p);
        }
    }
    if (best >= 0) return best;
    for (int l = 0; l < LayerCount; ++l) {
        const TPadLayer& p = t.Layers[l];
        if (IsRing(p.Shape) && p.A > bestSize) {
            best = l;
            bestSize = p.A;
        }
    }
    return best >= 0 ? best : 0;
}

double MMPerUnit() {
    return MetricGrid != 0 ? 0.025 : 0.0254;
}

int32_t UnitsToMicrons(int32_t x) {
    // A mil is 25.4 microns, hence 254 with a division by 10: 10 mils give 254.
    return MetricGrid != 0 ? x * 25 : MulDivTrunc(x, 254, 10);
}

TGapClass PairGapClass(const TElem& a, const TElem& b) {
    return PadsGapClass((a.Type() == etPad) + (b.Type() == etPad));
}

// Classes other than the two with pads get LineToLine; the gap between holes is kept in HoleGap
// instead.
int32_t ClassGap(const TLayerGaps& gaps, TGapClass gapClass) {
    return gapClass == gcPadToPad    ? gaps.PadToPad
           : gapClass == gcPadToLine ? gaps.PadToLine
                                     : gaps.LineToLine;
}

} // namespace pcb
