#include "board/copper/Connect.h"

#include "board/copper/ConnectKeys.h"

#include "board/base/IntMath.h"
#include "board/store/Dimens.h"

#include <cmath>

namespace pcb {

namespace {

void SegmentEnd(const TElem& e, int32_t& x, int32_t& y) {
    x = e.X() + DirDX[e.Type()] * e.Length();
    y = e.Y() + DirDY[e.Type()] * e.Length();
}

// Flags that make two pieces of copper the same kind: type, member, hidden, marked.
constexpr uint16_t SameKindFlags = 0x7F;

bool SameKind(const TElem& a, const TElem& b) {
    return (a.Flags() & SameKindFlags) == (b.Flags() & SameKindFlags) &&
           a.LayerType() == b.LayerType();
}

// The clean-up remembers where it split so that each point is split at once per set of
// layers: an open-addressed table of 10007 slots, probing in steps of 199, that stops
// remembering at 9000 points (it then splits without looking).
class JunctionTable {
public:
    JunctionTable(TElemList& store, const TBox& window)
        : store_(store), keys_(store), window_(window), slots_(Size) {}

    void Register(int32_t x, int32_t y, TLayerMask mask) {
        if (!XYInBox(x, y, window_)) return;
        uint64_t value = uint64_t(uint32_t(y)) << 32 | uint32_t(x);
        std::size_t slot = std::size_t(value % Size);
        while (true) {
            Slot& s = slots_[slot];
            if (s.mask == 0) {
                SplitSegmentsAt(store_, keys_, x, y, mask);
                s = {x, y, mask};
                ++count_;
                return;
            }
            if (s.x == x && s.y == y) {
                if ((mask & ~s.mask) != 0) {
                    SplitSegmentsAt(store_, keys_, x, y, mask);
                    s.mask |= mask;
                }
                return;
            }
            if (count_ >= FillLimit) {
                SplitSegmentsAt(store_, keys_, x, y, mask);
                return;
            }
            slot = (slot + Step) % Size;
        }
    }

private:
    static constexpr std::size_t Size = 10007, Step = 199;
    static constexpr int32_t FillLimit = 9000;
    struct Slot {
        int32_t x = 0, y = 0;
        TLayerMask mask = 0;
    };
    TElemList& store_;
    TStraightKeys keys_;
    TBox window_;
    std::vector<Slot> slots_;
    int32_t count_ = 0;
};

int32_t RoundToInt(double v) {
    return int32_t(std::lround(v));
}

// Cuts one free segment at an edge crossing; true when it did.
bool CutAtEdges(TElemList& store, int32_t position, const TBox& w) {
    const TElem& e = *store.ElemAt(position);
    int type = e.Type();
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    if (IsStraightSegment(type)) {
        int32_t length = e.Length();
        // A crossing at distance D along the segment, strictly inside it.
        auto split = [&](int32_t d) {
            return d > 0 && d < length && SplitSegment(store, position, d) != 0;
        };
        int32_t dirX = DirDX[type], dirY = DirDY[type];
        bool diagonal = type == etDiagonal45 || type == etDiagonal135;
        for (int32_t edgeY : {w.Y1, w.Y2}) {
            if (dirY == 0) {
                // Lying on the edge: cut where the edge's ends fall inside.
                if (y1 != edgeY) continue;
                if (split(w.X1 - x1) || split(w.X2 - x1)) return true;
                continue;
            }
            int32_t d = edgeY - y1, cx = x1 + dirX * d;
            bool within = diagonal ? cx > w.X1 && cx < w.X2 : cx >= w.X1 && cx <= w.X2;
            if (within && split(d)) return true;
        }
        for (int32_t edgeX : {w.X1, w.X2}) {
            if (dirX == 0) {
                if (x1 != edgeX) continue;
                if (split(w.Y1 - y1) || split(w.Y2 - y1)) return true;
                continue;
            }
            int32_t d = (edgeX - x1) * dirX, cy = y1 + dirY * d;
            bool within = diagonal ? cy > w.Y1 && cy < w.Y2 : cy >= w.Y1 && cy <= w.Y2;
            if (within && split(d)) return true;
        }
        return false;
    }
    // Free-angle: from its lower end (x1, y1) to (x2, y2).
    if (y1 > y2) {
        SwapInt(x1, x2);
        SwapInt(y1, y2);
    }
    // The pieces go in before the segment goes, so a full store keeps it whole.
    auto replace = [&](int32_t cx, int32_t cy) {
        uint16_t layerType = e.LayerType();
        int32_t handle = store.HandleAt(position);
        int32_t first = store.AddLineXY(x1, y1, cx, cy, layerType);
        int32_t second = first ? store.AddLineXY(cx, cy, x2, y2, layerType) : 0;
        if (second == 0) {
            if (first) store.Delete(store.PositionOf(first));
            return false;
        }
        store.HideElement(handle);
        store.Delete(store.PositionOf(handle));
        store.ShowElement(first);
        store.ShowElement(second);
        return true;
    };
    for (int32_t edgeY : {w.Y1, w.Y2}) {
        if (edgeY <= y1 || edgeY >= y2) continue;
        int32_t cx = RoundToInt(double(x2 - x1) / double(y2 - y1) * (edgeY - y1) + x1);
        if (cx > w.X1 && cx < w.X2) return replace(cx, edgeY);
    }
    int32_t left = Min(x1, x2), right = Max(x1, x2);
    for (int32_t edgeX : {w.X1, w.X2}) {
        if (edgeX <= left || edgeX >= right) continue;
        int32_t cy = RoundToInt(double(y2 - y1) / double(x2 - x1) * (edgeX - x1) + y1);
        if (cy > w.Y1 && cy < w.Y2) return replace(edgeX, cy);
    }
    return false;
}

} // namespace

// 1. The junction table starts empty, with a copy of the straight buckets' keys and the
//    stretches of lines their segments cover.
// 2. Every pad in the window registers its centre on its pad type's layers.
// 3. Each segment and arc type in turn registers both ends of its elements on their layer.
// A point registered for the first time, or with new layers, splits what passes through it.
void SplitAtJunctions(TElemList& store, const TBox& window) {
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(window, ranges);
    JunctionTable junctions(store, window);
    // Splits insert pieces into the buckets before the pads, so pads are kept by handle.
    std::vector<int32_t> pads;
    for (int32_t p = ranges[etPad].From; p <= ranges[etPad].To; ++p)
        pads.push_back(store.HandleAt(p));
    for (std::size_t i = 0; i < pads.size(); ++i) {
        if (i + PrefetchSteps < pads.size()) Prefetch(store.Elem(pads[i + PrefetchSteps]));
        const TElem& pad = *store.Elem(pads[i]);
        junctions.Register(pad.X(), pad.Y(), PadLayerMasks[pad.PadType() & 0xFF]);
    }
    for (int type : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11}) {
        store.SearchRect(window, ranges);
        TPosRange r = ranges[type];
        if (r.To < r.From) continue;
        int32_t lastKey = ElemKey(*store.ElemAt(r.To));
        // Splits insert pieces into this bucket and the ones before it, so the walk keeps
        // its place by handle and takes in new pieces up to the last candidate's key.
        for (int32_t p = r.From; p <= store.Range(type).To; ++p) {
            if (p + PrefetchSteps <= store.Range(type).To)
                Prefetch(store.ElemAt(p + PrefetchSteps));
            const TElem& e = *store.ElemAt(p);
            if (ElemKey(e) > lastKey) break;
            int32_t handle = store.HandleAt(p), count = store.Count();
            int32_t x1, y1, x2, y2;
            ElemEnds(e, x1, y1, x2, y2);
            TLayerMask bit = LayerBit(e.Layer());
            junctions.Register(x1, y1, bit);
            junctions.Register(x2, y2, bit);
            if (store.Count() != count) p = store.PositionOf(handle);
        }
    }
}

