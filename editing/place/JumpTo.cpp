// The Jump To menu: the cursor to a component, a pin, typed coordinates, the relative
// zero, the last window, an element by index, the marked elements and the last undo point.
#include "editing/place/Place.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

#include <climits>

namespace pcb {

namespace {

// Callers must have a current editor, as it is used here without a test.
void JumpToRefPoint(const TElem& e) {
    int32_t x = 0, y = 0;
    CurrentEditor->RefPoint(e, x, y);
    JumpTo(x, y);
}

// Counts again at opening because MarkedEnabled reads MarkedCount, and the marks may have changed
// since the last count.
void CountOnOpen(int code) {
    if (code == 0 && CurrentEditor) CurrentEditor->CountMarked();
}

// An integer from 1 to Max, 1 proposed; false when cancelled.
bool EnterIndex(const std::string& prompt, uint16_t help, int32_t max, int32_t& value) {
    value = 1;
    bool ok = false;
    TIntValidator input;
    input.Init(prompt, help, 1, max, value, ok);
    return ok;
}

TMenuProc ToWindow(int corner) {
    return [corner] { JumpToWindow(corner); };
}

TMenuTable JumpWindowRows() {
    return {
        {">Center|", JumpWindowCenterHelp, Command(ToWindow(0))},
        {">Lower Left Corner", JumpWindowCornerHelp, Command(ToWindow(1))},
        {"Lower >Right Corner", JumpWindowCornerHelp, Command(ToWindow(2))},
        {">Upper Left Corner", JumpWindowCornerHelp, Command(ToWindow(3))},
        {"U>pper Right Corner|", JumpWindowCornerHelp, Command(ToWindow(4))},
    };
}

bool ElementsExist() {
    return CurrentEditor && CurrentEditor->Count() > 0;
}

} // namespace

void JumpTo(int32_t x, int32_t y) {
    CloseAllMenus();
    if (CurrentEditor) CurrentEditor->SetCursor(x, y);
}

// SelectBoardComponent returns false when the board has no components, so after it the editor and
// the handle are used untested. The target is the centre of the component's pins, not its
// reference point.
void JumpToComponent() {
    int32_t handle = 0;
    if (!SelectBoardComponent(JumpComponentHelp, handle)) return;
    int32_t x = 0, y = 0;
    CurrentEditor->PinsCentre(*CurrentEditor->Elem(handle), x, y);
    JumpTo(x, y);
}

void JumpToComponentPin() {
    int32_t handle = 0;
    if (!SelectBoardComponent(JumpPinHelp, handle)) return;
    const TElem& comp = *CurrentEditor->Elem(handle);
    // A range of 1..0 could never be accepted.
    if (comp.PinCount() < 1) return PlaceError("Specified pin does not exist", NoSuchPinHelp);
    int32_t pin = 1;
    if (!EnterIndex(" Enter Pin Number: ", JumpPinHelp, comp.PinCount(), pin)) return;
    // The typed number is turned into the component's slot for that pin, the slot into a handle
    // and the handle into the pad. A number within 1..PinCount can still lead to no element, hence
    // the second test.
    const TElem* pad = CurrentEditor->Elem(comp.HandleAt(PinSlot(pin)));
    if (!pad) return PlaceError("Specified pin does not exist", NoSuchPinHelp);
    JumpTo(pad->X(), pad->Y());
}

void JumpToCoordinates() {
    TElemEditor* e = CurrentEditor;
    if (!e) return;
    // Both prompts start from the cursor, so accepting X unchanged and typing a new Y moves it
    // straight up or down.
    int32_t x = e->CursorX, y = e->CursorY;
    bool ok = false;
    TRelDimValidator inputX;
    inputX.Init(" Enter X Coordinate: ", placerange::RelOrigin.Min, placerange::RelOrigin.Max, x,
                ok);
    if (!ok) return;
    TRelDimValidator inputY;
    inputY.Init(" Enter Y Coordinate: ", placerange::RelOrigin.Min, placerange::RelOrigin.Max, y,
                ok);
    if (ok) JumpTo(x, y);
}

void JumpToRelativeZero() {
    if (CurrentEditor) JumpTo(CurrentEditor->RelZeroX, CurrentEditor->RelZeroY);
}

void JumpToWindow(int corner) {
    if (!CurrentEditor) return;
    const TBox& w = CurrentEditor->LastWindow;
    switch (corner) {
    // Added in 64 bits, because two 32-bit coordinates can overflow: 2000000000 and 2100000000
    // make 4100000000, halved to 2050000000. The halving drops the fraction toward zero, so -5 and
    // 2 give -1.
    case 0: return JumpTo(int32_t((int64_t(w.X1) + w.X2) / 2), int32_t((int64_t(w.Y1) + w.Y2) / 2));
    case 1: return JumpTo(w.X1, w.Y1);
    case 2: return JumpTo(w.X2, w.Y1);
    case 3: return JumpTo(w.X1, w.Y2);
    default: return JumpTo(w.X2, w.Y2);
    }
}

void JumpToPrimaryIndex() {
    TElemEditor* e = CurrentEditor;
    int32_t handle = 0;
    // This index is a handle, limited by Capacity and not by Count, so it may name an empty slot;
    // Elem then gives null and the error is shown.
    if (!e || !EnterIndex(" Enter i-Index: ", 0, e->Capacity(), handle)) return;
    const TElem* elem = e->Elem(handle);
    if (!elem) return PlaceError("Improper primary index", 0);
    JumpToRefPoint(*elem);
}

void JumpToSecondaryIndex() {
    TElemEditor* e = CurrentEditor;
    int32_t position = 0;
    // This index is a sorted position from 1 to Count. An editor without elements is refused
    // first, since the range would be 1..0, and an accepted position has an element, so the result
    // of ElemAt is used untested.
    if (!e || e->Count() < 1 || !EnterIndex(" Enter ii-Index: ", 0, e->Count(), position)) return;
    JumpToRefPoint(*e->ElemAt(position));
}

bool MarkedEnabled() {
    return CurrentEditor && CurrentEditor->MarkedCount > 0;
}

void JumpToMarked(int32_t from) {
    TElemEditor* e = CurrentEditor;
    if (!e) return;
    const int32_t count = e->Count();
    int32_t p = from;
    // At most one round, in case nothing is marked any more.
    for (int32_t steps = 0; steps < count; ++steps) {
        // With 5 elements, From 3 visits 4, 5, 1, 2 and then 3 itself, so a sole marked element is
        // found again. From 0 starts at 1, and so does a LastMarked of 9 left over from when there
        // were more elements.
        p = p >= count || p < 0 ? 1 : p + 1;
        if (!e->ElemAt(p)->Has(efMarked)) continue;
        PlaceState.LastMarked = p;
        return JumpToRefPoint(*e->ElemAt(p));
    }
}

bool LastUndoRedoEnabled() {
    const TElemEditor* e = CurrentEditor;
    // The value -INT32_MAX in either coordinate means there is no restored point, which disables
    // the menu item and makes the command do nothing.
    return e && e->LastRestoredX != -INT32_MAX && e->LastRestoredY != -INT32_MAX;
}

void JumpToLastUndoRedo() {
    if (LastUndoRedoEnabled()) JumpTo(CurrentEditor->LastRestoredX, CurrentEditor->LastRestoredY);
}

TSubMenu* CreateJumpToMenu() {
    TMenuEntry* items = BuildMenuItems({
        {">Component", JumpComponentHelp, Command(JumpToComponent), BoardComponentsEnabled},
        {"Component >Pin|", JumpPinHelp, Command(JumpToComponentPin), BoardComponentsEnabled},
        {"C>oordinates", JumpCoordinatesHelp, Command(JumpToCoordinates)},
        {"Relative >Zero", JumpRelativeZeroHelp, Command(JumpToRelativeZero)},
        {">Window|", JumpWindowMenuHelp, Submenu(JumpWindowRows())},
        {">i-Index", NoHelp, Command(JumpToPrimaryIndex)},
        {"ii-Inde>x|", NoHelp, Command(JumpToSecondaryIndex), ElementsExist},
        {">First Marked", FirstMarkedHelp, Command([] { JumpToMarked(0); }), MarkedEnabled},
        {">Next Marked|", NextMarkedHelp, Command([] { JumpToMarked(PlaceState.LastMarked); }),
         MarkedEnabled},
        {">Last Undo/Redo", LastUndoRedoHelp, Command(JumpToLastUndoRedo), LastUndoRedoEnabled},
    });
    return new TSubMenu(">Jump To", JumpToMenuHelp, CountOnOpen, items, nullptr);
}

} // namespace pcb
