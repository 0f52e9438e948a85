// The floating group: what modes preload into it, lifting elements out of the picture
// while their copies float, and putting them back.
#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/DrawElement.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>

namespace pcb {

// Fills and empties the floating group, a separate element list whose copies stand in for elements
// of the editor's own list while those are moved, dragged or copied. PreloadFloatGroup picks by
// mode what goes in: new pads and texts, or copies taken by LiftForMove and PickGroup. A lifted
// original stays in its list and only gets efHidden, so PutBack and ShowHidden bring it back by
// clearing that flag. PickX and PickY keep the point the group was grabbed at.
TGroupList FloatGroup(BoardElements, BoardComponents);
const TModuleReset FloatGroupReset{FloatGroup};

// Leaves DragPoints and DragPointCount alone, because the trackers call this through
// ClearFloatGroup on a cursor step and then rebuild the rubber lines from those points. Reset
// drops them as well.
void TGroupList::ClearElements() {
    Clear();
    Status = lsNone;
    ClearSorted();
    Picked.clear();
}

void TGroupList::Reset() {
    ClearElements();
    std::ranges::fill(DragPoints, TDragPoint{});
    DragPointCount = 0;
    PickedHandle = 0;
    GroupLayerMoved = false;
}

void ClearFloatGroup() {
    FloatGroup.ClearElements();
}

// Both here and in PickGroup the element is drawn before efHidden is set, and PutBack clears the
// flag before it draws, so these drawing calls meet an unhidden element.
void TElemEditor::LiftElement(int32_t handle) {
    TElem* e = Elem(handle);
    if (!e || e->Has(efHidden)) return;
    HideCursorMarker();
    edit::EraseDetail();
    DrawWithMembers(*e);
    ChangeCompFlags(*e, FlagOperand(efHidden));
    Changed(true);
}

void TElemEditor::ShowHidden() {
    HideCursorMarker();
    HideRubberRect();
    SetDrawDetail(Scr.Flags);
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& e = *ElemAt(p);
        if (!e.Has(efHidden)) continue;
        ChangeFlags(e, FlagOperand(0, efHidden));
        if (!RedrawPending) DrawElement(e);
    }
    ShowWindowFrame();
}

void TElemEditor::PutBack(int32_t handle) {
    TElem* e = Elem(handle);
    if (!e) return;
    ChangeCompFlags(*e, FlagOperand(0, efHidden));
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    if (!RedrawPending) DrawWithMembers(*e);
    CheckConsistency();
}

void TElemEditor::LiftForMove() {
    const TElem* e = CursorElem();
    if (!e) return;
    MovedHandle = HandleAt(CursorPos);
    MovedOwner = CursorComp;
    PickX = CursorX;
    PickY = CursorY;
    HideCursorMarker();
    FloatGroup.PickedHandle = FloatGroup.InsertCopy(*this, *e);
    TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle);
    if (!copy) return;
    // Shift grabs a component by the centre of its pins and a text by the centre of its box. With
    // the cursor at X 100 and the centre at 80 the copy moves by 20 and PickX becomes 80, so
    // cursor minus pick still equals the distance the copy has moved.
    if (ElemEdit.ShiftHeld && (e->Type() == etComponent || e->Type() == etText)) {
        int32_t rx = 0, ry = 0;
        if (e->Type() == etComponent)
            PinsCentre(*e, rx, ry);
        else
            BoxCentre(*e, rx, ry);
        FloatGroup.MoveElem(*copy, CursorX - rx, CursorY - ry);
        PickX = rx;
        PickY = ry;
    }
    // efMember goes because a pad lifted out of its component floats alone, and TurnFloatGroup
    // passes over members.
    ChangeFlags(*copy, FlagOperand(efVisited, efMember));
    LiftElement(MovedHandle);
}

void TElemEditor::FlagWindow(uint16_t flag) {
    // PickGroup takes what carries efVisited, so flags from an earlier pass must go first.
    if (flag == efVisited) ClearVisited();
    const TLayerMask visible = edit::VisibleLayerMask();
    SetDrawDetail(Scr.Flags);
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& e = *ElemAt(p);
        TBox box;
        if (e.Type() == etComponent && !IsComponentEditor())
            BodyBounds(e, box);
        else
            ElemBox(e, box);
        if (IsEmptyBox(box) || !edit::BoxInside(box, WindowRect)) continue;
        const TLayerMask layers = LayerMaskOf(HandleAt(p));
        if (CtrlVariant && (layers & (TLayerMask(1) << DefaultLayer)) == 0) continue;
        if (!EditorSettings.EditInvisible && (layers & visible) == 0) continue;
        if (ChangeFlags(e, FlagOperand(flag)) && flag == efMarked && !RedrawPending) DrawElement(e);
    }
}

