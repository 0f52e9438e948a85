/*
 * Runs the state that all cursor modes share: which element and component part lie under the
 * cursor, which mode is active and what floats with the cursor. Mode changes go through
 * SetCursorMode, which first undoes what the old mode left open and then prepares the new one.
 * Operations that have finished their work use ReturnToMode instead, so that nothing is undone.
 * StepBack, EndWindow and StartPlacing choose the next mode and end in the same path. Layer
 * changes and store errors are handled here too, with the status line refreshed or a redraw
 * requested.
 */
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"

namespace pcb {

// Byte 0xB0 of the single-byte code page is the degree sign.
const char* const FloatOrientationNames[8] = {"    0\xB0", "   90\xB0", "  180\xB0", "  270\xB0",
                                              "M   0\xB0", "M  90\xB0", "M 180\xB0", "M 270\xB0"};
// Entries 4 and 6 stand the other way round than in the table above: index 4 is M 180 here and M 0
// there, so the two tables cannot be exchanged.
const char* const CompOrientationNames[8] = {"0\xB0",     "90\xB0",   "180\xB0", "270\xB0",
                                             "M 180\xB0", "M 90\xB0", "M 0\xB0", "M 270\xB0"};

TElemEditState ElemEdit;
const TModuleReset ElemEditReset{ElemEdit};

void InitElemEdit(TApplication& app) {
    app.SetHintStyle(EditorHintColor, EditorHintHidePauseMs);
}

// Both pointers are set here to keep them the same. Null is allowed, and StartPlacing then does
// nothing more than close the menus.
void SetCurrentEditor(TElemEditor* editor) {
    CurrentEditor = editor;
    GraphScreenState.CurrentEditor = editor;
}

TEditorTypes SetupTypes(TBoardSetup& setup) {
    return {setup.LayerA,  setup.LayerB,   setup.DefaultLayer, setup.PadType,
            setup.ViaType, setup.LineType, setup.TextLineType};
}

TElemEditor::TElemEditor(int32_t elementCapacity, int32_t componentCapacity,
                         const TEditorTypes& types)
    : TBoardView(elementCapacity, componentCapacity),
      TLayerEditor(types.LayerA, types.LayerB, types.DefaultLayer), PadType(types.PadType),
      ViaType(types.ViaType), LineType(types.LineType), TextLineType(types.TextLineType) {
    RelZeroOn = false;
}

TElem* TElemEditor::CursorElem() const {
    return CursorPos > 0 && CursorPos <= Count() ? ElemAt(CursorPos) : nullptr;
}

TElem* TElemEditor::FloatingCopy() const {
    return Mode == cmMoveElement ? FloatGroup.Elem(FloatGroup.PickedHandle) : nullptr;
}

int32_t TElemEditor::ElementUnderCursor() const {
    return CursorPos > 0 && CursorPos <= Count() ? HandleAt(CursorPos) : 0;
}

// Something must lie under the cursor. CursorComp and CursorPart are updated only for a component
// member and otherwise keep their earlier values.
TElem& TElemEditor::ElemUnderCursor() {
    TElem* e = CursorElem();
    Assert(e != nullptr, "ElemEdit", __LINE__);
    if (e->Has(efMember)) {
        int32_t comp = 0, part = INT32_MAX;
        FindOwner(HandleAt(CursorPos), comp, part);
        CursorComp = comp;
        CursorPart = part;
    }
    return *e;
}

TElem* TElemEditor::CursorComponent() {
    return Elem(CursorComp);
}

void TElemEditor::DescribeCursorPart(std::string& text) {
    text.clear();
    const TElem* comp = CursorComponent();
    if (!comp) return;
    std::string name;
    GetName(*comp, name);
    switch (CursorPart) {
    case NameSlot: text = std::string(Bullet) + "Name of " + name; break;
    case ValueSlot: text = std::string(Bullet) + "Value of " + name; break;
    case PackageSlot: text = std::string(Bullet) + "Package of " + name; break;
    default:
        // Pin slots follow the package slot, so PackageSlot + 3 reads as pin 3. Parts beyond the
        // last pin only name their component.
        if (CursorPart - PackageSlot <= comp->PinCount())
            text = std::string(Bullet) + "Pin " + std::to_string(CursorPart - PackageSlot) +
                   " of " + name;
        else
            text = std::string(Bullet) + "belongs to " + name;
        break;
    }
}

void TElemEditor::MoveFloatGroup(int32_t dx, int32_t dy) {
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        TElem& e = *FloatGroup.ElemAt(p);
        // Members are left to the move of their component.
        if (!e.Has(efMember)) FloatGroup.MoveElem(e, dx, dy);
    }
}

// Modes

TCursorMode TElemEditor::EffectiveMode() const {
    if (!CtrlVariant) return Mode;
    const TCursorMode ctrl = CursorModes[Mode].Ctrl;
    // Route the Rest needs both pins of the net hint.
    if (ctrl == cmRouteTheRest && (NetHintFrom == 0 || NetHintTo == 0)) return Mode;
    return ctrl;
}

bool TElemEditor::InSecondStep() {
    return ModeHas(EffectiveMode(), mfSecondStep);
}

void TElemEditor::SetCursorMode(TCursorMode newMode) {
    HideCursorMarker();
    // Mode is still the old one here: a move puts its element back, and other modes that hid
    // elements show them again. This has to happen before the purge further down, or a cancelled
    // drag would lose its originals.
    if (Mode == cmMoveElement || Mode == cmMoveComponent)
        PutBack(MovedHandle);
    else if (ModeHas(Mode, mfUnhide))
        ShowHidden();
    ClearFloatGroup();
    Mode = newMode;
    ShowWindowFrame();
    WindowPending = ModeHas(newMode, mfCorner);
    if (WindowPending) {
        WindowRect.X1 = CursorX;
        WindowRect.Y1 = CursorY;
    }
    ElemEdit.LayerChanged = false;
    Orientation = 0;
    if (ModeHas(newMode, mfPurge)) DeleteHidden();
    PreloadFloatGroup(newMode);
    RefreshStatus();
}

