#include "editing/editor/ElemEdit.h"
#include "editing/place/Place.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"

namespace pcb {

const char* const ModeNames[CursorModeCount] = {
    "Mark (Identify)",    "Mark Link     ",      "Mark Track    ",     "Mark Net      ",
    "Window (1st)  ",     "Window (2nd)  ",      "Draw (First)  ",     "Draw (Next)   ",
    "Place Component",    "Place Pad     ",      "Place Pin     ",     "Place Row     ",
    "Arc Center    ",     "Place Arc     ",      "Circle Center ",     "Place Circle  ",
    "Place Text    ",     "Place Name    ",      "Place Value   ",     "Place Package ",
    "Erase Window (1st)", "Erase Window (2nd)",  "Move (Pick)   ",     "Move Element  ",
    "Move Component",     "Move Group (Pick)",   "Move Group (Place)", "Move Window (1st)",
    "Move Window (2nd)",  "Move Window (Place)", "Drag (Pick)   ",     "Insert Vertex ",
    "Drag Vertex   ",     "Drag Segment  ",      "Drag Component",     "Drag Group (Pick)",
    "Drag Group (Place)", "Copy Group (Pick)",   "Copy Group (Place)", "Copy Window (1st)",
    "Copy Window (2nd)",  "Copy Window (Place)", "Edit Text     ",     "Delete Element",
    "Disconnect    ",     "Connect (First Pin)", "Connect (Next Pin)", "Route (First) ",
    "Route (Next)  ",     "Pour Copper   ",      "Delete Link   ",     "Arc Vertex    ",
    "Circle Perimeter",   "Erase Layer (2nd)",   "Move Layer (2nd)",   "Copy Layer (2nd)",
    "Mark Window (2nd)",  "Rectangle (1st)",     "Rectangle (2nd)",    "Route the Rest",
};

const uint16_t ModePrompts[CursorModeCount] = {
    60,  61,  62,  63,  64,  65,  66,  67, 78, 69, 81,  82, 70, 72,  73, 75,  76,  83,  84,  85,
    99,  100, 86,  88,  89,  106, 107, 95, 96, 98, 90,  91, 92, 93,  94, 108, 109, 110, 111, 102,
    103, 105, 112, 113, 118, 116, 117, 0,  0,  77, 115, 71, 74, 101, 97, 104, 0,   0,   0,   68,
};

// Byte 0xB0 of the single-byte code page is the degree sign.
const char* const FloatOrientationNames[8] = {"    0\xB0", "   90\xB0", "  180\xB0", "  270\xB0",
                                              "M   0\xB0", "M  90\xB0", "M 180\xB0", "M 270\xB0"};
const char* const CompOrientationNames[8] = {"0\xB0",     "90\xB0",   "180\xB0", "270\xB0",
                                             "M 180\xB0", "M 90\xB0", "M 0\xB0", "M 270\xB0"};

TElemEditState ElemEdit;
const TModuleReset ElemEditReset{ElemEdit};

void InitElemEdit(TApplication& app) {
    app.SetHintStyle(EditorHintColor, EditorHintHidePauseMs);
}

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
        if (!e.Has(efMember)) FloatGroup.MoveElem(e, dx, dy);
    }
}

// Modes

TCursorMode TElemEditor::EffectiveMode() const {
    if (!CtrlVariant) return Mode;
    switch (Mode) {
    case cmMarkElement: return cmMarkLink;
    case cmMarkLink: return cmMarkTrack;
    case cmMarkTrack: return cmMarkNet;
    case cmWindowSecond: return cmMarkWindowSecond;
    case cmDrawNext: return NetHintFrom != 0 && NetHintTo != 0 ? cmRouteTheRest : cmDrawNext;
    case cmArcCenter: return cmArcVertex;
    case cmCircleCenter: return cmCirclePerimeter;
    case cmEraseWindowSecond: return cmEraseLayerSecond;
    case cmMoveWindowSecond: return cmMoveLayerSecond;
    case cmDragPick: return cmInsertVertex;
    case cmCopyWindowSecond: return cmCopyLayerSecond;
    case cmDeleteElement: return cmDeleteLink;
    default: return Mode;
    }
}

bool TElemEditor::InSecondStep() {
    return InModes(SecondStepModes, EffectiveMode());
}

