/*
 * Finds the elements that meet at an exact point, splits segments there, and follows copper from
 * element to element. The point searches sort the store, take a key range from each type's bucket
 * and then compare coordinates. CollectNeighbours applies them to an element's ends or centre, and
 * both FloodConnected and WalkTrack repeat that step from one element to the next. These two share
 * the store's visited flag, so marks left by an earlier walk act as walls until they are cleared.
 * Positions hold only while the index stays as it is; code that inserts pieces keeps handles
 * instead.
 */
#include "board/copper/Connect.h"

#include "board/copper/ConnectKeys.h"

#include "board/store/Dimens.h"

#include <array>
#include <bit>
#include <deque>

namespace pcb {

namespace {

// Positions of a bucket whose keys lie in From..To.
TPosRange KeyRange(const TElemList& store, int type, int32_t from, int32_t to) {
    // The end is found as the position before the first key above To, so a range without elements
    // has To below From and loops over it do nothing. The addition is unsigned because To + 1 may
    // not fit a signed integer.
    return {store.FindKey(from, type), store.FindKey(int32_t(uint32_t(to) + 1u), type) - 1};
}

auto StoreRanges(const TElemList& store) {
    return [&store](int type, int32_t from, int32_t to) { return KeyRange(store, type, from, to); };
}

// Different points can share one 32-bit key, so the range only narrows the search and the
// coordinates decide. Sorting comes first, as the range is read from the sorted index.
template <class Pred> int32_t FirstPadAt(TElemList& store, int32_t x, int32_t y, Pred pred) {
    store.Sort();
    int32_t key = SortKey(x, y, 0);
    TPosRange r = KeyRange(store, etPad, key, key);
    for (int32_t p = r.From; p <= r.To; ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.X() == x && e.Y() == y && pred(e)) return p;
    }
    return 0;
}

// The straight segments of a type that may pass through (X, Y): those starting on its
// row, diagonal or column at most the bucket's extent before it. Ranges (type, from key,
// to key) gives the positions of a bucket's key range.
template <class Ranges>
TPosRange StraightRange(const TElemList& store, const Ranges& ranges, int type, int32_t x,
                        int32_t y) {
    TExtent e = store.MaxExtent(type);
    // A 135-degree segment runs up and to the left, so its start lies to the right of the point,
    // by at most the height. With a widest horizontal of 500, the search for (800, 100) takes
    // starts from X 300 to 800 on row 100.
    int32_t fromX = type == etHorizontal || type == etDiagonal45 ? x - e.W
                    : type == etDiagonal135                      ? x + e.H
                                                                 : x;
    int32_t fromY = type == etHorizontal ? y : y - e.H;
    return ranges(type, SortKey(fromX, fromY, type), SortKey(x, y, type));
}

// Distance along a straight segment from its start to (X, Y) when the point lies on it
// strictly between its ends, else 0.
int32_t InnerDistance(const TElem& e, int32_t x, int32_t y) {
    int type = e.Type();
    int32_t dx = x - e.X(), dy = y - e.Y();
    int32_t dist = type == etVertical ? dy : (type == etDiagonal135 ? -dx : dx);
    // The ends give 0 as well, so a split at the result leaves two pieces of positive length. A
    // 135-degree segment from (100, 0) of length 50 gives 20 for (80, 20), and 0 for (80, 21),
    // which is off its diagonal.
    if (dist <= 0 || dist >= e.Length()) return 0;
    return dx == DirDX[type] * dist && dy == DirDY[type] * dist ? dist : 0;
}

// A segment that merely passes through the point does not count; it has to be split there before
// the searches see a connection.
bool HasEndAt(const TElem& e, int32_t x, int32_t y) {
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    return (x1 == x && y1 == y) || (x2 == x && y2 == y);
}

TLayerMask ConductiveLayers() {
    TLayerMask mask = 0;
    for (int c = FirstConductiveLayer; c <= LastConductiveLayer; ++c)
        mask |= LayerBit(c);
    return mask;
}

bool IsThermal(const TElem& pad, int layer) {
    return PadShapeOf(uint8_t(pad.PadType()), layer) == psThermal;
}

bool IsPin(const TElem& e) {
    return e.Type() == etPad && e.Has(efMember);
}

} // namespace

