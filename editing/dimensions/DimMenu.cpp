/*
 * Edits the tables of pad types and line types and shows the lists for picking one of them. A pad
 * type has one entry per layer, and an entry of shape psSameAs is a reference: its A is the number
 * of the layer whose definition it shares. Code that rewrites entries therefore has to mind the
 * references too, which ResolvePadReferences shortens and NormalisePadReferences rearranges. The
 * editing functions change only the tables; MarkBoardModified and AfterDimensionEdit are separate
 * calls that report the change.
 */
#include "editing/dimensions/DimMenu.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "shell/keys/KbdForm.h"
#include "shell/view/PadView.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace pcb {

TDimMenuState DimMenu;
const TModuleReset DimMenuReset{DimMenu};

namespace {

bool IsReference(const TPadLayer& p) {
    return p.Shape == psSameAs;
}

TBoardEditor* BoardEditor() {
    return DimMenu.Board ? DimMenu.Board : dynamic_cast<TBoardEditor*>(CurrentEditor);
}

int32_t EditorDefaultLayer() {
    return CurrentEditor ? CurrentEditor->DefaultLayer : 0;
}

// Shapes 1-4 grow in A, round and square also in B.
void GrowPadLayer(TPadLayer& p, int32_t increment) {
    if (p.Shape < psRound || p.Shape > psThermal) return;
    p.A = Limit(p.A + increment, 0, MaxDimension);
    if (p.Shape <= psSquare) p.B = Limit(p.B + increment, 0, MaxDimension);
}

} // namespace

// Orders by hole, then by the largest layer's A, B and shape, then by the lower layer, and last by
// type number. That last step gives two different types a definite order, and equal arguments
// yield false, as std::sort requires.
bool ComparePadTypes(uint8_t p, uint8_t q) {
    TPadLayer lp, lq;
    int layerP = 0, layerQ = 0;
    GetLargestPadLayer(p, lp, layerP);
    GetLargestPadLayer(q, lq, layerQ);
    const int32_t holeP = PadTypes[p].Hole, holeQ = PadTypes[q].Hole;
    if (holeP != holeQ) return holeP > holeQ;
    if (lp.A != lq.A) return lp.A > lq.A;
    if (lp.B != lq.B) return lp.B > lq.B;
    if (lp.Shape != lq.Shape) return lp.Shape > lq.Shape;
    if (layerP != layerQ) return layerP < layerQ;
    return p > q;
}

// The order is first reset to plain numbers, which is what remains unless SortPadTable is 1. The
// swapped arguments put the smallest hole first.
void SortPadTypes() {
    std::iota(PadTypeOrder.begin(), PadTypeOrder.end(), uint8_t(0));
    if (SortPadTable == 1)
        std::sort(PadTypeOrder.begin(), PadTypeOrder.end(),
                  [](uint8_t a, uint8_t b) { return ComparePadTypes(b, a); });
}

void PadTypeRowText(int32_t t, int32_t count, std::string& row) {
    std::string number;
    if (t < 10)
        number = "  >" + IntStr(t) + " ";
    else if (t < 100)
        number = IntStrWidth(t, 3) + " ";
    else
        number = " " + IntStr(t);
    std::string typeText, padded, layerText;
    PadTypeText(uint8_t(t), typeText);
    PadRight(typeText, 17, padded);
    PadLayerHoleTabText(uint8_t(t), EditorDefaultLayer(), layerText);
    row = "Type #\t" + number + "\t" + padded + "\t" + layerText + "\t    " +
          (count > 0 ? IntStr(count) : std::string("-"));
    if (row.size() > std::size_t(PadTypeRowLength)) row.resize(PadTypeRowLength);
}

void LineTypeRowText(int32_t t, int32_t count, std::string& row) {
    std::string number, typeText, width;
    LayerNumberText(t, number);
    LineTypeText(t, typeText);
    LineWidthText(t, EditorDefaultLayer(), width);
    row = "Type #\t" + number + "\t" + typeText + " mm    " + width + " mm" + "\t" +
          (count > 0 ? IntStr(count) : std::string("-"));
    if (row.size() > std::size_t(PadTypeRowLength)) row.resize(PadTypeRowLength);
}

// A view closed by the user stays closed while moving through the list; SelectPadType clears
// UserClosed when the list is opened again.
void PadTypePreview(TSubMenu& list, int32_t padType) {
    TPadStackView* view = PadViewState.PadStackView;
    if (!view || view->UserClosed) return;
    ShowBesideList(*view->Form, list, [view] { view->Show(); });
    view->ShowPadType(padType);
}

