// The Zoom menu, which changes the view of the editor that has the keyboard, the Graphics
// menu, which edits the screen's display settings and colours, and the list of preferred
// scales that zooming steps through.
//
// Preferred scales are kept in descending order, at most 40 of them; the configuration
// keeps the record as it is.
#pragma once

#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

constexpr int32_t MaxPreferredScales = 40;
constexpr uint16_t ZoomMenuHelp = 447, GraphicsMenuHelp = 413, PreferredScalesHelp = 459;

struct TPreferredScales {
    int32_t Count;
    int32_t Scales[MaxPreferredScales];
};
static_assert(sizeof(TPreferredScales) == 164);

extern const TPreferredScales DefaultPreferredScales;

// Every threshold and size within its menu item's range, Fill XOR-ed a Boolean.
bool DisplaySettingsValid(const TDisplaySettings& settings);

enum TShowLinesAs : uint8_t { slAxesOnly = 0, slFilled = 1, slContours = 2 };

struct TGrphMenuState {
    TPreferredScales PreferredScales = DefaultPreferredScales;
    int32_t EnterScaleValue = 100; // 1..800
    // The choices of the Items menu, about the current scale: recomputed on opening.
    uint8_t ShowPadsAs = 0; // 0 filled, 1 contours
    uint8_t ShowPadHoles = 0;
    uint8_t ShowLinesAs = slAxesOnly;
    uint8_t ShowPinNumbers = 0;
    uint8_t ShowGridDots = 0;
    // Set All Scales: the choices hold at every scale when the Items menu closes.
    uint8_t SetAllScalesFlag = 0;

    void Reset() { *this = TGrphMenuState{}; }
};
extern TGrphMenuState GrphMenu;

inline auto& PreferredScales = GrphMenu.PreferredScales;
inline auto& EnterScaleValue = GrphMenu.EnterScaleValue;

// Zooms the view of CurrentEditor at its cursor, the menus closed first.
void SetZoom(int32_t zoom);
// The next preferred scale up or down; without one the zoom doubles or halves.
void ZoomIn();
void ZoomOut();
// The last index whose scale is not below the zoom; -1 for none.
int32_t CurrentScaleIndex();
// Lowers the drawing state's scale to the first preferred scale not above it.
void SnapScaleToPreferred();
// The rows of the scale list: "150%" with the hot-letter marks of the list.
void BuildScaleTexts(std::vector<std::string>& texts);
void ChooseScale(int32_t& index, bool& ok);

// The hook of the Zoom menu that the program body builds around its items.
void ZoomMenuAction(int code);
// The items, for the program body to hang in as ">Zoom" (with ZoomMenuAction) and
// ">Graphics".
TMenuEntry* CreateZoomMenu();
TMenuEntry* CreateGraphicsMenu();

} // namespace pcb
