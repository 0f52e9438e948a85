// The Edit menu: its window and group submenus, the Change submenu, the clean-up, the
// single-element modes, picking a board component and collecting the marks into a new
// component; with Group Erase, Explode and Collect.
#include "board/base/IntMath.h"
#include "board/undo/UndoRedo.h"
#include "editing/library/LibCorePick.h"
#include "editing/select/Select.h"
#include "editing/select/SelectShared.h"

#include "editing/place/Place.h"
#include "shell/draw/GraphDrv.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

#include <vector>

namespace pcb {

namespace {

// Builds the Edit menu and carries out the commands that work at once; the window, group and
// single-element items only put the cursor into a mode. EditMenuHook renews the mark counts that
// decide whether Group, Change and Collect are available. Group Erase and Explode act on the board
// directly. Collect assembles a component record in a buffer, copies it into FloatGroup and leaves
// it on the cursor for placing, while Pick Component puts an existing component there to be moved.
constexpr int32_t CollectRoom = 1999;

// This reads a stored count and does not look at the elements, so it is only as fresh as the last
// CountMarked, which EditMenuHook calls.
bool MarkedFreeExist() {
    return CurrentEditor && CurrentEditor->MarkedFreeCount > 0;
}

// Help numbers of the Edit menu.
constexpr uint16_t WindowMenuHelp = 304, EraseWindowHelp = 305, MoveWindowHelp = 306;
constexpr uint16_t CopyWindowHelp = 307, CopyNameStepHelp = 308, GroupMenuHelp = 309;
constexpr uint16_t EraseGroupHelp = 310, MoveGroupHelp = 311, DragGroupHelp = 312;
constexpr uint16_t CopyGroupHelp = 313, ChangeMenuHelp = 314, CleanupHelp = 328;
constexpr uint16_t PickAndMoveHelp = 329, PickAndDragHelp = 330, InsertVertexHelp = 331;
constexpr uint16_t EditTextHelp = 332, DeleteElementHelp = 333, DeleteLinkHelp = 334;
constexpr uint16_t CollectHelp = 336;
constexpr uint16_t ChangeLayerHelp = 315, SwapLayersHelp = 316, ChangePadTypeHelp = 317;
constexpr uint16_t ChangeLineWidthHelp = 318, ChangeTextSizeHelp = 319;
constexpr uint16_t TextDirectionHelp = 320, RotateTextHelp = 321, MirrorTextHelp = 322;
constexpr uint16_t FixComponentsHelp = 323, UnfixComponentsHelp = 324, ExplodeHelp = 325;
constexpr uint16_t TruncateHelp = 327;

TMenuTable ChangeRows() {
    return {
        {">Layer\x07\xBB", ChangeLayerHelp, Command(ChangeLayer)},
        {">Swap Layers|", SwapLayersHelp, Command(SwapLayers)},
        {">Pad Type\x07\xBB", ChangePadTypeHelp, Command(ChangePadType)},
        {"Line >Width|\x07\xBB", ChangeLineWidthHelp, Command(ChangeLineWidth)},
        {">Text Size\x07\xBB", ChangeTextSizeHelp, Command(ChangeTextSize)},
        {"Text >Direction", TextDirectionHelp, Command(TextDirection)},
        {">Rotate Text", RotateTextHelp, Command(RotateText)},
        {">Mirror Text|", MirrorTextHelp, Command(MirrorText)},
        {">Center Names", NoHelp, Command(CenterNames)},
        {">Align Names|", NoHelp, Command(AlignNames)},
        {">Fix Components", FixComponentsHelp, Command([] { FixComponents(true); })},
        {">Unfix Components", UnfixComponentsHelp, Command([] { FixComponents(false); })},
        {">Explode|", ExplodeHelp, Command(ExplodeMarked)},
        {"Tru>ncate", TruncateHelp, Command(TruncateMarked)},
    };
}

// The dissolved components' texts of zero height, which nothing could show or pick.
void CollectZeroTexts(const TElemEditor& ed, const TElem& comp, std::vector<int32_t>& texts) {
    for (int32_t i = 0; i < comp.Count(); ++i) {
        const int32_t h = comp.HandleAt(i);
        const TElem* e = ed.Elem(h);
        // Only handles are gathered, because the component still lists these texts at this point;
        // ExplodeMarked deletes them once it is dissolved.
        if (e && e->Type() == etText && e->Height() == 0) texts.push_back(h);
    }
}

} // namespace

void EditMenuHook(int code) {
    if ((code == 0 || code == 1) && CurrentEditor) CurrentEditor->CountMarked();
}

void CleanupCommand() {
    CloseAllMenus();
    TElemEditor& ed = Ed();
    // A half-finished operation is given up first, so that the clean-up does not remove elements
    // it still refers to.
    ed.CancelPendingOperation();
    ed.Cleanup();
}

void EraseMarkedGroup() {
    CloseAllMenus();
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    ed.CancelPendingOperation();
    // The erasure works on the visited flag and not on the marks, so protected elements can be
    // taken out of it without being unmarked.
    ed.SetFlagWhere(efMarked, efVisited);
    ed.ExcludeProtected(efVisited);
    ed.EraseFlagged(efVisited, true);
    MarkUndoCommand(ed);
}

void ExplodeMarked() {
    if (!AskYesNo(" All marked components will be deleted from the list ", " Continue anyway? ",
                  ExplodeQuestionHelp))
        return;
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    std::vector<int32_t> zeroTexts;
    bool exploded = false;
    // The loop runs downwards because exploding takes the component out of the index, which would
    // shift the later positions but not the earlier ones still to come.
    for (int32_t p = ed.Range(etComponent).To; p >= ed.Range(etComponent).From; --p) {
        const TElem& c = *ed.ElemAt(p);
        if (!c.Has(efMarked) || c.Has(efHidden)) continue;
        // The texts must be gathered before Explode, while the component's list of entries can
        // still be read.
        CollectZeroTexts(ed, c, zeroTexts);
        ed.Explode(p);
        ed.Changed(true);
        exploded = true;
    }
    uint16_t detail = 0;
    SetDrawDetail(detail);
    if (exploded && (detail & dfPinNumbers) != 0) ed.RequestRedraw();
    // The handle is looked up again, as the element may be gone by now, and a text that still
    // belongs to a component is left alone.
    for (int32_t h : zeroTexts)
        if (const TElem* t = ed.Elem(h); t && !t->Has(efMember)) ed.Delete(ed.PositionOf(h));
    CloseAllMenus();
    MarkUndoCommand(ed);
}

// 1. One marked component at most. 2. Its entries of marked elements, the trailing empty
//    pins dropped, the body closed up; or an empty component. 3. The marked free elements
//    as body entries while there is room. 4. Into FloatGroup in Place Component, with a
//    blank name text when it has none. 5. The members flagged, the group on the cursor.
void CollectMarked() {
    TElemEditor& ed = Ed();
    int32_t marked = 0;
    for (int32_t p = ed.Range(etComponent).From; p <= ed.Range(etComponent).To; ++p) {
        if (!ed.ElemAt(p)->Has(efMarked)) continue;
        if (marked != 0) {
            ShowError("More components marked", MoreComponentsHelp);
            return;
        }
        marked = ed.HandleAt(p);
    }
    TCompBuffer buffer;
    TElem& comp = buffer.elem();
    if (marked != 0) {
        // The work is done on a copy in the buffer, so dropping entries does not alter the
        // component on the board.
        CopyElem(*ed.Elem(marked), comp);
        // Slot 0 is not tested, so the entry there is kept whether or not it is marked.
        for (int32_t i = 1; i < comp.Count(); ++i) {
            const TElem* m = ed.Elem(comp.HandleAt(i));
            if (!m || !m->Has(efMarked)) comp.SetHandleAt(i, 0);
        }
        const int32_t pins = comp.PinCount();
        int32_t kept = pins;
        // Only empty pins at the end are dropped; a gap in the middle stays, as closing it would
        // renumber the pins after it. With pins 2 and 4 of 4 unmarked, kept is 3 and pin 2 remains
        // as an empty slot.
        while (kept > 0 && comp.HandleAt(PinSlot(kept)) == 0)
            --kept;
        // The body entries follow the pins directly and move down by the number dropped: from 16
        // pins to 14 they move by two. Going upwards is right here, since each target lies below
        // its source.
        for (int32_t i = FirstPinSlot + pins; i < comp.Count(); ++i)
            comp.SetHandleAt(i - (pins - kept), comp.HandleAt(i));
        comp.SetCount(comp.Count() - (pins - kept));
        comp.SetPinCount(kept);
    } else {
        comp.SetType(etComponent);
        comp.SetCount(3);
    }
    int32_t leftOut = 0;
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        const TElem& e = *ed.ElemAt(p);
        // Members are skipped because those of the marked component are already in the copy, and
        // those of other components belong there.
        if (!e.Has(efMarked) || e.Has(efMember) || e.Type() > etArc3) continue;
        // The count may reach CollectRoom but not pass it: with 1990 entries and 15 free elements,
        // 9 are taken and 6 are counted as left out.
        if (comp.Count() < CollectRoom) {
            comp.SetCount(comp.Count() + 1);
            comp.SetHandleAt(comp.Count() - 1, ed.HandleAt(p));
        } else {
            ++leftOut;
        }
    }
    // The box is computed through the board editor, because the handles in the buffer still refer
    // to its elements.
    ed.CompBounds(comp);
    CloseAllMenus();
    MarkUndoCommand(ed);
    ed.SetCursorMode(cmPlaceComponent);
    const int32_t copy = FloatGroup.InsertCopy(ed, comp);
    if (copy == 0) return;
    TElem* placed = FloatGroup.Elem(copy);
    if (placed->HandleAt(NameSlot) == 0) {
        // The blank name goes to the middle of the component's box.
        const int32_t name = FloatGroup.AddText(
            (placed->X() + placed->X2()) / 2, (placed->Y() + placed->Y2()) / 2, 10, 0, 1, 21, " ");
        // The pointer is fetched again because adding the text may have moved the group's storage.
        placed = FloatGroup.Elem(copy);
        if (name != 0) {
            placed->SetHandleAt(NameSlot, name);
            // The component stays the group's last element.
            FloatGroup.IndexRemove(FloatGroup.Count() - 1);
            FloatGroup.IndexAdd(copy);
        }
    }
    for (int32_t i = 0; i < placed->Count(); ++i)
        if (TElem* m = FloatGroup.Elem(placed->HandleAt(i)))
            ChangeFlags(*m, FlagOperand(efMember, efMarked));
    AttachPickToCursor();
    SelectState.LeftOut = leftOut;
    if (leftOut > 0)
        ShowMessageLine(2, IntStr(leftOut) + " marked elements left out: no room in the component");
}

