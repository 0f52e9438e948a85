// The three menu chains of the Place module and the commands that put a package or a
// board component on the cursor.
#include "editing/LibCorePick.h"
#include "editing/Place.h"
#include "editing/PourSettings.h"
#include "shell/view/Layers.h"

#include <algorithm>
#include <initializer_list>

namespace pcb {

namespace {

// A command whose caption is one of the module's caption variables; a trailing '|' draws
// the separator.
class TCaptionCommand : public TMenuCommand {
public:
    // The source is held by reference and read again when the menu asks, so the caption follows
    // the variable. The string must therefore outlive the entry, as the PlaceState captions used
    // here do.
    TCaptionCommand(const std::string& source, uint16_t help, TMenuProc proc, TMenuEntry* next)
        : TMenuCommand(source, help, std::move(proc), next), source_(source) {}
    // The answer is fixed; Sync also runs here so that CaptionText is current whichever of these
    // methods the menu calls first.
    bool Enabled() override {
        Sync();
        return true;
    }
    std::string ValueText() override {
        Sync();
        return TMenuCommand::ValueText();
    }
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        Sync();
        TMenuCommand::Caption(text, hotPos, separator);
        // The base class sees the caption with its bar already removed, so the separator has to be
        // added from separated_.
        separator = separator || separated_;
    }

private:
    void Sync() {
        std::string_view s = source_;
        // "Via 0.6|" gives the caption "Via 0.6" and a separator. The empty test comes first
        // because back() needs a character.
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
                   TMenuEntry* firstItem, TMenuEntry* borrowed, std::function<bool()> rule)
        : TSubMenu(caption, help, std::move(onAction), firstItem, nullptr), borrowed_(borrowed),
          rule_(std::move(rule)) {}
    // A derived destructor runs before its base's, so the chain is cut before TSubMenu can free
    // it.
    ~TBorrowingMenu() override { Release(); }
    bool Enabled() override { return !rule_ || rule_(); }
    void Done() override {
        Release();
        TSubMenu::Done();
    }

private:
    // The borrowed items may be the whole chain or follow the last own item; both cases are cut.
    // The loop ends at the cut, where Next has become null, and so does not run on into the other
    // menu's entries. The borrowed_ pointer is compared, not followed.
    void Release() {
        if (FirstItem == borrowed_) FirstItem = nullptr;
        for (TMenuEntry* item = FirstItem; item; item = item->Next)
            if (item->Next == borrowed_) item->Next = nullptr;
    }
    TMenuEntry* borrowed_;
    std::function<bool()> rule_;
};

TMenuEntry* Command(std::string_view caption, uint16_t help, TMenuProc proc, TMenuEntry* next) {
    return new TMenuCommand(caption, help, std::move(proc), next);
}

TMenuEntry* Ruled(std::string_view caption, uint16_t help, std::function<bool()> rule,
                  TMenuProc proc, TMenuEntry* next) {
    return new TMenuRuleCommand(caption, help, std::move(rule), std::move(proc), next);
}

TMenuEntry* Dimension(std::string_view caption, uint16_t help, TIntSetting& setting,
                      TMenuEntry* next) {
    return new TMenuFloat(caption, help, setting, next);
}

// The package record's text slot is still empty.
bool PartTextMissing(int32_t slot) {
    // Without an editor or a record the text counts as missing, which leaves the part-text menu
    // enabled; a nonzero handle in the slot disables it.
    const TElem* record = CurrentEditor ? CurrentEditor->Elem(ElemEdit.PackageRecord) : nullptr;
    return !record || record->HandleAt(slot) == 0;
}

// The Text menus' hook, run with their minimum size and placing mode.
TMenuAction TextHook(int32_t minSize, TCursorMode mode) {
    // Several menus share the same text items, so these two values record which menu was opened.
    // They are set before TextMenuHook runs for the same code 0.
    return [minSize, mode](int code) {
        if (code == 0) {
            PlaceState.TextMinSize = minSize;
            PlaceState.TextPlaceMode = mode;
        }
        TextMenuHook(code);
    };
}

void RefreshOnOpen(int code) {
    if (code == 0) RefreshPlaceCaptions();
}

void CancelOnOpen(int code) {
    if (code == 0 && CurrentEditor) CurrentEditor->CancelPendingOperation();
}

void EnterStringCommand() {
    if (CurrentEditor) CurrentEditor->EnterNextText();
}

// The editor is looked up when the command runs, not when the menu is built, since the current
// editor can change in between.
void ChooseViaType() {
    if (CurrentEditor) ChoosePadTypeInto(CurrentEditor->ViaType);
}

void ChoosePadType() {
    if (CurrentEditor) ChoosePadTypeInto(CurrentEditor->PadType);
}

// The Text menu's items from ">Character Size" to ">Place".
TMenuEntry* TextSettingItems() {
    // The first caption is also a search key: CreatePackagePlaceMenu finds this chain by it and
    // hangs it into three more menus. An item put in front of it would not appear there.
    TPlaceState& p = PlaceState;
    return Dimension(
        ">Character Size", CharacterSizeHelp, p.TextSizeItem,
        new TCaptionCommand(
            p.TextLineCaption, PlaceLineTypeHelp,
            [] {
                if (CurrentEditor) ChooseLineTypeInto(CurrentEditor->TextLineType);
            },
            new TMenuChoice(
                ">Mirroring|", MirroringHelp, p.TextMirroring, ">None|in >X Axis|in >Y Axis",
                Ruled("Pick >Text|", PickTextHelp, PickTextEnabled, PickTextSettings,
                      Ruled(
                          ">Place", PlaceTextHelp, [] { return !PlaceState.TextString.empty(); },
                          PlaceTextCommand, nullptr)))));
}

TSubMenu* ComponentMenu() {
    return new TSubMenu(
        ">Component", PlaceComponentMenuHelp, CancelOnOpen,
        Command(
            ">Get Package (by Name)", GetPackageByNameHelp, GetPackageByName,
            Command(
                "Get Package from >Library\x07\xBB", GetPackageFromLibraryHelp,
                GetPackageFromLibrary,
                Ruled("Get Package from >Board\x07\xBB", GetPackageFromBoardHelp,
                      BoardComponentsEnabled, GetPackageFromBoard,
                      Command("Get Package from >File|", GetPackageFromFileHelp, GetPackageFromFile,
                              Command(">Create Package", CreatePackageHelp, CreatePackage,
                                      Ruled(">Edit Component\x07\xBB", EditComponentHelp,
                                            BoardComponentsEnabled, EditComponent, nullptr)))))),
        nullptr);
}

// The line and via entries show captions kept in PlaceState, so the captions are refreshed when
// the menu opens. The three segment angles match the count of 3 in BindEditorConfigBlocks, and the
// two must change together.
TSubMenu* LineMenu() {
    TPlaceState& p = PlaceState;
    return new TSubMenu(
        ">Line", PlaceLineMenuHelp, RefreshOnOpen,
        new TCaptionCommand(
            p.LineCaption, PlaceLineTypeHelp,
            [] {
                if (CurrentEditor) ChooseLineTypeInto(CurrentEditor->LineType);
            },
            new TCaptionCommand(
                p.ViaCaption, PlaceViaTypeHelp, ChooseViaType,
                Ruled(">Pick Line Type|", PickLineTypeHelp, PickLineTypeEnabled, PickLineType,
                      new TMenuChoice(
                          ">Segment Angle", SegmentAngleHelp, p.SegmentAngle,
                          ">Arbitrary|>45\xB0|>90\xB0",
                          new TMenuChoice(">Flipped Segments", FlippedSegmentsHelp,
                                          p.FlippedSegments, OnOffChoices,
                                          new TMenuChoice(">Replace Mode|", ReplaceModeHelp,
                                                          p.ReplaceMode, OnOffChoices,
                                                          new TModeItem(">Draw Line", DrawLineHelp,
                                                                        cmDrawFirst, nullptr))))))),
        nullptr);
}

TSubMenu* TextMenu() {
    return new TSubMenu(">Text", PlaceTextMenuHelp, TextHook(placerange::TextSize.Min, cmPlaceText),
                        Command(">Enter String", EnterStringHelp, EnterStringCommand,
                                Command(">Special Strings", SpecialStringsHelp, ChooseSpecialString,
                                        TextSettingItems())),
                        nullptr);
}

// The line type of a pour is kept in BoardSetup and not in an editor, so its command does without
// the test for a current editor that the Line menu makes.
TSubMenu* CopperMenu() {
    TPlaceState& p = PlaceState;
    return new TSubMenu(
        "Copp>er|", CopperMenuHelp, RefreshOnOpen,
        new TCaptionCommand(
            p.PourLineCaption, PlaceLineTypeHelp,
            [] { ChooseLineTypeInto(BoardSetup.PourLineType); },
            Dimension(
                "Spacing >X", PourSpacingHelp, p.PourSpacingXItem,
                Dimension("Spacing >Y", PourSpacingHelp, p.PourSpacingYItem,
                          new TMenuChoice(">Marked Elements", PourMarkedHelp,
                                          PourSettings.PourMarkedElements, OnOffChoices,
                                          new TMenuChoice(">Whole Net|", PourWholeNetHelp,
                                                          PourSettings.PourWholeNet, OnOffChoices,
                                                          new TModeItem(">Pour", PourHelp,
                                                                        cmPourCopper, nullptr)))))),
        nullptr);
}

TSubMenu* RelCoordsMenu() {
    TPlaceState& p = PlaceState;
    return new TSubMenu(
        "Rel. Coor>ds", RelCoordsMenuHelp, RelCoordsMenuHook,
        Dimension("Origin >X", RelOriginHelp, p.RelOriginXItem,
                  Dimension("Origin >Y", RelOriginHelp, p.RelOriginYItem,
                            Dimension(">Module|", RelModuleHelp, p.RelModuleItem,
                                      Command("Set >Origin", SetOriginHelp, SetRelOrigin,
                                              Command(">Set Module", SetModuleHelp, SetRelModule,
                                                      Command(">Apply Both", ApplyBothHelp,
                                                              ApplyRelBoth, nullptr)))))),
        nullptr);
}

// The board's items from ">Pad" to ">Window", which the component editor's menu shares.
TMenuEntry* SharedPlaceItems() {
    // Pad must stay first and keep its caption, as CreatePackagePlaceMenu searches for it and
    // borrows the chain from there on. Link is called on this first entry each time and adds at
    // the end, so the calls stand in menu order.
    TMenuEntry* items = Command(">Pad\x07\xBB", PlacePadHelp, PlacePadCommand, nullptr);
    items->Link(LineMenu());
    items->Link(Command(">Arc\x07\xBB", PlaceArcHelp, PlaceArcCommand, nullptr));
    items->Link(Command("Ci>rcle\x07\xBB", PlaceCircleHelp, PlaceCircleCommand, nullptr));
    items->Link(TextMenu());
    items->Link(CopperMenu());
    items->Link(RelCoordsMenu());
    items->Link(new TModeItem(">Window", PlaceWindowHelp, cmWindowFirst, nullptr));
    return items;
}

// A part-text menu: its own ">Enter String", then the Text menu's items from
// ">Character Size".
TSubMenu* PartTextMenu(std::string_view caption, uint16_t help, int32_t slot, TCursorMode mode,
                       TMenuEntry* textItems) {
    // The text items are passed twice: as what follows the menu's own Enter String, and as the
    // borrowed part, so that freeing stops in front of them. The minimum size is 0 here, where the
    // board's Text menu uses placerange::TextSize.Min.
    return new TBorrowingMenu(
        caption, help, TextHook(0, mode),
        Command(">Enter String", EnterStringHelp, EnterStringCommand, textItems), textItems,
        [slot] { return PartTextMissing(slot); });
}

// The whole caption must match, including the hot-letter sign and the trailing special characters.
// The result is null when no entry matches.
TMenuEntry* FindItem(TMenuEntry* chain, std::string_view caption) {
    while (chain && chain->CaptionText != caption)
        chain = chain->Next;
    return chain;
}

} // namespace

