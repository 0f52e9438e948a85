/*
 * Keeps what the next placing will put down and starts it. The commands write types to the current
 * editor, text settings to PlaceSettings and the relative origin to PlaceState, then pass a cursor
 * mode to StartPlacing or have the relative grid refreshed. The menus show the current types in
 * caption strings, so code that changes a type here has to end in RefreshPlaceCaptions, directly
 * or through AfterTypeChange. Without an editor the captions come from BoardSetup, while the
 * commands that need an editor do nothing.
 */
#include "editing/place/Place.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "editing/dimensions/DimMenu.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

TPlaceState PlaceState;
// Reset after the others, because Reset rebuilds the captions from CurrentEditor and BoardSetup,
// which must have their defaults by then.
const TModuleReset PlaceStateReset{PlaceState, TResetOrder::AfterOthers};

const std::array<const char*, SpecialStringCount> SpecialStrings = {
    "@PCB_FILE_NAME",      "@PCB_FILE_NAME_EXT",  "@PCB_FILE_DATE",
    "@PCB_FILE_DATE_TIME", "@PCB_FILE_TIME",      "@LAYER",
    "@OUTPUT_SCALE",       "@OUT_FILE_NAME",      "@OUT_FILE_NAME_EXT",
    "@OUT_FILE_DATE",      "@OUT_FILE_DATE_TIME", "@OUT_FILE_TIME",
};

// The items pointing into PlaceSettings and BoardSetup stay right, as those objects do not move; a
// new item pointing at a field of this struct must be bound again here.
void TPlaceState::Reset() {
    *this = TPlaceState{};
    // The copy's records point into the temporary: bound to these fields again.
    RelOriginXItem.Var = &RelOriginX;
    RelOriginYItem.Var = &RelOriginY;
    RelModuleItem.Var = &RelModule;
    RefreshPlaceCaptions();
}

namespace {

int32_t EditorLayer() {
    return CurrentEditor ? CurrentEditor->DefaultLayer : BoardSetup.DefaultLayer;
}

std::string PadCaption(std::string_view label, int32_t type, int width) {
    std::string text;
    PadTypeTextShort(uint8_t(type), text);
    return std::string(label) + ValueMark + IntStrWidth(type, width) + " " + text;
}

// The width text is asked for a type on a given layer, so the caption holds for the default layer
// at the time of the rebuild.
std::string LineCaption(int32_t type) {
    std::string width;
    LineWidthText(type, EditorLayer(), width);
    return std::string(">Line Type") + ValueMark + IntStrWidth(type, 2) + " " + width;
}

void Cut(std::string& caption) {
    if (caption.size() > placerange::CaptionLength) caption.resize(placerange::CaptionLength);
}

void AfterTypeChange() {
    if (CurrentEditor) CurrentEditor->RefreshStatus();
    RefreshPlaceCaptions();
}

} // namespace

void PlaceError(const std::string& text, uint16_t help) {
    if (PlaceState.ShowError)
        PlaceState.ShowError(text, help);
    else
        ShowError(text, help);
}

void RefreshPlaceCaptions() {
    TPlaceState& p = PlaceState;
    TElemEditor* e = CurrentEditor;
    const int32_t pad = e ? e->PadType : BoardSetup.PadType;
    const int32_t via = e ? e->ViaType : BoardSetup.ViaType;
    p.RowPadCaption = PadCaption("Pad >Type", pad, 6);
    p.PinPadCaption = p.RowPadCaption + "|";
    p.ViaCaption = PadCaption(">Via Type", via, 3);
    p.LineCaption = LineCaption(e ? e->LineType : BoardSetup.LineType);
    p.TextLineCaption = LineCaption(e ? e->TextLineType : BoardSetup.TextLineType);
    p.PourLineCaption = LineCaption(BoardSetup.PourLineType);
    for (std::string* c : {&p.RowPadCaption, &p.PinPadCaption, &p.ViaCaption, &p.LineCaption,
                           &p.TextLineCaption, &p.PourLineCaption})
        Cut(*c);
}

bool ChooseLineTypeInto(int32_t& type) {
    bool chosen = false;
    SelectLineType(type, chosen);
    if (chosen) AfterTypeChange();
    return chosen;
}

bool ChoosePadTypeInto(int32_t& type) {
    bool chosen = false;
    SelectPadType(type, chosen);
    if (chosen) AfterTypeChange();
    return chosen;
}

// A cancelled list starts nothing; a chosen type is already stored in the editor and shown in the
// captions when the placing begins.
void PlacePadCommand() {
    if (CurrentEditor && ChoosePadTypeInto(CurrentEditor->PadType)) StartPlacing(cmPlacePad);
}

void PlaceArcCommand() {
    if (CurrentEditor && ChooseLineTypeInto(CurrentEditor->LineType)) StartPlacing(cmArcCenter);
}

void PlaceCircleCommand() {
    if (CurrentEditor && ChooseLineTypeInto(CurrentEditor->LineType)) StartPlacing(cmCircleCenter);
}