int32_t FindPadAt(TElemList& store, int32_t x, int32_t y) {
    return FirstPadAt(store, x, y, [](const TElem&) { return true; });
}

int32_t FindPadOnLayerAt(TElemList& store, int32_t x, int32_t y, int layer) {
    return FirstPadAt(store, x, y, [&](const TElem& e) {
        return PadShapeOf(uint8_t(e.PadType()), layer) != psNone;
    });
}

int32_t FindPinAt(TElemList& store, int32_t x, int32_t y) {
    return FirstPadAt(store, x, y, [](const TElem& e) { return e.Has(efMember); });
}

int32_t FindFreePadAt(TElemList& store, int32_t x, int32_t y) {
    return FirstPadAt(store, x, y, [](const TElem& e) { return !e.Has(efMember) && e.Pin() == 0; });
}

namespace {

// Found (position) for every element touching (X, Y) on Mask's layers, in the collector's
// order, until it returns false.
template <class Found>
void VisitTouching(TElemList& store, int32_t x, int32_t y, TLayerMask mask, const Found& found) {
    store.Sort();
    // False means that Found asked to stop, and ends the whole search, not just this type.
    auto visit = [&](int type, TPosRange r) {
        for (int32_t p = r.From; p <= r.To; ++p) {
            const TElem& e = *store.ElemAt(p);
            bool touches = type == etPad ? e.X() == x && e.Y() == y &&
                                               (PadLayerMasks[e.PadType() & 0xFF] & mask) != 0
                                         : (mask & LayerBit(e.Layer())) != 0 && HasEndAt(e, x, y);
            if (touches && !found(p)) return false;
        }
        return true;
    };
    int32_t key = SortKey(x, y, 0);
    if (!visit(etPad, KeyRange(store, etPad, key, key))) return;
    for (int type = etHorizontal; type <= etDiagonal135; ++type)
        if (!visit(type, StraightRange(store, StoreRanges(store), type, x, y))) return;
    // These run at no fixed angle, so the range reaches back by the bucket's extent in both
    // directions and HasEndAt sorts out the rest.
    for (int type = etFreeRising; type <= etArc3; ++type) {
        TExtent extent = store.MaxExtent(type);
        if (!visit(type, KeyRange(store, type, SortKey(x - extent.W, y - extent.H, 0), key)))
            return;
    }
}

} // namespace

void CollectTouching(TElemList& store, int32_t x, int32_t y, TLayerMask mask, TNeighbours& list) {
    VisitTouching(store, x, y, mask, [&list](int32_t p) {
        list.push_back(p);
        return true;
    });
}

int32_t CountTouching(TElemList& store, int32_t x, int32_t y, TLayerMask mask, int32_t limit) {
    int32_t count = 0;
    // With a limit of 2 the third element stops the search and the result is 3, meaning more than
    // 2.
    VisitTouching(store, x, y, mask, [&](int32_t) { return ++count <= limit; });
    return count;
}

void CollectTouchingAt(TElemList& store, const TPoint& p, TLayerMask mask, TNeighbours& list) {
    CollectTouching(store, p.X, p.Y, mask, list);
}

// FirstCount is the list's size after the first end, so the list must come in empty for it to
// count that end alone. A line finds itself at both ends and so stands in the list twice. Types
// without ends or a centre add nothing.
void CollectNeighbours(TElemList& store, const TElem& e, TNeighbours& list, int32_t& firstCount) {
    int type = e.Type();
    if (type == etPad) {
        CollectTouching(store, e.X(), e.Y(), PadLayerMasks[e.PadType() & 0xFF] & ConductiveLayers(),
                        list);
        firstCount = int32_t(list.size());
    } else if (IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type)) {
        int32_t x1, y1, x2, y2;
        ElemEnds(e, x1, y1, x2, y2);
        CollectTouching(store, x1, y1, LayerBit(e.Layer()), list);
        firstCount = int32_t(list.size());
        CollectTouching(store, x2, y2, LayerBit(e.Layer()), list);
    } else {
        firstCount = int32_t(list.size());
    }
}

