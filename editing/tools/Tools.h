// The Tools menu of both editors: free transforms of the floating group (rotate, scale,
// scale one axis, slant), arcs and texts turned into segments, arcs of any angle, the
// window rectangle's tools, dimension annotations, and the four user flags with their
// set algebra against the highlight (the marked flag).
//
// Transforms work on FloatGroup while it floats (Place Component, Copy Group and Copy
// Window (Place)); points are transformed in long double and rounded to the nearest board
// unit, an exact half to the even neighbour.
#pragma once

#include "editing/editor/ElemEdit.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

struct TToolMatrix {
    long double A = 1, B = 0, C = 0, D = 1;
};

// The ranges of the settings' inputs and menu items.
namespace toolrange {
constexpr TSettingRange RotationAngle{-360, 360}, ScalePercent{10, 1000}, SlantAngle{-180, 180};
constexpr TSettingRange ArcRadius{5, 32000}, ArcStartAngle{-360, 360}, ArcEndAngle{-360, 720};
constexpr TSettingRange ArcSegments{3, 360}, DimFormat{0, 9}, DimLineType{0, 31};
constexpr TSettingRange DimSize{6, 600};
constexpr int32_t MaxDilatation = 32000;
// The tallest text a board file holds.
constexpr int32_t MaxTextHeight = 1000;
} // namespace toolrange

// The dimensioning formats, applied to a length in millimetres.
extern const char* const DimFormats[10];
// A length in millimetres by format F of the table, whatever the locale.
std::string DimensionText(double mm, int32_t f);

struct TToolsState {
    int32_t RotationAngle = 30;
    int32_t ScalePercent = 100;
    int32_t SlantAngle = 15;
    int32_t ArcRadius = 100;
    int32_t ArcStartAngle = 0;
    int32_t ArcEndAngle = 90;
    int32_t ArcSegments = 32;
    int32_t DimFormat = 1;
    int32_t DimTextLineType = 27;
    int32_t DimArrowLineType = 28;
    int32_t DimTextSize = 60;
    int32_t DimArrowSize = 60;
    int32_t WindowDilatation = 0;
    TToolMatrix ToolMatrix;
    long double ToolCentreX = 0, ToolCentreY = 0;
    uint16_t CurrentUserFlag = efUserA;
    int32_t UserFlagCount = 0;
    // The Net Color item's working copy of the open Flag submenu's colour record.
    TColor FlagColor = 0;
    uint8_t FlagColorOn = 0;
    // Where the mode errors go: error panels in the program.
    std::function<void(const std::string&, uint16_t)> ShowError = pcb::ShowError;

    void Reset() { *this = TToolsState{}; }
};
extern TToolsState Tools;

// Rounding to the nearest integer, an exact half to the even neighbour.
int32_t RoundHalfEven(long double x);
// About ToolCentre by ToolMatrix.
TPoint ToolTransformPoint(int32_t x, int32_t y);
int32_t ToolScaleLength(int32_t length);
// The segment record rebuilt from two points, reallocated when its size changes; false
// when the points coincide (the record is then unchanged).
bool RebuildSegment(TElemList& store, int32_t handle, const TPoint& p1, const TPoint& p2);
// Clears the handle entries of Comp whose element has Flag, and their member flag.
void DropFlaggedMembers(TCompList& store, TElem& comp, uint16_t flag);
// Kind 0 rotation, 1 scaling, 2 slant.
void TransformFloatGroup(int kind);
// Segments approximating the arc from Start to End degrees, into FloatGroup.
void ArcToSegments(const TPoint& centre, int32_t radius, long double start, long double end,
                   uint16_t layerType, int32_t n);

// False (with the error panel) outside the modes 8, 38 and 41.
bool CheckTransformMode();
void RotateCommand();
void ScaleCommand();
void ScaleXCommand();
void ScaleYCommand();
void SlantCommand();
void QuadrantToSegments();
void TextToSegments();
void PlaceArbitraryArc();

void FrameWindow();
void StretchWindow();
void SetWindowAroundMarked();
void InsertDimensions();

// The flag algebra over CurrentEditor: an operand for marked, another for the others.
void ApplyByHighlight(uint64_t marked, uint64_t others);
// An operand for the elements with CurrentUserFlag, another for those without.
void ApplyByFlag(uint64_t flagged, uint64_t others);
void SwapFlagAndHighlight();
void CountUserFlag();

// The Tools menu's items before Tail (the scene export's item, or a stand-in).
TMenuEntry* CreateToolsItems(TMenuEntry* tail);

} // namespace pcb