void TElemEditor::SetCursorMode(TCursorMode newMode) {
    HideCursorMarker();
    if (Mode == cmMoveElement || Mode == cmMoveComponent)
        PutBack(MovedHandle);
    else if (InModes(UnhideModes, Mode))
        ShowHidden();
    ClearFloatGroup();
    Mode = newMode;
    ShowWindowFrame();
    WindowPending = InModes(CornerModes, newMode);
    if (WindowPending) {
        WindowRect.X1 = CursorX;
        WindowRect.Y1 = CursorY;
    }
    ElemEdit.LayerChanged = false;
    Orientation = 0;
    if (InModes(PurgeModes, newMode)) DeleteHidden();
    PreloadFloatGroup(newMode);
    RefreshStatus();
}

void TElemEditor::ReturnToMode(TCursorMode mode) {
    Mode = mode;
    SetCursorMode(mode);
}

void TElemEditor::EndWindow(TCursorMode nextMode) {
    HideCursorMarker();
    WindowRect.X2 = CursorX;
    WindowRect.Y2 = CursorY;
    NormalizeBox(WindowRect);
    if (EffectiveMode() == cmWindowSecond) LastWindow = WindowRect;
    SetCursorMode(nextMode);
}

void TElemEditor::StepBack() {
    switch (Mode) {
    case cmWindowSecond:
    case cmMarkWindowSecond: SetCursorMode(cmWindowFirst); break;
    case cmDrawNext: SetCursorMode(cmDrawFirst); break;
    case cmPlaceArc: SetCursorMode(cmArcCenter); break;
    case cmPlaceCircle: SetCursorMode(cmCircleCenter); break;
    case cmEraseWindowSecond:
    case cmEraseLayerSecond: SetCursorMode(cmEraseWindowFirst); break;
    case cmMoveElement:
    case cmMoveComponent:
    case cmDragVertex:
    case cmDragSegment:
    case cmDragComponent: SetCursorMode(ReturnMode); break;
    case cmMoveGroupPlace: SetCursorMode(cmMoveGroupPick); break;
    case cmMoveWindowSecond:
    case cmMoveWindowPlace:
    case cmMoveLayerSecond: SetCursorMode(cmMoveWindowFirst); break;
    case cmDragGroupPlace: SetCursorMode(cmDragGroupPick); break;
    case cmCopyGroupPlace: SetCursorMode(cmCopyGroupPick); break;
    case cmCopyWindowSecond:
    case cmCopyWindowPlace:
    case cmCopyLayerSecond: SetCursorMode(cmCopyWindowFirst); break;
    case cmConnectNext: SetCursorMode(cmConnectFirst); break;
    default:
        if ((InModes(ModeRange(8, 11), Mode) || InModes(ModeRange(16, 19), Mode)) &&
            EditorSettings.EscapeBreaksPlacement)
            SetCursorMode(cmMarkElement);
        else
            OpenEditorMenu();
        break;
    }
}

void TElemEditor::ShowWindowFrame() {
    if (Mode == cmWindowFirst || Mode == cmPourCopper)
        ShowRubberRect(LastWindow);
    else
        HideRubberRect();
}

void TElemEditor::CancelPendingOperation() {
    if (InModes(PendingModes, Mode)) {
        HideMenus();
        StepBack();
    }
    DeleteHidden();
}

void TElemEditor::ReportStoreError() {
    static constexpr const char* Texts[] = {"", "Memory exhausted", "Too many elements",
                                            "Too many components"};
    static constexpr uint16_t Helps[] = {0, 666, 667, 668};
    if (Status == lsNone) return;
    if (Status <= lsTooManyComponents) ShowError(Texts[Status], Helps[Status]);
    RequestRedraw();
    Status = lsNone;
}

void TElemEditor::SetCurrentLayer(int32_t layer) {
    DefaultLayer = layer;
    RefreshStatus();
    if (InModes(ModeRange(cmPlaceText, cmPlacePackage), Mode)) {
        PlaceState.TextLayer = layer;
        if (FloatGroup.Count() > 0 && FloatGroup.ElemAt(1)->Type() == etText)
            PlaceState.TextOrientation = FloatGroup.ElemAt(1)->Orientation();
        SetCursorMode(Mode);
    }
    DragCurrentLayer = DefaultLayer;
    ElemEdit.LayerChanged = true;
}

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
