// Picking packages: the pick list of a catalogue with its preview, the copy of the chosen
// package into FloatGroup, converted to the board's grid unit and hung on the cursor in
// Place Component, and the part list's missing parts placed in rows on the board.
//
// The catalogue and the library list are board data; these operations add the menus, the
// cursor modes and the floating group to them.
#pragma once

#include "board/boardfiles/LibCore.h"
#include "editing/editor/ElemEdit.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

constexpr uint16_t PickPackageHelp = 179;
// The part list starts a new row of placed parts past this X.
constexpr int32_t PartRowWidth = 12000;

// The package preview beside a pick list; the preview window implements it.
class TPackagePreview {
public:
    virtual ~TPackagePreview() = default;
    // A list opens: a preview the user closed during the last list may show again.
    virtual void ListOpened() = 0;
    // The highlighted entry, beside the list's panel.
    virtual void Show(TSubMenu& list, const TCatalogEntry& entry) = 0;
    virtual void Hide() = 0;
};

struct TLibPickState {
    // The row that SelectLibraryFile preselects: the one chosen last.
    int32_t LibraryRow = 0;
    // None until the preview window exists.
    TPackagePreview* Preview = nullptr;
    // The part list's catalogue of every library, and the row the next part goes into.
    TCatalog PartCatalog;
    int32_t RowX = 0, RowY = 0, RowTop = 0;

    void Reset() { *this = TLibPickState{}; }
};
extern TLibPickState LibPick;

// The pick list: one row per entry, the board's component under the cursor preselected
// when the entries are the board's; OK and I report the choice.
void Select(TCatalog& catalog, std::string_view prompt, uint16_t help, bool& ok, int32_t& i);
// Kind 0 "Select Component:", 1 "Select Package:".
void SelectItem(TCatalog& catalog, int kind, uint16_t help, bool& ok, int32_t& i);
// The highlight of the pick list moved to entry I.
void Preview(const TCatalog& catalog, TSubMenu& list, int32_t i);
// Copies entry I's component with its members into FloatGroup as the picked component,
// shown; false when its library no longer holds it or the group is full.
bool PickInto(const TCatalog& catalog, int32_t i);
// A pick enters its cursor mode as a Place command does: the menus close, one undo command.
void PickMode(TCursorMode mode);
// Place Component with entry I in the board's grid unit, its origin on the cursor.
void Pick(const TCatalog& catalog, int32_t i);
void SelectAndPick(TCatalog& catalog, int kind);
// The picked component's package text becomes entry I's name.
void SetPickedPackage(const TCatalog& catalog, int32_t i);
// Columns for names of W characters: 2 to 6 of them, 2 to 25 rows.
void SetCatalogColumns(TSubMenu& menu, int32_t w);
// A list of the library files titled Prompt; A is the chosen entry 1..Count.
bool SelectLibraryFile(std::string_view prompt, int32_t& a);
// The last element of FloatGroup becomes the picked component, its origin on the cursor.
void AttachPickToCursor();

// The part list's host side: every library refreshed into one sorted catalogue, and the
// row back at the start.
void BeginPartList();
// A part the board lacks, placed from the catalogue in the next place of the rows; false
// when no library has its package. A board that cannot take it keeps its status
// (too many components or elements) and gets nothing of it.
bool PlacePart(TCompList& board, const std::string& name, const std::string& value,
               const std::string& package);

} // namespace pcb
