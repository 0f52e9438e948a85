// Marking by pointing: elements, components with their members, tracks, nets and windows.
// The clicked element decides the direction; the images of changed elements are erased
// and their boxes join the damage, which the caller repairs.
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "shell/panels/History.h"

namespace pcb {

namespace {

// Lines, pads, free segments and arcs: what tracks and nets are made of.
bool IsTrackElement(const TElem& e) {
    return edit::IsCopperType(e.Type());
}

} // namespace

// Brings one element to the state in ElemEdit.MarkOn, so a caller must set the direction before
// the first visit. An element already in that state gets no change record and no erasing, yet
// still goes on to NetHintVisit.
void TElemEditor::MarkVisit(int32_t position) {
    TElem& e = *ElemAt(position);
    const int32_t h = HandleAt(position);
    if (e.Has(efMarked) != ElemEdit.MarkOn) {
        BeforeChange(h);
        // Erased before the flags change, while the drawn image still matches the old state.
        HideElement(h);
        ChangeFlags(e, ElemEdit.MarkOn ? FlagOperand(efMarked) : FlagOperand(0, efMarked));
        AfterChange(h);
        Changed(true);
    }
    NetHintVisit(position);
}

void TElemEditor::MarkElement() {
    TElem* e = CursorElem();
    if (!e) {
        WarningBell();
        return;
    }
    HideCursorMarker();
    ElemEdit.MarkOn = !e->Has(efMarked);
    const uint64_t op = ElemEdit.MarkOn ? FlagOperand(efMarked) : FlagOperand(0, efMarked);
    const int32_t h = HandleAt(CursorPos);
    BeforeChange(h);
    // Members change along with their component, so each handle that still resolves to an element
    // is announced here and closed by AfterChange below; both loops must cover the same handles.
    if (e->Type() == etComponent)
        for (int32_t i = 0; i < e->Count(); ++i)
            if (Elem(e->HandleAt(i))) BeforeChange(e->HandleAt(i));
    edit::EraseDetail();
    DrawWithMembers(*e);
    ChangeCompFlags(*e, op);
    if (e->Type() == etComponent)
        for (int32_t i = 0; i < e->Count(); ++i)
            if (Elem(e->HandleAt(i))) AfterChange(e->HandleAt(i));
    AfterChange(h);
    Changed(true);
}

namespace {

// The copper under the cursor decides the direction; false (with the bell) for none.
bool StartTrackMark(TElemEditor& ed) {
    const TElem* e = ed.CursorElem();
    if (!e || !IsTrackElement(*e)) {
        WarningBell();
        return false;
    }
    ed.HideCursorMarker();
    ElemEdit.MarkOn = !e->Has(efMarked);
    // MarkTrack skips pins that carry efVisited, so flags left by an earlier walk would leave
    // parts of the net out.
    ed.ClearVisited();
    return true;
}

} // namespace

void TElemEditor::MarkLink() {
    if (!StartTrackMark(*this)) return;
    WalkTrack(*this, CursorPos, [this](int32_t p) { MarkVisit(p); });
}

void TElemEditor::MarkTrack(bool wholeNet) {
    if (!StartTrackMark(*this)) return;
    // Zeroed first, so a nonzero value afterwards means that this flood came upon a pin, from
    // which the net can be followed.
    ElemEdit.FoundPin = 0;
    const auto visit = [this](int32_t p) { MarkVisit(p); };
    FloodConnected(*this, CursorPos, visit, false);
    const int32_t start = ElemEdit.FoundPin;
    if (!wholeNet || start == 0) return;
    int32_t h = start;
    // The pins of a net form a ring through NextInNet. With pins A, B and C, where copper joins
    // only A and B, the first flood covers A and B, and the ring then starts a second flood at C
    // alone.
    do {
        const TElem* pin = Elem(h);
        if (!pin) break;
        if (!pin->Has(efVisited)) {
            RepairDamage();
            FloodConnected(*this, PositionOf(h), visit, false);
        }
        h = pin->NextInNet();
    } while (h != start);
}

void TElemEditor::MarkNetPins() {
    if (!CursorOnPin()) return;
    const TElem* comp = CursorComponent();
    const int32_t start = comp->HandleAt(CursorPart);
    const TElem* first = Elem(start);
    if (!first) return;
    HideCursorMarker();
    ElemEdit.MarkOn = !first->Has(efMarked);
    int32_t h = start;
    // Follows the ring of pins without flooding copper, so tracks between the pins keep their
    // marks.
    do {
        const TElem* pin = Elem(h);
        if (!pin) break;
        MarkVisit(PositionOf(h));
        RepairDamage();
        h = pin->NextInNet();
    } while (h != start);
}

namespace {

template <class Test> void MarkWindowWith(TElemEditor& ed, Test inWindow) {
    ed.HideCursorMarker();
    ElemEdit.MarkOn = true;
    edit::EraseDetail();
    // Positions run from 1 to Count inclusive. Elements already marked are passed over, so a
    // window only adds marks.
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        const TElem& e = *ed.ElemAt(p);
        if (e.Type() == etComponent && ed.IsComponentEditor()) continue;
        TBox box;
        ElemBox(e, box);
        if (IsEmptyBox(box) || e.Has(efMarked) || !inWindow(e, box)) continue;
        ed.MarkVisit(p);
    }
}

} // namespace

void TElemEditor::MarkWindowInside() {
    MarkWindowWith(
        *this, [this](const TElem&, const TBox& box) { return edit::BoxInside(box, WindowRect); });
}

void TElemEditor::MarkWindowTouching() {
    MarkWindowWith(*this,
                   [this](const TElem&, const TBox& box) { return BoxesMeet(box, WindowRect); });
}

} // namespace pcb
