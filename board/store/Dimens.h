// The board-wide pad-type, line-type and clearance tables, the unit of the board and the
// texts in which sizes are shown. Elements refer to these tables by number; after a table
// changes, CalcPadLayerMasks and CalcMaxPadExtent must run before elements are searched
// or drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pcb {

// Bit n for layer n.
using TLayerMask = uint32_t;

constexpr int LayerCount = 24;
constexpr int PadTypeCount = 256;
constexpr int LineTypeCount = 32;
constexpr TLayerMask AllLayersMask = (TLayerMask(1) << LayerCount) - 1;

constexpr TLayerMask LayerBit(int layer) {
    return TLayerMask(1) << layer;
}

enum TPadShape : uint8_t {
    psNone = 0,
    psRound = 1,   // round or oval: A width in x, B height in y
    psSquare = 2,  // square or rectangle: A width, B height
    psAnnulus = 3, // A inner diameter, B ring width
    psThermal = 4, // sizes as the annulus
    psSameAs = 5,  // the definition of layer A is used
};

// Kept at natural alignment: the tables are never stored as byte images, and number
// items of the dimension editor point straight at A and B.
struct TPadLayer {
    uint8_t Shape = psNone;
    int32_t A = 0;
    int32_t B = 0;
    bool operator==(const TPadLayer&) const = default;
};

struct TPadType {
    std::array<TPadLayer, LayerCount> Layers{};
    int32_t Hole = 0; // drill diameter; 0 is a surface pad
    uint8_t Opposite = 0;
    bool operator==(const TPadType&) const = default;
};

using TLineType = std::array<int32_t, LayerCount>;

struct TLayerGaps {
    int32_t PadToPad = 0;
    int32_t PadToLine = 0;
    int32_t LineToLine = 0;
    bool operator==(const TLayerGaps&) const = default;
};

// The classes of the gaps, and of the isolation check's counts and minimums: a pair of
// pieces of copper by how many of the two are pads, then two drilled holes.
enum TGapClass : int {
    gcPadToPad = 0,
    gcPadToLine = 1,
    gcLineToLine = 2,
    gcHoleToHole = 3,
};
constexpr int GapClassCount = 4;

class TElem;
// The class of a pair of which Pads (0 to 2) are pads, and that of two elements.
constexpr TGapClass PadsGapClass(int pads) {
    return pads == 2 ? gcPadToPad : pads == 1 ? gcPadToLine : gcLineToLine;
}
TGapClass PairGapClass(const TElem& a, const TElem& b);
// The layer's gap for a class of copper pairs.
int32_t ClassGap(const TLayerGaps& gaps, TGapClass gapClass);

// The module's tables and settings; the names below refer to its members.
struct TDimensState {
    uint8_t MetricGrid; // 0: a board unit is 1 mil; 1: 0.025 mm
    std::array<TPadType, PadTypeCount> PadTypes;
    std::array<TLineType, LineTypeCount> LineTypes;
    std::array<TLayerGaps, LayerCount> LayerGaps;
    int32_t HoleGap;
    std::array<TLayerMask, PadTypeCount> PadLayerMasks;
    // Half the largest pad, hole or line size plus one: the margin by which searches for
    // pads near a point or a box are widened.
    int32_t MaxPadExtent;
    int32_t FirstConductiveLayer;
    int32_t LastConductiveLayer;

    // Every default, the derived masks and margin and the copper layer range included.
    void Reset();
};
extern TDimensState DimensState;

inline auto& MetricGrid = DimensState.MetricGrid;
inline auto& PadTypes = DimensState.PadTypes;
inline auto& LineTypes = DimensState.LineTypes;
inline auto& LayerGaps = DimensState.LayerGaps;
inline auto& HoleGap = DimensState.HoleGap;
inline auto& PadLayerMasks = DimensState.PadLayerMasks;
inline auto& MaxPadExtent = DimensState.MaxPadExtent;
inline auto& FirstConductiveLayer = DimensState.FirstConductiveLayer;
inline auto& LastConductiveLayer = DimensState.LastConductiveLayer;

inline bool IsConductive(int layer) {
    return layer >= FirstConductiveLayer && layer <= LastConductiveLayer;
}

void InitDimensions();

// The pad-type word of a pad: bits 0-7 the pad type, 0x100 turned (A and B exchanged).
void GetPadLayer(uint16_t padTypeWord, int layer, TPadLayer& padLayer);
// As GetPadLayer, with the drill: a drilled layer is at least as large as the hole.
void GetPadLayerHole(uint16_t padTypeWord, int layer, TPadLayer& padLayer);
TPadShape PadShapeOf(uint8_t padType, int layer);
void CalcPadLayerMask(uint8_t padType, TLayerMask& mask);
void CalcPadLayerMasks();
bool PadIsRound(uint16_t padTypeWord);
void GetPadExtent(uint16_t padTypeWord, TPadLayer& padLayer);
void GetLargestPadLayer(uint8_t padType, TPadLayer& padLayer, int& layer);
void CalcMaxPadExtent();
int MainPadLayer(uint8_t padType);

double MMPerUnit();
int32_t UnitsToMicrons(int32_t x);

void RealToStr3(int width, std::string& s, double x);
void FormatMM8(int32_t x, std::string& s);
void FormatMM6(int32_t x, std::string& s);
void FormatMM(int32_t x, std::string& s);
void FormatMMReal(double x, std::string& s);

void PadLayerTextShort(uint8_t padType, int layer, std::string& s);
void PadLayerText(uint8_t padType, int layer, std::string& s);
void PadLayerTextMM(uint8_t padType, int layer, std::string& s);
void PadLayerHoleText(uint8_t padType, int layer, std::string& s);
void PadLayerHoleTextMM(uint8_t padType, int layer, std::string& s);
void PadLayerHoleTabText(uint8_t padType, int layer, std::string& s);
void PadTypeTextShort(uint8_t padType, std::string& s);
void PadTypeText(uint8_t padType, std::string& s);
void PadTypeHoleText(uint8_t padType, std::string& s);

void LineWidthText(int lineType, int layer, std::string& s);
void LineWidthTextMM(int lineType, int layer, std::string& s);
void LineTypeText(int lineType, std::string& s);

} // namespace pcb
