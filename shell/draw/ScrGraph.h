// The screen's drawing settings and colours, the three drawing targets, the detail word,
// and the shapes drawn straight from board coordinates: rubber shapes, grid and ground.
#pragma once

#include "board/store/ElemsGeometry.h"
#include "shell/draw/GraphDrv.h"

#include <cstdint>

namespace pcb {

// The scale thresholds are pixels per 100 board units; 801 means never.
struct __attribute__((packed)) TDisplaySettings {
    int32_t PadContoursScale = 150;
    int32_t PadHolesScale = 100;
    int32_t ThickLinesScale = 1;
    int32_t LineContoursScale = 200;
    int32_t PinNumbersScale = 50;
    int32_t GridDotsScale = 20;
    int32_t MinGridStep = 10; // board units
    int32_t DrawnTextPx = 6;  // smaller texts are drawn as their box
    int32_t FineFontPx = 10;
    int32_t PadIntensityPct = 75;
    int32_t LineIntensityPct = 75;
    int32_t HighlightPct = 150;
    uint8_t FillXored = 0;
};
static_assert(sizeof(TDisplaySettings) == 49);

struct __attribute__((packed)) TScreenColor {
    TColor Color;
    uint8_t Visible;
};
static_assert(sizeof(TScreenColor) == 5);

struct __attribute__((packed)) TScreenColors {
    TScreenColor Layers[24];
    TScreenColor HolesColor;
    TScreenColor NetlistColor;
    TScreenColor PinNumbersColor;
    TScreenColor GridDotsColor;
    TScreenColor RelAxesColor;
    TScreenColor CursorColor;
    TScreenColor SmallCrossColor;
};
static_assert(sizeof(TScreenColors) == 155);

extern const TDisplaySettings DefaultDisplaySettings;
extern const TScreenColors DefaultScreenColors;
extern const TColor DefaultBackgroundColor;
// User flags A to D; their bytes are not consulted when drawing.
extern const TScreenColor DefaultFlagColors[4];

class TDrawWindow;

// The module's settings, its drawing targets and the rubber shapes on the screen.
struct TScrGraphState {
    TDisplaySettings DisplaySettings = DefaultDisplaySettings;
    TScreenColors ScreenColors = DefaultScreenColors;
    TColor BackgroundColor = DefaultBackgroundColor;
    TScreenColor FlagColors[4] = {DefaultFlagColors[0], DefaultFlagColors[1], DefaultFlagColors[2],
                                  DefaultFlagColors[3]};
    // The detail word of the floating group; its pad-holes bit follows the screen's.
    uint16_t FloatGroupDetail = dfXor | dfHighlight | dfPadContours | dfThickLines | dfLineContours;

    TDrawWindow* MainWindow = nullptr;
    TDrawWindow* ComponentView = nullptr;
    TDrawWindow* PadStackView = nullptr;
    TBox RubberRect;
    bool RubberRectShown = false;
    TPoint RubberLineFrom, RubberLineTo;
    bool RubberLineShown = false;

    void Reset() { *this = TScrGraphState{}; }
};
extern TScrGraphState ScrGraphState;

inline auto& DisplaySettings = ScrGraphState.DisplaySettings;
inline auto& ScreenColors = ScrGraphState.ScreenColors;
inline auto& BackgroundColor = ScrGraphState.BackgroundColor;
inline auto& FlagColors = ScrGraphState.FlagColors;
inline auto& FloatGroupDetail = ScrGraphState.FloatGroupDetail;

// A layer is drawn only when visible and not black.
inline bool LayerShown(int layer) {
    return ScreenColors.Layers[layer].Visible != 0 && ScreenColors.Layers[layer].Color != 0;
}

bool IsLightBackground();
void HighlightColor(TColor& color);
// Flags from the current scale and the display settings; also sets the intensities and
// the pin-number text height.
void SetDrawDetail(uint16_t& flags);

// A window the drawing state can target: the main window and the two views.
class TDrawWindow {
public:
    virtual ~TDrawWindow() = default;
    virtual TCanvas& DrawingCanvas() = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    virtual int32_t TopPanelHeight() const = 0;
    virtual int32_t StatusBarHeight() const = 0;
    virtual void SetWindowColor(TColor color) = 0;
};

void SetDrawWindows(TDrawWindow* mainWindow, TDrawWindow* componentView, TDrawWindow* padStackView);
void UseMainWindow();
void UseComponentView();
void UsePadStackView();
void ClearMainWindow();

TColor FlagColor(uint16_t flags);
void SetFlagPen(uint16_t flags);
void DrawRubberLink(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags);

// Rubber shapes are drawn in XOR, so drawing one again removes it.
void DrawXorRect(const TBox& rect);
void ShowRubberRect(const TBox& rect);
void HideRubberRect();
void RedrawRubberRect();
void DrawXorLine(const TPoint& p1, const TPoint& p2);
void ShowRubberLine(const TPoint& p1, const TPoint& p2);
void HideRubberLine();
void RedrawRubberLine();

void DrawGridDots(int32_t grid);

// The view's relative zero, whose axes the ground shows and from which a relative grid
// is counted.
struct TGroundRef {
    bool RelZeroOn = false;
    int32_t RelZeroX = 0, RelZeroY = 0;
    bool GridRelative = false;
};
void DrawGround(const TBox& rect, int32_t grid, const TGroundRef& ref);

} // namespace pcb
