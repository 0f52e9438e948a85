/*
 * Builds the Select menu and marks or unmarks elements of the current editor by a chosen
 * criterion. An operation item stores its operation in SelectState and opens the criteria menu
 * that the four operations share. Criteria made by Always and Where then reach ApplySelect, which
 * walks the elements and changes marks by the stored operation, so that must be set first.
 * TSelectMenu publishes the criteria menu through SelectState and withdraws it on destruction.
 */
#include "editing/Select.h"
#include "editing/SelectShared.h"

#include "board/boardfiles/BoardSetup.h"
#include "board/store/Dimens.h"
#include "editing/DimMenu.h"

#include <array>
#include <memory>

namespace pcb {

TSelectState SelectState;

void TSelectState::Reset() {
    *this = TSelectState{};
}

void ResetSelect() {
    SelectState.Reset();
}

namespace {

struct TOperation {
    const char* Title;
    uint64_t Operand;
};
// The operation number is the index, so the order is fixed. Intersect and Subtract share an
// operand that clears the mark: they differ in which elements ApplySelect picks, not in what
// happens to them.
constexpr std::array<TOperation, 4> Operations = {{
    {"Add", FlagOperand(efMarked)},
    {"Intersect", FlagOperand(0, efMarked)},
    {"Subtract", FlagOperand(0, efMarked)},
    {"Invert", FlagOperand(0, 0, efMarked)},
}};

// The mask keeps the index within the four entries whatever the stored byte holds: 5 gives entry
// 1, Intersect.
const TOperation& CurrentOperation() {
    return Operations[SelectState.SelectOperation & 3];
}

// Some layer of the pad's type has Shape, square (width = height) or not as asked.
bool PadHasShape(const TElem& pad, TPadShape shape, int square) {
    // A negative square accepts either proportion. One matching layer is enough, so a pad type
    // with a 60 by 60 round layer and a 60 by 100 round one is picked by both Circles and Ovals.
    for (const TPadLayer& l : PadTypes[pad.PadType() & 0xFF].Layers)
        if (l.Shape == shape && (square < 0 || (l.A == l.B) == (square != 0))) return true;
    return false;
}

// The kinds are the whole test. Under Intersect this still has an effect: elements of other kinds
// lose their mark.
TMenuProc Always(TTypeSet kinds) {
    return [kinds] { ApplySelect(kinds, [](const TElem&) { return true; }); };
}

TMenuProc Where(TTypeSet kinds, TCriterion criterion) {
    return [kinds, criterion = std::move(criterion)] { ApplySelect(kinds, criterion); };
}

TMenuProc PadShape(TPadShape shape, int square) {
    return Where(kinds::Pads,
                 [shape, square](const TElem& e) { return PadHasShape(e, shape, square); });
}

TMenuProc OneType() {
    return [] {
        // Nothing is selected unless chosen comes back true. The low byte of the setting is then
        // copied into the criterion, to match the masked comparison with each pad's type.
        bool chosen = false;
        SelectPadType(SelectState.SelectPadTypeSetting, chosen);
        if (chosen)
            ApplySelect(kinds::Pads, [t = SelectState.SelectPadTypeSetting & 0xFF](const TElem& e) {
                return (e.PadType() & 0xFF) == t;
            });
    };
}

TMenuEntry* PadsItems() {
    using namespace kinds;
    // Each Cmd takes its successor as the last argument, so the list reads from top to bottom and
    // nullptr ends it. A new entry wraps the ones that follow it.
    return Cmd(
        ">All", 250, Always(Pads),
        Cmd(">Pins|", 251, SelectPins,
            Cmd("One >Type\x07\xBB", 252, OneType(),
                Cmd(
                    ">Via Type|", 253,
                    [] {
                        // The via type is read when the command runs, not when the menu is built.
                        // Both sides are cut to the low byte, so 0x105 matches a pad of type 5.
                        const int32_t via = CurrentEditor->ViaType & 0xFF;
                        ApplySelect(Pads,
                                    [via](const TElem& e) { return (e.PadType() & 0xFF) == via; });
                    },
                    Cmd(">Drilled", 254,
                        Where(Pads,
                              [](const TElem& e) { return PadTypes[e.PadType() & 0xFF].Hole > 0; }),
                        Cmd(">Circles", 255, PadShape(psRound, 1),
                            Cmd(">Ovals", 256, PadShape(psRound, 0),
                                Cmd(">Squares", 257, PadShape(psSquare, 1),
                                    Cmd("R>ectangles", 258, PadShape(psSquare, 0),
                                        Cmd("Annu>luses", 259, PadShape(psAnnulus, -1),
                                            Cmd("T>hermal|", 260, PadShape(psThermal, -1),
                                                Cmd(">Unbound", 261, SelectUnboundPads,
                                                    Cmd("Pins in >Rats' Nest", 262,
                                                        SelectPinsInRatsNest,
                                                        Cmd("Pins in >Netlist", 263,
                                                            SelectPinsInNetlist,
                                                            nullptr))))))))))))));
}

TMenuEntry* LinesItems() {
    using namespace kinds;
    return Cmd(
        ">All Segments|", 265, Always(Segments),
        Cmd(
            "One >Width\x07\xBB", 266, [] { SelectOneWidth(Segments); },
            Cmd(
                ">Poured Copper|", 267,
                [] {
                    const int32_t pour = BoardSetup.PourLineType;
                    ApplySelect(Segments, [pour](const TElem& e) { return e.LineType() == pour; });
                },
                Cmd(">Narrow", 268, SelectNarrow,
                    Cmd(">Short|", 269, SelectShort,
                        Cmd(">Orthogonal", 270, Always(Orthogonal),
                            Cmd(">Diagonal", 271, Always(Diagonal),
                                Cmd("A>rbitrary|", 272, Always(Arbitrary),
                                    Cmd(
                                        ">Unbound", 273, [] { SelectUnboundLines(Segments); },
                                        Cmd(">Covered", 274, SelectCovered, nullptr))))))))));
}

TMenuEntry* ArcsItems() {
    using namespace kinds;
    return Cmd(">All|", 276, Always(Arcs),
               Cmd(
                   "One >Width\x07\xBB", 277, [] { SelectOneWidth(Arcs); },
                   Cmd(">Narrow|", 268, SelectNarrow,
                       Cmd(
                           ">Unbound", 278, [] { SelectUnboundLines(Arcs); },
                           Cmd(">Covered", 274, SelectCovered, nullptr)))));
}

// Tests one orientation bit for being set or clear. Orientation 5 has bits 1 and 4, so Vertical
// and Mirrored pick that text and Horizontal does not.
TMenuProc Orientation(uint16_t bit, bool set) {
    return Where(kinds::Texts,
                 [bit, set](const TElem& e) { return ((e.Orientation() & bit) != 0) == set; });
}

TMenuEntry* TextItems() {
    using namespace kinds;
    return Cmd(
        ">All", 280, Always(Texts),
        Cmd(">Masked|", 281, SelectMaskedTexts,
            Cmd(
                "One >Width\x07\xBB", 282, [] { SelectOneWidth(Texts); },
                Cmd(">Narrow Line\x07\xBB", 268, SelectNarrow,
                    Cmd(
                        ">One Size\x07\xBB", 283, [] { SelectTextSize(false); },
                        Cmd(
                            ">Small|\x07\xBB", 284, [] { SelectTextSize(true); },
                            Cmd(">Horizontal", 285, Orientation(1, false),
                                Cmd(">Vertical", 286, Orientation(1, true),
                                    Cmd("M>irrored", 287, Orientation(4, true), nullptr)))))))));
}

TMenuProc Components(uint16_t attribute) {
    return [attribute] {
        SelectComponentsWhere(
            [attribute](const TElem& c) { return (c.Attributes() & attribute) != 0; });
    };
}

TMenuEntry* ComponentsItems() {
    using namespace kinds;
    return Cmd(
        ">All", 289,
        Where(All, [](const TElem& e) { return e.Type() == etComponent || e.Has(efMember); }),
        Cmd(">Masked", 290, SelectMaskedComponents,
            Cmd(">Interval|\x07\xBB", 291, SelectComponentInterval,
                Cmd(
                    "Ma>rked", 292,
                    [] {
                        const TElemEditor& ed = *CurrentEditor;
                        // A component qualifies through its own mark or that of a single part.
                        // Handles that lead to no element are passed over, and the search stops at
                        // the first marked part.
                        SelectComponentsWhere([&ed](const TElem& c) {
                            if (c.Has(efMarked)) return true;
                            for (int32_t i = 0; i < c.Count(); ++i)
                                if (const TElem* m = ed.Elem(c.HandleAt(i)); m && m->Has(efMarked))
                                    return true;
                            return false;
                        });
                    },
                    Cmd(">Fixed", 293, Components(CompFixed),
                        Cmd("Mirr>ored|", 294, Components(CompMirrored),
                            Cmd(
                                ">Names", 295, [] { SelectComponentSlots(NameSlot); },
                                Cmd(
                                    ">Values", 296, [] { SelectComponentSlots(ValueSlot); },
                                    Cmd(
                                        "Pac>kages", 297, [] { SelectComponentSlots(PackageSlot); },
                                        Cmd(">Pins", 298, SelectPinNumberSlots, nullptr))))))))));
}

TSubMenu* Sub(std::string_view caption, uint16_t help, TMenuEntry* items, TMenuEntry* next) {
    return new TSubMenu(caption, help, NoMenuAction, items, next);
}

TSubMenu* NewCriteriaMenu() {
    using namespace kinds;
    // The caption is a placeholder: RunCriteriaMenu sets it to the chosen operation's title each
    // time before the menu opens.
    return Sub(
        OperationTitle(soAdd), 0,
        Cmd("All >Elements", 240, Always(All),
            Cmd("Off->Grid Elements", 241, SelectOffGrid,
                Cmd(
                    "Window & >Border", 242,
                    [] {
                        const TBox w = CurrentEditor->LastWindow;
                        ApplySelect(All, [w](const TElem& e) { return ElemMeetsBox(e, w); });
                    },
                    Cmd(
                        "Window >Interior|", 243,
                        [] {
                            const TBox w = CurrentEditor->LastWindow;
                            ApplySelect(All, [w](const TElem& e) {
                                TBox box;
                                ElemBox(e, box);
                                // The whole box must lie inside the window, edges included. With a
                                // window from 100 to 200 in X, a box from 100 to 200 passes and
                                // one from 99 to 150 fails. The window's corners must be in
                                // ascending order for a box to pass.
                                return box.X1 >= w.X1 && box.X2 <= w.X2 && box.Y1 >= w.Y1 &&
                                       box.Y2 <= w.Y2;
                            });
                        },
                        Cmd(
                            "One >Width\x07\xBB", 244, [] { SelectOneWidth(LinesAndTexts); },
                            Cmd(">One Layer\x07\xBB", 245, SelectOneLayer,
                                Cmd("Co>nductive|", 246, SelectConductive,
                                    Cmd(
                                        ">Marked Tracks", 247, [] { SelectMarkedTracks(false); },
                                        Cmd(
                                            "Ma>rked Links|", 248, [] { SelectMarkedTracks(true); },
                                            Sub(">Pads", 249, PadsItems(),
                                                Sub(">Lines", 264, LinesItems(),
                                                    Sub(">Arcs", 275, ArcsItems(),
                                                        Sub(">Text", 279, TextItems(),
                                                            Sub(">Components", 288,
                                                                ComponentsItems(),
                                                                nullptr)))))))))))))),
        nullptr);
}

// The Select menu owns the criteria menu that its four operation items run.
class TSelectMenu : public TSubMenu {
public:
    TSelectMenu(TMenuEntry* items, TSubMenu* criteria)
        : TSubMenu(">Select", SelectMenuHelp, NoMenuAction, items, nullptr), criteria_(criteria) {
        SelectState.CriteriaMenu = criteria;
    }
    ~TSelectMenu() override {
        // If another Select menu has been built since, SelectState already points to its criteria
        // menu, and that pointer must survive this destructor.
        if (SelectState.CriteriaMenu == criteria_.get()) SelectState.CriteriaMenu = nullptr;
    }

private:
    std::unique_ptr<TSubMenu> criteria_;
};

} // namespace

const char* OperationTitle(uint8_t operation) {
    return Operations[operation & 3].Title;
}

// The criterion is asked about elements of the given kinds and no others, so it may read fields
// that suit just those kinds, such as a pad's type.
void ApplySelect(TTypeSet kinds, const TCriterion& criterion) {
    TElemEditor& ed = *CurrentEditor;
    // Without its type in kinds, the package record is left alone by Add, Subtract and Invert in
    // the component editor. Intersect treats it as a non-match and clears its mark.
    if (ed.IsComponentEditor()) kinds &= TTypeSet(~TypeBit(etComponent));
    const uint8_t op = SelectState.SelectOperation;
    const uint64_t operand = CurrentOperation().Operand;
    bool changed = false;
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        TElem& e = *ed.ElemAt(p);
        // Hidden elements keep their mark as it is under each operation, Intersect included.
        if (e.Has(efHidden)) continue;
        const bool ofKind = (kinds & TypeBit(e.Type())) != 0;
        // Intersect works by removal: it picks the elements that fail, and its operand clears
        // them. With drilled pads as the criterion, a marked segment and a marked undrilled pad
        // lose their mark, while a marked drilled pad keeps it. Nothing is newly marked.
        const bool hit = op == soIntersect ? !ofKind || !criterion(e) : ofKind && criterion(e);
        if (hit && ChangeFlags(e, operand)) changed = true;
    }
    if (changed) ed.RedrawPending = true;
    CloseAllMenus();
}

