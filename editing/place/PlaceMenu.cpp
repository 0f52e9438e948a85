// The three menu chains of the Place module and the commands that put a package or a
// board component on the cursor.
#include "editing/component/Editors.h"
#include "editing/editor/PourSettings.h"
#include "editing/library/LibCorePick.h"
#include "editing/place/Place.h"
#include "shell/panels/MenuTable.h"

#include <algorithm>
#include <initializer_list>

namespace pcb {

namespace {

// A command whose caption is one of the module's caption variables; a trailing '|' draws
// the separator.
class TCaptionCommand : public TMenuCommand {
public:
    // The base class gets the raw text, with any trailing '|' still on it, until the first Sync
    // replaces it. Only a reference to the variable is kept, so the string must outlive the menu.
    TCaptionCommand(const std::string& source, uint16_t help, TMenuProc proc, TMenuEntry* next)
        : TMenuCommand(source, help, std::move(proc), next), source_(source) {}
    // Returns true whatever the state; what matters here is the Sync, which keeps CaptionText
    // current whichever of the three overrides the menu calls first.
    bool Enabled() override {
        Sync();
        return true;
    }
    std::string ValueText() override {
        Sync();
        return TMenuCommand::ValueText();
    }
    // Sync must precede the base call, which would otherwise work from the caption of an earlier
    // state. The flag is or-ed in, so a separator the base class reports is kept.
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        Sync();
        TMenuCommand::Caption(text, hotPos, separator);
        separator = separator || separated_;
    }

private:
    void Sync() {
        std::string_view s = source_;
        separated_ = !s.empty() && s.back() == '|';
        CaptionText = separated_ ? s.substr(0, s.size() - 1) : s;
    }
    const std::string& source_;
    bool separated_ = false;
};

// A submenu whose chain ends in items another menu owns: it frees only its own.
class TBorrowingMenu : public TSubMenu {
public:
    TBorrowingMenu(std::string_view caption, uint16_t help, TMenuAction onAction,
                   TMenuEntry* firstItem, TMenuEntry* borrowed, TMenuEntry* next)
        : TSubMenu(caption, help, std::move(onAction), firstItem, next), borrowed_(borrowed) {}
    // The cut has to be made here, before the base destructor runs, or the base would still reach
    // the borrowed items through FirstItem. Done needs the same order.
    ~TBorrowingMenu() override { Release(); }
    void Done() override {
        Release();
        TSubMenu::Done();
    }

private:
    // Cuts the chain where the borrowed items begin. It compares their address and never looks
    // inside them, and a second call finds no link left to cut.
    void Release() {
        // With no items of its own the menu starts directly at the borrowed ones, so there is no
        // earlier Next to clear.
        if (FirstItem == borrowed_) FirstItem = nullptr;
        // Clearing Next also ends the loop, so the walk does not go on into the other menu's
        // items.
        for (TMenuEntry* item = FirstItem; item; item = item->Next)
            if (item->Next == borrowed_) item->Next = nullptr;
    }
    // The first item owned by the other menu. The pointer marks the boundary and carries no
    // ownership.
    TMenuEntry* borrowed_;
};

// The kind of a command captioned by Source, one of the module's caption variables; its
// row's caption stays empty.
TMenuKind CaptionCommand(const std::string& source, TMenuProc proc) {
    // Source is captured by reference and must be a variable that lives as long as the menu; a
    // temporary string would dangle. Proc is copied into each command built.
    return [&source, proc = std::move(proc)](const TMenuRow& row, TMenuEntry* next) {
        return new TCaptionCommand(source, row.Help, proc, next);
    };
}

// The kind of a submenu of Rows followed by Borrowed, the items of another menu.
TMenuKind Borrowing(TMenuTable rows, TMenuEntry* borrowed, TMenuAction onAction) {
    // The rows are moved into the kind and turned into items when the enclosing table is built, so
    // each use gets its own leading items in front of the same borrowed chain.
    return [rows = std::move(rows), borrowed, onAction = std::move(onAction)](const TMenuRow& row,
                                                                              TMenuEntry* next) {
        // Borrowed is passed twice: once as the tail of the new chain, once so that TBorrowingMenu
        // knows where to cut it. The two must be the same pointer.
        return Kind<TBorrowingMenu>(onAction, BuildMenuItems(rows, borrowed), borrowed)(row, next);
    };
}

// The package record's text slot is still empty.
bool PartTextMissing(int32_t slot) {
    // Without an editor or a package record the text counts as missing, so the menu item stays
    // enabled.
    const TElem* record = CurrentEditor ? CurrentEditor->Elem(ElemEdit.PackageRecord) : nullptr;
    return !record || record->HandleAt(slot) == 0;
}

// The Text menus' hook, run with their minimum size and placing mode.
TMenuAction TextHook(int32_t minSize, TCursorMode mode) {
    // The items from ">Character Size" on are the same objects in several menus and cannot hold a
    // size limit or mode of their own. The hook therefore stores both in PlaceState when the menu
    // opens.
    return [minSize, mode](int code) {
        if (code == 0) {
            PlaceState.TextMinSize = minSize;
            PlaceState.TextPlaceMode = mode;
        }
        // Called for every code, and after the two assignments, so that on opening it already
        // finds this menu's values in PlaceState.
        TextMenuHook(code);
    };
}

// The caption variables are rewritten as the menu opens; the caption commands then pick up the new
// text in Sync.
void RefreshOnOpen(int code) {
    if (code == 0) RefreshPlaceCaptions();
}

// Opening the Component menu drops an operation left half done in the editor, whether or not a
// command is then chosen.
void CancelOnOpen(int code) {
    if (code == 0 && CurrentEditor) CurrentEditor->CancelPendingOperation();
}

void EnterStringCommand() {
    if (CurrentEditor) CurrentEditor->EnterNextText();
}

void ChooseViaType() {
    if (CurrentEditor) ChoosePadTypeInto(CurrentEditor->ViaType);
}

void ChoosePadType() {
    if (CurrentEditor) ChoosePadTypeInto(CurrentEditor->PadType);
}

void ChooseLineType() {
    if (CurrentEditor) ChooseLineTypeInto(CurrentEditor->LineType);
}

void ChooseTextLineType() {
    if (CurrentEditor) ChooseLineTypeInto(CurrentEditor->TextLineType);
}

// Needs no editor, unlike the other choosers: the pour line type belongs to the board setup.
void ChoosePourLineType() {
    ChooseLineTypeInto(BoardSetup.PourLineType);
}

// Keeps ">Place" disabled in the Text menu, and in the part-text menus that borrow it, until a
// string has been entered.
bool TextStringGiven() {
    return !PlaceSettings.TextString.empty();
}

TMenuTable PlaceComponentRows() {
    return {
        {">Get Package (by Name)", GetPackageByNameHelp, Command(GetPackageByName)},
        {"Get Package from >Library\x07\xBB", GetPackageFromLibraryHelp,
         Command(GetPackageFromLibrary)},
        {"Get Package from >Board\x07\xBB", GetPackageFromBoardHelp, Command(GetPackageFromBoard),
         BoardComponentsEnabled},
        {"Get Package from >File|", GetPackageFromFileHelp, Command(GetPackageFromFile)},
        {">Create Package", CreatePackageHelp, Command(CreatePackage)},
        {">Edit Component\x07\xBB", EditComponentHelp, Command(EditComponent),
         BoardComponentsEnabled},
    };
}

// Rows with an empty caption take their text from a PlaceState variable through CaptionCommand.
// The Choice and Dimension rows are bound to settings directly, so they need no command procedure
// here.
TMenuTable PlaceLineRows() {
    TPlaceState& p = PlaceState;
    return {
        {{}, PlaceLineTypeHelp, CaptionCommand(p.LineCaption, ChooseLineType)},
        {{}, PlaceViaTypeHelp, CaptionCommand(p.ViaCaption, ChooseViaType)},
        {">Pick Line Type|", PickLineTypeHelp, Command(PickLineType), PickLineTypeEnabled},
        {">Segment Angle", SegmentAngleHelp,
         Choice(PlaceSettings.SegmentAngle, ">Arbitrary|>45\xB0|>90\xB0")},
        {">Flipped Segments", FlippedSegmentsHelp,
         Choice(PlaceSettings.FlippedSegments, OnOffChoices)},
        {">Replace Mode|", ReplaceModeHelp, Choice(PlaceSettings.ReplaceMode, OnOffChoices)},
        {">Draw Line", DrawLineHelp, EnterMode(cmDrawFirst)},
    };
}

// The Text menu: its own items, then from ">Character Size" those the part-text menus share.
TMenuTable PlaceTextRows() {
    // The order matters: CreatePackagePlaceMenu borrows from ">Character Size" to the end. A row
    // added below that point also appears in the three part-text menus, one added above it does
    // not.
    TPlaceState& p = PlaceState;
    return {
        {">Enter String", EnterStringHelp, Command(EnterStringCommand)},
        {">Special Strings", SpecialStringsHelp, Command(ChooseSpecialString)},
        {">Character Size", CharacterSizeHelp, Dimension(p.TextSizeItem)},
        {{}, PlaceLineTypeHelp, CaptionCommand(p.TextLineCaption, ChooseTextLineType)},
        {">Mirroring|", MirroringHelp,
         Choice(PlaceSettings.TextMirroring, ">None|in >X Axis|in >Y Axis")},
        {"Pick >Text|", PickTextHelp, Command(PickTextSettings), PickTextEnabled},
        {">Place", PlaceTextHelp, Command(PlaceTextCommand), TextStringGiven},
    };
}

TMenuTable PourCopperRows() {
    TPlaceState& p = PlaceState;
    return {
        {{}, PlaceLineTypeHelp, CaptionCommand(p.PourLineCaption, ChoosePourLineType)},
        {"Spacing >X", PourSpacingHelp, Dimension(p.PourSpacingXItem)},
        {"Spacing >Y", PourSpacingHelp, Dimension(p.PourSpacingYItem)},
        {">Marked Elements", PourMarkedHelp, Choice(PourSettings.PourMarkedElements, OnOffChoices)},
        {">Whole Net|", PourWholeNetHelp, Choice(PourSettings.PourWholeNet, OnOffChoices)},
        {">Pour", PourHelp, EnterMode(cmPourCopper)},
    };
}

TMenuTable RelCoordsRows() {
    TPlaceState& p = PlaceState;
    return {
        {"Origin >X", RelOriginHelp, Dimension(p.RelOriginXItem)},
        {"Origin >Y", RelOriginHelp, Dimension(p.RelOriginYItem)},
        {">Module|", RelModuleHelp, Dimension(p.RelModuleItem)},
        {"Set >Origin", SetOriginHelp, Command(SetRelOrigin)},
        {">Set Module", SetModuleHelp, Command(SetRelModule)},
        {">Apply Both", ApplyBothHelp, Command(ApplyRelBoth)},
    };
}

// Compares the whole caption, with the '>' and any tail bytes, and returns null when the chain
// ends without a match. Rewording a row that is looked up means changing the search text as well.
TMenuEntry* FindItem(TMenuEntry* chain, std::string_view caption) {
    while (chain && chain->CaptionText != caption)
        chain = chain->Next;
    return chain;
}

} // namespace

