// The Change submenu: every marked element of a kind changed at once, as one undo command.
#include "board/base/IntMath.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/undo/UndoRedo.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/select/Select.h"
#include "editing/select/SelectShared.h"
#include "shell/panels/History.h"
#include "shell/view/Layers.h"

#include <climits>
#include <vector>

namespace pcb {

namespace {

// Applies changes, passed in as functions, to the marked and visible elements of the current
// editor. ChangeMarked edits elements where they stand; ChangeMarkedTexts also places a text's box
// around a chosen centre and afterwards renews the boxes of the owning components, which it
// remembers by the visited flag. Commands with a dialog return before touching the undo log when
// no value is chosen. FixComponents and TruncateMarked walk the index themselves. In-place edits
// made here stand between BeforeChange and AfterChange, and the text commands and Truncate
// overwrite whatever the visited flag held.
bool MarkedVisible(const TElem& e) {
    return e.Has(efMarked) && !e.Has(efHidden);
}

// The component's box again, between the undo log's two images.
void Rebound(TElemEditor& ed, int32_t comp) {
    // Call this only after the member texts have been changed, since the box is computed from them
    // as they are now.
    ed.BeforeChange(comp);
    ed.CompBounds(*ed.Elem(comp));
    ed.AfterChange(comp);
}

// The text's box centre onto (X, Y).
void CentreTextOn(TElemEditor& ed, TElem& text, int32_t x, int32_t y) {
    int32_t cx = 0, cy = 0;
    BoxCentre(text, cx, cy);
    ed.MoveElem(text, x - cx, y - cy);
}

} // namespace

void ChangeMarked(TTypeSet kinds, const std::function<void(TElemEditor& ed, TElem& e)>& change) {
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    for (int32_t p = 1; p <= ed.Count(); ++p) {
        TElem& e = *ed.ElemAt(p);
        if ((kinds & TypeBit(e.Type())) == 0 || !MarkedVisible(e)) continue;
        const int32_t h = ed.HandleAt(p);
        ed.BeforeChange(h);
        change(ed, e);
        ed.AfterChange(h);
        ed.Changed(true);
        ed.RedrawPending = true;
    }
    CloseAllMenus();
    MarkUndoCommand(ed);
}

// The change function may alter the text and, through cx and cy, its place; the box is put there
// only after it returns. A change that leaves the centre alone, such as a rotation, therefore
// turns the text about its own middle.
void ChangeMarkedTexts(const TTextChange& change, bool namesOnly) {
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    ed.ClearVisited();
    bool changed = false;
    for (int32_t p = ed.Range(etText).From; p <= ed.Range(etText).To; ++p) {
        TElem& text = *ed.ElemAt(p);
        if (!MarkedVisible(text)) continue;
        const int32_t h = ed.HandleAt(p);
        int32_t comp = 0, index = INT32_MAX;
        if (text.Has(efMember) || ed.IsComponentEditor()) ed.FindOwner(h, comp, index);
        // CenterNames and AlignNames look the component up through comp, so a text without an
        // owner must not pass this point.
        if (namesOnly && (comp == 0 || index > PackageSlot)) continue;
        // The owner is only flagged here, so a component with several marked texts has its box
        // computed once, after the last of them.
        if (comp != 0) ChangeFlags(*ed.Elem(comp), FlagOperand(efVisited));
        int32_t cx = 0, cy = 0;
        BoxCentre(text, cx, cy);
        ed.BeforeChange(h);
        change(text, index, comp, cx, cy);
        PlaceTextBox(cx, cy, text);
        ed.AfterChange(h);
        ed.Changed(true);
        ed.RedrawPending = true;
        changed = true;
    }
    if (changed) {
        // The bucket is put in order only after the loop, because reordering inside it could shift
        // texts not yet reached.
        ed.UpdateBucket(etText);
        if (!ed.IsComponentEditor())
            ed.ForEachComponent([&ed](int32_t p) {
                if (ed.ElemAt(p)->Has(efVisited)) Rebound(ed, ed.HandleAt(p));
                return true;
            });
        ed.UpdateBucket(etComponent);
    }
    CloseAllMenus();
    MarkUndoCommand(ed);
}

void ChangeLayer() {
    bool ok = false;
    SelectLayer(SelectState.SelectLayerSetting, ok);
    if (!ok) return;
    const auto layer = uint8_t(SelectState.SelectLayerSetting);
    // Pads are not in this kind set: their layers follow from the pad type, not from a layer of
    // their own.
    ChangeMarked(kinds::LinesAndTexts, [layer](TElemEditor&, TElem& e) { e.SetLayer(layer); });
}

void SwapLayers() {
    ChangeMarked(kinds::NoComponents, [](TElemEditor& ed, TElem& e) { ed.FlipElem(e); });
}

void ChangePadType() {
    bool chosen = false;
    SelectPadType(SelectState.SelectPadTypeSetting, chosen);
    if (!chosen) return;
    const auto type = uint16_t(SelectState.SelectPadTypeSetting & 0xFF);
    ChangeMarked(kinds::Pads, [type](TElemEditor&, TElem& e) {
        // Only the PadTurned bit survives from the old value; the rest is replaced by the chosen
        // type in the low byte.
        e.SetPadType(uint16_t((e.PadType() & PadTurned) | type));
    });
}

void ChangeLineWidth() {
    bool chosen = false;
    SelectLineType(SelectState.SelectLineTypeSetting, chosen);
    if (!chosen) return;
    const auto type = uint8_t(SelectState.SelectLineTypeSetting);
    ChangeMarked(kinds::LinesAndTexts, [type](TElemEditor&, TElem& e) { e.SetLineType(type); });
}

void ChangeTextSize() {
    bool ok = false;
    int32_t size = SelectState.SelectTextSize;
    TDimValidator input;
    input.Init(" Enter new text size: ", setup::TextSize.Min, setup::TextSize.Max, size, ok);
    if (!ok) return;
    SelectState.SelectTextSize = size;
    // The entered size is six times the stored height, so 96 gives 16. Rounding to a multiple of 6
    // first lets the division come out even.
    const int32_t h = RoundToGrid(size, 6) / 6;
    ChangeMarkedTexts([h](TElem& text, int32_t index, int32_t, int32_t&, int32_t&) {
        // Height 0 is accepted in the slots up to PackageSlot; other texts are held at 1 or more,
        // so that size 0 cannot make them vanish.
        text.SetHeight(index <= PackageSlot ? h : Max(h, 1));
    });
}

void TextDirection() {
    ChangeMarkedTexts([](TElem& text, int32_t, int32_t, int32_t&, int32_t&) {
        // Clearing bit 1 folds the four quarter turns onto two: 2 becomes 0 and 3 becomes 1, with
        // the mirror bit 4 kept.
        text.SetOrientation(uint16_t(text.Orientation() & ~2));
    });
}

void RotateText() {
    ChangeMarkedTexts([](TElem& text, int32_t, int32_t, int32_t&, int32_t&) {
        const uint16_t o = text.Orientation();
        // The quarter turns wrap within the low two bits and never carry into the mirror bit: 3
        // becomes 0 and 7 becomes 4.
        text.SetOrientation(uint16_t((o & ~3) | ((o + 1) & 3)));
    });
}

void MirrorText() {
    ChangeMarkedTexts([](TElem& text, int32_t, int32_t, int32_t&, int32_t&) {
        text.SetOrientation(uint16_t(text.Orientation() ^ 4));
    });
}

void CenterNames() {
    ChangeMarkedTexts(
        [](TElem&, int32_t, int32_t comp, int32_t& cx, int32_t& cy) {
            const TElemEditor& ed = Ed();
            ed.PinsCentre(*ed.Elem(comp), cx, cy);
        },
        true);
}

void AlignNames() {
    ChangeMarkedTexts(
        [](TElem& text, int32_t, int32_t comp, int32_t&, int32_t&) {
            const TElemEditor& ed = Ed();
            TBox body;
            ed.BodyBounds(*ed.Elem(comp), body);
            // A body 400 wide and 200 high is wide and wants bit 0 clear; a square or taller one
            // wants it set. When the two flags compared below are equal, the text lies the wrong
            // way and bit 0 is flipped.
            const bool wide = body.Y2 - body.Y1 < body.X2 - body.X1;
            if (wide == ((text.Orientation() & 1) != 0))
                text.SetOrientation(uint16_t(text.Orientation() ^ 1));
        },
        true);
}

void FixComponents(bool fixed) {
    TElemEditor& ed = Ed();
    MarkUndoCommand(ed);
    for (int32_t p = ed.Range(etComponent).From; p <= ed.Range(etComponent).To; ++p) {
        if (!ed.ElemAt(p)->Has(efMarked)) continue;
        if (fixed)
            ed.SetFixed(p);
        else
            ed.ClearFixed(p);
    }
    CloseAllMenus();
    MarkUndoCommand(ed);
}

int32_t SnapLimited(int32_t x, int32_t step) {
    // The cap comes after the rounding, so a capped result need not lie on the grid: 40000 with
    // step 7 gives 32000, which is no multiple of 7.
    return Limit(RoundToGrid(x, step), -32000, 32000);
}

// 1. Free texts and part texts onto the grid, their components' boxes after them.
// 2. Free pads, 3. free arcs (a radius of 0 deletes), in place.
// 4. Free segments drawn again from snapped ends, until a pass replaces nothing.
// 5. The index sorted again. Every change goes through the undo log's change protocol.
void TruncateMarked() {
    TElemEditor& ed = Ed();
    const int32_t g = GridStep > 0 ? GridStep : 1;
    const auto snap = [g](int32_t v) { return SnapLimited(v, g); };
    MarkUndoCommand(ed);
    bool changed = false;
    std::vector<int32_t> owners;
    for (int32_t p = ed.Range(etText).From; p <= ed.Range(etText).To; ++p) {
        TElem& text = *ed.ElemAt(p);
        if (!MarkedVisible(text)) continue;
        const int32_t h = ed.HandleAt(p);
        int32_t comp = 0, index = INT32_MAX;
        if (text.Has(efMember)) {
            ed.FindOwner(h, comp, index);
            if (index > PackageSlot) continue;
        }
        int32_t cx = 0, cy = 0;
        BoxCentre(text, cx, cy);
        ed.BeforeChange(h);
        CentreTextOn(ed, text, snap(cx), snap(cy));
        ed.AfterChange(h);
        if (comp != 0) Rebound(ed, comp);
        changed = true;
    }
    for (int32_t p = ed.Range(etPad).From; p <= ed.Range(etPad).To; ++p) {
        TElem& pad = *ed.ElemAt(p);
        if (!MarkedVisible(pad) || pad.Has(efMember)) continue;
        const int32_t h = ed.HandleAt(p);
        ed.BeforeChange(h);
        pad.SetX(snap(pad.X()));
        pad.SetY(snap(pad.Y()));
        ed.AfterChange(h);
        changed = true;
    }
    std::vector<int32_t> vanished;
    for (int t = etArc0; t <= etArc3; ++t)
        for (int32_t p = ed.Range(t).From; p <= ed.Range(t).To; ++p) {
            TElem& arc = *ed.ElemAt(p);
            if (!MarkedVisible(arc) || arc.Has(efMember)) continue;
            const int32_t h = ed.HandleAt(p);
            int32_t cx = 0, cy = 0;
            ArcCentre(arc, cx, cy);
            cx = snap(cx);
            cy = snap(cy);
            const int32_t r = snap(arc.Radius());
            if (r == 0) {
                // Deleting at once would shift the positions this loop still has to visit, so the
                // handles are kept and looked up again later.
                vanished.push_back(h);
                continue;
            }
            ed.BeforeChange(h);
            arc.SetRadius(r);
            // An arc stores a corner of its box, not its centre, so the radius is subtracted where
            // the type requires it. With centre 100, 100 and radius 25, etArc0 stores 100, 100 and
            // etArc2 stores 75, 75.
            arc.SetX(t == etArc1 || t == etArc2 ? cx - r : cx);
            arc.SetY(t == etArc2 || t == etArc3 ? cy - r : cy);
            ed.AfterChange(h);
            changed = true;
        }
    for (int32_t h : vanished)
        ed.Delete(ed.PositionOf(h));
    changed = changed || !vanished.empty();
    ed.ClearVisited();
    // Deleting and adding lines shifts positions and can make a pass step over a segment, hence
    // the repeated passes. The visited flag on the new segments keeps them from being replaced
    // again, which would never end.
    for (bool replaced = true; replaced;) {
        replaced = false;
        for (int t : {0, 1, 2, 3, int(etFreeRising), int(etFreeFalling)})
            for (int32_t p = ed.Range(t).From; p <= ed.Range(t).To;) {
                const TElem& s = *ed.ElemAt(p);
                if (!MarkedVisible(s) || s.Has(efMember) || s.Has(efVisited)) {
                    ++p;
                    continue;
                }
                int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                ElemEnds(s, x1, y1, x2, y2);
                // This must be read before the deletion, after which s no longer refers to a valid
                // segment.
                const uint16_t layerType = s.LayerType();
                // The position is not advanced after a deletion, because the next element may have
                // moved into it.
                ed.Delete(p);
                if (const int32_t n =
                        ed.AddLineXY(snap(x1), snap(y1), snap(x2), snap(y2), layerType))
                    ChangeFlags(*ed.Elem(n), FlagOperand(efMarked | efVisited));
                replaced = changed = true;
            }
    }
    if (changed) {
        ed.Resort();
        ed.RedrawPending = true;
    }
    CloseAllMenus();
    MarkUndoCommand(ed);
}

} // namespace pcb