// The caller must have set efVisited on the wanted elements first; this turns that set into a
// selection under the stored operation.
void ApplyVisited(TTypeSet kinds) {
    ApplySelect(kinds, [](const TElem& e) { return e.Has(efVisited); });
}

void RunCriteriaMenu(uint8_t operation) {
    // Stored ahead of Execute because ApplySelect reads it when a criterion runs. It stays in
    // force after the menu closes, and is stored even when there is no menu to open.
    SelectState.SelectOperation = uint8_t(operation & 3);
    TSubMenu* menu = SelectState.CriteriaMenu;
    if (!menu) return;
    menu->CaptionText = OperationTitle(operation);
    menu->Execute();
}

TSubMenu* CreateSelectMenu() {
    const auto op = [](uint8_t operation) { return [operation] { RunCriteriaMenu(operation); }; };
    TMenuEntry* items =
        Cmd(">Select\x07\xBB", 236, op(soAdd),
            Cmd(">Qualify\x07\xBB", 237, op(soIntersect),
                Cmd(">Unselect\x07\xBB", 238, op(soSubtract),
                    Cmd(">Toggle|\x07\xBB", 239, op(soInvert),
                        new TModeItem(
                            "Mark >Element", 299, cmMarkElement,
                            new TModeItem("Mark Lin>k", 300, cmMarkLink,
                                          new TModeItem(">Mark Track", 301, cmMarkTrack,
                                                        new TModeItem("Mark >Net", 302, cmMarkNet,
                                                                      nullptr))))))));
    TSubMenu* criteria = NewCriteriaMenu();
    // The criteria menu hangs from no entry of the Select menu, so it is checked here on its own,
    // before ownership passes to TSelectMenu.
    CheckMenuTree(*criteria);
    return new TSelectMenu(items, criteria);
}

} // namespace pcb
