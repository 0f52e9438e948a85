/*
 * Turns a component into loose elements that can be edited, and back again. LoadPackage takes the
 * component from FloatGroup, inserts its members here and keeps the handles of its texts and pins
 * in the slots of one record, PackageRecord. During editing Delete, BeforeChange and
 * SetCurrentPart keep those slots in step with the elements. Finish rebuilds the record and leaves
 * a copy of it floating at the board's cursor. PackageFits has to succeed first, because the
 * rebuilding stops taking body elements once the record is full.
 */
#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "editing/component/Editors.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/TextMsg.h"

#include <climits>

namespace pcb {

namespace {

// The name, value and package texts and the 999 pin slots.
constexpr int32_t LastPartSlot = PinSlot(MaxPinNumber);
// Parts placed one by one: only the package record is a component here.
constexpr int32_t PackageComponents = 1;
constexpr int32_t MinPackageZoom = 20;
constexpr int32_t BlankNameHeight = 10, BlankNameLineType = 1, BlankNameLayer = 21;

bool IsBodyType(int type) {
    return type <= etArc3;
}

} // namespace

TComponentEditor::TComponentEditor()
    : TElemEditor(PackageElements, PackageComponents, SetupTypes(PackageSetup)) {}

// Puts the relative zero at PackageOrigin, the point to which LoadPackage moves the component's
// origin. A board zoom of 5 is raised to 20, while 35 is kept.
void TComponentEditor::Init(const TElemEditor& board) {
    RelZeroOn = true;
    RelZeroX = RelZeroY = PackageOrigin;
    LayerA = board.LayerA;
    LayerB = board.LayerB;
    DefaultLayer = board.DefaultLayer;
    PadType = board.PadType;
    ViaType = board.ViaType;
    LineType = board.LineType;
    TextLineType = board.TextLineType;
    EditorMenu = Editors.ComponentMenu;
    UseMainWindow();
    InitView();
    ZoomAtCursor(Max(board.Zoom, MinPackageZoom));
}

// With no edited handle, or no component in FloatGroup, the record is inserted with no parts taken
// over. FloatGroup is emptied in either case.
void TComponentEditor::LoadPackage() {
    TCompBuffer buffer;
    TElem& builder = buffer.elem();
    InitCompRecord(builder);
    FloatGroup.Sort();
    const TElem* comp = nullptr;
    if (Editors.EditedPackageHandle != 0)
        for (int32_t p = 1; p <= FloatGroup.Count() && !comp; ++p)
            if (FloatGroup.ElemAt(p)->Type() == etComponent) comp = FloatGroup.ElemAt(p);
    if (comp) {
        int32_t x = 0, y = 0;
        FloatGroup.CompOrigin(*comp, x, y);
        MoveFloatGroup(PackageOrigin - x, PackageOrigin - y);
        builder.SetAttributes(comp->Attributes());
        // Members from this index on are body: they are inserted but get no slot, and BuildPackage
        // gathers them again later. With 8 pins the first of them is at FirstPinSlot + 8.
        const int32_t parts = comp->PinCount() + FirstPinSlot;
        for (int32_t i = 0; i < comp->Count(); ++i) {
            const TElem* member = FloatGroup.Elem(comp->HandleAt(i));
            if (!member) continue;
            const int32_t h = Insert(*member);
            if (h == 0 || i >= parts) continue;
            if (i >= FirstPinSlot)
                SetBuilderPin(builder, i - PackageSlot, h);
            else
                builder.SetHandleAt(i, h);
        }
        std::string name, package;
        FloatGroup.GetName(*comp, name);
        FloatGroup.GetPackage(*comp, package);
        Title = " - Component " + name;
        if (package.find_first_not_of(' ') != std::string::npos) Title += " - Package " + package;
        if (Title.size() > PackageTitleLength) Title.resize(PackageTitleLength);
    }
    ClearFloatGroup();
    // Has to come before the pin count is overwritten. A package of 8 pins offers pin 9 next, and
    // one of 999 stays at 999.
    PlaceSettings.PinNumber = Min(builder.PinCount() + 1, MaxPinNumber);
    // The counts are opened to their maximum so that SlotOf and SetCurrentPart can reach the slots
    // during editing; BuildPackage sets the real ones.
    builder.SetPinCount(MaxPinNumber);
    builder.SetCount(MaxComponentHandles);
    PackageRecord = InsertComp(builder);
    Assert(PackageRecord != 0, "Editors", __LINE__, "No package record");
    ElemEdit.PackageRecord = PackageRecord;
    ChangeAllFlags(FlagOperand(0, efMember));
    ChangeFlags(*Elem(PackageRecord), FlagOperand(efMember));
    SetCursor(PackageOrigin, PackageOrigin);
}

// Gives INT32_MAX for whatever fills no text or pin slot, such as body elements and the record
// itself. Handle 0 is ruled out because empty slots hold 0 and would match.
int32_t TComponentEditor::SlotOf(int32_t handle) const {
    const TElem* record = Elem(PackageRecord);
    if (!record || handle == 0 || handle == PackageRecord) return INT32_MAX;
    for (int32_t i = 0; i <= LastPartSlot && i < record->Count(); ++i)
        if (record->HandleAt(i) == handle) return i;
    return INT32_MAX;
}

bool TComponentEditor::PackageFits() {
    SetCursorMode(cmMarkElement);
    DeleteHidden();
    const TElem* record = Elem(PackageRecord);
    if (!record) return true;
    // The handle list holds the texts, the pin slots up to the last pin, then the body.
    int32_t pins = 0, body = 0;
    // The highest used pin counts, not the number of pads: pads at pins 1 and 40 take 40 pin
    // slots.
    for (int32_t i = 0; i <= LastPartSlot; ++i)
        if (Elem(record->HandleAt(i))) pins = Max(pins, i - PackageSlot);
    for (int32_t p = 1; p <= Count(); ++p)
        if (IsBodyType(ElemAt(p)->Type()) && SlotOf(HandleAt(p)) == INT32_MAX) ++body;
    if (FirstPinSlot + pins + body <= MaxComponentHandles) return true;
    if (Editors.ShowError)
        Editors.ShowError(TooComplexText, 0);
    else
        pcb::ShowError(TooComplexText, 0);
    return false;
}

// Marks elements with efMember as they enter the record, so that the pass for the body skips those
// already in a slot.
void TComponentEditor::BuildPackage(const TElemEditor& board) {
    ChangeFlags(*Elem(PackageRecord), FlagOperand(0, efMember));
    Cleanup();
    TElem& record = *Elem(PackageRecord);
    int32_t pins = 0;
    for (int32_t i = 0; i <= LastPartSlot; ++i) {
        TElem* part = Elem(record.HandleAt(i));
        if (!part) {
            record.SetHandleAt(i, 0);
            continue;
        }
        ChangeFlags(*part, FlagOperand(efMember));
        pins = Max(pins, i - PackageSlot);
    }
    // Pins are the pads of pin slots; everything else drawn is body, free pads too.
    int32_t count = FirstPinSlot + pins;
    for (int32_t p = 1; p <= Count() && count < MaxComponentHandles; ++p) {
        TElem& e = *ElemAt(p);
        if (!IsBodyType(e.Type()) || e.Has(efMember)) continue;
        record.SetHandleAt(count++, HandleAt(p));
        ChangeFlags(e, FlagOperand(efMember));
    }
    record.SetPinCount(pins);
    record.SetCount(count);
    TCompList::CompBounds(record);
    int32_t cx = 0, cy = 0;
    // A missing name becomes a single space in the middle of the box. The bounds are then taken
    // again, since blanks for the value and package are centred on the box that includes the name
    // and copy its line type and layer.
    if (!Elem(record.HandleAt(NameSlot))) {
        BoxCentre(record, cx, cy);
        const int32_t h =
            AddText(cx, cy, BlankNameHeight, 0, BlankNameLineType, BlankNameLayer, " ");
        record.SetHandleAt(NameSlot, h);
        TCompList::CompBounds(record);
    }
    const TElem* name = Elem(record.HandleAt(NameSlot));
    BoxCentre(record, cx, cy);
    for (int32_t slot : {ValueSlot, PackageSlot})
        if (!Elem(record.HandleAt(slot)) && name)
            record.SetHandleAt(slot, AddText(cx, cy, 0, 0, name->LineType(), name->Layer(), " "));
    for (int32_t slot : {NameSlot, ValueSlot, PackageSlot})
        if (TElem* text = Elem(record.HandleAt(slot))) ChangeFlags(*text, FlagOperand(efMember));

    ClearFloatGroup();
    FloatGroup.PickedHandle = FloatGroup.InsertCopy(*this, record);
    if (const TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle)) {
        int32_t x = 0, y = 0;
        FloatGroup.CompOrigin(*copy, x, y);
        for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
            TElem& e = *FloatGroup.ElemAt(p);
            if (!e.Has(efMember)) FloatGroup.MoveElem(e, board.CursorX - x, board.CursorY - y);
        }
    }
    record.SetCount(MaxComponentHandles);
}

