// The board's dimension tables in the editor: the pick lists of pad and line types that
// every menu chooses with, the Dimensions menu with the pad-shape, line-width and gap
// editors and its tools, and the statistics of the dimensions in use. Table edits are not
// logged for undo; every change marks the board modified and redraws it.
//
// A pad layer of shape "same as" refers to a lower layer that holds a definition of its
// own; every editor here keeps that, and first brings a type whose references break it
// (a board may hold one) into that form without changing any layer's shape.
#pragma once

#include "board/store/Dimens.h"
#include "editing/editor/BoardEditor.h"
#include "shell/panels/MenuSyst.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t DimensionsMenuHelp = 361, SelectPadTypeHelp = 364, ChoosePadLayerHelp = 366,
                   SelectLineTypeHelp = 378, CheckViolationsHelp = 405;
constexpr int32_t PadTypeRowLength = 76;
// The largest pad size, line width or increment the menus set.
constexpr int32_t MaxDimension = 1000;

struct TDimMenuState {
    int32_t EditedPadType = 0; // or the edited line type
    int32_t EditedLayer = 0;
    uint8_t SortPadTable = 1; // 0 by Number, 1 by Size
    std::array<uint8_t, PadTypeCount> PadTypeOrder{};
    // The pad-layer edit buffer and its Shape choice.
    TPadLayer PadLayerBuffer;
    TCountedChoiceVar ShapeChoice;
    // The number items' settings, in board units.
    TIntSetting PadWidth{{0, 1000}, &PadLayerBuffer.A};
    TIntSetting PadHeight{{0, 1000}, &PadLayerBuffer.B};
    TIntSetting Hole{{0, 1000}, nullptr};
    TByteSetting Opposite{{0, 255}, nullptr};
    std::array<TIntSetting, 3> Gaps{};
    TIntSetting HoleToHole{{0, 1000}, &DimensState.HoleGap};
    std::array<TIntSetting, LayerCount> LineWidths{};
    // The grid unit when the Dimensions menu opened.
    uint8_t OpenedMetricGrid = 0;
    // The board whose pads the lists count and that a change marks modified; the current
    // editor when none is set.
    TBoardEditor* Board = nullptr;

    void Reset() {
        *this = TDimMenuState{};
        // The copy's size items point into the temporary: bound to this buffer again.
        PadWidth.Var = &PadLayerBuffer.A;
        PadHeight.Var = &PadLayerBuffer.B;
    }
};
extern TDimMenuState DimMenu;

inline auto& EditedPadType = DimMenu.EditedPadType;
inline auto& EditedLayer = DimMenu.EditedLayer;
inline auto& SortPadTable = DimMenu.SortPadTable;
inline auto& PadTypeOrder = DimMenu.PadTypeOrder;

// A list menu whose highlight moves call back.
class TViewer : public TListMenu {
public:
    using TListMenu::TListMenu;
};

// P comes after Q in the by-size order.
bool ComparePadTypes(uint8_t p, uint8_t q);
// PadTypeOrder by the present sort setting.
void SortPadTypes();
void PadTypeRowText(int32_t t, int32_t count, std::string& row);
void LineTypeRowText(int32_t t, int32_t count, std::string& row);
void SelectPadType(int32_t& t, bool& chosen);
void SelectLineType(int32_t& t, bool& chosen);
// Shows the highlighted type beside the list's panel unless the user closed the view.
void PadTypePreview(TSubMenu& list, int32_t padType);

// Each reference to a reference takes the latter's target, lowest layer first.
void ResolvePadReferences(int32_t t);
// References only to lower definitions, every layer's shape unchanged.
void NormalisePadReferences(int32_t t);
// Layer C takes the dimensions of layer S as a reference, the lower one holding them.
void AssignPadLayer(int32_t t, int32_t c, int32_t s);
void MirrorPad(int32_t t);
void SetAllPadLayers(int32_t t, int32_t source);
void IncrementPadType(int32_t t, int32_t increment);
void IncrementPadsOnLayer(int32_t layer, int32_t increment);
void CreateAnnuluses(int32_t layer, int32_t increment, int32_t thickness);
void AssignLineLayer(int32_t changed, int32_t source);
void IncrementLinesOnLayer(int32_t layer, int32_t increment);
void IncrementLineType(int32_t t, int32_t increment);

void ChoosePadLayer(std::string_view prompt, int32_t& layer, bool& chosen);
void AssignPadDimensions(bool allTypes);
void EditPadShapes();
void EditPadLayer();
// The Shape choice's limit and value on opening the layer's menu.
void PadLayerHook(int code);
// Width and Height: only while the Shape choice is a shape of its own.
bool PadSizeEnabled();
void EditLineWidths();
void EditIsolationGaps();
void AfterDimensionEdit();
void MarkBoardModified();

// The statistics of CurrentEditor's dimensions.
struct TDimRange {
    int32_t Min = INT32_MAX, Max = -INT32_MAX;
    int32_t MinType = 0, MaxType = 0;
    void Add(int32_t lo, int32_t hi, int32_t type);
    void Add(const TDimRange& r);
};
struct TDimStats {
    TDimRange Pads, Lines, TextLines, TextSizes;
    double Length = 0, Area = 0;
    void Add(const TDimStats& s);
};
struct TDimStatistics {
    std::array<TDimStats, LayerCount> Layers;
    TDimStats Total, Marked;
};
void GatherStatistics(const TElemList& store, TDimStatistics& stats);
void DimensionStatisticsLines(const TDimStatistics& stats, std::vector<std::string>& lines);
void TextStatisticsLines(const TDimStatistics& stats, std::vector<std::string>& lines);
void ShowDimensionStatistics();
void ShowTextStatistics();
void RelativeCoordinatesLines(const TBoardView& view, std::vector<std::string>& lines);
void ShowRelativeCoordinates();

// The hook of the Statistics and Check Violations submenus: the pending operation ends.
void CancelOnOpenHook(int code);
// The Dimensions menu for the program body to hang in the main menu; its last item is
// CheckViolations (the isolation check's submenu, built with CancelOnOpenHook), or an
// empty stand-in with that hook.
TSubMenu* CreateDimensionsMenu(TSubMenu* checkViolations = nullptr);

} // namespace pcb