void SelectPadType(int32_t& t, bool& chosen) {
    chosen = false;
    TPadTypeCounts counts{};
    if (TBoardEditor* board = BoardEditor()) board->CountPadTypes(counts);
    SortPadTypes();
    std::vector<std::string> rows(PadTypeCount);
    int32_t start = 0;
    for (int32_t i = 0; i < PadTypeCount; ++i) {
        const uint8_t type = PadTypeOrder[std::size_t(i)];
        PadTypeRowText(type, counts[type], rows[std::size_t(i)]);
        if (type == (t & 0xFF)) start = i;
    }
    TViewer viewer("Select Pad Type:", SelectPadTypeHelp, rows, nullptr);
    SetMenuLayout(viewer, 1, 20, 20, 20, 20);
    if (TPadStackView* view = PadViewState.PadStackView) view->UserClosed = false;
    viewer.OnChange = [&viewer](int32_t index) {
        PadTypePreview(viewer, PadTypeOrder[std::size_t(index)]);
    };
    int32_t index = start;
    viewer.Choose(index, chosen);
    if (chosen) t = PadTypeOrder[std::size_t(index)];
    if (TPadStackView* view = PadViewState.PadStackView) view->Hide();
}

void SelectLineType(int32_t& t, bool& chosen) {
    TLineTypeCounts counts{};
    if (TBoardEditor* board = BoardEditor()) board->CountLineTypes(counts);
    std::vector<std::string> rows(LineTypeCount);
    for (int32_t i = 0; i < LineTypeCount; ++i) {
        const auto& perLayer = counts[std::size_t(i)];
        LineTypeRowText(i, std::accumulate(perLayer.begin(), perLayer.end(), 0),
                        rows[std::size_t(i)]);
    }
    TViewer viewer("Select Line Type:", SelectLineTypeHelp, rows, nullptr);
    int32_t index = Limit(t, 0, LineTypeCount - 1);
    viewer.Choose(index, chosen);
    if (chosen) t = index;
}

// Shortens a reference to a reference by one step: with 5 referring to 3 and 3 to 1, layer 5 comes
// to refer to 1. Layers are taken upwards, so chains that lead to lower layers reach their
// definition in one pass.
void ResolvePadReferences(int32_t t) {
    auto& layers = PadTypes[std::size_t(t)].Layers;
    for (TPadLayer& p : layers)
        if (IsReference(p) && IsReference(layers[std::size_t(p.A)]))
            p.A = layers[std::size_t(p.A)].A;
}

// Moves each shared definition to the lowest layer that shows it and makes the others refer to
// that layer. If 0 and 2 refer to 4, layer 0 receives the definition, and 2 and 4 refer to 0.
void NormalisePadReferences(int32_t t) {
    auto& layers = PadTypes[std::size_t(t)].Layers;
    const auto old = layers;
    // The layer whose definition each layer shows; -1 for a loop of references.
    std::array<int32_t, LayerCount> root{};
    for (int32_t i = 0; i < LayerCount; ++i) {
        int32_t n = i;
        // The step limit ends a loop of references: 2 and 3 referring to each other both get -1
        // and become psNone below. Limit keeps a wrong layer number inside the array.
        for (int32_t steps = 0; steps <= LayerCount && IsReference(old[std::size_t(n)]); ++steps)
            n = Limit(old[std::size_t(n)].A, 0, LayerCount - 1);
        root[std::size_t(i)] = IsReference(old[std::size_t(n)]) ? -1 : n;
    }
    for (int32_t i = 0; i < LayerCount; ++i) {
        const int32_t r = root[std::size_t(i)];
        if (r < 0) {
            layers[std::size_t(i)] = {psNone, 0, 0};
            continue;
        }
        const int32_t lowest = int32_t(std::find(root.begin(), root.end(), r) - root.begin());
        layers[std::size_t(i)] = lowest == i ? old[std::size_t(r)] : TPadLayer{psSameAs, lowest, 0};
    }
}