void TElemEditor::PickGroup(uint16_t flag, bool lift, bool withDragPoints) {
    // For marked elements efVisited starts out cleared, and the loop then sets it on just what it
    // picks. When efVisited is itself the selection, clearing it would lose the group.
    if (flag == efMarked) ClearVisited();
    if (withDragPoints) MarkEndPad();
    PickX = CursorX;
    PickY = CursorY;
    HideCursorMarker();
    edit::EraseDetail();
    EmptyBox(ElemEdit.GroupBox);
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& e = *ElemAt(p);
        if (!e.Has(flag) || e.Has(efMember) || e.Has(efHidden)) continue;
        if (e.Type() == etText && e.Height() < 1) continue;
        if (e.Type() == etComponent && (e.Attributes() & CompFixed) != 0) continue;
        ChangeCompFlags(e, FlagOperand(efVisited));
        FloatGroup.Picked.push_back(HandleAt(p));
        if (e.Type() == etComponent)
            for (int32_t i = 0; i < e.Count(); ++i)
                if (Elem(e.HandleAt(i))) FloatGroup.Picked.push_back(e.HandleAt(i));
        // A component needs a place for itself besides its members: 8 members need 9 free places.
        // When lifting, one without room gets no copy but is still hidden and listed in Picked;
        // when copying, the insertion is tried anyway and Status is read after the loop.
        const bool room =
            e.Type() != etComponent || FloatGroup.Capacity() - FloatGroup.Count() > e.Count();
        if (!lift || room) {
            const int32_t copy = FloatGroup.InsertCopy(*this, e);
            TElem* c = FloatGroup.Elem(copy);
            if (!lift && IsComponentEditor() && c && c->Type() == etPad) c->SetPin(0);
        }
        if (lift) {
            DrawWithMembers(e);
            ChangeCompFlags(e, FlagOperand(efHidden));
        }
        TBox box;
        ElemBox(e, box);
        UnionBox(ElemEdit.GroupBox, box);
    }
    if (withDragPoints) DragPointsOfGroup();
    if (lift) RepairDamage();
    if (!lift && FloatGroup.Status != lsNone) {
        ShowMessageLine(2, "Group too large to be picked");
        SetCursorMode(cmMarkElement);
    }
    FloatGroup.GroupLayerMoved = false;
}

void TElemEditor::DrawFloatGroup(uint16_t detail) {
    HideCursorCross();
    Scr.Flags = detail;
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
        DrawElement(*FloatGroup.ElemAt(p));
    if (detail & dfXor) DrawRubberLines();
}

void TElemEditor::PreloadFloatGroup(TCursorMode mode) {
    const TPlaceSettings& s = PlaceSettings;
    const TPoint cursor{CursorX, CursorY};
    switch (mode) {
    case cmDrawFirst: ChangeAllFlags(FlagOperand(0, efVisited | efWork)); break;
    case cmPlacePad: FloatGroup.AddPin(cursor, uint16_t(PadType), 0); break;
    case cmPlacePin: FloatGroup.AddPin(cursor, uint16_t(PadType), s.PinNumber); break;
    case cmPlaceRow:
        // Three pins starting at number 1 with an increment of 2 become pins 1, 3 and 5, the first
        // of them at the cursor.
        for (int32_t i = 0; i < s.RowPinCount; ++i)
            FloatGroup.AddPin({CursorX + i * s.RowSpacingX, CursorY + i * s.RowSpacingY},
                              uint16_t(PadType), s.PinNumber + i * s.RowIncrement);
        break;
    case cmPlaceText:
    case cmPlaceName:
    case cmPlaceValue:
    case cmPlacePackage:
        FloatGroup.AddText(CursorX, CursorY, TextSize / 6, s.TextOrientation, TextLineType,
                           s.TextLayer, s.TextString);
        break;
    case cmMoveElement:
    case cmMoveComponent: LiftForMove(); break;
    case cmMoveGroupPlace: PickGroup(efMarked, true, false); break;
    case cmDragGroupPlace: PickGroup(efMarked, true, true); break;
    case cmCopyGroupPlace: PickGroup(efMarked, false, false); break;
    case cmMoveWindowPlace:
        // Splitting comes before FlagWindow, which takes only elements inside the window. Copying
        // a window does not split, so elements that cross its edge are left out.
        SplitAtWindow(*this, WindowRect,
                      CtrlVariant ? TLayerMask(1) << DefaultLayer : AllLayersMask);
        FlagWindow(efVisited);
        PickGroup(efVisited, true, false);
        break;
    case cmDragVertex: PickVertex(); break;
    case cmDragSegment: PickSegment(); break;
    case cmDragComponent:
        LiftForMove();
        DragPointsOfComponent();
        break;
    case cmCopyWindowPlace:
        FlagWindow(efVisited);
        PickGroup(efVisited, false, false);
        break;
    default: break;
    }
}

} // namespace pcb