namespace {

// The element under the cursor when its type is one of Types.
TElem* CursorElemOf(TTypeSet types) {
    TElem* e = CurrentEditor ? CurrentEditor->CursorElem() : nullptr;
    return e && (types & TypeBit(e->Type())) != 0 ? e : nullptr;
}

// Text stands beside the segments and arcs because it has a line type too. The menu's test and the
// command share this set, so they agree on what can be picked.
constexpr TTypeSet LineTypedElements =
    TypeBit(etHorizontal) | TypeBit(etDiagonal45) | TypeBit(etVertical) | TypeBit(etDiagonal135) |
    TypeBit(etText) | TypeBit(etFreeRising) | TypeBit(etFreeFalling) | TypeBit(etArc0) |
    TypeBit(etArc1) | TypeBit(etArc2) | TypeBit(etArc3);

} // namespace

bool PickLineTypeEnabled() {
    return CursorElemOf(LineTypedElements) != nullptr;
}

void PickLineType() {
    const TElem* e = CursorElemOf(LineTypedElements);
    if (!e) return;
    CurrentEditor->LineType = e->LineType();
    AfterTypeChange();
}

void PlaceRowOfPins() {
    const TPlaceSettings& p = PlaceSettings;
    // The products are taken in 64 bits so that they cannot overflow before the test. With spacing
    // 100, 320 pins make 32000 and pass, 321 make 32100 and fail. The last pin's number is checked
    // too: first pin 1, 8 pins and increment 2 end at 15.
    const int64_t n = p.RowPinCount;
    if (std::abs(int64_t(p.RowSpacingX)) * n > placerange::RowLength ||
        std::abs(int64_t(p.RowSpacingY)) * n > placerange::RowLength)
        PlaceError("Row of Pins is too long", RowTooLongHelp);
    else if ((n - 1) * p.RowIncrement + p.PinNumber > MaxPinNumber)
        PlaceError("Maximum Pin Number exceeded", MaxPinExceededHelp);
    else
        StartPlacing(cmPlaceRow);
}

void TextMenuHook(int code) {
    TPlaceState& p = PlaceState;
    RefreshPlaceCaptions();
    p.TextSizeItem.Min = p.TextMinSize;
    if (code == 0) TextSize = std::max(TextSize, p.TextMinSize);
    if (code == 1) {
        // Six units of size make one unit of element height, as PickTextSettings reads it, so a
        // typed size is brought to that grid and the menus are refreshed to show the result.
        TextSize = RoundToGrid(TextSize, 6);
        RefreshMenus();
    }
}

void ChooseSpecialString() {
    std::vector<std::string> rows(SpecialStrings.begin(), SpecialStrings.end());
    TListMenu list("Special Strings:", SpecialStringsHelp, rows, nullptr);
    int32_t row = PlaceState.SpecialStringRow;
    bool chosen = false;
    list.Choose(row, chosen);
    if (!chosen) return;
    PlaceState.SpecialStringRow = row;
    PlaceSettings.TextString = rows[std::size_t(row)];
}

bool PickTextEnabled() {
    return CursorElemOf(TypeBit(etText)) != nullptr;
}

void PickTextSettings() {
    const TElem* e = CursorElemOf(TypeBit(etText));
    if (!e) return;
    TPlaceState& p = PlaceState;
    PlaceSettings.TextString = e->Text();
    TextSize = std::max(6 * e->Height(), p.TextMinSize);
    CurrentEditor->TextLineType = e->LineType();
    // Mirroring in Y is stored as a turn by 180 degrees mirrored in X.
    PlaceSettings.TextMirroring = (e->Orientation() & 4) != 0 ? 1 : 0;
    RefreshPlaceCaptions();
}

void PlaceTextCommand() {
    TPlaceState& p = PlaceState;
    if (!CurrentEditor) return;
    // Indexed by TextMirroring, so 0, 1 and 2 give the orientations 0, 4 and 8; a larger value is
    // taken as 2. PickTextSettings reads bit 4 back as 1.
    static constexpr uint16_t orientations[3] = {0, 4, 8};
    PlaceSettings.TextLayer = CurrentEditor->DefaultLayer;
    PlaceSettings.TextOrientation =
        orientations[std::min<std::size_t>(PlaceSettings.TextMirroring, 2)];
    StartPlacing(p.TextPlaceMode);
}

void RelCoordsMenuHook(int code) {
    if (code != 0 || !CurrentEditor) return;
    TPlaceState& p = PlaceState;
    p.RelOriginX = CurrentEditor->CursorX;
    p.RelOriginY = CurrentEditor->CursorY;
    // RelModule starts at 0, below its range, and becomes 1 here at the first opening. The origin
    // is taken from the cursor at each opening, replacing what was typed earlier.
    p.RelModule = Limit(p.RelModule, placerange::RelModule.Min, placerange::RelModule.Max);
}

namespace {

// Origin and module as the commands choose, then the grid and axes shown anew.
void ApplyRelative(bool origin, bool module) {
    TElemEditor* e = CurrentEditor;
    if (!e) return;
    const TPlaceState& p = PlaceState;
    // The step and the origin are stored before RefreshRelativeGrid, so that it works from the new
    // values. RelZeroOn is switched on even when only the module is set.
    if (module) GridStep = p.RelModule;
    e->RelZeroOn = true;
    if (origin) {
        e->RelZeroX = p.RelOriginX;
        e->RelZeroY = p.RelOriginY;
    }
    e->RefreshRelativeGrid();
    CloseAllMenus();
}

} // namespace

void SetRelOrigin() {
    ApplyRelative(true, false);
}

void SetRelModule() {
    ApplyRelative(false, true);
}

void ApplyRelBoth() {
    ApplyRelative(true, true);
}

} // namespace pcb
