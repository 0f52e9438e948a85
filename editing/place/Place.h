// The Place and Jump To menus: what the next placing puts down (pads, vias, lines, texts,
// pins, rows of pins, the pour's settings), the cursor mode that places it, the relative
// coordinates, and the jumps of the cursor to computed points. The placing settings that
// the modes read are the editor's (PlaceSettings); the menus' items are bound to them.
//
// The component editor's Place menu shares the board's items from ">Pad" to ">Window",
// and its part-text menus the Text menu's items from ">Character Size": each chain that
// borrows a tail cuts it off before it frees its own items.
#pragma once

#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/panels/MenuSyst.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

constexpr uint16_t PlaceMenuHelp = 162, PlaceComponentMenuHelp = 163, GetPackageByNameHelp = 164,
                   GetPackageFromLibraryHelp = 165, GetPackageFromBoardHelp = 166,
                   GetPackageFromFileHelp = 167, CreatePackageHelp = 168, EditComponentHelp = 169,
                   PlacePadHelp = 180, PlaceLineMenuHelp = 181, PlaceLineTypeHelp = 182,
                   PlaceViaTypeHelp = 183, PickLineTypeHelp = 184, SegmentAngleHelp = 185,
                   FlippedSegmentsHelp = 186, ReplaceModeHelp = 187, DrawLineHelp = 188,
                   PlaceArcHelp = 189, PlaceCircleHelp = 190, PlaceTextMenuHelp = 191,
                   EnterStringHelp = 192, SpecialStringsHelp = 193, CharacterSizeHelp = 194,
                   MirroringHelp = 195, PickTextHelp = 196, PlaceTextHelp = 197,
                   RelCoordsMenuHelp = 198, RelOriginHelp = 199, RelModuleHelp = 200,
                   SetOriginHelp = 201, SetModuleHelp = 202, ApplyBothHelp = 203,
                   CopperMenuHelp = 204, PourSpacingHelp = 205, PourMarkedHelp = 206,
                   PourWholeNetHelp = 207, PourHelp = 208, PlaceWindowHelp = 209,
                   CompNameMenuHelp = 210, CompValueMenuHelp = 211, CompPackageMenuHelp = 212,
                   PinMenuHelp = 213, PinNumberHelp = 214, PinPadTypeHelp = 215, PlacePinHelp = 216,
                   RowMenuHelp = 217, RowFirstNumberHelp = 218, RowPinCountHelp = 219,
                   RowIncrementHelp = 220, RowSpacingHelp = 221, PlaceRowHelp = 222,
                   JumpToMenuHelp = 223, JumpCoordinatesHelp = 224, JumpRelativeZeroHelp = 225,
                   JumpWindowMenuHelp = 226, JumpWindowCenterHelp = 227, JumpWindowCornerHelp = 228,
                   JumpComponentHelp = 229, JumpPinHelp = 230, FirstMarkedHelp = 231,
                   NextMarkedHelp = 232, LastUndoRedoHelp = 233, NoSuchPinHelp = 656,
                   RowTooLongHelp = 657, MaxPinExceededHelp = 658;

// The ranges of the menus' settings beside those of PlaceSettings.
namespace placerange {
constexpr TSettingRange RelOrigin = setup::Coord, RelModule{1, 4000};
constexpr std::size_t PackageMaskLength = 31, CaptionLength = 40;
constexpr int32_t RowLength = 32000;
} // namespace placerange

// The special strings a text may hold, as the output text macros name them.
constexpr int SpecialStringCount = 12;
extern const std::array<const char*, SpecialStringCount> SpecialStrings;