void RemoveDuplicates(TElemList& store, const TBox& window) {
    auto same = [](const TElem& a, const TElem& b) {
        if (!SameKind(a, b)) return false;
        int type = a.Type();
        if (IsStraightSegment(type)) return a.Length() == b.Length();
        if (IsFreeSegment(type)) return a.X2() == b.X2() && a.Y2() == b.Y2();
        return a.Radius() == b.Radius();
    };
    for (auto [first, last] : {std::pair{0, 3}, std::pair{6, 7}, std::pair{8, 11}}) {
        TPosRange ranges[ElemTypeCount];
        store.SearchRect(window, ranges);
        // Deletions shift later buckets, so each bucket's range moves with them.
        int32_t shift = 0;
        for (int type = first; type <= last; ++type) {
            int32_t to = ranges[type].To - shift;
            for (int32_t i = ranges[type].From - shift; i < to; ++i) {
                if (i + PrefetchSteps <= to) Prefetch(store.ElemAt(i + PrefetchSteps));
                const TElem& a = *store.ElemAt(i);
                if (a.Has(efMember)) continue;
                for (int32_t j = i + 1; j <= to;) {
                    const TElem& b = *store.ElemAt(j);
                    if (b.X() != a.X() || b.Y() != a.Y()) break;
                    if (same(a, b)) {
                        store.Delete(j);
                        --to;
                        ++shift;
                    } else {
                        ++j;
                    }
                }
            }
        }
    }
}

