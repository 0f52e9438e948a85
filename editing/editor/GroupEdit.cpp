// Placing the floating group into the store, moving lifted elements and groups, pasting,
// erasing and deleting, editing texts, the clean-up of the copper, and the store's
// consistency check with the editor's repairs.
#include "board/copper/Connect.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/DrawElement.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>

namespace pcb {

namespace {

void GroupBounds(TBox& box) {
    FloatGroup.GetBounds(box);
}

// Every printable character of the code page.
} // namespace

void ReportFinding(const std::string& text) {
    ShowError(text, 689);
}

bool TElemEditor::GroupInLimits() {
    // An empty group passes before its bounds are asked for. Otherwise a group outside the limits
    // is refused with a message, and callers must stop before they insert anything.
    if (FloatGroup.Count() == 0) return true;
    TBox box;
    GroupBounds(box);
    if (BoxInLimits(box)) return true;
    ShowMessageLine(2, "Element exceeds boundaries");
    return false;
}

// Copies one group element into the store and, for a component, enters its name. On failure the
// handle is 0 and the result false; Status keeps the cause for ReportStoreError.
bool TElemEditor::InsertFromGroup(const TElem& e, int32_t& handle) {
    handle = InsertCopy(FloatGroup, e);
    if (handle == 0 || e.Type() != etComponent) return handle != 0;
    // A full name index leaves the copy unnamed: it goes again, so that no component
    // stays without its entry.
    const TListStatus before = Status;
    // Cleared so that an error seen after AddName must come from AddName and not from an earlier
    // insert.
    Status = lsNone;
    AddName(handle);
    if (Status == lsTooManyComponents) {
        Delete(PositionOf(handle));
        handle = 0;
        return false;
    }
    // An earlier error is put back after a successful insert, so it still reaches the report at
    // the end of the caller's loop.
    if (before != lsNone) Status = before;
    return true;
}

// Takes the bounds from the floating group, so the group must still hold its elements at their
// placed positions. CleanupCopper comes last and works on the same area.
void TElemEditor::ShowPlacedGroup() {
    TBox box;
    GroupBounds(box);
    if (!RedrawPending) DrawFloatGroup(Scr.Flags);
    RepaintGround(box);
    CleanupCopper(*this, box);
}

// Checks the limits, inserts the group's elements one by one, then draws and reports. True means
// that at least one element went in, not that all did.
bool TElemEditor::PlaceFloatGroup() {
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    if (!GroupInLimits()) return false;
    const TCursorMode mode = EffectiveMode();
    int32_t placed = 0, pin = PlaceSettings.PinNumber;
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        const TElem& e = *FloatGroup.ElemAt(p);
        // Members and visited elements are not inserted on their own.
        if (e.Has(efMember) || e.Has(efVisited)) continue;
        int32_t h = 0;
        // A refused element is skipped before FillPackageSlot, so it uses up no pin number.
        if (!InsertFromGroup(e, h)) continue;
        ++placed;
        if (mode == cmPlaceComponent) {
            ElemEdit.LastPlacedComp = h;
            // The second operand lists the flags to clear: the new component becomes visible.
            ChangeCompFlags(*Elem(h), FlagOperand(0, efHidden));
        } else {
            FillPackageSlot(mode, h, pin);
        }
    }
    ShowPlacedGroup();
    ReportStoreError();
    return placed > 0;
}

// Enters a newly placed part in the package record's slot for its role. Without a package record
// it does nothing. The pin number is passed by reference so that it runs on through a row:
// starting at 1 with increment 2, three pads fill the slots of pins 1, 3 and 5.
void TElemEditor::FillPackageSlot(TCursorMode mode, int32_t handle, int32_t& pin) {
    TElem* package = Elem(ElemEdit.PackageRecord);
    if (!package) return;
    int32_t slot = -1;
    switch (mode) {
    case cmPlacePin:
    case cmPlaceRow:
        // A number past the last pin slot fills none: the body follows the pin slots.
        if (pin >= 1 && pin <= MaxPinNumber) slot = PinSlot(pin);
        if (mode == cmPlaceRow) pin += PlaceSettings.RowIncrement;
        break;
    case cmPlaceName: slot = NameSlot; break;
    case cmPlaceValue: slot = ValueSlot; break;
    case cmPlacePackage: slot = PackageSlot; break;
    default: break;
    }
    // The slot must exist in the record as it stands; the record is not enlarged here.
    if (slot >= 0 && slot < package->Count()) package->SetHandleAt(slot, handle);
}