struct TPlaceState {
    // The lower bound of TextSize: 6 in the Text menu, 0 in the part-text menus.
    int32_t TextMinSize = 6;
    TCursorMode TextPlaceMode = cmPlaceText;
    int32_t RelOriginX = 0, RelOriginY = 0;
    int32_t RelModule = 0; // limited when the Rel. Coords menu first opens
    // The sorted position the last First or Next Marked found.
    int32_t LastMarked = 0;
    int32_t SpecialStringRow = 0;
    // The six captions that name the current types; RefreshPlaceCaptions rebuilds them.
    std::string RowPadCaption, PinPadCaption, ViaCaption, LineCaption, TextLineCaption,
        PourLineCaption;
    // The number items' records.
    TIntSetting PinNumberItem{placerange::PinNumber, &PlaceSettings.PinNumber};
    TIntSetting RowPinCountItem{placerange::RowPinCount, &PlaceSettings.RowPinCount};
    TIntSetting RowIncrementItem{placerange::RowIncrement, &PlaceSettings.RowIncrement};
    TIntSetting RowSpacingXItem{placerange::RowSpacing, &PlaceSettings.RowSpacingX};
    TIntSetting RowSpacingYItem{placerange::RowSpacing, &PlaceSettings.RowSpacingY};
    TIntSetting TextSizeItem{placerange::TextSize, &BoardSetup.TextSize};
    TIntSetting RelOriginXItem{placerange::RelOrigin, &RelOriginX};
    TIntSetting RelOriginYItem{placerange::RelOrigin, &RelOriginY};
    TIntSetting RelModuleItem{placerange::RelModule, &RelModule};
    TIntSetting PourSpacingXItem{setup::PourSpacing, &BoardSetup.PourSpacingX};
    TIntSetting PourSpacingYItem{setup::PourSpacing, &BoardSetup.PourSpacingY};
    // The error panel; the shell's when empty.
    std::function<void(const std::string& text, uint16_t help)> ShowError;

    // Every default, the captions rebuilt.
    void Reset();
};
extern TPlaceState PlaceState;

// Through the module's error hook.
void PlaceError(const std::string& text, uint16_t help);

// The type lists; a chosen row refreshes the status and the captions. True when chosen.
bool ChooseLineTypeInto(int32_t& type);
bool ChoosePadTypeInto(int32_t& type);
void RefreshPlaceCaptions();

// A catalogue of the board's components, "Select Component:", opening on the component
// under the cursor, with the prompt and help of the command that asks (Help); false when
// cancelled or the board has none. Handle is the chosen component's.
bool SelectBoardComponent(uint16_t help, int32_t& handle);
// Place Component with a copy of the board's component and its members on the cursor.
void PickBoardComponent(int32_t handle);
// The board has components and the current editor edits the board.
bool BoardComponentsEnabled();

void GetPackageByName();
void GetPackageFromLibrary();
void GetPackageFromBoard();
void GetPackageFromFile();
void CreatePackage();
void EditComponent();

void PlacePadCommand();
void PlaceArcCommand();
void PlaceCircleCommand();
bool PickLineTypeEnabled();
void PickLineType();
void PlaceRowOfPins();

// Code 0 the menu opens, 1 after one of its commands, 2 it closes.
void TextMenuHook(int code);
void ChooseSpecialString();
bool PickTextEnabled();
void PickTextSettings();
void PlaceTextCommand();

void RelCoordsMenuHook(int code);
void SetRelOrigin();
void SetRelModule();
void ApplyRelBoth();

// Every menu closed, the cursor on (X, Y).
void JumpTo(int32_t x, int32_t y);
void JumpToComponent();
void JumpToComponentPin();
void JumpToCoordinates();
void JumpToRelativeZero();
// Corner 0 the centre, 1..4 lower left, lower right, upper left, upper right.
void JumpToWindow(int corner);
void JumpToPrimaryIndex();
void JumpToSecondaryIndex();
bool MarkedEnabled();
// From the sorted position after From, wrapping, to the next marked element.
void JumpToMarked(int32_t from);
bool LastUndoRedoEnabled();
void JumpToLastUndoRedo();

// ">Place" of the board editor's top menu.
TSubMenu* CreateBoardPlaceMenu();
// ">Place" of the component editor's top menu, sharing BoardPlace's items from ">Pad".
TSubMenu* CreatePackagePlaceMenu(TSubMenu& boardPlace);
// ">Jump To" of both top menus.
TSubMenu* CreateJumpToMenu();

} // namespace pcb
