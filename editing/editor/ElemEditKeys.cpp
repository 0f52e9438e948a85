// The editor's key handler: the fixed editing keys, the three mode actions behind Enter,
// Tab and Esc, the type-stepping keys, the hot letters of the editor's top menu and the
// modifier poll of the edit loop.
#include "board/base/IntMath.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GrphMenu.h"

namespace pcb {

namespace {

// Turns key codes into editor actions. HandleKey tries Enter and Tab with their modifiers, then
// refuses special keys that the settings turn off, then runs the fixed keys, the undo keys and
// last the hot letters of the menu. The step methods change a type, size or layer in the current
// settings or in the element being moved, then track again or set the mode again so that the
// floating group shows the new value. PollModifiers works apart from the keys and keeps ShiftHeld
// and CtrlVariant up to date.
constexpr TKeyCode EnterCode = 0x0D, TabCode = 0x09;
constexpr TKeyCode CtrlDelKey = CtrlBit | 0x2E;
constexpr TKeyCode CtrlKeypadStarKey = CtrlBit | 0x6A;
constexpr TKeyCode CtrlKeypadPlusKey = CtrlBit | 0x6B, CtrlKeypadMinusKey = CtrlBit | 0x6D;
constexpr TKeyCode AltKeypadPlusKey = AltBit | 0x6B, AltKeypadMinusKey = AltBit | 0x6D;
constexpr TKeyCode AltHKey = AltBit | 'H';

// Enter or Tab with any of Shift and Ctrl: the modifier bits, or -1 for another key.
TKeyCode ModifiedKey(TKeyCode key, TKeyCode code) {
    if (key == (SpecialBit | code)) return 0;
    const TKeyCode bits = key & ~0xFF;
    // The bare code with no modifier bit also gives -1; plain Enter or Tab counts only with
    // SpecialBit.
    if ((key & 0xFF) == code && bits != 0 && (bits & ~(ShiftBit | CtrlBit)) == 0) return bits;
    return -1;
}

// Undo and redo keys: the undo operation and its Can-test.
struct TUndoKey {
    TKeyCode Key;
    void (*Run)();
    bool (*Can)();
};
constexpr TUndoKey UndoKeys[] = {
    {BackSpKey, UndoStep, CanUndoStep},
    {CtrlBit | 0x08, UndoCommand, CanUndoCommand},
    {ShiftBit | 0x08, RedoStep, CanRedoStep},
    {ShiftBit | CtrlBit | 0x08, RedoCommand, CanRedoCommand},
};

const TUndoKey* FindUndoKey(TKeyCode key) {
    for (const TUndoKey& u : UndoKeys)
        if (u.Key == key) return &u;
    return nullptr;
}

// These keys work only while SpecialEditorKeys is on. The undo keys fall in through the default
// branch, so a new entry in UndoKeys is gated without a change here.
bool IsGated(TKeyCode key) {
    switch (key) {
    case '*':
    case '+':
    case '-':
    case DelKey:
    case CtrlDelKey:
    case CtrlKeypadStarKey:
    case CtrlKeypadPlusKey:
    case CtrlKeypadMinusKey:
    case AltKeypadPlusKey:
    case AltKeypadMinusKey:
    case WheelUpKey:
    case WheelDownKey: return true;
    default: return FindUndoKey(key) != nullptr;
    }
}

} // namespace

void TElemEditor::WithDamage(void (TElemEditor::*action)()) {
    ClearDamage();
    (this->*action)();
    RepairDamage();
}

void TElemEditor::HandleKey(TKeyCode key) {
    MarkUndoStep(*this);
    const TKeyCode enter = ModifiedKey(key, EnterCode), tab = ModifiedKey(key, TabCode);
    if (enter >= 0) {
        ClickAction((enter & ShiftBit) != 0, (enter & CtrlBit) != 0);
    } else if (tab >= 0) {
        MiddleAction((tab & ShiftBit) != 0, (tab & CtrlBit) != 0);
    } else if (IsGated(key) && !EditorSettings.SpecialEditorKeys) {
        BadKeyBell();
    } else {
        switch (key) {
        case ' ': OpenEditorMenu(); break;
        case '*': WithDamage(&TElemEditor::MarkElement); break;
        case '+':
        case '-': TypeStep(key == '+'); break;
        case EscKey: StepBack(); break;
        case DelKey:
            // A member of a component is being moved and the cursor is over that component, so Del
            // is refused rather than aimed at the owner of the floating part.
            if (Mode == cmMoveElement && MovedOwner != 0 && ElementUnderCursor() == MovedOwner)
                WarningBell();
            else
                WithDamage(&TElemEditor::DeleteElement);
            break;
        case CtrlDelKey: WithDamage(&TElemEditor::DeleteLink); break;
        case CtrlKeypadStarKey: WithDamage(&TElemEditor::MarkLink); break;
        case CtrlKeypadPlusKey:
        case CtrlKeypadMinusKey: LayerStep(key == CtrlKeypadPlusKey); break;
        case AltKeypadPlusKey:
        case AltKeypadMinusKey: ViaOrHeightStep(key == AltKeypadPlusKey); break;
        case AltHKey: ShowHelp(CursorModes[EffectiveMode()].Prompt); break;
        case WheelUpKey:
        case WheelDownKey:
            // Wheel up zooms in with ReverseWheelZoom at 0 and out with any other value; wheel
            // down does the opposite.
            if ((key == WheelUpKey) != (EditorSettings.ReverseWheelZoom != 0))
                ZoomIn();
            else
                ZoomOut();
            break;
        case CtrlHomeKey: break;
        default:
            if (key >= NoKey && key <= AltReleasedKey) break;
            if (const TUndoKey* undo = FindUndoKey(key)) {
                // The test comes before CancelPendingOperation, so an undo key with nothing to
                // undo leaves the current operation as it was.
                if (!undo->Can()) {
                    BadKeyBell();
                    break;
                }
                HideCursorMarker();
                CancelPendingOperation();
                undo->Run();
                break;
            }
            HideCursorMarker();
            ClearMessageLine();
            if (!EditorMenu || !ExecuteHotKey(*EditorMenu, key)) BadKeyBell();
            ShowModePrompt();
            TrackCursor(0, 0);
            break;
        }
    }
    TextMsg.ClosingAll = false;
    CheckConsistency();
}

void TElemEditor::OpenEditorMenu() {
    HideCursorMarker();
    ClearMessageLine();
    if (EditorMenu) EditorMenu->Execute();
    ShowModePrompt();
    TextMsg.ClosingAll = false;
    TrackCursor(0, 0);
}

void TElemEditor::PollModifiers() {
    bool shift = false, ctrl = false;
    const TKbdForm* form = BoardViewState.Form;
    // Both keys count as released while the form is not in the foreground, so a Shift held in
    // another window does not bend the track here.
    if (EditorSettings.SpecialEditorKeys && MacroSystem && form && form->IsForeground()) {
        shift = MacroSystem->ShiftDown();
        ctrl = MacroSystem->CtrlDown();
    }
    if (shift != ElemEdit.ShiftHeld) {
        // The marker goes while the old ShiftHeld still holds, since ComputeBend reads it;
        // tracking then rebuilds the group with the other bend.
        HideCursorMarker();
        ElemEdit.ShiftHeld = shift;
        TrackCursor(0, 0);
    }
    if (ctrl != CtrlVariant) {
        CtrlVariant = ctrl;
        RefreshStatus();
        ForgetCursorElement(false);
    }
}

void TElemEditor::MiddleAction(bool shift, bool ctrl) {
    if (ModeHas(Mode, mfTabLayer)) {
        HideCursorMarker();
        ToggleLayer(ctrl);
        TrackCursor(0, 0);
    } else if (ModeHas(Mode, mfFloating)) {
        HideCursorMarker();
        TurnFloatGroup(CursorX, CursorY, ctrl || EditorSettings.TabMirrors, shift);
        RefreshStatus();
    } else {
        ToggleLayer(ctrl);
    }
}

// Code 7 (three quarter turns and a mirror) crosses between the sides where the quarter
// turns wrap, so that with Mirror eight steps run through all eight orientations.
void TElemEditor::TurnFloatGroup(int32_t x, int32_t y, bool mirror, bool reverse) {
    constexpr int Flip = 7;
    const int turns = Orientation & 3;
    // The low two bits of Orientation count quarter turns and the bit of value 4 marks the
    // mirrored side. A backward turn is three forward ones, hence code 3. With mirror, 3 steps
    // forward to 4 and 0 steps back to 7, both through Flip; without it, 3 wraps to 0 and 4 steps
    // back to 7 on the same side.
    const int code = mirror && turns == (reverse ? 0 : 3) ? Flip : reverse ? 3 : 1;
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        TElem& e = *FloatGroup.ElemAt(p);
        if (e.Has(efMember)) continue;
        FloatGroup.TransformElem(e, x, y, code);
        if (code == Flip) FloatGroup.FlipElem(e);
    }
    // Only the moving ends X2 and Y2 of the drag points turn with the group; X1 and Y1 are where
    // the tracks stay fixed. Tracking by zero then rebuilds the rubber lines.
    if (Mode == cmDragComponent || Mode == cmDragGroupPlace) {
        SetTransform(x, y, code);
        for (int32_t i = 0; i < FloatGroup.DragPointCount; ++i)
            TransformPoint(FloatGroup.DragPoints[i].X2, FloatGroup.DragPoints[i].Y2);
        TrackCursor(0, 0);
    }
    const int step = reverse ? -1 : 1;
    if (mirror)
        Orientation = (Orientation + step + 8) % 8;
    else
        Orientation = (Orientation & 4) | ((turns + step + 4) % 4);
}