// Removes stored lines and arcs that a group element of another line type covers on the same
// layer, so that the new width replaces the old one. Elements with an equal line type are left
// alone, which also spares stored copies of the group itself.
void TElemEditor::ReplaceOverlapped() {
    for (int32_t g = 1; g <= FloatGroup.Count(); ++g) {
        const TElem& n = *FloatGroup.ElemAt(g);
        const int type = n.Type();
        if (!IsStraightSegment(type) && !IsFreeSegment(type) && !IsArc(type)) continue;
        TPoint n1, n2;
        ElemEndPoints(n, n1, n2);
        TBox box;
        ElemBox(n, box);
        TPosRange ranges[ElemTypeCount];
        SearchRect(box, ranges);
        // Runs backwards because Delete closes the gap: positions below p keep their elements and
        // are still to be visited.
        for (int32_t p = ranges[type].To; p >= ranges[type].From; --p) {
            const TElem& o = *ElemAt(p);
            if (o.Type() != type || o.Has(efMember) || o.Layer() != n.Layer() ||
                o.LineType() == n.LineType())
                continue;
            TPoint o1, o2;
            ElemEndPoints(o, o1, o2);
            const bool same = o1 == n1 && o2 == n2;
            // Straight segments also count as covered when both ends lie, by sort key, between the
            // ends of the new one. Arcs and free segments must match at both ends.
            const bool inside = IsStraightSegment(type) &&
                                SortKey(o1.X, o1.Y, type) >= SortKey(n1.X, n1.Y, type) &&
                                SortKey(o2.X, o2.Y, type) <= SortKey(n2.X, n2.Y, type);
            if (!same && !inside) continue;
            // Lifting needs the element still in the store, so it comes before the deletion.
            LiftElement(HandleAt(p));
            Delete(p);
        }
    }
    TBox all;
    GroupBounds(all);
    JoinSegments(*this, all);
}

void TElemEditor::MoveAndTurn(TElem& e) {
    // Shifts first, then turns about the cursor, which is where the picked point has landed. With
    // the pick at (100,100) and the cursor at (300,150), the element moves by (200,50) and turns
    // about (300,150). Orientations 4 to 7 flip it as well.
    MoveElem(e, CursorX - PickX, CursorY - PickY);
    TransformElem(e, CursorX, CursorY, TurnCodes[Orientation & 7]);
    if (Orientation >= 4) FlipElem(e);
}

void TElemEditor::MoveAndTurnBox(TBox& box) const {
    const int32_t dx = CursorX - PickX, dy = CursorY - PickY;
    int32_t x1 = box.X1 + dx, y1 = box.Y1 + dy, x2 = box.X2 + dx, y2 = box.Y2 + dy;
    // SetTransform fixes the centre and turn that the next two TransformPoint calls use. A turn
    // can swap the corners, so the box is put in order afterwards.
    SetTransform(CursorX, CursorY, TurnCodes[Orientation & 7]);
    TransformPoint(x1, y1);
    TransformPoint(x2, y2);
    box = TBox{x1, y1, x2, y2};
    NormalizeBox(box);
}

// Changes an element that the index depends on. The index entry goes while the element still has
// its old values, the old image is logged before the change, and the entry is added again under
// the new values. Changing geometry without this would leave the index out of step with the
// element.
void TElemEditor::Reindexed(int32_t handle, const std::function<void(TElem&)>& change) {
    IndexRemove(PositionOf(handle));
    BeforeChange(handle);
    change(*Elem(handle));
    AfterChange(handle);
    IndexAdd(handle);
}

