// Selection and bulk changes on CurrentEditor: the Select menu marks elements by criteria
// under one of four operations, the Edit menu works on the marks (window and group modes,
// changes of every marked element at once, clean-up, the single-element modes, picking a
// board component and collecting the marks into a new component).
//
// Marks are the marked flag; criteria worked out for the whole board first leave the
// visited flag on what qualifies. Every Change command and Group Erase is one undo command.
#pragma once

#include "editing/editor/ElemEdit.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t SelectMenuHelp = 235, EditMenuHelp = 303, ExplodeQuestionHelp = 326;
constexpr uint16_t MoreComponentsHelp = 662, ComponentIntervalHelp = 291, PickComponentHelp = 335;

// The mirrored bit of a component's attribute word, beside CompFixed.
constexpr uint16_t CompMirrored = 0x04;

// The operations: what a criterion does to the marks of the chosen kinds.
enum TSelectOperation : uint8_t { soAdd = 0, soIntersect = 1, soSubtract = 2, soInvert = 3 };

// Kind sets: bit n for element type n.
namespace kinds {
constexpr TTypeSet All = 0xFFFF;
constexpr TTypeSet NoComponents = 0x0FFF;
constexpr TTypeSet LinesAndTexts = NoComponents & ~TypeBit(etPad);
constexpr TTypeSet Pads = TypeBit(etPad);
constexpr TTypeSet Texts = TypeBit(etText);
constexpr TTypeSet Segments = 0x000F | TypeBit(etFreeRising) | TypeBit(etFreeFalling);
constexpr TTypeSet Orthogonal = TypeBit(etHorizontal) | TypeBit(etVertical);
constexpr TTypeSet Diagonal = TypeBit(etDiagonal45) | TypeBit(etDiagonal135);
constexpr TTypeSet Arbitrary = TypeBit(etFreeRising) | TypeBit(etFreeFalling);
constexpr TTypeSet Arcs = 0x0F00;
constexpr TTypeSet Covered = Segments | Arcs;
constexpr TTypeSet ComponentTexts = TypeBit(etPad) | TypeBit(etText);
} // namespace kinds

namespace selectrange {
constexpr TSettingRange ShortLimit{0, 32000}, NarrowLimit{0, 1000};
constexpr std::size_t MaskLength = 31;
} // namespace selectrange

struct TSelectState {
    uint8_t SelectOperation = soAdd;
    // Shared with the Change commands, so a value chosen in one is offered in the other.
    int32_t SelectLayerSetting = 0, SelectPadTypeSetting = 0, SelectLineTypeSetting = 0;
    int32_t ShortLimit = 8, NarrowLimit = 4, SelectTextSize = 96;
    std::string TextMask = "*", ComponentMask = "*";
    int32_t SelectPinNumber = 1;
    // The Step items of the Window and Group submenus.
    TIntSetting CopyNameStep{editrange::CopyNameStep, &EditorSettings.CopyNameStep};
    // Built with the Select menu, which owns it; the four operation items run it.
    TSubMenu* CriteriaMenu = nullptr;
    // Collect's free elements beyond the component's room, for its warning.
    int32_t LeftOut = 0;

    void Reset();
};
extern TSelectState SelectState;

using TCriterion = std::function<bool(const TElem& e)>;

// Every visible element of CurrentEditor under the operation: the component type is no
// kind in the component editor. A change of any flag asks for a full redraw; every menu
// closes.
void ApplySelect(TTypeSet kinds, const TCriterion& criterion);
// ApplySelect with the visited flag as the criterion.
void ApplyVisited(TTypeSet kinds);
// The operation is stored, its title becomes the criteria menu's caption, and it runs.
void RunCriteriaMenu(uint8_t operation);
const char* OperationTitle(uint8_t operation);

// The criteria that need input, a list or a whole-board computation; Esc, an improper
// mask and a stale netlist are handled inside.
void SelectOffGrid();
void SelectOneLayer();
void SelectConductive();
void SelectMarkedTracks(bool links);
void SelectPins();
void SelectOneWidth(TTypeSet kinds);
void SelectNarrow();
void SelectShort();
void SelectUnboundPads();
void SelectUnboundLines(TTypeSet kinds);
void SelectPinsInRatsNest();
void SelectPinsInNetlist();
void SelectCovered();
void SelectMaskedTexts();
void SelectTextSize(bool small);
void SelectMaskedComponents();
void SelectComponentInterval();
// Components by a test of their record, each with its members.
void SelectComponentsWhere(const std::function<bool(const TElem& comp)>& test);
// Slot Slot of every component that has it: names, values, packages or a pin.
void SelectComponentSlots(int32_t slot);
void SelectPinNumberSlots();

// The Edit menu's commands.
void ChangeMarked(TTypeSet kinds, const std::function<void(TElemEditor& ed, TElem& e)>& change);
// The change gets the text, its entry in its component (INT32_MAX for none) and the centre
// its box is placed around afterwards.
using TTextChange =
    std::function<void(TElem& text, int32_t index, int32_t comp, int32_t& cx, int32_t& cy)>;
void ChangeMarkedTexts(const TTextChange& change, bool namesOnly = false);
void ChangeLayer();
void SwapLayers();
void ChangePadType();
void ChangeLineWidth();
void ChangeTextSize();
void TextDirection();
void RotateText();
void MirrorText();
void CenterNames();
void AlignNames();
void FixComponents(bool fixed);
void EraseMarkedGroup();
void ExplodeMarked();
void TruncateMarked();
// RoundToGrid capped at 32000 either way.
int32_t SnapLimited(int32_t x, int32_t step);
void CollectMarked();
void PickComponentCommand();
void CleanupCommand();

// The Select and Edit menus, built once for the program body to hang in.
TSubMenu* CreateSelectMenu();
TSubMenu* CreateEditMenu();
// The Edit menu's hook: the marks are counted on opening and after each command.
void EditMenuHook(int code);

} // namespace pcb