namespace {

// Stops at the limits instead of wrapping, so a step past an end leaves the value at that end.
void StepWithin(int32_t& value, int32_t step, int32_t lo, int32_t hi) {
    value = Limit(value + step, lo, hi);
}

} // namespace

void TElemEditor::Retrack() {
    RefreshStatus();
    TrackCursor(0, 0);
}

void TElemEditor::TypeStep(bool up) {
    const int32_t step = up ? 1 : -1;
    HideCursorMarker();
    TElem* moved = FloatingCopy();
    if (ModeHas(Mode, mfStepsLineType)) {
        StepWithin(LineType, step, 0, LineTypeCount - 1);
        Retrack();
    } else if (ModeHas(Mode, mfPlacesPads)) {
        StepWithin(PadType, step, 0, PadTypeCount - 1);
        // Tracking would only move the pad that PreloadFloatGroup built with the old type, so the
        // mode is set again.
        SetCursorMode(Mode);
    } else if (ModeHas(Mode, mfPlacesText)) {
        StepWithin(TextLineType, step, 0, LineTypeCount - 1);
        SetCursorMode(Mode);
    } else if (moved && moved->Type() == etPad) {
        // The low byte is the pad type; the turn bit above it stays.
        const uint16_t word = moved->PadType();
        // Word 0x0105 stepped up becomes 0x0106, while 0x01FF stays, since limiting keeps the step
        // from carrying into the upper byte.
        moved->SetPadType(uint16_t((word & ~0xFF) | Limit((word & 0xFF) + step, 0, 255)));
        Retrack();
    } else if (moved) {
        moved->SetLineType(uint8_t(Limit(moved->LineType() + step, 0, LineTypeCount - 1)));
        Retrack();
    } else if (Mode == cmPourCopper) {
        StepWithin(BoardSetup.PourLineType, step, 0, LineTypeCount - 1);
        RefreshStatus();
    } else {
        BadKeyBell();
    }
}