namespace {

// The element is hidden while it still has its old length and shown again once the change is
// complete.
void SetSegmentLength(TElemList& store, TElem& e, int32_t handle, int32_t length) {
    store.BeforeChange(handle);
    store.HideElement(handle);
    e.SetLength(length);
    store.AfterChange(handle);
    store.ShowElement(handle);
}

} // namespace

// Dist must lie strictly between 0 and the length. A horizontal segment from X 100 of length 50
// split at 20 keeps 100..120, and the new piece takes 120..150. The copy is made before the
// shortening, so the piece inherits everything else. Gives the new piece's handle, or 0 when the
// store took none; insertion can shift positions.
int32_t SplitSegment(TElemList& store, int32_t position, int32_t dist) {
    TElem& e = *store.ElemAt(position);
    int32_t handle = store.HandleAt(position), length = e.Length();
    TElemBuffer piece;
    CopyElem(e, piece.elem());
    SetSegmentLength(store, e, handle, dist);
    TElem& rest = piece.elem();
    rest.SetX(rest.X() + DirDX[rest.Type()] * dist);
    rest.SetY(rest.Y() + DirDY[rest.Type()] * dist);
    rest.SetLength(length - dist);
    int32_t added = store.Insert(rest);
    if (added)
        store.ShowElement(added);
    else // a full store keeps the segment whole rather than losing its rest
        SetSegmentLength(store, e, handle, length);
    return added;
}

namespace {

// Split (position, distance) gives the new piece's handle, 0 when none went in; a type
// whose Searched (type) is false holds no segment through the point.
template <class Ranges, class Searched, class Split>
void SplitThrough(TElemList& store, const Ranges& ranges, const Searched& searched,
                  const Split& split, int32_t x, int32_t y, TLayerMask mask) {
    store.Sort();
    // Handles first: positions move as the pieces go in.
    std::vector<int32_t> handles;
    for (int type = etHorizontal; type <= etDiagonal135; ++type) {
        if (!searched(type)) continue;
        TPosRange r = StraightRange(store, ranges, type, x, y);
        for (int32_t p = r.From; p <= r.To; ++p) {
            const TElem& e = *store.ElemAt(p);
            // Segments that belong to a component stay whole.
            if (!e.Has(efMember) && (mask & LayerBit(e.Layer())) && InnerDistance(e, x, y))
                handles.push_back(store.HandleAt(p));
        }
    }
    for (int32_t handle : handles) {
        // Looked up anew for each handle, as the previous split may have moved it.
        int32_t position = store.PositionOf(handle);
        split(position, InnerDistance(*store.ElemAt(position), x, y));
    }
}

} // namespace

void SplitSegmentsAt(TElemList& store, int32_t x, int32_t y, TLayerMask mask) {
    auto split = [&store](int32_t position, int32_t dist) { SplitSegment(store, position, dist); };
    auto everyType = [](int) { return true; };
    SplitThrough(store, StoreRanges(store), everyType, split, x, y, mask);
}

void SplitSegmentsAt(TElemList& store, TStraightKeys& keys, int32_t x, int32_t y, TLayerMask mask) {
    auto ranges = [&keys](int type, int32_t from, int32_t to) {
        return keys.KeyRange(type, from, to);
    };
    auto split = [&](int32_t position, int32_t dist) {
        // The keys must learn of each new piece, or later range searches through them would miss
        // it.
        if (int32_t added = SplitSegment(store, position, dist)) keys.Added(added);
    };
    auto searched = [&keys, x, y](int type) { return keys.StretchUsed(type, x, y); };
    SplitThrough(store, ranges, searched, split, x, y, mask);
}

bool IsConnectedPad(TElemList& store, const TElem& e) {
    if (e.Type() != etPad || e.Has(efMember)) return false;
    TNeighbours list;
    int32_t first;
    CollectNeighbours(store, e, list, first);
    // The pad finds itself on its copper layers, so one entry means that it stands alone.
    return list.size() > 1;
}

