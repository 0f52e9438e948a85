/*
 * Points the shared Scr at one of three windows, derives the detail flags from the scale, and
 * paints rubber shapes, grid dots and the ground from board coordinates. A Use function has to run
 * before any painting, since it sets the canvas and pixel limits that the painters read. Rubber
 * shapes go on in XOR, and ScrGraphState remembers the rectangle and the line now shown so that
 * the same pixels can be drawn again to remove them. That works only while target, transform and
 * colours stay as they were.
 */
#include "shell/draw/ScrGraph.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"

#include <vector>

namespace pcb {

const TDisplaySettings DefaultDisplaySettings{};

const TScreenColors DefaultScreenColors{
    {
        {0x900090, 1}, {0xA00000, 1}, {0x900090, 1}, {0x50B0E0, 1}, {0x50B0E0, 1}, {0x50B0E0, 1},
        {0x50B0E0, 1}, {0xA00000, 1}, {0x009000, 0}, {0x0000A0, 1}, {0x0080A0, 1}, {0x8080FF, 0},
        {0xFF8080, 0}, {0x0080A0, 1}, {0x909000, 1}, {0x009000, 0}, {0xA00000, 1}, {0x50B0E0, 1},
        {0x50B0E0, 1}, {0x50B0E0, 1}, {0x50B0E0, 1}, {0xB0A0A0, 1}, {0xA00000, 1}, {0xB0A0A0, 1},
    },
    {0x0060FF, 1}, // holes
    {0x00D068, 1}, // netlist
    {0x00FFFF, 1}, // pin numbers
    {0x808080, 1}, // grid dots
    {0x808080, 0}, // relative axes
    {0x00FFFF, 1}, // cursor
    {0x00FFFF, 0}, // small cross
};

const TColor DefaultBackgroundColor = 0xE0FFFF;

const TScreenColor DefaultFlagColors[4] = {
    {0x0000FF, 1}, {0xFF0000, 1}, {0x8000F0, 1}, {0x000000, 1}};

TScrGraphState ScrGraphState;
const TModuleReset ScrGraphStateReset{ScrGraphState};

namespace {

// Right and Bottom are inclusive, hence the - 1: a client area of 800 by 600 with a bottom margin
// of 20 gives 799 and 579. LightBackground is worked out here from the background colour of the
// moment.
void SetTarget(TDrawWindow* window, int32_t top, int32_t bottomMargin) {
    Assert(window != nullptr, "ScrGraph", __LINE__, "No window to draw on");
    Scr.Target = &window->DrawingCanvas();
    Scr.Left = 0;
    Scr.Top = top;
    Scr.Right = window->ClientWidth() - 1;
    Scr.Bottom = window->ClientHeight() - bottomMargin - 1;
    Scr.LightBackground = IsLightBackground();
}

// A smaller grid is drawn at its smallest multiple not below MinGridStep.
int32_t DrawnGrid(int32_t grid) {
    // With a minimum of 10, a grid of 4 is drawn at 12, so every dot still lies on a real grid
    // line. The grid must be positive.
    int32_t min = DisplaySettings.MinGridStep;
    return grid < min ? RoundUp(min, grid) : grid;
}

// The first grid line origin + k * grid at or above v, whatever the signs.
int32_t FirstGridLine(int32_t v, int32_t origin, int32_t grid) {
    // Division truncates, so each sign needs its own way of rounding up: with origin 0 and grid 5,
    // 7 gives k = 2 and 10, while -7 gives k = -1 and -5. The difference of two 32-bit values may
    // need 64 bits.
    int64_t d = int64_t(v) - origin;
    int64_t k = d >= 0 ? (d + grid - 1) / grid : -(-d / grid);
    return int32_t(origin + k * grid);
}

} // namespace

bool IsLightBackground() {
    return RedOf(BackgroundColor) + GreenOf(BackgroundColor) + BlueOf(BackgroundColor) > 300;
}

void HighlightColor(TColor& color) {
    color = ScaleColor(color, DisplaySettings.HighlightPct);
}

// Reads Scr.Scale, so the scale must be set first. The word is rebuilt from zero, so a caller that
// wants dfXor, dfErase or dfHighlight has to add it afterwards. With the default settings, scale
// 100 gives pad holes, thick lines, pin numbers and grid dots, but no contours.
void SetDrawDetail(uint16_t& flags) {
    const TDisplaySettings& d = DisplaySettings;
    const int32_t scale = Scr.Scale;
    flags = 0;
    if (scale >= d.PadContoursScale) flags |= dfPadContours;
    // The intensity drops together with the switch to contours: the brush gets dimmer while the
    // pen keeps the full colour, so the edge stands out.
    Scr.PadIntensity = scale >= d.PadContoursScale ? d.PadIntensityPct : 100;
    if (scale >= d.PadHolesScale) flags |= dfPadHoles;
    if (scale >= d.ThickLinesScale) flags |= dfThickLines;
    if (scale >= d.LineContoursScale) flags |= dfLineContours;
    Scr.LineIntensity = scale >= d.LineContoursScale ? d.LineIntensityPct : 100;
    if (scale >= d.PinNumbersScale) flags |= dfPinNumbers;
    if (scale >= d.GridDotsScale) flags |= dfGridDots;
    Scr.PinTextHeight = d.PinNumbersScale <= 50 ? 2 : 1;
    // Replaces just the pad-holes bit; the floating group's other bits do not depend on the scale.
    FloatGroupDetail = uint16_t((FloatGroupDetail & ~dfPadHoles) | (flags & dfPadHoles));
}

void SetDrawWindows(TDrawWindow* main, TDrawWindow* component, TDrawWindow* padStack) {
    ScrGraphState.MainWindow = main;
    ScrGraphState.ComponentView = component;
    ScrGraphState.PadStackView = padStack;
}

void UseMainWindow() {
    // The null test lets a missing window reach the assertion in SetTarget instead of being
    // dereferenced while the arguments are evaluated.
    SetTarget(ScrGraphState.MainWindow,
              ScrGraphState.MainWindow ? ScrGraphState.MainWindow->TopPanelHeight() : 0, 0);
}

void UseComponentView() {
    SetTarget(ScrGraphState.ComponentView, 0,
              ScrGraphState.ComponentView ? ScrGraphState.ComponentView->StatusBarHeight() : 0);
    ScrGraphState.ComponentView->SetWindowColor(BackgroundColor);
}

void UsePadStackView() {
    SetTarget(ScrGraphState.PadStackView,
              ScrGraphState.PadStackView ? ScrGraphState.PadStackView->TopPanelHeight() : 0,
              ScrGraphState.PadStackView ? ScrGraphState.PadStackView->StatusBarHeight() : 0);
    ScrGraphState.PadStackView->SetWindowColor(BackgroundColor);
}

void ClearMainWindow() {
    UseMainWindow();
    SetPen(dmCopy, BackgroundColor, 100);
    // Starts at row 0, not Scr.Top, so the strip under the top panel is cleared too. The main
    // window stays the target afterwards.
    FillRect(0, 0, Scr.Right + 1, Scr.Bottom + 1);
}

TColor FlagColor(uint16_t flags) {
    static constexpr uint16_t userFlags[4] = {efUserA, efUserB, efUserC, efUserD};
    // The first flag in the order A to D wins: an element with both B and D gets the colour of B.
    for (int i = 0; i < 4; ++i)
        if (flags & userFlags[i]) return FlagColors[i].Color;
    return ScreenColors.NetlistColor.Color;
}

void SetFlagPen(uint16_t flags) {
    SetPen(dmDraw, FlagColor(flags), 100);
}

// Nothing is remembered here: to remove the link, the caller repeats the call with the same ends
// and flags.
void DrawRubberLink(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags) {
    SetPen(dmXor, FlagColor(flags), 100);
    DrawScreenLine(BoardToScreenX(x1), BoardToScreenY(y1), BoardToScreenX(x2), BoardToScreenY(y2));
}

void DrawXorRect(const TBox& rect) {
    SetPen(dmXor, ScreenColors.CursorColor.Color, 100);
    int32_t left = BoardToScreenX(rect.X1), right = BoardToScreenX(rect.X2);
    int32_t top = BoardToScreenY(rect.Y2), bottom = BoardToScreenY(rect.Y1);
    // Two nested frames, 1 and 2 pixels outside the box: for columns 100 to 200 they run from 99
    // to 201 and from 98 to 202. They share no pixel, so they cannot cancel each other in XOR, and
    // even an empty box stays visible.
    for (int32_t d = 1; d <= 2; ++d)
        RectContour(left - d, top - d, right + d, bottom + d);
}

// The old rectangle is removed before the new one is stored, as its coordinates are the only
// record of what to undo.
void ShowRubberRect(const TBox& rect) {
    if (ScrGraphState.RubberRectShown) DrawXorRect(ScrGraphState.RubberRect);
    DrawXorRect(rect);
    ScrGraphState.RubberRect = rect;
    ScrGraphState.RubberRectShown = true;
}

void HideRubberRect() {
    if (ScrGraphState.RubberRectShown) DrawXorRect(ScrGraphState.RubberRect);
    ScrGraphState.RubberRectShown = false;
}

// For use after a repaint has wiped the rectangle; on an intact screen it would remove it while
// RubberRectShown stays true.
void RedrawRubberRect() {
    if (ScrGraphState.RubberRectShown) DrawXorRect(ScrGraphState.RubberRect);
}

void DrawXorLine(const TPoint& p1, const TPoint& p2) {
    SetPen(dmXor, ScreenColors.CursorColor.Color, 100);
    DrawScreenLine(BoardToScreenX(p1.X), BoardToScreenY(p1.Y), BoardToScreenX(p2.X),
                   BoardToScreenY(p2.Y));
}

void ShowRubberLine(const TPoint& p1, const TPoint& p2) {
    if (ScrGraphState.RubberLineShown)
        DrawXorLine(ScrGraphState.RubberLineFrom, ScrGraphState.RubberLineTo);
    DrawXorLine(p1, p2);
    ScrGraphState.RubberLineFrom = p1;
    ScrGraphState.RubberLineTo = p2;
    ScrGraphState.RubberLineShown = true;
}

// Call this before the scale or origin changes, since the stored board points would then map to
// other pixels and leave the old line behind.
void HideRubberLine() {
    if (ScrGraphState.RubberLineShown)
        DrawXorLine(ScrGraphState.RubberLineFrom, ScrGraphState.RubberLineTo);
    ScrGraphState.RubberLineShown = false;
}

void RedrawRubberLine() {
    if (ScrGraphState.RubberLineShown)
        DrawXorLine(ScrGraphState.RubberLineFrom, ScrGraphState.RubberLineTo);
}

void DrawGridDots(int32_t grid) {
    grid = DrawnGrid(grid);
    // Dots closer than 7 pixels are left out: a grid of 25 at scale 20 is 5 pixels apart and draws
    // nothing, a grid of 50 is 10 apart and is drawn.
    if (MulDivTrunc(grid, Scr.Scale, 100) < 7) return;
    // Pixels are set as they are, whatever the screen holds.
    SetPen(dmCopy, ScreenColors.GridDotsColor.Color, 100);
    const int32_t lowest = Scr.Bottom - 160;
    // From the grid line at or left of the edge: truncation may still put it on the edge.
    const int32_t x0 = FirstGridLine(ScreenToBoardX(Scr.Left) - grid + 1, 0, grid);
    // Board y grows upwards, so sy falls from the lowest row towards Scr.Top, where the loop ends.
    for (int32_t y = FirstGridLine(ScreenToBoardY(lowest), 0, grid);; y += grid) {
        int32_t sy = BoardToScreenY(y);
        if (sy < Scr.Top) break;
        // Truncation can put the first line just below the lowest row, so it is skipped, not taken
        // as the end.
        if (sy > lowest) continue;
        for (int32_t x = x0;; x += grid) {
            int32_t sx = BoardToScreenX(x);
            if (sx > Scr.Right) break;
            if (sx >= Scr.Left) DrawScreenPixel(sx, sy);
        }
    }
}

void DrawGround(const TBox& rect, int32_t grid, const TGroundRef& ref) {
    // Y2 is the upper board edge and so gives the top row. Clipping to the drawing area also keeps
    // the later row indexes in range.
    const int32_t left = Max(BoardToScreenX(rect.X1), Scr.Left);
    const int32_t right = Min(BoardToScreenX(rect.X2), Scr.Right);
    const int32_t top = Max(BoardToScreenY(rect.Y2), Scr.Top);
    const int32_t bottom = Min(BoardToScreenY(rect.Y1), Scr.Bottom);
    if (left > right || top > bottom) return;

    // Filled in draw mode, so that what is drawn stays; black or white would change nothing.
    if (BackgroundColor != 0 && BackgroundColor != 0xFFFFFF) {
        SetPen(dmDraw, BackgroundColor, 100);
        FillRect(left, top, right - left + 1, bottom - top + 1);
    }

    if (ref.RelZeroOn && ScreenColors.RelAxesColor.Visible) {
        SetPen(dmDraw, ScreenColors.RelAxesColor.Color, 100);
        int32_t sx = BoardToScreenX(ref.RelZeroX), sy = BoardToScreenY(ref.RelZeroY);
        // The axes cross the whole drawing area, not just the clipped rectangle.
        DrawScreenLine(Scr.Left, sy, Scr.Right, sy);
        DrawScreenLine(sx, Scr.Top, sx, Scr.Bottom);
    }

    grid = DrawnGrid(grid);
    if (!(Scr.Flags & dfGridDots) || !ScreenColors.GridDotsColor.Visible ||
        MulDivTrunc(grid, Scr.Scale, 100) <= 4)
        return;
    const bool relative = ref.GridRelative && ref.RelZeroOn;
    const int32_t ox = relative ? ref.RelZeroX : 0, oy = relative ? ref.RelZeroY : 0;
    // One prepared row, combined with the screen so that dots never erase what is drawn.
    std::vector<TColor> row(std::size_t(Scr.Right + 1), BackgroundColor);
    // The row is indexed by screen column, as CopyRow places it at column 0, and one row serves
    // all the grid lines.
    for (int32_t x = FirstGridLine(rect.X1, ox, grid); x <= rect.X2; x += grid) {
        int32_t sx = BoardToScreenX(x);
        if (sx > right) break;
        if (sx >= left) row[std::size_t(sx)] = ScreenColors.GridDotsColor.Color;
    }
    const TRasterMode mode = Scr.LightBackground ? TRasterMode::Mask : TRasterMode::Merge;
    // The last grid line at or below Y2: with grid 25, Y2 = 100 gives 125 - 25 = 100, and Y2 = 99
    // gives 75.
    const int32_t yTop = FirstGridLine(rect.Y2 + 1, oy, grid) - grid;
    for (int32_t y = yTop; y >= rect.Y1; y -= grid) {
        int32_t sy = BoardToScreenY(y);
        if (sy > bottom) break;
        if (sy >= top) DrawTarget().CopyRow(0, sy, row, mode);
    }
}

} // namespace pcb