void TElemEditor::ViaOrHeightStep(bool up) {
    const int32_t step = up ? 1 : -1;
    HideCursorMarker();
    TElem* moved = FloatingCopy();
    if (Mode == cmDrawFirst || Mode == cmDrawNext) {
        StepWithin(ViaType, step, 0, PadTypeCount - 1);
        Retrack();
    } else if (ModeHas(Mode, mfPlacesText)) {
        // One height unit of a text element is 6 board units.
        StepWithin(TextSize, 6 * step, placerange::TextSize.Min, placerange::TextSize.Max);
        SetCursorMode(Mode);
    } else if (moved && moved->Type() == etText) {
        int32_t cx = 0, cy = 0;
        // The centre is read before the height changes, so that the text grows or shrinks about
        // it.
        BoxCentre(*moved, cx, cy);
        moved->SetHeight(Limit(moved->Height() + step, 1, 1000));
        PlaceTextBox(cx, cy, *moved);
        Retrack();
    } else {
        BadKeyBell();
    }
}

void TElemEditor::LayerStep(bool up) {
    HideCursorMarker();
    const int32_t layer = Limit(DefaultLayer + (up ? 1 : -1), 0, LayerCount - 1);
    if (ModeHas(Mode, mfLayerMovesGroup)) {
        // The group changes layer only as a whole: one pad, component or element on another layer
        // keeps it where it is. The check runs before anything is changed and before
        // SetCurrentLayer replaces the DefaultLayer it compares with.
        bool onLayer = FloatGroup.Count() > 0;
        for (int32_t p = 1; p <= FloatGroup.Count() && onLayer; ++p) {
            const TElem& e = *FloatGroup.ElemAt(p);
            onLayer =
                (edit::IsLineType(e.Type()) || e.Type() == etText) && e.Layer() == DefaultLayer;
        }
        if (onLayer) {
            for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
                FloatGroup.ElemAt(p)->SetLayer(uint8_t(layer));
            FloatGroup.GroupLayerMoved = true;
        }
    }
    SetCurrentLayer(layer);
    TrackCursor(0, 0);
}

} // namespace pcb