// NameCount is reached only when OnBoardEditor() holds, so the editor is not touched otherwise.
bool BoardComponentsEnabled() {
    return OnBoardEditor() && CurrentEditor->NameCount() > 0;
}

// From ">Pad" on, the component editor's Place menu borrows the board's items.
TSubMenu* CreateBoardPlaceMenu() {
    // Plain text has the lower limit from placerange; the part-text menus pass 0 instead.
    const TMenuAction textHook = TextHook(placerange::TextSize.Min, cmPlaceText);
    TMenuEntry* items = BuildMenuItems({
        {">Component", PlaceComponentMenuHelp, Submenu(PlaceComponentRows(), CancelOnOpen)},
        {">Pad\x07\xBB", PlacePadHelp, Command(PlacePadCommand)},
        {">Line", PlaceLineMenuHelp, Submenu(PlaceLineRows(), RefreshOnOpen)},
        {">Arc\x07\xBB", PlaceArcHelp, Command(PlaceArcCommand)},
        {"Ci>rcle\x07\xBB", PlaceCircleHelp, Command(PlaceCircleCommand)},
        {">Text", PlaceTextMenuHelp, Submenu(PlaceTextRows(), textHook)},
        {"Copp>er|", CopperMenuHelp, Submenu(PourCopperRows(), RefreshOnOpen)},
        {"Rel. Coor>ds", RelCoordsMenuHelp, Submenu(RelCoordsRows(), RelCoordsMenuHook)},
        {">Window", PlaceWindowHelp, EnterMode(cmWindowFirst)},
    });
    return new TSubMenu(">Place", PlaceMenuHelp, NoMenuAction, items, nullptr);
}

