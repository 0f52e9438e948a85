// The Select menu's criteria that ask for a value, a list or a whole-board computation.
#include "board/base/FileMask.h"
#include "board/boardfiles/LibCore.h"
#include "board/copper/Connect.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/PlaceSettings.h"
#include "editing/library/LibCorePick.h"
#include "editing/select/Select.h"
#include "editing/select/SelectShared.h"
#include "shell/panels/TextMsg.h"

#include <vector>

namespace pcb {

namespace {

// Turns an entered value, a list choice or a walk over the board into marks. Tests that can judge
// one element by itself go to ApplySelect as a function. Those that need components, connections
// or neighbours in the index clear the visited flag, set it on what qualifies and end in
// ApplyVisited. A dialog left without a value, or an improper mask, returns before the marks are
// touched. The visited flag is shared with other commands, so nothing else that uses it may run
// between ClearVisited and ApplyVisited.
void Visit(TElemEditor& ed, int32_t handle) {
    if (TElem* e = ed.Elem(handle)) ChangeFlags(*e, FlagOperand(efVisited));
}

void VisitWithMembers(TElemEditor& ed, const TElem& comp, int32_t handle) {
    Visit(ed, handle);
    // The count covers empty slots too; Visit passes over a handle that yields no element.
    for (int32_t i = 0; i < comp.Count(); ++i)
        Visit(ed, comp.HandleAt(i));
}

bool OffGrid(int32_t v, int32_t g, int32_t offset) {
    return v % g != offset;
}

TLayerMask ConductiveMask() {
    TLayerMask mask = 0;
    for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l)
        mask |= edit::LayerBit(l);
    return mask;
}

// Pads with a shape on a layer of Mask; other elements but components on one of them.
bool OnLayers(const TElem& e, TLayerMask mask) {
    if (e.Type() == etComponent || e.Type() == etBox) return false;
    // The low byte alone picks the table entry, as the pad type also carries flags such as
    // PadTurned above the type number.
    if (e.Type() == etPad) return (PadLayerMasks[e.PadType() & 0xFF] & mask) != 0;
    return (mask & edit::LayerBit(e.Layer())) != 0;
}

// Fewer than two elements at the point on the layers of Mask.
bool Lonely(TElemEditor& ed, int32_t x, int32_t y, TLayerMask mask, TNeighbours& list) {
    list.clear();
    CollectTouching(ed, x, y, mask, list);
    // The element being tested touches its own point and is found as well, so a list of one means
    // that nothing else is there.
    return list.size() < 2;
}

int32_t LineWidth(const TElem& e) {
    // A line type has a separate width for each layer, so the same type can be narrow on one layer
    // and wide on another.
    return LineTypes[e.LineType()][e.Layer()];
}

bool EnterMask(const char* prompt, uint16_t help, const TCharSet& chars, std::string& mask,
               TFileMask& matcher) {
    bool ok = false;
    std::string text = mask;
    TValidator input;
    input.Init(prompt, help, chars, int(selectrange::MaskLength), text, selectrange::MaskLength,
               ok);
    if (!ok) return false;
    // The mask is stored before it is checked, so an improper one is offered again for correction
    // instead of having to be retyped.
    mask = text;
    matcher = TFileMask(mask);
    if (matcher.Valid()) return true;
    ShowError(ImproperMaskText, 0);
    return false;
}

bool EnterDimension(const char* prompt, const TSettingRange& range, int32_t& value) {
    bool ok = false;
    // The dialog edits a copy, and the remembered value changes only when the entry is accepted.
    int32_t v = value;
    TDimValidator input;
    input.Init(prompt, range.Min, range.Max, v, ok);
    if (ok) value = v;
    return ok;
}

} // namespace