void TElemEditor::ReturnToMode(TCursorMode mode) {
    // With the mode replaced first, SetCursorMode sees the target as the mode being left. After a
    // finished vertex drag that returns to Drag (Pick), ShowHidden is therefore not run.
    Mode = mode;
    SetCursorMode(mode);
}

void TElemEditor::EndWindow(TCursorMode nextMode) {
    HideCursorMarker();
    WindowRect.X2 = CursorX;
    WindowRect.Y2 = CursorY;
    NormalizeBox(WindowRect);
    // Kept before the mode changes, since ShowWindowFrame draws LastWindow on entry. With Ctrl
    // held the effective mode is Mark Window, and the window is not kept.
    if (EffectiveMode() == cmWindowSecond) LastWindow = WindowRect;
    SetCursorMode(nextMode);
}

void TElemEditor::StepBack() {
    const TCursorMode back = CursorModes[Mode].Esc;
    if (back == EscToReturnMode)
        SetCursorMode(ReturnMode);
    else if (back != EscToMenu)
        SetCursorMode(back);
    else if (ModeHas(Mode, mfEscBreaks) && EditorSettings.EscapeBreaksPlacement)
        SetCursorMode(cmMarkElement);
    else
        OpenEditorMenu();
}

void TElemEditor::ShowWindowFrame() {
    if (Mode == cmWindowFirst || Mode == cmPourCopper)
        ShowRubberRect(LastWindow);
    else
        HideRubberRect();
}

void TElemEditor::CancelPendingOperation() {
    if (ModeHas(Mode, mfPending)) {
        HideMenus();
        StepBack();
    }
    // Runs after StepBack, which has already restored the elements of a pending move or drag.
    DeleteHidden();
}

void TElemEditor::ReportStoreError() {
    static constexpr const char* Texts[] = {"", "Memory exhausted", "Too many elements",
                                            "Too many components"};
    static constexpr uint16_t Helps[] = {0, 666, 667, 668};
    if (Status == lsNone) return;
    // The status is the index into both tables. A higher status shows no message but is still
    // cleared.
    if (Status <= lsTooManyComponents) ShowError(Texts[Status], Helps[Status]);
    RequestRedraw();
    Status = lsNone;
}

void TElemEditor::SetCurrentLayer(int32_t layer) {
    DefaultLayer = layer;
    RefreshStatus();
    if (ModeHas(Mode, mfPlacesText)) {
        PlaceSettings.TextLayer = layer;
        if (FloatGroup.Count() > 0 && FloatGroup.ElemAt(1)->Type() == etText)
            PlaceSettings.TextOrientation = FloatGroup.ElemAt(1)->Orientation();
        // Entering the mode again loads the text anew on the new layer. The orientation is saved
        // first, because SetCursorMode clears the floating group and sets Orientation to 0.
        SetCursorMode(Mode);
    }
    DragCurrentLayer = DefaultLayer;
    // Set last, since SetCursorMode clears this flag.
    ElemEdit.LayerChanged = true;
}

// The other side is the mirrored layer number, so layer 0 becomes LayerCount - 1. Otherwise LayerA
// goes to LayerB, and any other layer goes to LayerA.
void TElemEditor::ToggleLayer(bool otherSide) {
    int32_t layer;
    if (otherSide)
        layer = LayerCount - 1 - DefaultLayer;
    else
        layer = DefaultLayer == LayerA ? LayerB : LayerA;
    SetCurrentLayer(layer);
}

bool TElemEditor::CursorOnPin() {
    const TElem* comp = CursorComponent();
    if (comp && HasPin(*comp, CursorPart - PackageSlot)) return true;
    ShowMessageLine(2, "Not a component pin");
    return false;
}

void TElemEditor::ApplyRelativeZero() {
    if (RelZeroOn) {
        RelZeroX = CursorX;
        RelZeroY = CursorY;
    }
    RefreshRelativeGrid();
}

void TElemEditor::RefreshRelativeGrid() {
    UpdateGridOffset();
    uint16_t detail = 0;
    SetDrawDetail(detail);
    // A redraw is needed only when the grid dots are drawn at this scale and visible, or the
    // relative axes are.
    if (((detail & dfGridDots) != 0 && ScreenColors.GridDotsColor.Visible) ||
        ScreenColors.RelAxesColor.Visible)
        RequestRedraw();
    RefreshStatus();
}

void TElemEditor::SetDefaultTypes() {
    LayerA = FirstConductiveLayer;
    LayerB = LastConductiveLayer;
    DefaultLayer = FirstConductiveLayer;
    PadType = 4;
    ViaType = 2;
    LineType = 4;
    TextLineType = 1;
}

void StartPlacing(TCursorMode mode) {
    CloseAllMenus();
    TElemEditor* editor = CurrentEditor;
    if (!editor) return;
    // The undo mark comes before the mode change, because entering a mode can already delete
    // hidden elements.
    MarkUndoCommand(*editor);
    editor->SetCursorMode(mode);
}

TModeItem::TModeItem(std::string_view caption, uint16_t help, TCursorMode mode, TMenuEntry* next)
    : TMenuEntry(caption, help, next), Mode(mode) {}

bool TModeItem::Execute() {
    StartPlacing(Mode);
    return true;
}

TMenuKind EnterMode(TCursorMode mode) {
    return Kind<TModeItem>(mode);
}

} // namespace pcb