void PickComponentCommand() {
    int32_t comp = 0;
    if (!SelectBoardComponent(PickComponentHelp, comp)) return;
    CloseAllMenus();
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    // The cursor's position is set before the mode, so that the move mode starts with this
    // component already picked.
    ed.CursorPos = ed.PositionOf(comp);
    ed.CursorComp = 0;
    ed.ClearDamage();
    ed.SetCursorMode(cmMoveComponent);
    ed.RepairDamage();
    // The component's origin becomes the pick point, so it hangs on the cursor by its origin and
    // not by wherever the cursor last was.
    if (const TElem* c = ed.Elem(comp)) ed.CompOrigin(*c, ed.PickX, ed.PickY);
    AttachPickToCursor();
}

TSubMenu* CreateEditMenu() {
    // Both Step items refer to this one setting, so a value entered under Window also holds under
    // Group.
    TIntSetting& step = SelectState.CopyNameStep;
    const TMenuTable window = {
        {">Erase", EraseWindowHelp, EnterMode(cmEraseWindowFirst)},
        {">Move", MoveWindowHelp, EnterMode(cmMoveWindowFirst)},
        {">Copy|", CopyWindowHelp, EnterMode(cmCopyWindowFirst)},
        {">Step", CopyNameStepHelp, Number(step)},
    };
    const TMenuTable group = {
        {">Erase", EraseGroupHelp, Command(EraseMarkedGroup)},
        {">Move", MoveGroupHelp, EnterMode(cmMoveGroupPick)},
        {">Drag", DragGroupHelp, EnterMode(cmDragGroupPick)},
        {">Copy|", CopyGroupHelp, EnterMode(cmCopyGroupPick)},
        {">Step", CopyNameStepHelp, Number(step)},
    };
    // These conditions are passed as functions, because the menu is built once while the marks and
    // the current editor change later. Change accepts any marked element, whereas Group and
    // Collect need a free one.
    const auto marked = [] { return CurrentEditor && CurrentEditor->MarkedCount > 0; };
    const auto pickable = [] { return OnBoardEditor() && CurrentEditor->NameCount() > 0; };
    const auto collectable = [] { return OnBoardEditor() && MarkedFreeExist(); };
    TMenuEntry* items = BuildMenuItems({
        {">Window", WindowMenuHelp, Submenu(window)},
        {">Group|", GroupMenuHelp, Submenu(group), MarkedFreeExist},
        {">Change", ChangeMenuHelp, Submenu(ChangeRows()), marked},
        {"C>leanup|", CleanupHelp, Command(CleanupCommand)},
        {"Pick and >Move", PickAndMoveHelp, EnterMode(cmMovePick)},
        {">Pick and Drag", PickAndDragHelp, EnterMode(cmDragPick)},
        {">Insert Vertex", InsertVertexHelp, EnterMode(cmInsertVertex)},
        {">Edit Text", EditTextHelp, EnterMode(cmEditText)},
        {">Delete", DeleteElementHelp, EnterMode(cmDeleteElement)},
        {"Delete Lin>k|", DeleteLinkHelp, EnterMode(cmDeleteLink)},
        {"Pick C>omponent\x07\xBB", PickComponentHelp, Command(PickComponentCommand), pickable},
        {"Collec>t", CollectHelp, Command(CollectMarked), collectable},
    });
    return new TSubMenu(">Edit", EditMenuHelp, EditMenuHook, items, nullptr);
}

} // namespace pcb