void TComponentEditor::Finish(const TElemEditor& board) {
    SetCursorMode(cmMarkElement);
    DeleteHidden();
    BuildPackage(board);
    // The handle belongs to this store, which EditPackage destroys shortly after.
    ElemEdit.PackageRecord = 0;
}

// The slot is emptied, not closed up, so the other pins keep their numbers. It is looked up before
// the element goes, and LoggedPart keeps it for SetCurrentPart.
void TComponentEditor::Delete(int32_t position) {
    const int32_t handle = HandleAt(position);
    const int32_t slot = SlotOf(handle);
    LoggedPart = slot;
    if (slot != INT32_MAX) Elem(PackageRecord)->SetHandleAt(slot, 0);
    TUndoList::Delete(position);
}

void TComponentEditor::BeforeChange(int32_t handle) {
    LoggedPart = SlotOf(handle);
    TElemEditor::BeforeChange(handle);
}

// Does nothing during editing; BuildPackage calls the TCompList version by name when it needs the
// bounds.
void TComponentEditor::CompBounds(TElem& /*comp*/) const {}

void TComponentEditor::FindOwner(int32_t handle, int32_t& comp, int32_t& index) const {
    index = SlotOf(handle);
    comp = index == INT32_MAX ? 0 : PackageRecord;
}

