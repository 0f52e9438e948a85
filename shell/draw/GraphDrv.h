// The drawing state shared by every picture on the screen, the board-to-pixel transform,
// pens, and the primitive shapes the painters build from.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <vector>

namespace pcb {

// Bits of the detail word.
enum : uint16_t {
    dfXor = 0x0001,          // the floating group and rubber shapes
    dfErase = 0x0002,        // draw with the erasing raster mode
    dfHighlight = 0x0004,    // every element in the highlight colour
    dfPadContours = 0x0008,  // pads as contours
    dfPadHoles = 0x0010,     // drill holes
    dfThickLines = 0x0020,   // lines with their real width, else one pixel
    dfLineContours = 0x0040, // lines as contours
    dfPinNumbers = 0x0080,   // pin numbers on pads
    dfGridDots = 0x0100,
};

struct TViewParams {
    int32_t Scale = 100; // pixels per 100 board units, 1..800
    // The board point at the target's left edge and bottom row.
    int32_t X0 = 0, Y0 = 0;
    uint16_t Flags = 0;
};

// The screen's combination with the pen follows from these and the background.
enum TDrawMode : uint8_t { dmDraw = 0, dmErase = 1, dmXor = 2, dmCopy = 3 };

struct TDrawState {
    TCanvas* Target = nullptr;
    // Right and Bottom are the last column and row of the drawing area.
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
    int32_t Scale = 100, X0 = 0, Y0 = 0;
    uint16_t Flags = 0;
    TColor PenColor = 0;
    int32_t LineIntensity = 100, PadIntensity = 100; // percent
    bool LightBackground = true;
    // Thick lines in pixels: the halves above or right and below or left of the centre
    // line, and the same less the octagon's corner cut.
    int32_t HalfUp = 0, HalfDown = 0, StraightUp = 0, StraightDown = 0;
    int32_t PadHalfX = 0, PadHalfY = 0;
    int32_t PinTextHeight = 2;
};

// The module's state: the drawing state and the pen mode and brush of the last SetPen.
struct TGraphDrvState {
    TDrawState Scr;
    TRasterMode PenMode = TRasterMode::Copy;
    TColor BrushColor = 0;

    void Reset() { *this = TGraphDrvState{}; }
};
extern TGraphDrvState GraphDrvState;

inline auto& Scr = GraphDrvState.Scr;

// The target's canvas; drawing without a target is an internal error.
TCanvas& DrawTarget();

void SaveViewParams(TViewParams& params);
void RestoreViewParams(const TViewParams& params);

// Screen coordinates divide with truncation toward zero; screen y grows downwards.
int32_t BoardToScreenX(int32_t x);
int32_t BoardToScreenY(int32_t y);
int32_t ScreenToBoardX(int32_t sx);
int32_t ScreenToBoardY(int32_t sy);
// Half a board length in pixels.
int32_t ScaleHalf(int32_t w);

TRasterMode RasterModeOf(TDrawMode mode, bool lightBackground);
TColor ScaleColor(TColor color, int32_t percent);
// A one-pixel pen in Color and a solid brush of Color at Intensity percent.
void SetPen(TDrawMode mode, TColor color, int32_t intensity);
void SetPenWidth(int32_t width);

void MoveToScreen(int32_t x, int32_t y);
void LineToScreen(int32_t x, int32_t y);
// Unlike LineToScreen, sets the last pixel too.
void DrawScreenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawCircle(int32_t x, int32_t y, int32_t r);
void DrawArcQ1(int32_t x, int32_t y, int32_t r);
void DrawArcQ2(int32_t x, int32_t y, int32_t r);
void DrawArcQ3(int32_t x, int32_t y, int32_t r);
void DrawArcQ4(int32_t x, int32_t y, int32_t r);
void OvalContour(int32_t x, int32_t y, int32_t hx, int32_t hy);
void FillOval(int32_t x, int32_t y, int32_t hx, int32_t hy);
void RectContour(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void FillRect(int32_t left, int32_t top, int32_t w, int32_t h);
void DrawArrowHead(int32_t x, int32_t y, int32_t n, int dir, int32_t len);
void DrawCrossMark(int32_t x, int32_t y, int32_t c, int32_t d);
void DrawScreenPixel(int32_t x, int32_t y);

// Corner cut of an octagon 2h + 1 pixels wide.
int32_t OctagonCut(int32_t h);
void SetThickHalf(int32_t w);
void SetThickWidth(int32_t w);
void FillThickHorz(int32_t x1, int32_t x2, int32_t y);
void FillThickVert(int32_t x, int32_t y1, int32_t y2);
void FillThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void OutlineThickHorz(int32_t x1, int32_t x2, int32_t y);
void OutlineThickVert(int32_t x, int32_t y1, int32_t y2);
void OutlineThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Half widths of a thick line in pixels on each side of its centre, across x and across y,
// and the same less the octagon's corner cut.
struct TThickHalves {
    int32_t HalfLeft, HalfRight, StraightLeft, StraightRight;
    int32_t HalfDown, HalfUp, StraightDown, StraightUp;
};
// The corners of the convex hull of the octagons about P and Q.
std::vector<TCanvasPoint> ThickLineCorners(TCanvasPoint p, TCanvasPoint q, const TThickHalves& h);

} // namespace pcb
