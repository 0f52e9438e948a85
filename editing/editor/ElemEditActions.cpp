// Enter and the left mouse button: the action of each effective mode and the mode that
// follows it, picking what a move or drag takes, and placing components, pins and rows.
#include "board/base/IntMath.h"
#include "board/copper/Connect.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/DrawElement.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

namespace {

// Highest number a single pin or the first pin of a row can advance to: PlacePin and PlaceRow
// clamp to it, so after 999 the number stays 999.
constexpr int32_t MaxPin = 999;

} // namespace

// Resolves the effective mode once and hands it to RunClick, because an action may change Mode
// while it runs. ClickMode keeps the mode the click began in. RunClick's case then acts directly
// or enters a following mode, whose entry preloads the floating group for the next click.
void TElemEditor::ClickAction(bool shift, bool ctrl) {
    // With SpecialEditorKeys off, Shift and Ctrl count as not held, so Shift+Enter in cmMarkNet
    // acts like plain Enter and marks the net's tracks instead of its pins.
    const bool special = EditorSettings.SpecialEditorKeys != 0;
    ElemEdit.ShiftHeld = shift && special;
    CtrlVariant = ctrl && special;
    const TCursorMode mode = EffectiveMode();
    ClickMode = mode;
    // The floating group must match the cursor exactly before it is used.
    if (ModeHas(mode, mfTracksFirst)) {
        HideCursorMarker();
        TrackCursor(0, 0);
    }
    ClearDamage();
    RunClick(mode);
    RepairDamage();
}

void TElemEditor::PlaceWithReplace() {
    // Nothing placed replaces nothing: the lines under a refused group stay.
    if (PlaceFloatGroup() && PlaceSettings.ReplaceMode) ReplaceOverlapped();
}