bool BoardComponentsEnabled() {
    return OnBoardEditor() && CurrentEditor->NameCount() > 0;
}

TSubMenu* CreateBoardPlaceMenu() {
    TMenuEntry* items = ComponentMenu();
    items->Link(SharedPlaceItems());
    return new TSubMenu(">Place", PlaceMenuHelp, NoMenuAction, items, nullptr);
}

// The argument must be a menu made by CreateBoardPlaceMenu, since its Pad, Text and Character Size
// entries are found by caption. It keeps ownership of them and must exist as long as this menu is
// in use. The result shows the three part texts, Pin and Row of Pins, then the board's items from
// Pad to Window.
TSubMenu* CreatePackagePlaceMenu(TSubMenu& boardPlace) {
    TPlaceState& p = PlaceState;
    TMenuEntry* shared = FindItem(boardPlace.FirstItem, ">Pad\x07\xBB");
    auto* text = static_cast<TSubMenu*>(FindItem(shared, ">Text"));
    TMenuEntry* textItems = FindItem(text->FirstItem, ">Character Size");
    TMenuEntry* pin = new TSubMenu(
        "P>in", PinMenuHelp, RefreshOnOpen,
        new TMenuNumber(
            "Pin >Number", PinNumberHelp, p.PinNumberItem,
            new TCaptionCommand(p.PinPadCaption, PinPadTypeHelp, ChoosePadType,
                                new TModeItem(">Place", PlacePinHelp, cmPlacePin, nullptr))),
        nullptr);
    // First Number edits the same PinNumberItem as the Pin menu, so a number set in one shows in
    // the other.
    TMenuEntry* row = new TSubMenu(
        "R>ow of Pins|", RowMenuHelp, RefreshOnOpen,
        new TMenuNumber(
            "First >Number", RowFirstNumberHelp, p.PinNumberItem,
            new TMenuNumber(
                "Pin >Count", RowPinCountHelp, p.RowPinCountItem,
                new TMenuNumber(
                    ">Increment|", RowIncrementHelp, p.RowIncrementItem,
                    new TCaptionCommand(
                        p.RowPadCaption, PinPadTypeHelp, ChoosePadType,
                        Dimension("Spacing >X", RowSpacingHelp, p.RowSpacingXItem,
                                  Dimension("Spacing >Y|", RowSpacingHelp, p.RowSpacingYItem,
                                            Command(">Place", PlaceRowHelp, PlaceRowOfPins,
                                                    nullptr))))))),
        nullptr);
    TMenuEntry* items =
        PartTextMenu("Comp. >Name", CompNameMenuHelp, NameSlot, cmPlaceName, textItems);
    items->Link(
        PartTextMenu("Comp. >Value", CompValueMenuHelp, ValueSlot, cmPlaceValue, textItems));
    items->Link(PartTextMenu("Comp. Pac>kage", CompPackageMenuHelp, PackageSlot, cmPlacePackage,
                             textItems));
    items->Link(pin);
    items->Link(row);
    // Joined last and by hand: once the shared items hang here, a further Link would add to the
    // end of the board's own chain. This is also the link that TBorrowingMenu cuts, so row must
    // point straight at shared.
    row->Next = shared;
    return new TBorrowingMenu(">Place", PlaceMenuHelp, NoMenuAction, items, shared, nullptr);
}

