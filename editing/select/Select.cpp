/*
 * Changes the marks of the current editor's elements according to an operation and a criterion
 * picked from menus. The four operations share one criteria menu: an operation item stores its
 * number in SelectState and runs that menu, and the chosen criterion reaches ApplySelect, which
 * reads the number back and walks the elements. Criteria are therefore written without regard to
 * the operation. The Select menu owns the criteria menu, while SelectState merely points to it.
 * CurrentEditor must be set before a criterion runs.
 */
#include "editing/select/Select.h"
#include "editing/select/SelectShared.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/store/Dimens.h"
#include "editing/dimensions/DimMenu.h"
#include "shell/panels/MenuTable.h"

#include <array>
#include <memory>

namespace pcb {

TSelectState SelectState;
// Must stay below SelectState: objects in one source file are constructed in the order of their
// definitions.
const TModuleReset SelectStateReset{SelectState};

// Replaces the whole struct, so a field added later is reset without a line here.
void TSelectState::Reset() {
    *this = TSelectState{};
}

namespace {

// FlagOperand takes the flags to set, to clear and to toggle, in that order. The table is indexed
// by the operation number, so its order must follow the so... constants. Intersect and Subtract
// clear the same flag and differ only in which elements ApplySelect hits.
struct TOperation {
    const char* Title;
    uint64_t Operand;
};
constexpr std::array<TOperation, 4> Operations = {{
    {"Add", FlagOperand(efMarked)},
    {"Intersect", FlagOperand(0, efMarked)},
    {"Subtract", FlagOperand(0, efMarked)},
    {"Invert", FlagOperand(0, 0, efMarked)},
}};

// The mask keeps the index inside the four entries; 5, for example, gives entry 1.
const TOperation& CurrentOperation() {
    return Operations[SelectState.SelectOperation & 3];
}

// Some layer of the pad's type has Shape, square (width = height) or not as asked.
bool PadHasShape(const TElem& pad, TPadShape shape, int square) {
    // A negative square accepts any proportions. With psRound and square 1 a layer of 60 by 60
    // matches, one of 60 by 90 does not. One matching layer is enough, so a pad whose layers
    // differ can count both as a circle and as an oval.
    for (const TPadLayer& l : PadTypes[pad.PadType() & 0xFF].Layers)
        if (l.Shape == shape && (square < 0 || (l.A == l.B) == (square != 0))) return true;
    return false;
}

// Help numbers of the Select menu and its criteria menus.
constexpr uint16_t AddOperationHelp = 236, QualifyOperationHelp = 237;
constexpr uint16_t UnselectOperationHelp = 238, ToggleOperationHelp = 239;
constexpr uint16_t MarkElementHelp = 299, MarkLinkHelp = 300, MarkTrackHelp = 301;
constexpr uint16_t MarkNetHelp = 302;
constexpr uint16_t AllElementsHelp = 240, OffGridHelp = 241, WindowBorderHelp = 242;
constexpr uint16_t WindowInteriorHelp = 243, OneWidthHelp = 244, OneLayerHelp = 245;
constexpr uint16_t ConductiveHelp = 246, MarkedTracksHelp = 247, MarkedLinksHelp = 248;
constexpr uint16_t PadsMenuHelp = 249, LinesMenuHelp = 264, ArcsMenuHelp = 275;
constexpr uint16_t TextsMenuHelp = 279, ComponentsMenuHelp = 288;
constexpr uint16_t AllPadsHelp = 250, PinPadsHelp = 251, OnePadTypeHelp = 252;
constexpr uint16_t ViaTypePadsHelp = 253, DrilledPadsHelp = 254, CirclePadsHelp = 255;
constexpr uint16_t OvalPadsHelp = 256, SquarePadsHelp = 257, RectanglePadsHelp = 258;
constexpr uint16_t AnnulusPadsHelp = 259, ThermalPadsHelp = 260, UnboundPadsHelp = 261;
constexpr uint16_t RatsNestPinsHelp = 262, NetlistPinsHelp = 263;
constexpr uint16_t AllSegmentsHelp = 265, OneSegmentWidthHelp = 266, PouredCopperHelp = 267;
constexpr uint16_t NarrowHelp = 268, ShortHelp = 269, OrthogonalHelp = 270;
constexpr uint16_t DiagonalHelp = 271, ArbitraryHelp = 272, UnboundLinesHelp = 273;
constexpr uint16_t CoveredHelp = 274;
constexpr uint16_t AllArcsHelp = 276, OneArcWidthHelp = 277, UnboundArcsHelp = 278;
constexpr uint16_t AllTextsHelp = 280, MaskedTextsHelp = 281, OneTextWidthHelp = 282;
constexpr uint16_t OneTextSizeHelp = 283, SmallTextsHelp = 284, HorizontalTextsHelp = 285;
constexpr uint16_t VerticalTextsHelp = 286, MirroredTextsHelp = 287;
constexpr uint16_t AllComponentsHelp = 289, MaskedComponentsHelp = 290;
constexpr uint16_t MarkedComponentsHelp = 292;
constexpr uint16_t FixedComponentsHelp = 293, MirroredComponentsHelp = 294;
constexpr uint16_t NameSlotsHelp = 295, ValueSlotsHelp = 296, PackageSlotsHelp = 297;
constexpr uint16_t PinSlotsHelp = 298;

// For criteria that the element type alone decides; the test itself accepts everything.
TMenuProc Always(TTypeSet kinds) {
    return [kinds] { ApplySelect(kinds, [](const TElem&) { return true; }); };
}

// The criterion is moved into the command, which keeps it for as long as the menu item exists.
TMenuProc Where(TTypeSet kinds, TCriterion criterion) {
    return [kinds, criterion = std::move(criterion)] { ApplySelect(kinds, criterion); };
}

TMenuProc PadShape(TPadShape shape, int square) {
    return Where(kinds::Pads,
                 [shape, square](const TElem& e) { return PadHasShape(e, shape, square); });
}

// The choice is kept in SelectState. On cancel ApplySelect is not run, so no marks change and the
// menus are not closed from here.
void SelectOnePadType() {
    bool chosen = false;
    SelectPadType(SelectState.SelectPadTypeSetting, chosen);
    if (!chosen) return;
    const int32_t type = SelectState.SelectPadTypeSetting & 0xFF;
    ApplySelect(kinds::Pads, [type](const TElem& e) { return (e.PadType() & 0xFF) == type; });
}

void SelectViaTypePads() {
    // Read once before the walk; both sides are cut to the low 8 bits, so 0x103 and 0x03 name the
    // same pad type.
    const int32_t via = CurrentEditor->ViaType & 0xFF;
    ApplySelect(kinds::Pads, [via](const TElem& e) { return (e.PadType() & 0xFF) == via; });
}

bool Drilled(const TElem& pad) {
    return PadTypes[pad.PadType() & 0xFF].Hole > 0;
}

// Circle and oval are both psRound, square and rectangle both psSquare; the second argument tells
// them apart. Annulus and thermal pads pass -1 because their proportions do not matter.
TMenuTable PadCriteriaRows() {
    using namespace kinds;
    return {
        {">All", AllPadsHelp, Command(Always(Pads))},
        {">Pins|", PinPadsHelp, Command(SelectPins)},
        {"One >Type\x07\xBB", OnePadTypeHelp, Command(SelectOnePadType)},
        {">Via Type|", ViaTypePadsHelp, Command(SelectViaTypePads)},
        {">Drilled", DrilledPadsHelp, Command(Where(Pads, Drilled))},
        {">Circles", CirclePadsHelp, Command(PadShape(psRound, 1))},
        {">Ovals", OvalPadsHelp, Command(PadShape(psRound, 0))},
        {">Squares", SquarePadsHelp, Command(PadShape(psSquare, 1))},
        {"R>ectangles", RectanglePadsHelp, Command(PadShape(psSquare, 0))},
        {"Annu>luses", AnnulusPadsHelp, Command(PadShape(psAnnulus, -1))},
        {"T>hermal|", ThermalPadsHelp, Command(PadShape(psThermal, -1))},
        {">Unbound", UnboundPadsHelp, Command(SelectUnboundPads)},
        {"Pins in >Rats' Nest", RatsNestPinsHelp, Command(SelectPinsInRatsNest)},
        {"Pins in >Netlist", NetlistPinsHelp, Command(SelectPinsInNetlist)},
    };
}

// Recognises poured copper by its line type alone, so a segment drawn by hand with the pour line
// type is hit too.
void SelectPouredCopper() {
    const int32_t pour = BoardSetup.PourLineType;
    ApplySelect(kinds::Segments, [pour](const TElem& e) { return e.LineType() == pour; });
}

// Orthogonal, diagonal and arbitrary are sets of element types, so these rows need no geometric
// test. SelectNarrow and SelectCovered are given no type set and also serve other criteria menus,
// so a change to either shows there as well.
TMenuTable LineCriteriaRows() {
    using namespace kinds;
    return {
        {">All Segments|", AllSegmentsHelp, Command(Always(Segments))},
        {"One >Width\x07\xBB", OneSegmentWidthHelp, Command([] { SelectOneWidth(Segments); })},
        {">Poured Copper|", PouredCopperHelp, Command(SelectPouredCopper)},
        {">Narrow", NarrowHelp, Command(SelectNarrow)},
        {">Short|", ShortHelp, Command(SelectShort)},
        {">Orthogonal", OrthogonalHelp, Command(Always(Orthogonal))},
        {">Diagonal", DiagonalHelp, Command(Always(Diagonal))},
        {"A>rbitrary|", ArbitraryHelp, Command(Always(Arbitrary))},
        {">Unbound", UnboundLinesHelp, Command([] { SelectUnboundLines(Segments); })},
        {">Covered", CoveredHelp, Command(SelectCovered)},
    };
}

TMenuTable ArcCriteriaRows() {
    using namespace kinds;
    return {
        {">All|", AllArcsHelp, Command(Always(Arcs))},
        {"One >Width\x07\xBB", OneArcWidthHelp, Command([] { SelectOneWidth(Arcs); })},
        {">Narrow|", NarrowHelp, Command(SelectNarrow)},
        {">Unbound", UnboundArcsHelp, Command([] { SelectUnboundLines(Arcs); })},
        {">Covered", CoveredHelp, Command(SelectCovered)},
    };
}

// Tests one bit of the orientation. A text with orientation 5 has bits 1 and 4 set, so it counts
// as vertical and as mirrored; with 2 it is horizontal and not mirrored.
TMenuProc Orientation(uint16_t bit, bool set) {
    return Where(kinds::Texts,
                 [bit, set](const TElem& e) { return ((e.Orientation() & bit) != 0) == set; });
}

TMenuTable TextCriteriaRows() {
    using namespace kinds;
    return {
        {">All", AllTextsHelp, Command(Always(Texts))},
        {">Masked|", MaskedTextsHelp, Command(SelectMaskedTexts)},
        {"One >Width\x07\xBB", OneTextWidthHelp, Command([] { SelectOneWidth(Texts); })},
        {">Narrow Line\x07\xBB", NarrowHelp, Command(SelectNarrow)},
        {">One Size\x07\xBB", OneTextSizeHelp, Command([] { SelectTextSize(false); })},
        {">Small|\x07\xBB", SmallTextsHelp, Command([] { SelectTextSize(true); })},
        {">Horizontal", HorizontalTextsHelp, Command(Orientation(1, false))},
        {">Vertical", VerticalTextsHelp, Command(Orientation(1, true))},
        {"M>irrored", MirroredTextsHelp, Command(Orientation(4, true))},
    };
}

// An attribute mask with several bits would match a component that has any one of them.
TMenuProc Components(uint16_t attribute) {
    return [attribute] {
        SelectComponentsWhere(
            [attribute](const TElem& c) { return (c.Attributes() & attribute) != 0; });
    };
}

// Used with all element types, since the members of a component have types of their own and a
// component-only set would drop them before this test.
bool ComponentOrMember(const TElem& e) {
    return e.Type() == etComponent || e.Has(efMember);
}

// Marked themselves or by one of their entries.
void SelectMarkedComponents() {
    const TElemEditor& ed = *CurrentEditor;
    // Holding the editor by reference is enough, as the test is used during this call. Entries
    // whose handle yields no element are skipped.
    SelectComponentsWhere([&ed](const TElem& c) {
        if (c.Has(efMarked)) return true;
        for (int32_t i = 0; i < c.Count(); ++i)
            if (const TElem* m = ed.Elem(c.HandleAt(i)); m && m->Has(efMarked)) return true;
        return false;
    });
}

TMenuTable ComponentCriteriaRows() {
    return {
        {">All", AllComponentsHelp, Command(Where(kinds::All, ComponentOrMember))},
        {">Masked", MaskedComponentsHelp, Command(SelectMaskedComponents)},
        {">Interval|\x07\xBB", ComponentIntervalHelp, Command(SelectComponentInterval)},
        {"Ma>rked", MarkedComponentsHelp, Command(SelectMarkedComponents)},
        {">Fixed", FixedComponentsHelp, Command(Components(CompFixed))},
        {"Mirr>ored|", MirroredComponentsHelp, Command(Components(CompMirrored))},
        {">Names", NameSlotsHelp, Command([] { SelectComponentSlots(NameSlot); })},
        {">Values", ValueSlotsHelp, Command([] { SelectComponentSlots(ValueSlot); })},
        {"Pac>kages", PackageSlotsHelp, Command([] { SelectComponentSlots(PackageSlot); })},
        {">Pins", PinSlotsHelp, Command(SelectPinNumberSlots)},
    };
}

void SelectWindowBorder() {
    // The window is copied, so the test does not depend on LastWindow during the walk.
    const TBox w = CurrentEditor->LastWindow;
    ApplySelect(kinds::All, [w](const TElem& e) { return ElemMeetsBox(e, w); });
}

void SelectWindowInterior() {
    const TBox w = CurrentEditor->LastWindow;
    ApplySelect(kinds::All, [w](const TElem& e) {
        TBox box;
        ElemBox(e, box);
        // The limits are inclusive: with a window from 10 to 50, an element box from 10 to 50 is
        // inside and one from 9 to 50 is not. An element that crosses the border fails.
        return box.X1 >= w.X1 && box.X2 <= w.X2 && box.Y1 >= w.Y1 && box.Y2 <= w.Y2;
    });
}

TSubMenu* NewCriteriaMenu() {
    using namespace kinds;
    TMenuEntry* items = BuildMenuItems({
        {"All >Elements", AllElementsHelp, Command(Always(All))},
        {"Off->Grid Elements", OffGridHelp, Command(SelectOffGrid)},
        {"Window & >Border", WindowBorderHelp, Command(SelectWindowBorder)},
        {"Window >Interior|", WindowInteriorHelp, Command(SelectWindowInterior)},
        {"One >Width\x07\xBB", OneWidthHelp, Command([] { SelectOneWidth(LinesAndTexts); })},
        {">One Layer\x07\xBB", OneLayerHelp, Command(SelectOneLayer)},
        {"Co>nductive|", ConductiveHelp, Command(SelectConductive)},
        {">Marked Tracks", MarkedTracksHelp, Command([] { SelectMarkedTracks(false); })},
        {"Ma>rked Links|", MarkedLinksHelp, Command([] { SelectMarkedTracks(true); })},
        {">Pads", PadsMenuHelp, Submenu(PadCriteriaRows())},
        {">Lines", LinesMenuHelp, Submenu(LineCriteriaRows())},
        {">Arcs", ArcsMenuHelp, Submenu(ArcCriteriaRows())},
        {">Text", TextsMenuHelp, Submenu(TextCriteriaRows())},
        {">Components", ComponentsMenuHelp, Submenu(ComponentCriteriaRows())},
    });
    // The caption is only a starting value, as RunCriteriaMenu sets the right one before each run.
    // The menu has no next entry because it is run on its own and not as part of the Select chain.
    return new TSubMenu(OperationTitle(soAdd), NoHelp, NoMenuAction, items, nullptr);
}

// The Select menu owns the criteria menu that its four operation items run.
class TSelectMenu : public TSubMenu {
public:
    // Takes ownership of criteria and publishes it in SelectState for RunCriteriaMenu.
    TSelectMenu(TMenuEntry* items, TSubMenu* criteria)
        : TSubMenu(">Select", SelectMenuHelp, NoMenuAction, items, nullptr), criteria_(criteria) {
        SelectState.CriteriaMenu = criteria;
    }
    // Clears the shared pointer only if it still refers to this menu's criteria, so destroying an
    // old Select menu does not disconnect a newer one. The criteria menu itself is freed after
    // this body, when criteria_ is destroyed.
    ~TSelectMenu() override {
        if (SelectState.CriteriaMenu == criteria_.get()) SelectState.CriteriaMenu = nullptr;
    }

private:
    std::unique_ptr<TSubMenu> criteria_;
};

} // namespace

const char* OperationTitle(uint8_t operation) {
    return Operations[operation & 3].Title;
}

// Applies the current operation to every element that is not hidden; hidden ones keep their marks
// under all four operations. A redraw is requested only if some flag really changed, but the menus
// are closed either way.
void ApplySelect(TTypeSet kinds, const TCriterion& criterion) {
    TElemEditor& ed = *CurrentEditor;
    // The component editor leaves the component type out of the set, so a criterion for all types
    // does not hit components there.
    if (ed.IsComponentEditor()) kinds &= TTypeSet(~TypeBit(etComponent));
    const uint8_t op = SelectState.SelectOperation;
    const uint64_t operand = CurrentOperation().Operand;
    bool changed = false;
    // Element positions run from 1 to Count(), not from 0.
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        TElem& e = *ed.ElemAt(p);
        if (e.Has(efHidden)) continue;
        const bool ofKind = (kinds & TypeBit(e.Type())) != 0;
        // Intersect hits what does not qualify and clears its mark: with drilled pads as the
        // criterion, a marked line and an undrilled pad lose their marks and a drilled pad keeps
        // its own. In both branches the type is tested first, so a criterion sees only elements of
        // its kinds and may use, say, PadType without checking.
        const bool hit = op == soIntersect ? !ofKind || !criterion(e) : ofKind && criterion(e);
        if (hit && ChangeFlags(e, operand)) changed = true;
    }
    if (changed) ed.RedrawPending = true;
    CloseAllMenus();
}

