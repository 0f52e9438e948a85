// Replacing board components by the edited package, and the Replace menu.
#include "board/base/Assertions.h"
#include "editing/component/Editors.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace pcb {

namespace {

constexpr uint16_t CompOrientationBits = 0xF, CompTurnBits = 0x7;

// The package: the last component of FloatGroup, which is kept unsorted.
TElem* PackageCopy(int32_t& handle) {
    for (int32_t p = FloatGroup.Count(); p >= 1; --p)
        if (FloatGroup.ElemAt(p)->Type() == etComponent) {
            handle = FloatGroup.HandleAt(p);
            return FloatGroup.ElemAt(p);
        }
    handle = 0;
    return nullptr;
}

// The eight tries of the turning sequence, started from the unturned orientation so that
// they pass every orientation once.
bool TurnUntil(TBoardEditor& board, int32_t x, int32_t y, uint16_t bits, uint16_t mask) {
    int32_t handle = 0;
    for (int i = 0; i < 8; ++i) {
        const TElem* copy = PackageCopy(handle);
        if (!copy || (copy->Attributes() & mask) == (bits & mask)) return true;
        board.TurnFloatGroup(x, y, true, false);
    }
    return false;
}

// By how much a box must move to lie within the board in one axis.
int32_t ShiftInto(int32_t lo, int32_t hi) {
    if (lo < BoardMin) return BoardMin - lo;
    if (hi > BoardMax) return BoardMax - hi;
    return 0;
}

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') + 1 - first);
}

void ShowShifted(const TBoardEditor& board) {
    if (board.ShiftedCount > 0) ShowMessageLine(2, ShiftedText);
}

void EndPackageEditing(TEditResult result) {
    CloseAllMenus();
    Editors.EditResult = result;
    if (Editors.ComponentEditor) Editors.ComponentEditor->LeaveLoop = true;
}

std::string CountedCaption(const char* caption, int32_t count) {
    std::string text = std::string(caption) + ValueMark + "(" + std::to_string(count) + ")";
    if (text.size() > ReplaceCaptionLength) text.resize(ReplaceCaptionLength);
    return text;
}

// A command whose caption is one of the module's caption strings, enabled by a rule.
class TCountedCommand : public TRuled<TMenuCommand> {
public:
    TCountedCommand(const std::string& source, uint16_t help, TMenuRule rule, TMenuProc proc,
                    TMenuEntry* next)
        : TRuled<TMenuCommand>(std::move(rule), source, help, std::move(proc), next),
          source_(source) {}
    std::string ValueText() override {
        CaptionText = source_;
        return TMenuCommand::ValueText();
    }
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        CaptionText = source_;
        TMenuCommand::Caption(text, hotPos, separator);
    }

private:
    const std::string& source_;
};

// The kind of a counted command on Source; its row's caption stays empty.
TMenuKind Counted(const std::string& source, TMenuProc proc) {
    return [&source, proc = std::move(proc)](const TMenuRow& row, TMenuEntry* next) {
        return new TCountedCommand(source, row.Help, row.Rule, proc, next);
    };
}

// Whether the component has its entry in the store's name index.
bool Indexed(const TCompList& store, int32_t handle) {
    for (int32_t place = 1; place <= store.NameCount(); ++place)
        if (store.NameAt(place) == handle) return true;
    return false;
}

void SetAllKeeps(uint8_t value) {
    TEditorsState& e = Editors;
    e.KeepTextPosition = e.KeepTextSize = e.KeepTextLayer = e.KeepTextType = e.KeepValues = value;
}

// The package as built, beside the floating group that each replacement moves, turns and
// renames: every replacement starts from it, and after a refused one it floats again in
// Place Component, as Quit & Place leaves it, so that the edited package is not lost.
class TBuiltPackage {
public:
    TBuiltPackage() : store_(PackageElements, 1) {
        int32_t copyHandle = 0;
        if (const TElem* copy = PackageCopy(copyHandle)) store_.InsertCopy(FloatGroup, *copy);
        handle_ = store_.Count() > 0 ? store_.HandleAt(store_.Count()) : 0;
    }
    void Float() const {
        if (const TElem* source = store_.Elem(handle_)) {
            ClearFloatGroup();
            FloatGroup.PickedHandle = FloatGroup.InsertCopy(store_, *source);
        }
    }

private:
    TCompList store_;
    int32_t handle_ = 0;
};