void TElemEditor::RunClick(TCursorMode mode) {
    switch (mode) {
    case cmMarkElement: MarkElement(); break;
    case cmMarkLink: MarkLink(); break;
    case cmMarkTrack: MarkTrack(false); break;
    case cmMarkNet:
        if (ElemEdit.ShiftHeld)
            MarkNetPins();
        else
            MarkTrack(true);
        break;
    case cmWindowFirst: SetCursorMode(cmWindowSecond); break;
    case cmWindowSecond: EndWindow(cmWindowFirst); break;
    case cmDrawFirst:
        FindNetHint();
        StartTrackAt();
        SetCursorMode(cmDrawNext);
        break;
    // Each click ends one piece and starts the next at the same point, and the mode stays. Clicks
    // at (0,0), (100,0) and (100,50) give a start, then a piece to (100,0), then one from there to
    // (100,50). Placing comes before ClearFloatGroup because the group holds the piece to be
    // placed.
    case cmDrawNext:
        PlaceWithReplace();
        ClearFloatGroup();
        ForgetCursorElement(false);
        FindNetHint();
        StartTrackAt();
        break;
    case cmPlaceComponent: PlaceComponent(); break;
    case cmPlacePad: PlaceFloatGroup(); break;
    case cmPlacePin: PlacePin(); break;
    case cmPlaceRow: PlaceRow(); break;
    case cmArcCenter:
    case cmArcVertex:
        StartTrackAt();
        ReturnMode = mode;
        SetCursorMode(cmPlaceArc);
        break;
    // The opening click may be on the centre or the vertex, and ReturnMode records which. It is
    // set before the mode changes. After the arc is placed the next one begins in cmArcCenter
    // either way.
    case cmPlaceArc:
        PlaceWithReplace();
        SetCursorMode(cmArcCenter);
        break;
    case cmCircleCenter:
    case cmCirclePerimeter:
        StartTrackAt();
        ReturnMode = mode;
        SetCursorMode(cmPlaceCircle);
        break;
    case cmPlaceCircle:
        PlaceWithReplace();
        SetCursorMode(cmCircleCenter);
        break;
    case cmPlaceText: PlaceText(); break;
    case cmPlaceName:
    case cmPlaceValue:
    case cmPlacePackage:
        // A refused placement keeps the mode, so the text goes on floating for another try.
        if (PlaceFloatGroup()) SetCursorMode(cmMarkElement);
        break;
    case cmEraseWindowFirst: SetCursorMode(cmEraseWindowSecond); break;
    case cmEraseWindowSecond:
    case cmEraseLayerSecond: EraseWindow(); break;
    case cmMovePick:
    case cmDragPick:
    case cmInsertVertex:
        // Stores Mode itself, not the effective mode, so that a temporary variant does not become
        // the mode to come back to.
        ReturnMode = Mode;
        PickForMove();
        break;
    case cmMoveElement:
        // Outside the limits nothing is placed and the mode stays, so the element keeps floating
        // until it is moved to a valid spot.
        if (!GroupInLimits()) break;
        PlaceMovedElement();
        ReturnToMode(ReturnMode);
        break;
    case cmMoveComponent:
    case cmDragComponent:
        if (!GroupInLimits()) break;
        HideCursorMarker();
        PlaceMovedComponent();
        // Assigned directly so that the SetCursorMode below does not leave the move mode and put
        // the lifted component back.
        Mode = ReturnMode;
        DeleteHidden();
        // The rubber lines of a drag become segments; the lifted copy is skipped.
        PlaceFloatGroup();
        SetCursorMode(Mode);
        break;
    case cmMoveGroupPick:
    case cmDragGroupPick:
    case cmCopyGroupPick:
        // The group's pick mode is followed by its place mode.
        DeleteHidden();
        SetCursorMode(TCursorMode(mode + 1));
        break;
    case cmMoveGroupPlace:
        if (PlaceGroup()) ReturnToMode(cmMoveGroupPick);
        break;
    case cmMoveWindowFirst: SetCursorMode(cmMoveWindowSecond); break;
    case cmMoveWindowSecond:
    case cmMoveLayerSecond:
    case cmCopyWindowSecond:
    case cmCopyLayerSecond:
        // Entering the place mode picks the window's contents.
        EndWindow(mode == cmMoveWindowSecond || mode == cmMoveLayerSecond ? cmMoveWindowPlace
                                                                          : cmCopyWindowPlace);
        NothingPicked();
        break;
    case cmMoveWindowPlace:
        if (PlaceGroup()) ReturnToMode(cmMoveWindowFirst);
        break;
    case cmDragVertex: PlaceVertex(); break;
    case cmDragSegment: PlaceSegment(); break;
    case cmDragGroupPlace:
        if (!PlaceGroup()) break;
        // Only the rubber lines are rebuilt, and they become segments.
        ClearFloatGroup();
        // A zero move shifts no end. It refills the emptied group with rubber lines from the drag
        // points, which ClearFloatGroup leaves alone.
        TrackCursor(0, 0);
        Mode = cmDragGroupPick;
        PlaceFloatGroup();
        SetCursorMode(cmDragGroupPick);
        break;
    case cmCopyGroupPlace:
    case cmCopyWindowPlace: PasteGroup(); break;
    case cmCopyWindowFirst: SetCursorMode(cmCopyWindowSecond); break;
    case cmEditText: EditText(); break;
    case cmDeleteElement: DeleteElement(); break;
    case cmDisconnect:
        // Parts above PackageSlot are pins, so the difference is the pin's slot: PackageSlot + 3
        // gives 3. CursorOnPin must come first, since CursorComponent is dereferenced here.
        if (CursorOnPin()) DetachPin(*CursorComponent(), CursorPart - PackageSlot);
        break;
    case cmConnectFirst:
        if (!CursorOnPin()) break;
        RememberConnectPin();
        SetCursorMode(cmConnectNext);
        break;
    case cmConnectNext:
        if (!CursorOnPin()) break;
        // The first component is looked up again by handle and may be gone, in which case nothing
        // is connected. The clicked pin becomes the new start either way, so clicks on A, B and C
        // connect A to B and then B to C.
        if (const TElem* first = Elem(ConnectComp))
            ConnectPins(*first, *CursorComponent(), ConnectPart - PackageSlot,
                        CursorPart - PackageSlot);
        RememberConnectPin();
        break;
    case cmPourCopper:
        if (ElemEdit.PourCopper)
            ElemEdit.PourCopper();
        else
            WarningBell();
        break;
    case cmDeleteLink: DeleteLink(); break;
    case cmMarkWindowSecond:
        EndWindow(cmWindowFirst);
        if (ElemEdit.ShiftHeld)
            MarkWindowTouching();
        else
            MarkWindowInside();
        break;
    case cmRouteTheRest:
        PlaceWithReplace();
        ClearFloatGroup();
        ForgetCursorElement(false);
        RouteTheRest();
        SetCursorMode(cmDrawFirst);
        break;
    default: break;
    }
}

// Resets the drag points to a single one of zero length, its fixed start and moving end both at
// the cursor; tracking then moves the end. The layer goes into the low byte and the line type in
// the high byte stays 0, so default layer 5 gives 0x0005.
void TElemEditor::StartTrackAt() {
    HideCursorMarker();
    FloatGroup.DragPointCount = 1;
    FloatGroup.DragPoints[0] =
        TDragPoint{CursorX, CursorY, CursorX, CursorY, uint16_t(DefaultLayer & 0xFF), 0};
}