// Applies the move to the stored element; the floating copy supplies just the text height and the
// layer and type chosen on the way. Nothing happens if either of them is gone.
void TElemEditor::PlaceMovedElement() {
    TElem* e = MovedElem();
    const TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle);
    if (!e || !copy) return;
    TBox oldBox, newBox;
    ElemBox(*e, oldBox);
    ChangeFlags(*e, FlagOperand(0, efHidden));
    Reindexed(MovedHandle, [&](TElem& m) {
        // A new text height alters the text's box, so it is rebuilt about its old centre before
        // the move; otherwise the text would shift with its size.
        if (m.Type() == etText) {
            int32_t cx = 0, cy = 0;
            BoxCentre(m, cx, cy);
            m.SetHeight(copy->Height());
            PlaceTextBox(cx, cy, m);
        }
        MoveAndTurn(m);
        m.SetLayerType(copy->LayerType());
    });
    ElemBox(*Elem(MovedHandle), newBox);
    CleanupCopper(*this, newBox);
    UnionBox(Damage, newBox);
    RepairDamage();
    // Joining takes place where the element came from, while the copper clean-up above covers
    // where it went.
    JoinSegments(*this, oldBox);
    // The owner's bounds depend on its members, so they are renewed once the member has its final
    // place.
    if (MovedOwner != 0 && Elem(MovedOwner))
        Reindexed(MovedOwner, [this](TElem& comp) { CompBounds(comp); });
}

// Moves each member through Reindexed and then brings the component itself up to date. The old box
// is taken first, because it can't be found again after the move.
void TElemEditor::PlaceMovedComponent() {
    TElem* comp = MovedElem();
    if (!comp || comp->Type() != etComponent) return;
    TBox oldBox, newBox;
    ElemBox(*comp, oldBox);
    ChangeCompFlags(*comp, FlagOperand(0, efHidden));
    for (int32_t i = 0; i < comp->Count(); ++i) {
        const int32_t h = Elem(MovedHandle)->HandleAt(i);
        // Slots without an element are passed over.
        if (Elem(h)) Reindexed(h, [this](TElem& m) { MoveAndTurn(m); });
    }
    // The members must already be in place when CompBounds runs. The new turn is combined with the
    // orientation held in the attributes, so turns add up over several moves.
    Reindexed(MovedHandle, [this](TElem& c) {
        CompBounds(c);
        uint16_t attributes = c.Attributes();
        ComposeOrientation(attributes, TurnCodes[Orientation & 7]);
        c.SetAttributes(attributes);
    });
    comp = Elem(MovedHandle);
    ElemBox(*comp, newBox);
    CleanupCopper(*this, newBox);
    RepairDamage();
    JoinSegments(*this, oldBox);
    SetDrawDetail(Scr.Flags);
    // The component is looked up again by its handle, since the clean-up and joining above work on
    // the store.
    if (!RedrawPending && (comp = Elem(MovedHandle))) DrawWithMembers(*comp);
}

// Moves all picked elements at once and sorts the store afterwards, instead of reindexing each
// one. A target box outside the limits is refused before anything is changed, so a false result
// leaves the store as it was.
bool TElemEditor::PlaceGroup() {
    TBox newBox = ElemEdit.GroupBox;
    if (!IsEmptyBox(newBox)) MoveAndTurnBox(newBox);
    if (!IsEmptyBox(newBox) && !BoxInLimits(newBox)) {
        ShowMessageLine(2, "Group to be placed exceeds boundaries");
        return false;
    }
    HideCursorMarker();
    std::vector<int32_t> moved;
    for (const int32_t h : FloatGroup.Picked) {
        const TElem* e = Elem(h);
        // Fixed components stay where they are.
        if (e && !(e->Type() == etComponent && (e->Attributes() & CompFixed) != 0))
            moved.push_back(h);
    }
    // Every image is logged before a component moves its members.
    for (const int32_t h : moved)
        BeforeChange(h);
    const TElem* first = FloatGroup.Count() > 0 ? FloatGroup.ElemAt(1) : nullptr;
    const uint8_t layer = first ? first->Layer() : 0;
    for (const int32_t h : moved) {
        TElem& e = *Elem(h);
        // Members are moved along with their component; moving them here too would shift them
        // twice. The flag and layer steps below still apply to them.
        if (!e.Has(efMember)) MoveAndTurn(e);
        ChangeFlags(e, FlagOperand(0, efHidden));
        if (FloatGroup.GroupLayerMoved) e.SetLayer(layer);
    }
    for (const int32_t h : moved)
        AfterChange(h);
    // Deletes what is still hidden, which is why the loop above had to clear the flag on every
    // moved element first.
    DeleteHidden();
    ShowBusy("Sorting elements . . . ");
    // The moves have broken the sort order, so this must come before the steps that follow, which
    // work on areas of the store.
    Resort();
    RemoveDuplicates(*this, ElemEdit.GroupBox);
    JoinSegments(*this, ElemEdit.GroupBox);
    CleanupCopper(*this, newBox);
    RequestRedraw();
    EndBusy();
    ReportStoreError();
    CheckConsistency();
    Changed(false);
    return true;
}