// Mark mode after the replacements, the package floating after a refused one.
void EndReplacing(TBoardEditor& board, const TBuiltPackage& built, bool replaced) {
    if (replaced)
        board.SetCursorMode(cmMarkElement);
    else
        built.Float();
    ShowShifted(board);
}

} // namespace

bool SamePackage(const TCompList& board, const TElem& comp, const std::string& package,
                 bool markedOnly) {
    if (markedOnly && !comp.Has(efMarked)) return false;
    std::string own;
    board.GetPackage(comp, own);
    return own == package;
}

void KeepTextAttributes(TBoardEditor& board, int32_t part, const TElem& old, bool keepValue) {
    int32_t copyHandle = 0;
    const TElem* copy = PackageCopy(copyHandle);
    if (!copy) return;
    const int32_t textHandle = copy->HandleAt(part);
    TElem* text = FloatGroup.Elem(textHandle);
    const TElem* oldText = board.Elem(old.HandleAt(part));
    if (!text || !oldText || text->Type() != etText || oldText->Type() != etText) return;
    const TEditorsState& keep = Editors;
    if (keep.KeepTextPosition) {
        text->SetX(oldText->X());
        text->SetY(oldText->Y());
        text->SetX2(oldText->X2());
        text->SetY2(oldText->Y2());
        text->SetOrientation(
            uint16_t((text->Orientation() & 0xFF00) | (oldText->Orientation() & 0xFF)));
    }
    if (keep.KeepTextSize) text->SetHeight(oldText->Height());
    if (keep.KeepTextType) text->SetLineType(oldText->LineType());
    if (keep.KeepTextLayer) text->SetLayer(oldText->Layer());
    if (keepValue)
        FloatGroup.ReplaceText(textHandle, oldText->Text());
    else
        UpdateTextBox(*text);
}

bool ReplaceComponent(TBoardEditor& board, int32_t handle, bool keepAttributes, bool keepOwnName) {
    Assert(handle != 0, "Editors", __LINE__, "No component to replace");
    const TElem* old = board.Elem(handle);
    int32_t copyHandle = 0;
    if (!old || !PackageCopy(copyHandle)) return false;
    std::string oldName;
    board.GetName(*old, oldName);
    if (oldName.size() > MaxCompNameLength) oldName.resize(MaxCompNameLength);
    int32_t ox = 0, oy = 0;
    board.CompOrigin(*old, ox, oy);
    const uint16_t bits = old->Attributes() & CompOrientationBits;

    int32_t nx = 0, ny = 0;
    FloatGroup.CompOrigin(*PackageCopy(copyHandle), nx, ny);
    board.MoveFloatGroup(ox - nx, oy - ny);
    // No turn gives bit 3: a component that has it takes the orientation of its turns and
    // mirror.
    const int32_t orientation = board.Orientation;
    board.Orientation = 0;
    if (!TurnUntil(board, ox, oy, bits, CompOrientationBits))
        TurnUntil(board, ox, oy, bits, CompTurnBits);
    board.Orientation = orientation;

    std::string name;
    FloatGroup.GetName(*PackageCopy(copyHandle), name);
    if (keepOwnName ? name != oldName : name != oldName && board.NameExists(name))
        FloatGroup.Rename(copyHandle, oldName);
    if (keepAttributes) {
        KeepTextAttributes(board, NameSlot, *old, false);
        KeepTextAttributes(board, ValueSlot, *old, Editors.KeepValues != 0);
        KeepTextAttributes(board, PackageSlot, *old, false);
        FloatGroup.CompBounds(*PackageCopy(copyHandle));
    }

    const TElem& copy = *PackageCopy(copyHandle);
    const int32_t dx = ShiftInto(copy.X(), copy.X2()), dy = ShiftInto(copy.Y(), copy.Y2());
    if (dx != 0 || dy != 0) {
        board.MoveFloatGroup(dx, dy);
        ++board.ShiftedCount;
    }

    // The board may refuse the copy, or have no room in its name index once the old
    // component's entry is gone: the old component then stays as it was.
    const int32_t names = board.NameCount() - (Indexed(board, handle) ? 1 : 0);
    const int32_t placed =
        names < board.ComponentCapacity() ? board.InsertCopy(FloatGroup, copy) : 0;
    if (placed == 0 || board.Status != lsNone) {
        if (placed != 0) board.Delete(board.PositionOf(placed));
        if (board.Status == lsNone) board.Status = lsTooManyComponents;
        board.ReportStoreError();
        return false;
    }
    board.TransferNets(*board.Elem(handle), *board.Elem(placed));
    board.Delete(board.PositionOf(handle));
    board.AddName(placed);
    return true;
}