// Keeps the component by handle, which survives store changes where a position would not. Callers
// check CursorOnPin first.
void TElemEditor::RememberConnectPin() {
    HideCursorMarker();
    ConnectComp = CursorComp;
    ConnectPart = CursorPart;
    if (const TElem* pin = CursorElem()) {
        ConnectX = pin->X();
        ConnectY = pin->Y();
    }
}

// Placing components, pins and rows

void TElemEditor::PlaceComponent() {
    std::string name;
    bool ok = false;
    int32_t existing = 0;
    TNewCompNameValidator names(*this, *this);
    // A refused or cancelled name leaves ok false and nothing is placed. A nonzero existing is the
    // handle of the component that the new one replaces.
    names.Init(name, ok, existing);
    if (!ok) return;
    HideCursorMarker();
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
        if (FloatGroup.ElemAt(p)->Type() == etComponent && !FloatGroup.ElemAt(p)->Has(efMember)) {
            FloatGroup.Rename(FloatGroup.HandleAt(p), name);
            break;
        }
    FloatGroup.ClearVisited();
    // Zeroed so that a nonzero value afterwards shows that this placement put a component on the
    // board.
    ElemEdit.LastPlacedComp = 0;
    // The component to be replaced goes only once its successor stands on the board.
    if (!PlaceFloatGroup() || existing == 0 || ElemEdit.LastPlacedComp == 0) return;
    const TElem* old = Elem(existing);
    const TElem* placed = Elem(ElemEdit.LastPlacedComp);
    if (!old || !placed || existing == ElemEdit.LastPlacedComp) return;
    // The nets are handed over while both records still exist. After this only the handle is used,
    // because lifting and deleting change the store under the pointers.
    TransferNets(*old, *placed);
    LiftElement(existing);
    // The damage box is copied before the deletion, then limits the joining of segments to the
    // area the old component occupied.
    const TBox damaged = Damage;
    Delete(PositionOf(existing));
    if (!IsEmptyBox(damaged)) JoinSegments(*this, damaged);
}

// Tests first, first + step and so on: first 1, count 4, step 2 tests 1, 3, 5 and 7. The first
// number taken is reported and ends the search. Without a package record nothing counts as taken.
bool TElemEditor::PinExists(int32_t first, int32_t count, int32_t step) {
    const TElem* package = Elem(ElemEdit.PackageRecord);
    if (!package) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = first + i * step;
        if (!HasPin(*package, n)) continue;
        ShowMessageLine(2, "Pin " + std::to_string(n) + " already exists");
        return true;
    }
    return false;
}

void TElemEditor::PlacePin() {
    TPlaceSettings& s = PlaceSettings;
    DeleteHidden();
    if (!PinExists(s.PinNumber, 1, 1)) PlaceFloatGroup();
    // The number advances even when the pin was refused, so repeated Enter walks past taken
    // numbers. With pins 2 and 3 present and the number at 2, two clicks only report, and the
    // third places pin 4.
    s.PinNumber = Min(s.PinNumber + 1, MaxPin);
    if (FloatGroup.Count() > 0) FloatGroup.ElemAt(1)->SetPin(s.PinNumber);
    RefreshStatus();
}

void TElemEditor::PlaceRow() {
    TPlaceSettings& s = PlaceSettings;
    DeleteHidden();
    if (!PinExists(s.PinNumber, s.RowPinCount, s.RowIncrement)) PlaceFloatGroup();
    // Increment 1 runs on behind the row; larger ones interleave the next row.
    s.PinNumber = Min(s.PinNumber + (s.RowIncrement == 1 ? s.RowPinCount : 1), MaxPin);
    // The group is unsorted, so position p is the p-th pin inserted. After a row of 8 from 1 with
    // increment 2 (1, 3 to 15), the next row starts at 2 and is numbered 2, 4 to 16.
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
        FloatGroup.ElemAt(p)->SetPin(s.PinNumber + (p - 1) * s.RowIncrement);
    RefreshStatus();
}

void TElemEditor::PlaceText() {
    if (!PlaceFloatGroup()) return;
    EnterNextText();
    if (PlaceSettings.TextString.empty()) {
        SetCursorMode(cmMarkElement);
        return;
    }
    // Layer and orientation changed while the text floated are saved before cmPlaceText is entered
    // again, because that preloads the group anew.
    if (FloatGroup.Count() > 0) {
        const TElem& placed = *FloatGroup.ElemAt(1);
        PlaceSettings.TextLayer = placed.Layer();
        PlaceSettings.TextOrientation = placed.Orientation();
    }
    SetCursorMode(cmPlaceText);
}

// Picking for a move or a drag

bool TElemEditor::MayMove(const TElem& comp) {
    if ((comp.Attributes() & CompFixed) == 0) return true;
    ShowMessageLine(2, "Attempt to move (or drag) a fixed component");
    return false;
}