// The lower of the two layers holds the definition and the higher refers to it. With c = 1 and s =
// 4, layer 1 takes the definition, 4 refers to 1, and a layer 6 that referred to 4 is redirected
// to 1.
void AssignPadLayer(int32_t t, int32_t c, int32_t s) {
    auto& layers = PadTypes[std::size_t(t)].Layers;
    if (IsReference(layers[std::size_t(s)])) s = layers[std::size_t(s)].A;
    if (s == c) return;
    int32_t lo = s, hi = c;
    if (c < s) {
        layers[std::size_t(c)] = layers[std::size_t(s)];
        lo = c;
        hi = s;
    }
    layers[std::size_t(hi)] = {psSameAs, lo, 0};
    ResolvePadReferences(t);
}

void MirrorPad(int32_t t) {
    ResolvePadReferences(t);
    auto& layers = PadTypes[std::size_t(t)].Layers;
    auto work = layers;
    // Mirroring turns the lowest layer into the highest, so a shared definition is first moved up
    // to the top layer sharing it; after the reversal it lies lowest again. With 2 and 5 referring
    // to 0, layer 5 gets the definition and 0 refers to 2, which refers to 5. The last
    // ResolvePadReferences shortens that chain.
    for (int32_t i = LayerCount - 1; i >= 0; --i) {
        const TPadLayer p = work[std::size_t(i)];
        if (!IsReference(p) || p.A >= i) continue;
        work[std::size_t(i)] = work[std::size_t(p.A)];
        work[std::size_t(p.A)] = {psSameAs, i, 0};
    }
    for (int32_t j = 0; j < LayerCount; ++j) {
        TPadLayer p = work[std::size_t(LayerCount - 1 - j)];
        if (IsReference(p)) p.A = LayerCount - 1 - p.A;
        layers[std::size_t(j)] = p;
    }
    ResolvePadReferences(t);
}

void SetAllPadLayers(int32_t t, int32_t source) {
    auto& layers = PadTypes[std::size_t(t)].Layers;
    TPadLayer definition;
    GetPadLayer(uint16_t(t), source, definition);
    layers[0] = definition;
    for (int32_t n = 1; n < LayerCount; ++n)
        layers[std::size_t(n)] = {psSameAs, 0, layers[std::size_t(n)].B};
}

// References are left alone and show the growth through their definition.
void IncrementPadType(int32_t t, int32_t increment) {
    for (TPadLayer& p : PadTypes[std::size_t(t)].Layers)
        GrowPadLayer(p, increment);
}

void IncrementPadsOnLayer(int32_t layer, int32_t increment) {
    for (int32_t t = 0; t < PadTypeCount; ++t) {
        NormalisePadReferences(t);
        TPadLayer p;
        // Fetches the definition the layer shows, so a layer that was a reference gets its own: if
        // it showed a round layer 0 with A = 60, an increment of 10 gives it 70 and layer 0 keeps
        // 60.
        GetPadLayer(uint16_t(t), layer, p);
        GrowPadLayer(p, increment);
        PadTypes[std::size_t(t)].Layers[std::size_t(layer)] = p;
    }
}

void CreateAnnuluses(int32_t layer, int32_t increment, int32_t thickness) {
    for (int32_t t = 0; t < PadTypeCount; ++t) {
        TPadType& type = PadTypes[std::size_t(t)];
        if (type.Hole <= 0) continue;
        NormalisePadReferences(t);
        // Limited like every size, so the board stays writable.
        type.Layers[std::size_t(layer)] = {psAnnulus, Limit(type.Hole + increment, 0, MaxDimension),
                                           Limit(thickness, 0, MaxDimension)};
    }
}

// Copies the width itself; unlike a pad reference it does not follow later changes to the source.
void AssignLineLayer(int32_t changed, int32_t source) {
    for (TLineType& widths : LineTypes)
        widths[std::size_t(changed)] = widths[std::size_t(source)];
}

void IncrementLinesOnLayer(int32_t layer, int32_t increment) {
    for (TLineType& widths : LineTypes)
        widths[std::size_t(layer)] = Limit(widths[std::size_t(layer)] + increment, 0, MaxDimension);
}

void IncrementLineType(int32_t t, int32_t increment) {
    for (int32_t& w : LineTypes[std::size_t(t)])
        w = Limit(w + increment, 0, MaxDimension);
}

void MarkBoardModified() {
    if (TBoardEditor* board = BoardEditor()) board->Changed(false);
}

// The redraw goes to the current editor, which can be the component editor, while the change is
// noted on the board.
void AfterDimensionEdit() {
    if (CurrentEditor) CurrentEditor->RequestRedraw();
    MarkBoardModified();
}

} // namespace pcb