void JoinSegments(TElemList& store, const TBox& window) {
    for (int type = etHorizontal; type <= etDiagonal135; ++type) {
        TPosRange ranges[ElemTypeCount];
        store.SearchRect(window, ranges);
        int32_t to = ranges[type].To;
        for (int32_t i = ranges[type].From; i <= to; ++i) {
            if (i + PrefetchSteps <= to) Prefetch(store.ElemAt(i + PrefetchSteps));
            TElem& a = *store.ElemAt(i);
            if (a.Has(efMember)) continue;
            int32_t handle = store.HandleAt(i);
            int32_t ex, ey;
            SegmentEnd(a, ex, ey);
            int32_t endKey = SortKey(ex, ey, type);
            for (int32_t j = i + 1; j <= store.Range(type).To;) {
                const TElem& b = *store.ElemAt(j);
                if (ElemKey(b) > endKey) break;
                if (!SameKind(a, b) || CountTouching(store, ex, ey, LayerBit(a.Layer()), 2) > 2) {
                    ++j;
                    continue;
                }
                int32_t bx, by;
                SegmentEnd(b, bx, by);
                int32_t reach = type == etVertical ? by - a.Y() : (bx - a.X()) * DirDX[type];
                store.BeforeChange(handle);
                store.HideElement(handle);
                store.HideElement(store.HandleAt(j));
                a.SetLength(Max(a.Length(), reach));
                store.AfterChange(handle);
                store.ShowElement(handle);
                store.WidenExtent(a);
                store.Delete(j);
                if (j <= to) --to;
                SegmentEnd(a, ex, ey);
                endKey = SortKey(ex, ey, type);
            }
        }
    }
}

void CleanupCopper(TElemList& store, const TBox& window) {
    SplitAtJunctions(store, window);
    RemoveDuplicates(store, window);
    JoinSegments(store, window);
}

void SplitAtWindow(TElemList& store, const TBox& window, TLayerMask mask) {
    bool changed = true;
    while (changed && store.Status == lsNone) {
        changed = false;
        for (int32_t p = 1; p <= store.Count(); ++p) {
            const TElem& e = *store.ElemAt(p);
            int type = e.Type();
            if ((IsStraightSegment(type) || IsFreeSegment(type)) && !e.Has(efMember) &&
                (mask & LayerBit(e.Layer())) && CutAtEdges(store, p, window))
                changed = true;
        }
    }
}

} // namespace pcb