// Builds the component editor's menu on top of an existing board menu, which must be created first
// and must still contain ">Pad", ">Text" and ">Character Size" under exactly these captions. The
// results of the searches are used without a null test.
TSubMenu* CreatePackagePlaceMenu(TSubMenu& boardPlace) {
    TPlaceState& p = PlaceState;
    TMenuEntry* shared = FindItem(boardPlace.FirstItem, ">Pad\x07\xBB");
    auto* text = static_cast<TSubMenu*>(FindItem(shared, ">Text"));
    // Points into the board's Text submenu, a second borrowed chain beside shared. The part-text
    // menus cut it off when they are destroyed, while the outer menu does the same for shared.
    TMenuEntry* textItems = FindItem(text->FirstItem, ">Character Size");
    // A part-text menu: its own ">Enter String", then the Text menu's items from
    // ">Character Size"; offered while the package has no such text.
    const auto partText = [textItems](TCursorMode mode) {
        return Borrowing({{">Enter String", EnterStringHelp, Command(EnterStringCommand)}},
                         textItems, TextHook(0, mode));
    };
    // Turns a slot number into a condition that is tested anew on each call, so an item becomes
    // disabled once its slot is filled.
    const auto missing = [](int32_t slot) { return [slot] { return PartTextMissing(slot); }; };
    const TMenuTable pin = {
        {"Pin >Number", PinNumberHelp, Number(p.PinNumberItem)},
        {{}, PinPadTypeHelp, CaptionCommand(p.PinPadCaption, ChoosePadType)},
        {">Place", PlacePinHelp, EnterMode(cmPlacePin)},
    };
    // "First Number" edits the same PinNumberItem as the single-pin menu, so a number set in one
    // carries over to the other.
    const TMenuTable row = {
        {"First >Number", RowFirstNumberHelp, Number(p.PinNumberItem)},
        {"Pin >Count", RowPinCountHelp, Number(p.RowPinCountItem)},
        {">Increment|", RowIncrementHelp, Number(p.RowIncrementItem)},
        {{}, PinPadTypeHelp, CaptionCommand(p.RowPadCaption, ChoosePadType)},
        {"Spacing >X", RowSpacingHelp, Dimension(p.RowSpacingXItem)},
        {"Spacing >Y|", RowSpacingHelp, Dimension(p.RowSpacingYItem)},
        {">Place", PlaceRowHelp, Command(PlaceRowOfPins)},
    };
    TMenuEntry* items = BuildMenuItems(
        {
            {"Comp. >Name", CompNameMenuHelp, partText(cmPlaceName), missing(NameSlot)},
            {"Comp. >Value", CompValueMenuHelp, partText(cmPlaceValue), missing(ValueSlot)},
            {"Comp. Pac>kage", CompPackageMenuHelp, partText(cmPlacePackage), missing(PackageSlot)},
            {"P>in", PinMenuHelp, Submenu(pin, RefreshOnOpen)},
            {"R>ow of Pins|", RowMenuHelp, Submenu(row, RefreshOnOpen)},
        },
        shared);
    // The same shared pointer that ended the item chain is given as the boundary, so this menu
    // does not free the board's items.
    return new TBorrowingMenu(">Place", PlaceMenuHelp, NoMenuAction, items, shared, nullptr);
}

