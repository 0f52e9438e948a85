// The names of the 24 layers in menus and choosers, the layer chooser that commands ask
// with, and the Layers menu: the editor's layer pair, its current layer and the copper
// layer range.
//
// A name is "Layer" and the number, with " >A" and " >B" after the layers of the pair (so
// A and B are their hot letters) and, in menus, '|' after the layer below the copper range
// and after the last copper layer, so separator lines stand around the range.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/ElemsRecord.h"
#include "shell/panels/MenuSyst.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

constexpr std::size_t LayerNameLength = 16;
constexpr uint16_t LayersMenuHelp = 153, SelectLayerHelp = 154;

using TLayerNames = std::array<std::string, LayerCount>;
// "|" or empty per layer.
using TLayerMarks = std::array<std::string, LayerCount>;

// What the layer commands need of an editor: its layer pair, its current layer and the
// element under its cursor. The editor levels of the store family derive from it beside
// the view, so the commands find it in the view that has the keyboard.
// The three layers live where their owner keeps them (the board's Setup values).
class TLayerEditor {
public:
    TLayerEditor(int32_t& layerA, int32_t& layerB, int32_t& defaultLayer)
        : LayerA(layerA), LayerB(layerB), DefaultLayer(defaultLayer) {}
    virtual ~TLayerEditor() = default;

    int32_t& LayerA;
    int32_t& LayerB;
    int32_t& DefaultLayer; // the current layer

    virtual void SetCurrentLayer(int32_t layer) = 0;
    // Without OtherSide the current layer alternates between LayerA and LayerB.
    virtual void ToggleLayer(bool otherSide) = 0;
    // The record of the element under the cursor; null when there is none.
    virtual const TElem* CursorElement() = 0;
};

// The layer part of the view that has the keyboard; null when it has none.
TLayerEditor* CurrentLayerEditor();

// "  >5" for the digits (the digit is the hot letter), the number in three places above.
void LayerNumberText(int32_t n, std::string& s);
void BuildLayerNames(TLayerNames& names, bool markConductive);
void GetLayerSeparators(TLayerMarks& marks);
// The layer pick list titled Prompt, starting on Layer; OK false on Esc.
void ChooseLayer(std::string_view prompt, uint16_t help, int32_t& layer, bool& ok);
void SelectLayer(int32_t& layer, bool& ok);

// Pick Default Layer: an element with a layer of its own lies under the cursor.
bool PickDefaultLayerEnabled();

struct TLayersState {
    // The number items of the copper range.
    TIntSetting FirstConductive{{0, LayerCount - 1}, &DimensState.FirstConductiveLayer};
    TIntSetting LastConductive{{0, LayerCount - 1}, &DimensState.LastConductiveLayer};

    void Reset() { *this = TLayersState{}; }
};
extern TLayersState LayersState;

// The items of the Layers menu, for the program body to hang in as ">Layers" (help
// LayersMenuHelp).
TMenuEntry* CreateLayersMenu();

} // namespace pcb
