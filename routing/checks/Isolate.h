// The isolation check: layer by layer, the edge-to-edge distance between every two pieces
// of copper that copper does not join, against the layer's three gaps, and the distance
// between drilled holes against the hole gap. Every pair that comes too close is marked;
// the report "Collision Statistics" gives per layer the violations and the smallest
// distance of each class. The check borrows the hidden flag as its selection for the
// length of one command and runs start to finish without polling Esc.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "board/store/ElemsGeometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

enum TCheckMode : uint8_t {
    cmStandard = 0,
    cmWindowOnly = 1,
    cmMarkedOnly = 2,
    cmTwoParts = 3,
};

// A minimum that no pair lowered.
constexpr double NoGapMinimum = 1000000;
constexpr uint16_t efGapSelected = efHidden;

// A piece of copper on the checked layer: its box grown by half its width or size,
// rounded up, the connected group it belongs to and its element.
struct TGapItem {
    TBox Box;
    int32_t Group = 0;
    int32_t Handle = 0;
};
static_assert(sizeof(TGapItem) == 24);

enum TGapKind : uint8_t {
    gkArc0 = 0, // 0..3: a quarter arc of that quadrant
    gkArc3 = 3,
    gkSegment = 4,
    gkCircle = 5,
    gkRectangle = 6,
};

// The centre-line geometry of one item: a segment X1, Y1 - X2, Y2; a quarter arc with its
// centre in X1, Y1 and the corner of its quadrant box opposite the centre in X2, Y2; a
// circle at X1, Y1 with HalfWidth as its radius; a rectangle X1..X2 by Y1..Y2. Solid marks
// a rectangle of pad copper, inside which a round pad overlaps.
struct TGapShape {
    uint8_t Kind = gkSegment;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double HalfWidth = 0;
    bool Solid = false;
};

struct TGapCounts {
    std::array<int32_t, GapClassCount> Count{};
    std::array<double, GapClassCount> Minimum{NoGapMinimum, NoGapMinimum, NoGapMinimum,
                                              NoGapMinimum};
};

// What the check needs of the editor that has the keyboard: its store (the board, or the
// package in the component editor), the marked window, the redraw after marks changed and,
// for the menu's enabling rules and commands, its layers.
class TGapEditor {
public:
    virtual ~TGapEditor() = default;
    virtual TElemList& Store() = 0;
    virtual TBox LastWindow() = 0;
    // The marks changed: the view is due a full redraw.
    virtual void FlagRedraw() = 0;
    // Draws the view now and repaints the open menus.
    virtual void RedrawNow() = 0;
    virtual int LayerA() = 0;
    virtual int LayerB() = 0;
    virtual int DefaultLayer() = 0;
};

// An element reached by the grouping flood, with the number of its group.
struct TGroupedElem {
    int32_t Position = 0;
    int32_t Group = 0;
};

struct TIsolateState {
    // Settings kept in the configuration.
    uint8_t CheckMode = cmStandard;
    uint8_t TextToText = 1;

    // The editor whose store the menu commands check; the program body points it at the
    // current editor.
    TGapEditor* Editor = nullptr;
    // The layer-by-layer sweep over all items sorted by their left edge, as the reference
    // for the fast path (the groups found once for all layers, candidates from a grid of
    // cells), which measures the same pairs.
    bool ReferenceSweep = false;
    // Items a layer may collect; 0 means the checked store's capacity.
    int32_t ItemLimit = 0;

    // Results: the layer just checked (the totals once the layers are done) and the totals.
    TGapCounts Current, Total;
    int32_t ItemsCollected = 0; // on the layer just checked
    bool Overflow = false;      // that layer's buffer was full
    int32_t TotalItems = 0;
    // Counters for benchmarks: pairs measured exactly since the last Reset.
    int64_t PairsMeasured = 0;
    bool RedrawFlagged = false;
    // The fast path's groups, shared by the layers of one check while GroupsValid: the
    // labels and, where the flood's order counts, the flood.
    bool GroupsValid = false;
    std::vector<int32_t> Labels;
    bool LabelsValid = false;
    std::vector<TGroupedElem> Groups;
    bool FloodValid = false;

    void Reset();
};
extern TIsolateState Isolate;

inline auto& CheckMode = Isolate.CheckMode;
inline auto& TextToText = Isolate.TextToText;

// Sets the selection flag by CheckMode; in the marked modes the marks go.
void SelectGapItems(TGapEditor& editor);
void ClearGapSelection(TGapEditor& editor);
// Checks one layer into Isolate.Current and adds it to the totals.
void CheckLayerGaps(TGapEditor& editor, int layer);
void CheckHoleGaps(TGapEditor& editor);
// The shape of an element on a layer.
void BuildGapShape(const TElemList& store, int32_t handle, int layer, TGapShape& shape);
void BuildGapShape(const TElem& e, int layer, TGapShape& shape);
// Edge to edge, negative for overlap.
double ShapeDistance(const TGapShape& a, const TGapShape& b);
// The size by which the element's box grows into its item on the layer; false when the
// element is no copper there.
bool GapItemSize(const TElem& e, int layer, int32_t& size);
// The element's box grown by half that size.
TBox GapItemBox(const TElem& e, int32_t size);
// The largest of the layer's three gaps.
int32_t LayerReach(int layer);

// The position of the first element of the store, of the types from etHorizontal to
// LastType, that Skip leaves out and whose item on the layer comes closer to the piece's
// than Gap of the element, which is at most Reach; 0 when none does or the piece is no
// copper there.
template <class Skip, class Gap>
int32_t FirstTooClose(TElemList& store, const TElem& piece, int layer, int32_t reach, int lastType,
                      const Skip& skip, const Gap& gap) {
    int32_t size = 0;
    if (!GapItemSize(piece, layer, size)) return 0;
    TGapShape shape;
    BuildGapShape(piece, layer, shape);
    // The items that can come too close meet NEAR; their elements meet SEARCH.
    TBox near = GapItemBox(piece, size);
    GrowBox(near, reach + 1);
    TBox search = near;
    GrowBox(search, MaxPadExtent);
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(search, ranges);
    for (int type = etHorizontal; type <= lastType; ++type)
        for (int32_t p = ranges[type].From; p <= ranges[type].To; ++p) {
            const TElem& e = *store.ElemAt(p);
            if (type == etPad ? !XYInBox(e.X(), e.Y(), search) : !ElemMeetsBox(e, search)) continue;
            int32_t other = 0;
            if (skip(p, e) || !GapItemSize(e, layer, other) ||
                !BoxesMeet(GapItemBox(e, other), near))
                continue;
            TGapShape item;
            BuildGapShape(e, layer, item);
            if (ShapeDistance(shape, item) < gap(e)) return p;
        }
    return 0;
}

// Edge to edge between two drilled holes.
double HoleDistance(int32_t x1, int32_t y1, int32_t hole1, int32_t x2, int32_t y2, int32_t hole2);
// The largest hole of the pad-type table, by which a search for holes near one is widened.
int32_t LargestHole();
// The count of a class in 5 characters, then its minimum in millimetres or blanks.
std::string FormatGapColumn(int gapClass);
// The check of a set of layers and the holes: the lines of "Collision Statistics".
void CollectIsolationReport(TGapEditor& editor, TLayerMask layers, std::vector<std::string>& lines);
// The copper layers, from the first to the last conductive layer.
TLayerMask ConductiveLayerMask();

} // namespace pcb