// Puts a copy of a board component on the cursor and leaves the original in place. A handle that
// is not a component ends the command after placing mode has already been started.
void PickBoardComponent(int32_t handle) {
    StartPlacing(cmPlaceComponent);
    TElemEditor* editor = CurrentEditor;
    const TElem* comp = editor ? editor->Elem(handle) : nullptr;
    if (!comp || comp->Type() != etComponent) return;
    FloatGroup.PickedHandle = FloatGroup.InsertCopy(*editor, *comp);
    // Clears efHidden on the copy alone, so a component hidden on the board is visible while it is
    // being placed.
    if (TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle))
        FloatGroup.ChangeCompFlags(*copy, FlagOperand(0, efHidden));
    AttachPickToCursor();
}

// Returns false, with handle unchanged, when the board has no components or the user cancels. For
// this catalog ElemNo is the component's handle on the board.
bool SelectBoardComponent(uint16_t help, int32_t& handle) {
    TCatalog catalog;
    catalog.AddLibrary(BoardLibrary);
    catalog.Sort();
    if (catalog.Count == 0) return false;
    bool ok = false;
    int32_t i = 0;
    SelectItem(catalog, 0, help, ok, i);
    if (ok) handle = catalog.Items[std::size_t(i)].ElemNo;
    return ok;
}