void SelectOffGrid() {
    TElemEditor& ed = Ed();
    const int32_t g = GridStep > 0 ? GridStep : 1, ox = ed.GridOffsetX, oy = ed.GridOffsetY;
    ApplySelect(kinds::NoComponents, [g, ox, oy](const TElem& e) {
        if (e.Type() == etPad) return OffGrid(e.X(), g, ox) || OffGrid(e.Y(), g, oy);
        // A text is judged by the centre of its box, the same point that TruncateMarked snaps;
        // lines and arcs are judged by both corners of their box.
        if (e.Type() == etText) {
            int32_t cx = 0, cy = 0;
            BoxCentre(e, cx, cy);
            return OffGrid(cx, g, ox) || OffGrid(cy, g, oy);
        }
        TBox b;
        ElemBox(e, b);
        return OffGrid(b.X1, g, ox) || OffGrid(b.Y1, g, oy) || OffGrid(b.X2, g, ox) ||
               OffGrid(b.Y2, g, oy);
    });
}

void SelectOneLayer() {
    bool ok = false;
    SelectLayer(SelectState.SelectLayerSetting, ok);
    if (!ok) return;
    const TLayerMask mask = edit::LayerBit(SelectState.SelectLayerSetting);
    ApplySelect(kinds::All, [mask](const TElem& e) { return OnLayers(e, mask); });
}

void SelectConductive() {
    const TLayerMask mask = ConductiveMask();
    ApplySelect(kinds::All, [mask](const TElem& e) { return OnLayers(e, mask); });
}

void SelectMarkedTracks(bool links) {
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    // The marked copper is listed before the first walk starts, so the index is read in full
    // before the visited flag begins to spread.
    std::vector<int32_t> starts;
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        const TElem& e = *ed.ElemAt(p);
        if (e.Has(efMarked) && edit::IsCopperType(e.Type())) starts.push_back(ed.HandleAt(p));
    }
    // A start already reached lies on a track or in copper walked before.
    for (int32_t h : starts) {
        if (ed.Elem(h)->Has(efVisited)) continue;
        // Both walks are run for the visited flags they leave behind, which is why the visitor
        // does nothing. The first follows the track only, the second all connected copper.
        if (links)
            WalkTrack(ed, ed.PositionOf(h), NullVisitor);
        else
            FloodConnected(ed, ed.PositionOf(h), NullVisitor, false);
    }
    ApplyVisited(kinds::All);
}

void SelectPins() {
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    ed.ForEachComponent([&ed](int32_t p) {
        const TElem& c = *ed.ElemAt(p);
        for (int32_t n = 1; n <= c.PinCount(); ++n)
            Visit(ed, c.HandleAt(PinSlot(n)));
        return true;
    });
    ApplyVisited(kinds::Pads);
}

void SelectOneWidth(TTypeSet kinds) {
    bool chosen = false;
    SelectLineType(SelectState.SelectLineTypeSetting, chosen);
    if (!chosen) return;
    const int32_t t = SelectState.SelectLineTypeSetting;
    // The type number is compared, not the width, so a different type that happens to have the
    // same width does not qualify.
    ApplySelect(kinds, [t](const TElem& e) { return e.LineType() == t; });
}

void SelectNarrow() {
    if (!EnterDimension(" Enter line width limit: ", selectrange::NarrowLimit,
                        SelectState.NarrowLimit))
        return;
    const int32_t limit = SelectState.NarrowLimit;
    // The limit itself counts as narrow, and the width is the one for the element's own layer.
    ApplySelect(kinds::LinesAndTexts, [limit](const TElem& e) { return LineWidth(e) <= limit; });
}

void SelectShort() {
    if (!EnterDimension(" Enter segment length limit: ", selectrange::ShortLimit,
                        SelectState.ShortLimit))
        return;
    const int64_t limit = SelectState.ShortLimit;
    ApplySelect(kinds::Segments, [limit](const TElem& e) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ElemEnds(e, x1, y1, x2, y2);
        // Comparing squares avoids a root. With limit 8, a segment spanning 6 by 5 has 61 against
        // 64 and qualifies, while 6 by 6 has 72 and does not.
        return edit::Dist2(x1, y1, x2, y2) <= limit * limit;
    });
}