// Shifts the cursor from a member to its component, so CursorComp must be filled beforehand.
// CursorPos has to name the component before CursorElem and the mode change read it, and it is
// cleared at the end even when a fixed component refuses the move.
void TElemEditor::MoveWholeComponent() {
    const TCursorMode mode = EffectiveMode();
    CursorPos = PositionOf(CursorComp);
    CursorComp = 0;
    if (const TElem* comp = CursorElem(); comp && MayMove(*comp))
        SetCursorMode(mode == cmMovePick ? cmMoveComponent : cmDragComponent);
    CursorPos = 0;
}

// A straight segment is split at the cursor and found again, since the split changes the store.
// Any other line is replaced by two, one from each end to the cursor: (0,0)-(100,0) with the
// cursor at (40,30) becomes (0,0)-(40,30) and (100,0)-(40,30). Either way the drag continues at
// the new vertex.
void TElemEditor::InsertVertexInto(int32_t position) {
    const TElem& line = *ElemAt(position);
    const int layer = line.Layer();
    int where = heNone;
    if (IsStraightSegment(line.Type())) {
        SplitSegmentsAt(*this, CursorX, CursorY, edit::LayerBit(layer));
        CursorPos = FindAt(CursorX, CursorY, 0, edit::LayerBit(layer), edit::LineTypesSet, where);
    } else {
        // Line type, layer and end points are copied out first, because the reference is no longer
        // valid once the record is deleted.
        const int lineType = line.LineType();
        TPoint a, b;
        ElemEndPoints(line, a, b);
        LiftElement(HandleAt(position));
        Delete(position);
        SetDrawDetail(Scr.Flags);
        int32_t first = 0;
        for (const TPoint& end : {a, b}) {
            const int32_t h = AddLine(end.X, end.Y, CursorX, CursorY, lineType, layer);
            if (h == 0) continue;
            // Remembers a handle, not a position, because adding the second line may shift
            // positions. A piece the store did not take returns 0 and is skipped.
            if (first == 0) first = h;
            if (!RedrawPending) DrawElement(*Elem(h));
        }
        ReportStoreError();
        CursorPos = first != 0 ? PositionOf(first) : 0;
    }
    CursorEnd = uint8_t(CursorPos != 0 ? heEnd : heNone);
    SetCursorMode(cmDragVertex);
}

void TElemEditor::PickForMove() {
    const TCursorMode mode = EffectiveMode();
    const TElem* e = CursorElem();
    if (!e) {
        WarningBell();
        return;
    }
    const int type = e->Type();
    const bool member = e->Has(efMember);
    // Called for its side effect: it fills CursorComp and CursorPart, which the tests below and
    // MoveWholeComponent rely on.
    if (member) ElemUnderCursor();
    if (edit::IsLineType(type)) {
        if (member) {
            MoveWholeComponent();
        } else if (mode == cmMovePick) {
            SetCursorMode(cmMoveElement);
        } else {
            // The purge moves positions: the line is found again by its handle.
            const int32_t h = HandleAt(CursorPos);
            DeleteHidden();
            CursorPos = PositionOf(h);
            // A hit on a line's end drags that vertex in both drag and insert modes. Only a hit
            // between the ends inserts a vertex or drags the whole segment.
            if (CursorEnd != heNone)
                SetCursorMode(cmDragVertex);
            else if (mode == cmInsertVertex)
                InsertVertexInto(CursorPos);
            else
                SetCursorMode(cmDragSegment);
        }
    } else if (type == etPad || type == etText) {
        // A free pad with copper attached is dragged as a vertex so that its tracks follow. In
        // cmMovePick, or without connections, it is moved alone.
        if (!member && type == etPad && mode != cmMovePick && IsConnectedPad(*this, *e)) {
            SetCursorMode(cmDragVertex);
        } else if (member && CursorPart > PackageSlot) {
            // Despite its name a nonzero value means no separate moves, so the whole component is
            // taken without asking. Zero asks, and cancelling leaves the mode as it was. Members
            // at or below PackageSlot skip this and move on their own.
            if (EditorSettings.MoveSeparately != 0) {
                MoveWholeComponent();
                return;
            }
            std::string name;
            if (const TElem* comp = CursorComponent()) GetName(*comp, name);
            switch (AskYesNoCancel(" Element belongs to " + name + " ", " Move separately? ", 87)) {
            case anYes: SetCursorMode(cmMoveElement); break;
            case anNo: MoveWholeComponent(); break;
            default: break;
            }
        } else {
            SetCursorMode(cmMoveElement);
        }
    } else if (type == etComponent) {
        if (MayMove(*e)) SetCursorMode(mode == cmMovePick ? cmMoveComponent : cmDragComponent);
    }
}

} // namespace pcb