bool IsViaRedundant(TElemList& store, int32_t position) {
    const TElem& pad = *store.ElemAt(position);
    if (pad.Type() != etPad) return false;
    TNeighbours list;
    CollectTouching(store, pad.X(), pad.Y(), PadLayerMasks[pad.PadType() & 0xFF], list);
    // Collects the layers of the lines and arcs that end here; other pads at the point do not
    // count. A thermal counts as a joined layer too, so one track layer plus a thermal on another
    // makes two and the via is needed.
    TLayerMask joined = 0;
    for (int32_t p : list)
        if (const TElem& e = *store.ElemAt(p); e.Type() != etPad) joined |= LayerBit(e.Layer());
    for (int layer = 0; layer < LayerCount; ++layer)
        if (IsThermal(pad, layer)) joined |= LayerBit(layer);
    return std::popcount(joined) < 2;
}

TLayerMask CopperLayersOf(const TElemList& store, const TElem& e) {
    switch (e.Type()) {
    case etPad: return PadLayerMasks[e.PadType() & 0xFF];
    case etComponent: {
        // A component has the layers of its members together; handles that give no element are
        // passed over.
        TLayerMask mask = 0;
        for (int32_t i = 0; i < e.Count(); ++i)
            if (const TElem* member = store.Elem(e.HandleAt(i)))
                mask |= CopperLayersOf(store, *member);
        return mask;
    }
    case 13:
    case etBox:
    case 15: return 0;
    default: return LayerBit(e.Layer());
    }
}

namespace {

// The breadth-first flood. A visited pad with thermals reaches every pad with a thermal
// on the same layer; that scan runs depth first (each reached pad scans its own thermal
// layers before the scan goes on) on an explicit stack, and a cursor per layer lets a
// nested scan continue where the outer one stands, as every thermal pad before it is
// visited already.
class Flood {
public:
    Flood(TElemList& store, const TVisitor& visitor) : store_(store), visitor_(visitor) {
        store_.Sort();
        TPosRange pads = store_.Range(etPad);
        // A cursor moves only forward and lives as long as the flood, so a layer's pads are
        // scanned once however many thermal pads are reached.
        cursor_.fill(pads.From);
    }

    void Visit(int32_t position) {
        if (!Mark(position)) return;
        if (store_.ElemAt(position)->Type() != etPad) return;
        // Layer -1 marks a frame that looks for the pad's next thermal layer; that frame pushes a
        // second kind, which scans the pads of one layer.
        stack_.push_back({position, FirstConductiveLayer, -1});
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.layer < 0)
                Visiting(top);
            else
                Scanning(top);
        }
    }

    // Each visited position once, oldest first.
    bool Next(int32_t& position) {
        if (ring_.empty()) return false;
        position = ring_.front();
        ring_.pop_front();
        return true;
    }

private:
    struct Frame {
        int32_t pad; // a visited pad whose thermal layers are being scanned
        int nextLayer;
        int layer; // >= 0: a scan of this layer
    };

    // The single way into the queue. The visitor runs before the flag is set, so it sees the
    // element still unmarked. It must not reorder the index, since the queue and the stack hold
    // positions.
    bool Mark(int32_t position) {
        const int32_t handle = store_.HandleAt(position);
        if (store_.Elem(handle)->Has(efVisited)) return false;
        visitor_(position);
        store_.MarkVisited(handle);
        ring_.push_back(position);
        return true;
    }

    void Visiting(Frame& top) {
        const TElem& pad = *store_.ElemAt(top.pad);
        int c = top.nextLayer;
        while (c <= LastConductiveLayer && !IsThermal(pad, c))
            ++c;
        if (c > LastConductiveLayer) {
            stack_.pop_back();
            return;
        }
        // Stored before the push, which may move the frames and leave Top dangling.
        top.nextLayer = c + 1;
        stack_.push_back({0, 0, c});
    }

    void Scanning(Frame& top) {
        int c = top.layer;
        int32_t end = store_.Range(etPad).To;
        for (int32_t& p = cursor_[std::size_t(c)]; p <= end;) {
            const TElem& q = *store_.ElemAt(p);
            // The cursor steps past the pad before its frame is pushed, so a nested scan of the
            // same layer goes on behind it. With thermal pads at 5 and 9, a visit to 5 marks 9,
            // whose own scan starts at 10.
            int32_t position = p++;
            if (!q.Has(efVisited) && IsThermal(q, c) && Mark(position)) {
                stack_.push_back({position, FirstConductiveLayer, -1});
                return;
            }
        }
        stack_.pop_back();
    }

    TElemList& store_;
    const TVisitor& visitor_;
    std::deque<int32_t> ring_;
    std::vector<Frame> stack_;
    std::array<int32_t, LayerCount> cursor_{};
};

} // namespace