void SelectUnboundPads() {
    TElemEditor& ed = Ed();
    ed.CancelPendingOperation();
    const TLayerMask conductive = ConductiveMask();
    TNeighbours list;
    ApplySelect(kinds::Pads, [&](const TElem& e) {
        // Only conductive layers on which this pad has a shape are searched, so an element on
        // another layer does not count as a connection.
        return Lonely(ed, e.X(), e.Y(), conductive & PadLayerMasks[e.PadType() & 0xFF], list);
    });
}

void SelectUnboundLines(TTypeSet kinds) {
    TElemEditor& ed = Ed();
    ed.CancelPendingOperation();
    TNeighbours list;
    ApplySelect(kinds, [&](const TElem& e) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ElemEnds(e, x1, y1, x2, y2);
        const TLayerMask mask = edit::LayerBit(e.Layer());
        // One free end is enough, so a track's last segment qualifies even though its other end is
        // joined.
        return Lonely(ed, x1, y1, mask, list) || Lonely(ed, x2, y2, mask, list);
    });
}

void SelectPinsInRatsNest() {
    TElemEditor& ed = Ed();
    std::vector<int32_t> pins;
    // Without the hook the list stays empty, and the operation still runs with no pad qualifying.
    if (BoardEditorState.MissingLinkPins) BoardEditorState.MissingLinkPins(pins);
    ed.ClearVisited();
    for (int32_t h : pins)
        Visit(ed, h);
    ApplyVisited(kinds::Pads);
}

void SelectPinsInNetlist() {
    TElemEditor& ed = Ed();
    ed.CancelPendingOperation();
    ed.ClearVisited();
    for (int32_t p = ed.Range(etPad).From; p <= ed.Range(etPad).To; ++p)
        if (ed.IsConnected(ed.HandleAt(p))) Visit(ed, ed.HandleAt(p));
    ApplyVisited(kinds::Pads);
}

// 1. Per bucket in sorted order, E against the later F that share its first or its second
//    end point; the first F sharing neither ends E's scan.
// 2. Equal ends in the same order on the same layer: the narrower is covered, F on a tie.
void SelectCovered() {
    TElemEditor& ed = Ed();
    ed.CancelPendingOperation();
    ed.ClearVisited();
    for (int t = 0; t < ElemTypeCount; ++t) {
        if ((kinds::Covered & TypeBit(t)) == 0) continue;
        const TPosRange r = ed.Range(t);
        for (int32_t p = r.From; p <= r.To; ++p) {
            TElem& e = *ed.ElemAt(p);
            int32_t ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;
            ElemEnds(e, ex1, ey1, ex2, ey2);
            // Breaking off early relies on the bucket being sorted, with elements that share end
            // points next to each other.
            for (int32_t q = p + 1; q <= r.To; ++q) {
                TElem& f = *ed.ElemAt(q);
                int32_t fx1 = 0, fy1 = 0, fx2 = 0, fy2 = 0;
                ElemEnds(f, fx1, fy1, fx2, fy2);
                const bool first = fx1 == ex1 && fy1 == ey1, second = fx2 == ex2 && fy2 == ey2;
                if (!first && !second) break;
                if (!first || !second || e.Layer() != f.Layer()) continue;
                // On equal widths the later one is flagged, so a stack of identical segments
                // always keeps one. For widths 8, 12 and 8 in this order, both 8s are flagged and
                // the 12 stays.
                TElem& narrower = LineWidth(e) < LineWidth(f) ? e : f;
                ChangeFlags(narrower, FlagOperand(efVisited));
            }
        }
    }
    ApplyVisited(kinds::Covered);
}

void SelectMaskedTexts() {
    TFileMask mask("*");
    if (!EnterMask(" Enter text mask: ", 281, edit::TextChars(), SelectState.TextMask, mask))
        return;
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    for (int32_t p = ed.Range(etText).From; p <= ed.Range(etText).To; ++p)
        if (mask.Matches(ed.ElemAt(p)->Text())) ChangeFlags(*ed.ElemAt(p), FlagOperand(efVisited));
    ApplyVisited(kinds::Texts);
}