// For criteria that cannot be decided from one element alone: efVisited has to be set on the hits
// beforehand. The flag is read here and not cleared.
void ApplyVisited(TTypeSet kinds) {
    ApplySelect(kinds, [](const TElem& e) { return e.Has(efVisited); });
}

// The operation must be stored before Execute, because the criteria commands read it while the
// menu runs. With no criteria menu the number is stored and nothing opens.
void RunCriteriaMenu(uint8_t operation) {
    SelectState.SelectOperation = uint8_t(operation & 3);
    TSubMenu* menu = SelectState.CriteriaMenu;
    if (!menu) return;
    menu->CaptionText = OperationTitle(operation);
    menu->Execute();
}

TSubMenu* CreateSelectMenu() {
    // Binds an operation number to a command without arguments, so the four items differ only in
    // the number passed on.
    const auto op = [](uint8_t operation) { return [operation] { RunCriteriaMenu(operation); }; };
    TMenuEntry* items = BuildMenuItems({
        {">Select\x07\xBB", AddOperationHelp, Command(op(soAdd))},
        {">Qualify\x07\xBB", QualifyOperationHelp, Command(op(soIntersect))},
        {">Unselect\x07\xBB", UnselectOperationHelp, Command(op(soSubtract))},
        {">Toggle|\x07\xBB", ToggleOperationHelp, Command(op(soInvert))},
        {"Mark >Element", MarkElementHelp, Kind<TModeItem>(cmMarkElement)},
        {"Mark Lin>k", MarkLinkHelp, Kind<TModeItem>(cmMarkLink)},
        {">Mark Track", MarkTrackHelp, Kind<TModeItem>(cmMarkTrack)},
        {"Mark >Net", MarkNetHelp, Kind<TModeItem>(cmMarkNet)},
    });
    TSubMenu* criteria = NewCriteriaMenu();
    // The criteria menu is not reachable from items, since the operation commands run it through
    // SelectState, so it needs a check of its own.
    CheckMenuTree(*criteria);
    return new TSelectMenu(items, criteria);
}

} // namespace pcb