// Placing starts before the handle is checked, so a handle that is no component returns with the
// mode already requested and nothing attached to the cursor.
void PickBoardComponent(int32_t handle) {
    StartPlacing(cmPlaceComponent);
    TElemEditor* editor = CurrentEditor;
    const TElem* comp = editor ? editor->Elem(handle) : nullptr;
    if (!comp || comp->Type() != etComponent) return;
    // The cursor carries a copy held by FloatGroup; the flag change below touches that copy and
    // leaves the board's component as it is.
    FloatGroup.PickedHandle = FloatGroup.InsertCopy(*editor, *comp);
    if (TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle))
        FloatGroup.ChangeCompFlags(*copy, FlagOperand(0, efHidden));
    AttachPickToCursor();
}

// The chosen index counts rows of the sorted catalogue, so it is turned into the component's
// handle through ElemNo. With no components or a cancelled choice the result is false and handle
// keeps its value.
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
    const std::size_t first = text.find_first_not_of(' ');
    // Blanks are cut at both ends: in "  DIP8 " the first character is at 2 and the last at 5, so
    // 5 + 1 - 2 = 4 are kept. Blank input becomes *, which lets any name through.
    text = first == std::string::npos ? "*"
                                      : text.substr(first, text.find_last_not_of(' ') + 1 - first);
    TMaskedCatalog catalog(text);
    // Checked before the libraries are refreshed, so an improper mask costs no search.
    if (!catalog.Mask.Valid()) return PlaceError("Improper mask", 0);
    LibraryList.RefreshAll();
    catalog.AddAllLibraries();
    catalog.Sort();
    if (catalog.Count == 0) return PlaceError("No Packages match the mask", 0);
    // Several matches go to a list; a single one is picked at once and recorded by
    // SetPickedPackage.
    if (catalog.Count > 1) return SelectAndPick(catalog, 1);
    Pick(catalog, 0);
    SetPickedPackage(catalog, 0);
}

