// Taking up the copper that a path crosses: which rippable element causes each conflict,
// and the track it belongs to, followed both ways to the first pin, junction or end.
#include "board/base/IntMath.h"
#include "board/copper/Connect.h"
#include "routing/grid/RBitmap.h"
#include "routing/router/Router.h"

namespace pcb {

namespace {

int OtherRoutedLayer(int layer) {
    return layer == RoutedLayerA ? RoutedLayerB : RoutedLayerA;
}

void Lift(int32_t position) {
    RouterEditor->LiftElement(position);
}

// The first element drawn since the box was cleared whose drawing covers a conflict
// takes up its connection.
template <class Draw> bool DrawAndTest(int32_t position, Draw draw, TRipUpList& ripUps) {
    TBox reach;
    RBitmapState.Reach = &reach;
    draw(*RouterStore().ElemAt(position));
    RBitmapState.Reach = nullptr;
    RouterState.Scratched.push_back(reach);
    bool ripped = false;
    RipUpConflict(position, ripped, ripUps);
    return ripped;
}

// One pass over the candidates in the conflicts' box; true when one was taken up.
bool RipUpPass(const TBox& boardBox, TRipUpList& ripUps) {
    TElemList& store = RouterStore();
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(boardBox, ranges);
    for (int32_t p = ranges[etPad].From; p <= ranges[etPad].To; ++p) {
        const TElem& pad = *store.ElemAt(p);
        if (!IsRippable(pad) || !XYInBox(pad.X(), pad.Y(), boardBox)) continue;
        if (DrawAndTest(
                p, [](const TElem& e) { RasterPad(e, false); }, ripUps))
            return true;
    }
    for (int type = etHorizontal; type <= etArc3; ++type) {
        if (type == etPad) continue;
        for (int32_t p = ranges[type].From; p <= ranges[type].To; ++p) {
            const TElem& e = *store.ElemAt(p);
            if (!IsRippable(e) || RoutedLayerIndex(e.Layer()) < 0 || !ElemMeetsBox(e, boardBox))
                continue;
            if (DrawAndTest(
                    p, [](const TElem& el) { RasterElement(el, false); }, ripUps))
                return true;
        }
    }
    return false;
}

} // namespace

void FollowTrack(TPoint point, int layer, RipUpEnd& end) {
    TElemList& store = RouterStore();
    TNeighbours touching;
    for (;;) {
        touching.clear();
        CollectTouchingAt(store, point, LayerBit(layer), touching);
        int32_t count = 0, next = 0;
        for (int32_t p : touching) {
            const TElem& e = *store.ElemAt(p);
            if (e.Has(efMember)) {
                count += 100;
            } else if (e.Has(efMarked) && !e.Has(efHidden)) {
                count += 1;
                next = p;
            }
        }
        // One rippable element and no pin: the track goes on through it.
        if (count != 1) break;
        const TElem& e = *store.ElemAt(next);
        const bool pad = e.Type() == etPad;
        TPoint p1, p2;
        ElemEndPoints(e, p1, p2);
        Lift(next);
        if (pad)
            layer = OtherRoutedLayer(layer);
        else
            point = p1 == point ? p2 : p1;
    }
    end = RipUpEnd{point.X, point.Y, layer, 0};
}

void RipUpConflict(int32_t position, bool& ripped, TRipUpList& ripUps) {
    TElemList& store = RouterStore();
    for (const ConflictEntry& c : Conflicts) {
        if ((CellWord(c.X, c.Y, c.Layer) & c.Kind) == 0) continue;
        ripped = true;
        RipUpEntry entry;
        const TElem& e = *store.ElemAt(position);
        const bool pad = e.Type() == etPad;
        TPoint p1, p2;
        ElemEndPoints(e, p1, p2);
        const int layer = e.Layer();
        if (IsRippable(e)) Lift(position);
        if (pad) {
            FollowTrack(p1, RoutedLayerA, entry.End[0]);
            FollowTrack(p1, RoutedLayerB, entry.End[1]);
        } else {
            FollowTrack(p1, layer, entry.End[0]);
            FollowTrack(p2, layer, entry.End[1]);
        }
        RouterEditor->EraseFlagged(efHidden, false);
        for (RipUpEnd& end : entry.End)
            end.Pin = FindNetPinAt(store, TPoint{end.X, end.Y}, LayerBit(end.Layer));
        ripUps.push_back(entry);
        return;
    }
}

void CollectRipUps(int32_t from, TRipUpList& ripUps) {
    TBox box;
    for (const ConflictEntry& c : Conflicts)
        UnionBox(box, TBox{c.X, c.Y, c.X, c.Y});
    const int32_t grow = 2 * MaxClearanceSteps;
    box = TBox{box.X1 - grow, box.Y1 - grow, box.X2 + grow, box.Y2 + grow};
    const TPoint low = GridToBoard(box.X1, box.Y1), high = GridToBoard(box.X2, box.Y2);
    const TBox boardBox{low.X, low.Y, high.X, high.Y};
    if (RouterState.HideOutlines) RouterState.HideOutlines();
    do {
        VisitNet(from);
        ClearObstacles(box);
        // The cleared cells hold only what this search drew: they are redrawn at the next
        // seeding.
        const int32_t m = MaxClearanceSteps;
        RouterState.Scratched.push_back(TBox{box.X1 - m, box.Y1 - m, box.X2 + m, box.Y2 + m});
    } while (RipUpPass(boardBox, ripUps));
    ObstaclesValid = false;
}

} // namespace pcb