// Clear the visited flags first: a marked Start reports nothing, and marked elements are not
// passed through.
void FloodConnected(TElemList& store, int32_t start, const TVisitor& visitor, bool throughNets) {
    Flood flood(store, visitor);
    flood.Visit(start);
    TNeighbours list;
    for (int32_t position; flood.Next(position);) {
        const TElem& e = *store.ElemAt(position);
        list.clear();
        int32_t first;
        CollectNeighbours(store, e, list, first);
        for (int32_t p : list)
            flood.Visit(p);
        // Follows the net's links one pad at a time, so the flood also crosses to pads that no
        // copper joins yet. A pad linked to itself is visited already and adds nothing.
        if (throughNets && e.Type() == etPad) flood.Visit(store.PositionOf(e.NextInNet()));
    }
}

void NullVisitor(int32_t) {}

// Goes on from an element only where the way is unambiguous, using a stack, so one direction is
// followed to its end before the other. As in the flood, marks from an earlier walk block it.
void WalkTrack(TElemList& store, int32_t start, const TVisitor& visitor) {
    std::vector<int32_t> stack;
    auto push = [&](int32_t position) {
        const int32_t handle = store.HandleAt(position);
        if (store.Elem(handle)->Has(efVisited)) return;
        visitor(position);
        store.MarkVisited(handle);
        stack.push_back(position);
    };
    TNeighbours list;
    int32_t first = 0;
    auto pushRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            push(list[i]);
    };
    // Starting on a pin takes everything that touches it, however many tracks leave; the pin is
    // reported through its own entry in the list. A pin taken from the stack later ends the walk
    // there.
    if (IsPin(*store.ElemAt(start))) {
        CollectNeighbours(store, *store.ElemAt(start), list, first);
        pushRange(0, list.size());
    } else {
        push(start);
    }
    while (!stack.empty()) {
        const TElem& e = *store.ElemAt(stack.back());
        stack.pop_back();
        list.clear();
        CollectNeighbours(store, e, list, first);
        if (IsPin(e)) continue;
        if (e.Type() == etPad) {
            // Only lines and arcs count at a free pad: two are a track passing through, three a
            // junction where the walk stops.
            std::size_t lines = 0;
            for (int32_t p : list)
                lines += store.ElemAt(p)->Type() != etPad;
            if (lines <= 2) pushRange(0, list.size());
            continue;
        }
        std::size_t split = std::size_t(first);
        // Each end's count includes the segment itself, so 2 means one continuation. Where three
        // segments meet, the count is 3 and none of the others is taken from this end, while the
        // other end is judged separately.
        if (split <= 2) pushRange(0, split);
        if (list.size() - split <= 2) pushRange(split, list.size());
    }
}

int32_t FindNetPinAt(TElemList& store, const TPoint& p, TLayerMask mask) {
    TNeighbours list;
    CollectTouchingAt(store, p, mask, list);
    if (list.empty()) return 0;
    // Earlier marks are lost here, and the flood's own marks remain afterwards. When nothing
    // touches the point, the flags are left as they were.
    store.ClearVisited();
    int32_t found = 0;
    FloodConnected(
        store, list.front(),
        [&](int32_t position) {
            const TElem& e = *store.ElemAt(position);
            int32_t handle = store.HandleAt(position);
            // A pin whose link leads back to itself is in no net and is passed over. Later finds
            // replace earlier ones; net links are not followed, so the pin found is joined by
            // copper.
            if (IsPin(e) && e.NextInNet() != handle) found = handle;
        },
        false);
    return found;
}

} // namespace pcb