// Inserts the group as new elements, giving each component a name not yet in use.
void TElemEditor::PasteGroup() {
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    TBox box;
    GroupBounds(box);
    if (FloatGroup.Count() > 0 && !BoxInLimits(box)) {
        ShowMessageLine(2, "Group to be placed exceeds boundaries");
        return;
    }
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        const TElem& e = *FloatGroup.ElemAt(p);
        if (e.Has(efMember)) continue;
        if (e.Type() == etComponent) {
            std::string name, unique;
            FloatGroup.GetName(e, name);
            // The name is made unique just before the insert, when the components pasted earlier
            // in this loop are already in the store, so two components of one group can't end up
            // with the same name.
            UniqueName(name, EditorSettings.CopyNameStep, unique);
            FloatGroup.Rename(FloatGroup.HandleAt(p), unique);
        }
        int32_t h = 0;
        // The element is fetched again, because Rename has changed the group since e was taken.
        InsertFromGroup(*FloatGroup.ElemAt(p), h);
    }
    ReportStoreError();
    ShowPlacedGroup();
}

void TElemEditor::NothingPicked() {
    // Call this after a pick: it cancels the operation only when the pick left the group empty.
    if (FloatGroup.Count() != 0) return;
    ShowMessageLine(2, "Nothing picked");
    CancelPendingOperation();
}

// Takes members and fixed components out of the visited set before a window is erased. A member
// goes only together with its component, and a fixed component stays.
void TElemEditor::ExcludeProtected(uint16_t flag) {
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& e = *ElemAt(p);
        if (!e.Has(flag)) continue;
        const bool fixed = e.Type() == etComponent && (e.Attributes() & CompFixed) != 0;
        if (e.Has(efMember) || fixed) ChangeFlags(e, FlagOperand(0, efVisited));
    }
}

void TElemEditor::EraseFlagged(uint16_t flag, bool join) {
    HideCursorMarker();
    HideRubberRect();
    edit::EraseDetail();
    // Starts from an empty area, so that Damage covers only what this erasure draws.
    ClearDamage();
    for (int32_t p = 1; p <= Count(); ++p) {
        const TElem& e = *ElemAt(p);
        // Flagged elements are drawn over while they still exist, and drawing collects the damaged
        // area. Members are left to their component.
        if (e.Has(flag) && !e.Has(efMember)) DrawWithMembers(e);
    }
    // Copied here because the deletion and joining that follow may alter Damage.
    const TBox damaged = Damage;
    DeleteFlagged(flag);
    if (join && !IsEmptyBox(damaged)) JoinSegments(*this, damaged);
    RepairDamage();
    ShowWindowFrame();
}

void TElemEditor::EraseWindow() {
    EndWindow(cmEraseWindowFirst);
    // Lines that cross the window are cut at its edge first, so that only the inner pieces are
    // flagged and erased. In the Ctrl variant the cut applies to the default layer alone.
    SplitAtWindow(*this, WindowRect, CtrlVariant ? edit::LayerBit(DefaultLayer) : AllLayersMask);
    // Old visited flags must go before the window is flagged, or elements outside it would be
    // erased too.
    ClearVisited();
    FlagWindow(efVisited);
    ExcludeProtected(efVisited);
    EraseFlagged(efVisited, true);
}

