/*
 * Turns a catalogue entry into a component, either hung on the cursor or laid out in rows on the
 * board. Both ways go through PickInto, which copies the library's component into FloatGroup and
 * notes it in PickedHandle; the later steps find the copy through that handle, so they need a pick
 * that succeeded. For a part list, BeginPartList must come before the PlacePart calls: it fills
 * the catalogue they search and resets the row position they advance.
 */
#include "editing/library/LibCorePick.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "editing/editor/ElemEdit.h"

#include <algorithm>
#include <vector>

namespace pcb {

TLibPickState LibPick;
const TModuleReset LibPickReset{LibPick};

namespace {

// No part list's catalogue, the row at the start.
void ClearPartList() {
    LibPick.PartCatalog.Items.clear();
    LibPick.PartCatalog.Count = 0;
    LibPick.RowX = LibPick.RowY = LibPick.RowTop = 0;
}

// The entry of the board's component under the cursor, 0 when there is none or the
// entries are not the board's.
int32_t CursorEntry(const TCatalog& catalog) {
    TElemEditor* editor = CurrentEditor;
    // An entry's ElemNo is a handle in its own library's store, so it can be compared with the
    // editor's handles just when the board library's store is this very editor.
    if (!editor || LibraryList.Entry(BoardLibrary).Store != static_cast<TCompList*>(editor))
        return 0;
    const TElem* e = editor->CursorElem();
    // The cursor may stand on the component itself or on something else, in which case CursorComp
    // names the component.
    const int32_t comp =
        e && e->Type() == etComponent ? editor->HandleAt(editor->CursorPos) : editor->CursorComp;
    // A comp of 0 skips the search. The result 0 is also the first entry's index, which does no
    // harm because it merely preselects a row.
    for (int32_t i = 0; comp != 0 && i < catalog.Count; ++i) {
        const TCatalogEntry& entry = catalog.Items[std::size_t(i)];
        if (entry.LibIndex == BoardLibrary && entry.ElemNo == comp) return i;
    }
    return 0;
}

TElem* PickedComponent() {
    // PickInto counts on a null result when PickedHandle is 0.
    return FloatGroup.Elem(FloatGroup.PickedHandle);
}

// One of the picked component's three texts; a slot without a text stays empty.
void SetPickedText(int32_t slot, const std::string& s) {
    const int32_t text = PickedComponent()->HandleAt(slot);
    if (FloatGroup.Elem(text)) FloatGroup.ReplaceText(text, s);
}

void ToBoardUnit(const TCatalog& catalog, int32_t i, TElem& comp) {
    FloatGroup.ChangeUnitScale(comp, catalog.GridUnitOf(i) != 0, MetricGrid != 0);
}

// The refusal a full board would give, before anything of the component goes in: too
// many components (3) or too many elements (2). A board already refusing takes nothing.
bool BoardTakes(TCompList& board, const TElem& comp) {
    if (board.Status != lsNone) return false;
    // Starts at 1 for the component itself and adds one for each filled slot: five slots with two
    // empty need room for 4 elements.
    int32_t elements = 1;
    for (int32_t i = 0; i < comp.Count(); ++i)
        elements += comp.HandleAt(i) != 0;
    // Tested first, so a board that is full in both respects reports too many components.
    if (board.NameCount() >= board.ComponentCapacity())
        board.Status = lsTooManyComponents;
    else if (board.Count() + elements > board.Capacity())
        board.Status = lsTooManyElements;
    return board.Status == lsNone;
}

// The picked component named as listed, in the board's unit, moved into the next place
// of the rows and copied into the board.
void PlacePicked(TCompList& board, const TCatalog& catalog, int32_t i, const std::string& name,
                 const std::string& value, const std::string& package) {
    TElem& comp = *PickedComponent();
    // Texts and unit are settled before CompBounds, since the box includes the texts and the row
    // positions are in the board's unit.
    SetPickedText(NameSlot, name);
    SetPickedText(ValueSlot, value);
    SetPickedText(PackageSlot, package);
    ToBoardUnit(catalog, i, comp);
    FloatGroup.CompBounds(comp);
    int32_t ox = 0, oy = 0;
    FloatGroup.CompOrigin(comp, ox, oy);
    TLibPickState& s = LibPick;
    // With RowX 0, an origin on the 50 grid and a box from X 1200 to 1500, the move is 0 + 0 -
    // 1200 + 100 = -1100. The box then runs from 100 to 400 and RowX becomes 400, so the next part
    // starts about 100 further on.
    FloatGroup.MoveElem(comp, ox % 50 + s.RowX - RoundToGrid(comp.X(), 50) + 100,
                        oy % 50 + s.RowY - RoundToGrid(comp.Y(), 50) + 100);
    s.RowX = RoundUp(comp.X2(), 50);
    // Keeps the greatest Y2 so far, so that one tall part anywhere in the row moves the whole next
    // row clear of it.
    s.RowTop = std::max(s.RowTop, RoundUp(comp.Y2(), 50));
    // Tested after the move: the part that crosses the limit stays in this row and the next part
    // starts a new one.
    if (s.RowX > PartRowWidth) {
        s.RowX = 0;
        s.RowY = s.RowTop;
    }
    ChangeFlags(comp, FlagOperand(efVisited));
    // The row position has already advanced, so a refused part still uses up its place.
    if (!BoardTakes(board, comp)) return;
    if (const int32_t h = board.InsertCopy(FloatGroup, comp); h != 0) board.AddName(h);
}

} // namespace

void Select(TCatalog& catalog, std::string_view prompt, uint16_t help, bool& ok, int32_t& i) {
    TListMenu list(prompt, help, NoMenuAction, nullptr, nullptr);
    int32_t width = 0;
    for (int32_t n = 0; n < catalog.Count; ++n) {
        const std::string& name = catalog.Items[std::size_t(n)].Name;
        list.AddRow(name);
        width = std::max(width, int32_t(name.size()));
    }
    SetCatalogColumns(list, width);
    // The references stay valid because the list calls this while Choose runs, within this
    // function.
    list.OnChange = [&catalog, &list](int32_t row) { Preview(catalog, list, row); };
    if (LibPick.Preview) LibPick.Preview->ListOpened();
    int32_t row = CursorEntry(catalog);
    list.Choose(row, ok);
    // A cancelled list leaves the caller's index as it was.
    if (ok) i = row;
    if (LibPick.Preview) LibPick.Preview->Hide();
}

void SelectItem(TCatalog& catalog, int kind, uint16_t help, bool& ok, int32_t& i) {
    Select(catalog, kind == 0 ? "Select Component:" : "Select Package:", help, ok, i);
}

void Preview(const TCatalog& catalog, TSubMenu& list, int32_t i) {
    if (LibPick.Preview) LibPick.Preview->Show(list, catalog.Items[std::size_t(i)]);
}

bool PickInto(const TCatalog& catalog, int32_t i) {
    const TCatalogEntry& entry = catalog.Items[std::size_t(i)];
    const TCompList* store = LibraryList.Entry(entry.LibIndex).Store;
    const TElem* comp = store ? store->Elem(entry.ElemNo) : nullptr;
    // The entry may be out of date: no store, no such element or an element of another type all
    // give handle 0, and so the false result below.
    FloatGroup.PickedHandle =
        comp && comp->Type() == etComponent ? FloatGroup.InsertCopy(*store, *comp) : 0;
    TElem* copy = PickedComponent();
    if (!copy) return false;
    FloatGroup.ChangeCompFlags(*copy, FlagOperand(0, efHidden));
    return true;
}

void PickMode(TCursorMode mode) {
    StartPlacing(mode);
}

void Pick(const TCatalog& catalog, int32_t i) {
    PickMode(cmPlaceComponent);
    if (!PickInto(catalog, i)) return;
    // Scaled before it is attached, because AttachPickToCursor measures the reference point in the
    // board's unit.
    ToBoardUnit(catalog, i, *PickedComponent());
    AttachPickToCursor();
}

void SelectAndPick(TCatalog& catalog, int kind) {
    bool ok = false;
    int32_t i = 0;
    SelectItem(catalog, kind, PickPackageHelp, ok, i);
    if (!ok) return;
    Pick(catalog, i);
    // Comes after Pick, which makes the copy whose text is replaced; if the pick failed, this does
    // nothing.
    if (kind == 1) SetPickedPackage(catalog, i);
}

void SetPickedPackage(const TCatalog& catalog, int32_t i) {
    TElem* comp = PickedComponent();
    if (!comp) return;
    SetPickedText(PackageSlot, catalog.Items[std::size_t(i)].Name);
    // The component's box holds its texts.
    FloatGroup.CompBounds(*comp);
}

void SetCatalogColumns(TSubMenu& menu, int32_t w) {
    // The minimum also keeps the division below from dividing by zero for an empty catalogue.
    // Width 3 counts as 8 and gives 64 / 8 = 8, limited to 6 columns; width 12 gives 5; width 40
    // gives 1, raised to 2.
    w = std::max(w, 8);
    SetMenuLayout(menu, Limit(64 / w, 2, 6), w, menu.ReservedWidth, 2, 25);
}

bool SelectLibraryFile(std::string_view prompt, int32_t& a) {
    std::vector<std::string> paths;
    for (int32_t n = 1; n <= LibraryList.Count(); ++n)
        paths.push_back(PathText(LibraryList.Entry(n).Path));
    TListMenu list(prompt, 0, paths, nullptr);
    // The remembered row may lie past a list that has shrunk; the inner maximum keeps the range at
    // 0 to 0 when there are no libraries. Rows count from 0 and library entries from 1, hence the
    // row + 1 below.
    int32_t row = Limit(LibPick.LibraryRow, 0, std::max(LibraryList.Count() - 1, 0));
    bool chosen = false;
    list.Choose(row, chosen);
    if (!chosen) return false;
    LibPick.LibraryRow = row;
    a = row + 1;
    return true;
}

void AttachPickToCursor() {
    TElemEditor* editor = CurrentEditor;
    if (!editor || FloatGroup.Count() == 0) return;
    FloatGroup.PickedHandle = FloatGroup.HandleAt(FloatGroup.Count());
    int32_t x = 0, y = 0;
    FloatGroup.RefPoint(*PickedComponent(), x, y);
    // The whole group moves by the distance from the reference point to the cursor: cursor X 500
    // and reference X 120 give a shift of 380.
    editor->MoveFloatGroup(editor->CursorX - x, editor->CursorY - y);
}

void BeginPartList() {
    // Refreshed before the catalogue is filled, so that its entries match what the libraries hold
    // now.
    LibraryList.RefreshAll();
    ClearPartList();
    LibPick.PartCatalog.AddAllLibraries();
    LibPick.PartCatalog.Sort();
}

bool PlacePart(TCompList& board, const std::string& name, const std::string& value,
               const std::string& package) {
    const TCatalog& catalog = LibPick.PartCatalog;
    int32_t i = 0;
    // False means just that the package was not found. A failed copy or a full board still returns
    // true, so the caller must look at board.Status for a refusal.
    if (!catalog.Find(package, i)) return false;
    if (PickInto(catalog, i)) PlacePicked(board, catalog, i, name, value, package);
    // FloatGroup is a mere workplace here; it is emptied whether or not the part went in, so the
    // next part starts without leftovers.
    ClearFloatGroup();
    return true;
}

} // namespace pcb