void SelectTextSize(bool small) {
    if (!EnterDimension(small ? " Enter text size limit: " : " Enter text size: ", setup::TextSize,
                        SelectState.SelectTextSize))
        return;
    const int64_t size = SelectState.SelectTextSize;
    ApplySelect(kinds::Texts, [small, size](const TElem& e) {
        const int64_t h6 = 6 * int64_t(e.Height());
        // Stored heights are a sixth of the size, so an exact search for 96 finds height 16 and
        // one for 100 finds nothing. The limit search leaves out texts of height 0.
        return small ? h6 > 0 && h6 <= size : h6 == size;
    });
}

void SelectComponentsWhere(const std::function<bool(const TElem& comp)>& test) {
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    ed.ForEachComponent([&](int32_t p) {
        const TElem& c = *ed.ElemAt(p);
        // The members are flagged along with the component, so that the operation treats both
        // alike.
        if (test(c)) VisitWithMembers(ed, c, ed.HandleAt(p));
        return true;
    });
    ApplyVisited(kinds::All);
}

void SelectMaskedComponents() {
    TCharSet chars;
    NameCharSet(CompNameChars, chars);
    TFileMask mask("*");
    if (!EnterMask(" Enter component name mask: ", 290, chars, SelectState.ComponentMask, mask))
        return;
    TElemEditor& ed = Ed();
    SelectComponentsWhere([&](const TElem& c) {
        std::string name;
        ed.GetName(c, name);
        return mask.Matches(name);
    });
}

namespace {

// The board's components by name; the entry chosen from the list titled Prompt.
bool ChooseBoardEntry(TCatalog& catalog, std::string_view prompt, int32_t& i) {
    bool ok = false;
    Select(catalog, prompt, ComponentIntervalHelp, ok, i);
    return ok;
}

void BoardCatalog(TCatalog& catalog) {
    // The list is filled only when the board library's store is the current editor; the cast gives
    // both pointers the same type for the comparison. Otherwise the catalog stays empty.
    if (LibraryList.Entry(BoardLibrary).Store == static_cast<TCompList*>(CurrentEditor))
        catalog.AddLibrary(BoardLibrary);
    catalog.Sort();
}

} // namespace

void SelectComponentInterval() {
    TCatalog catalog;
    BoardCatalog(catalog);
    int32_t first = 0, last = 0;
    if (!ChooseBoardEntry(catalog, "Select First Component:", first) ||
        !ChooseBoardEntry(catalog, "Select Last Component:", last))
        return;
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    // The interval runs through the sorted catalog and includes both ends. If the last choice
    // stands before the first, the loop does not run and no component qualifies.
    for (int32_t i = first; i <= last; ++i) {
        const int32_t h = catalog.Items[std::size_t(i)].ElemNo;
        if (const TElem* c = ed.Elem(h)) VisitWithMembers(ed, *c, h);
    }
    ApplyVisited(kinds::All);
}

void SelectComponentSlots(int32_t slot) {
    TElemEditor& ed = Ed();
    ed.ClearVisited();
    ed.ForEachComponent([&](int32_t p) {
        const TElem& c = *ed.ElemAt(p);
        // Beyond the pins lie the body entries, so a pin slot is checked against the pin count and
        // not the entry count: slot 16 needs at least 14 pins. Without this a body element would
        // be taken for a pin.
        if (slot < FirstPinSlot ? slot < c.Count() : c.PinCount() + 2 >= slot)
            Visit(ed, c.HandleAt(slot));
        return true;
    });
    ApplyVisited(kinds::ComponentTexts);
}

void SelectPinNumberSlots() {
    bool ok = false;
    int32_t pin = SelectState.SelectPinNumber;
    TIntValidator input;
    input.Init(" Enter Pin Number: ", 298, placerange::PinNumber.Min, placerange::PinNumber.Max,
               pin, ok);
    if (!ok) return;
    SelectState.SelectPinNumber = pin;
    SelectComponentSlots(PinSlot(pin));
}

} // namespace pcb