void TElemEditor::DeleteElement() {
    const TElem* e = CursorElem();
    // A component's member can't be deleted by itself, as the component's slot would still refer
    // to it.
    if (!e || e->Has(efMember)) {
        WarningBell();
        return;
    }
    // From here on the handle is used, because the position may shift.
    const int32_t h = HandleAt(CursorPos);
    if (e->Type() == etComponent) {
        if ((e->Attributes() & CompFixed) != 0) {
            ShowMessageLine(2, "Attempt to delete a fixed component");
            return;
        }
        if (!AskYesNo(" Cursor points to a component ", " Really delete? ", 114)) return;
        // A connection being drawn from this component would lose its start, so the mode returns
        // to the first step.
        if (Mode == cmConnectNext && h == ConnectComp) SetCursorMode(cmConnectFirst);
    }
    LiftElement(h);
    Delete(PositionOf(h));
    // LiftElement has left the element's area in Damage; joining is limited to it.
    if (!IsEmptyBox(Damage)) JoinSegments(*this, Damage);
    ForgetCursorElement(false);
}

void TElemEditor::DeleteLink() {
    const TElem* e = CursorElem();
    if (!e || !edit::IsCopperType(e->Type())) {
        WarningBell();
        return;
    }
    HideCursorMarker();
    ClearVisited();
    // The walk marks what belongs to the track as visited, which is what EraseFlagged then
    // removes. The flags are cleared before it, so that no elements marked earlier are taken
    // along.
    WalkTrack(*this, CursorPos, NullVisitor);
    EraseFlagged(efVisited, true);
    ForgetCursorElement(false);
}

void TElemEditor::EditText() {
    const TElem* text = CursorElem();
    if (!text) {
        WarningBell();
        return;
    }
    if (text->Type() != etText) {
        ShowMessageLine(2, "Not a text string");
        return;
    }
    // Handles and the slot are noted before the dialog, because later steps change the store and
    // the cursor element.
    const int32_t old = HandleAt(CursorPos);
    const TElem* owner = CursorComponent();
    const int32_t comp = owner ? CursorComp : 0;
    const int32_t part = CursorPart;
    // A component's name gets its own validator, since it must also fit the name index; other
    // texts accept a plain string up to the length limit.
    const bool isName = comp != 0 && part == NameSlot;
    std::string s = text->Text();
    bool ok = false;
    if (isName) {
        TCompNameValidator names(*this);
        names.Init(s, ok, CtrlVariant);
    } else {
        TValidator input;
        input.Init(" Edit text string: ", 112, edit::TextChars(), int(placerange::TextStringLength),
                   s, placerange::TextStringLength, ok);
    }
    if (!ok) return;
    const bool board = !IsComponentEditor() && comp != 0;
    // The component's old image is logged before its name entry or slots change. In the component
    // editor this step and the renewal of the bounds are left out.
    if (board) BeforeChange(comp);
    // The entry goes while the component still has its old name, by which it is filed.
    if (isName) RemoveName(comp);
    // The new text goes in first: a refused insert loses no name.
    const int32_t fresh = AddTextLike(*Elem(old), s);
    if (fresh != 0) {
        // The new text takes over the member flag, so that it counts as part of the component like
        // the one it replaces.
        if (Elem(old)->Has(efMember)) ChangeFlags(*Elem(fresh), FlagOperand(efMember));
        LiftElement(old);
        Delete(PositionOf(old));
        SetDrawDetail(Scr.Flags);
        if (!RedrawPending) DrawElement(*Elem(fresh));
    }
    if (comp != 0) {
        // The slot is pointed to the new text before the bounds are computed and the name is
        // entered again. If the insert was refused, the slot keeps the old text and AddName
        // restores the old name.
        if (fresh != 0) Elem(comp)->SetHandleAt(part, fresh);
        if (board) {
            IndexRemove(PositionOf(comp));
            CompBounds(*Elem(comp));
            AfterChange(comp);
            IndexAdd(comp);
        }
        if (isName) AddName(comp);
    }
    ReportStoreError();
    ForgetCursorElement(false);
}