void ReplaceEditedComponent(TBoardEditor& board) {
    board.ShiftedCount = 0;
    const TBuiltPackage built;
    EndReplacing(board, built, ReplaceComponent(board, Editors.EditedPackageHandle, false));
}

void ReplaceAllOfPackage(TBoardEditor& board, bool markedOnly) {
    const int32_t edited = Editors.EditedPackageHandle;
    Assert(edited != 0, "Editors", __LINE__, "No edited component");
    std::string package;
    if (const TElem* comp = board.Elem(edited)) board.GetPackage(*comp, package);
    board.ShiftedCount = 0;
    // The handles first: the name index changes under each replacement.
    std::vector<int32_t> handles;
    for (int32_t place = 1; place <= board.NameCount(); ++place)
        if (const int32_t h = board.NameAt(place);
            SamePackage(board, *board.Elem(h), package, markedOnly))
            handles.push_back(h);
    // Each replacement starts from the package as built, not as the last one left it.
    const TBuiltPackage built;
    bool replaced = true;
    for (int32_t h : handles) {
        built.Float();
        replaced = ReplaceComponent(board, h, true, h != edited);
        if (!replaced) break;
    }
    EndReplacing(board, built, replaced);
}

bool ReplaceThisEnabled() {
    return Editors.EditedPackageHandle != 0;
}

void QuitAndPlace() {
    EndPackageEditing(erQuitAndPlace);
}

void ReplaceThisComponent() {
    EndPackageEditing(erReplaceThis);
}

void ReplaceAllComponents() {
    EndPackageEditing(erReplaceAll);
}

void ReplaceMarkedComponents() {
    EndPackageEditing(erReplaceMarked);
}

void KeepAllAttributes() {
    SetAllKeeps(1);
}

void ChangeAllAttributes() {
    SetAllKeeps(0);
}

void ReplaceMenuHook(int code) {
    if (code != 0) return;
    TEditorsState& e = Editors;
    e.SamePackageCount = e.SameMarkedCount = 0;
    e.ReplaceOffered = false;
    const TBoardEditor* board = e.Board;
    const TElem* edited = board ? board->Elem(Editors.EditedPackageHandle) : nullptr;
    if (edited && Editors.EditedPackageHandle != 0) {
        std::string package;
        board->GetPackage(*edited, package);
        e.ReplaceOffered = !Trimmed(package).empty();
        for (int32_t place = 1; place <= board->NameCount(); ++place) {
            const TElem& comp = *board->Elem(board->NameAt(place));
            if (!SamePackage(*board, comp, package, false)) continue;
            ++e.SamePackageCount;
            if (comp.Has(efMarked)) ++e.SameMarkedCount;
        }
    }
    e.ReplaceAllCaption = CountedCaption("Replace >All Components     ", e.SamePackageCount);
    e.ReplaceMarkedCaption = CountedCaption("Replace >Marked Ones     ", e.SameMarkedCount);
}

TSubMenu* CreateReplaceMenu() {
    TEditorsState& e = Editors;
    TMenuEntry* items = BuildMenuItems({
        {"Keep Text >Position", KeepTextPositionHelp, Choice(e.KeepTextPosition, OnOffChoices)},
        {"Keep Text >Size", KeepTextAttributeHelp, Choice(e.KeepTextSize, OnOffChoices)},
        {"Keep Text >Layer", KeepTextAttributeHelp, Choice(e.KeepTextLayer, OnOffChoices)},
        {"Keep Text >Type", KeepTextAttributeHelp, Choice(e.KeepTextType, OnOffChoices)},
        {"Keep Component >Values|", KeepValuesHelp, Choice(e.KeepValues, OnOffChoices)},
        {">Keep All Attributes", KeepAllHelp, Command(KeepAllAttributes)},
        {">Change All Attributes|", KeepAllHelp, Command(ChangeAllAttributes)},
        {{},
         ReplaceAllHelp,
         Counted(e.ReplaceAllCaption, ReplaceAllComponents),
         [] { return Editors.ReplaceOffered && Editors.SamePackageCount > 0; }},
        {{},
         ReplaceMarkedHelp,
         Counted(e.ReplaceMarkedCaption, ReplaceMarkedComponents),
         [] { return Editors.ReplaceOffered && Editors.SameMarkedCount > 0; }},
    });
    return new TSubMenu("Repl>ace", NoHelp, ReplaceMenuHook, items, nullptr);
}

} // namespace pcb