void GetPackageFromLibrary() {
    int32_t a = 0;
    // The order matters: SelectLibraryFile sets the index that Refresh uses, and a cancelled
    // choice skips the refresh.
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
    // The catalogue lives in the inner block, so it is gone before CloseLibraryFile, which runs
    // whether or not a file was opened.
    if (LibraryList.OpenLibraryFile()) {
        TCatalog catalog;
        catalog.AddLibrary(OpenedLibrary);
        catalog.Sort();
        SelectAndPick(catalog, 0);
    }
    LibraryList.CloseLibraryFile();
}

void CreatePackage() {
    // A handle of 0 tells a new package from the editing of a component, whose handle
    // EditComponent stores here. The request itself is just noted in PlaceState, and LeaveLoop
    // asks the editor's loop to end.
    PlaceState.EditedPackageHandle = 0;
    StartPlacing(cmPlaceComponent);
    PlaceState.EditPackageAsked = true;
    if (CurrentEditor) CurrentEditor->LeaveLoop = true;
}

void EditComponent() {
    int32_t handle = 0;
    // A cancelled choice returns before PlaceState is touched, so an earlier handle stays as it
    // was.
    if (!SelectBoardComponent(EditComponentHelp, handle)) return;
    PlaceState.EditedPackageHandle = handle;
    PickBoardComponent(handle);
    PlaceState.EditPackageAsked = true;
    if (CurrentEditor) CurrentEditor->LeaveLoop = true;
}

} // namespace pcb