void TElemEditor::EnterNextText() {
    bool ok = false;
    std::string s = PlaceSettings.TextString;
    TValidator input;
    input.Init(" Enter next text string: ", 76, edit::TextChars(),
               int(placerange::TextStringLength), s, placerange::TextStringLength, ok);
    // A cancelled dialog leaves the stored string as it was.
    if (ok) PlaceSettings.TextString = s;
}

void TElemEditor::Cleanup() {
    TBox box;
    GetBounds(box);
    if (!IsEmptyBox(box)) {
        ShowBusy("Splitting segments . . . ");
        // The order matters: splitting turns overlaps into equal pieces, which the next step can
        // drop as duplicates, and joining comes last because it would otherwise undo the split. An
        // empty board skips all three.
        SplitAtJunctions(*this, box);
        ShowBusy("Disposing duplicate elements . . . ");
        RemoveDuplicates(*this, box);
        ShowBusy("Joining segments . . . ");
        JoinSegments(*this, box);
        EndBusy();
    }
    CheckConsistency();
}

void TElemEditor::MarkMisordered() {
    SetDrawDetail(Scr.Flags);
    for (int t = 0; t < ElemTypeCount; ++t)
        for (int32_t p = Range(t).From + 1; p <= Range(t).To; ++p) {
            TElem& e = *ElemAt(p);
            // Each element is compared with its neighbour below within the same type, and equal
            // keys are in order. For keys 10, 30, 20, 25 only the 20 is marked, since 25 follows
            // 20 correctly.
            if (ElemKey(e) >= ElemKey(*ElemAt(p - 1))) continue;
            ChangeCompFlags(e, FlagOperand(efMarked));
            if (!RedrawPending) DrawWithMembers(e);
        }
}

void TElemEditor::CheckConsistency() {
    ShowBusy("Checking . . . ");
    std::vector<std::string> findings;
    int32_t repaired = 0;
    if (!IsComponentEditor()) {
        // While the store is sorted, the pads form one range; otherwise all positions are
        // searched, which is why the loop tests the type as well.
        const TPosRange pads = Sorted() ? Range(etPad) : TPosRange{1, Count()};
        for (int32_t p = pads.From; p <= pads.To; ++p) {
            TElem& e = *ElemAt(p);
            // A pad outside a component must have pin 0. The repair runs before the store's own
            // check, so that check sees the corrected pads, and the count is reported as one
            // finding.
            if (e.Type() == etPad && !e.Has(efMember) && e.Pin() != 0) {
                e.SetPin(0);
                ++repaired;
            }
        }
    }
    TCompList::CheckConsistency(findings);
    // The store reports a misordered element; the editor marks it and shows it.
    const std::string misordered = "Bad element order";
    // Recognises the store's finding by the start of its text, so this wording and the store's
    // must stay the same.
    if (std::any_of(findings.begin(), findings.end(),
                    [&](const std::string& f) { return f.starts_with(misordered); }))
        MarkMisordered();
    if (repaired != 0)
        findings.push_back("Improper pin numbers in free pads (" + std::to_string(repaired) +
                           " times)");
    // The package editor's parts carry no member flag and its record, which does, stands
    // outside the name index: the tests of components on a board do not apply.
    static constexpr const char* BoardOnly[] = {"Inconsistent number of components",
                                                "Unflagged element", "has no owner",
                                                "Improper pin numbers in free pads"};
    // Findings are filtered by parts of their text, so a message reworded elsewhere would slip
    // past the BoardOnly list in the component editor.
    for (const std::string& finding : findings) {
        if (IsComponentEditor() &&
            std::any_of(std::begin(BoardOnly), std::end(BoardOnly),
                        [&](const char* t) { return finding.find(t) != std::string::npos; }))
            continue;
        ElemEdit.ConsistencySink(finding);
    }
    ClearMessageLine();
}

} // namespace pcb