void GetPackageByName() {
    std::string text;
    TCharSet names;
    NameCharSet(CompNameChars, names);
    bool ok = false;
    TValidator input;
    input.Init(" Enter Package name or mask: ", GetPackageByNameHelp, names,
               int(placerange::PackageMaskLength), text, placerange::PackageMaskLength, ok);
    if (!ok) return;
    // Trims blanks at both ends, and a blank entry becomes "*". For " dip* " first is 1 and the
    // last non-blank is at 4, so substr(1, 4) gives "dip*".
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "*"
                                      : text.substr(first, text.find_last_not_of(' ') + 1 - first);
    TMaskedCatalog catalog(text);
    if (!catalog.Mask.Valid()) return PlaceError("Improper mask", 0);
    // The library list is refreshed before the catalog is filled, so the mask is matched against
    // the current contents.
    LibraryList.RefreshAll();
    catalog.AddAllLibraries();
    catalog.Sort();
    if (catalog.Count == 0) return PlaceError("No Packages match the mask", 0);
    // Several matches go to a selection list; a single one is picked at once as item 0.
    if (catalog.Count > 1) return SelectAndPick(catalog, 1);
    Pick(catalog, 0);
    SetPickedPackage(catalog, 0);
}

void GetPackageFromLibrary() {
    int32_t a = 0;
    // The index is refreshed only after a file was chosen; cancelling or a failed refresh ends the
    // command with nothing picked.
    if (!SelectLibraryFile("Select Library File:", a) || !LibraryList.Refresh(a)) return;
    TCatalog catalog;
    catalog.AddLibrary(a);
    catalog.Sort();
    SelectAndPick(catalog, 1);
}

void GetPackageFromBoard() {
    if (int32_t handle = 0; SelectBoardComponent(GetPackageFromBoardHelp, handle))
        PickBoardComponent(handle);
}

void GetPackageFromFile() {
    // The choice is made while the file is open, and the inner scope destroys the catalog before
    // the library is closed. The close call is also reached when opening failed.
    if (LibraryList.OpenLibraryFile()) {
        TCatalog catalog;
        catalog.AddLibrary(OpenedLibrary);
        catalog.Sort();
        SelectAndPick(catalog, 0);
    }
    LibraryList.CloseLibraryFile();
}

void CreatePackage() {
    // Handle 0 stands for a new package; EditComponent stores the chosen component's handle here
    // instead.
    Editors.EditedPackageHandle = 0;
    StartPlacing(cmPlaceComponent);
    Editors.EditPackageAsked = true;
    // The request only takes effect outside the editor's loop, so the loop is told to end.
    if (CurrentEditor) CurrentEditor->LeaveLoop = true;
}

void EditComponent() {
    int32_t handle = 0;
    if (!SelectBoardComponent(EditComponentHelp, handle)) return;
    // Stored only after a successful choice, so cancelling keeps the previous value and leaves the
    // editor running.
    Editors.EditedPackageHandle = handle;
    PickBoardComponent(handle);
    Editors.EditPackageAsked = true;
    if (CurrentEditor) CurrentEditor->LeaveLoop = true;
}

} // namespace pcb