void TComponentEditor::SetCurrentPart(int32_t handle) {
    if (LoggedPart == INT32_MAX) return;
    if (TElem* record = Elem(PackageRecord); record && LoggedPart < record->Count())
        record->SetHandleAt(LoggedPart, handle);
}

// Also sets CursorPart, which DescribeCursorPart reads, so this call has to come first.
TElem& TComponentEditor::ElemUnderCursor() {
    TElem* e = CursorElem();
    Assert(e != nullptr, "Editors", __LINE__);
    CursorPart = SlotOf(HandleAt(CursorPos));
    return *e;
}

void TComponentEditor::DescribeCursorPart(std::string& text) {
    text.clear();
    switch (CursorPart) {
    case INT32_MAX: break;
    case NameSlot: text = std::string(Bullet) + "Comp. Name"; break;
    case ValueSlot: text = std::string(Bullet) + "Comp. Value"; break;
    case PackageSlot: text = std::string(Bullet) + "Comp. Package"; break;
    default: text = std::string(Bullet) + "Pin " + std::to_string(CursorPart - PackageSlot);
    }
}

void TComponentEditor::RemoveRedundantVia(int32_t /*x*/, int32_t /*y*/) {}

TElem* TComponentEditor::CursorComponent() {
    return Elem(PackageRecord);
}

} // namespace pcb
