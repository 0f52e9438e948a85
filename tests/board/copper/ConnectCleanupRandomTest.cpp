// The clean-up on random copper, checked against a brute-force model: the same copper
// stays connected, and no duplicate, joinable pair or T junction is left.
#include "board/copper/Connect.h"
#include "board/store/Comps.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numeric>
#include <random>

namespace pcb {
namespace {

// A point on one layer that holds copper. Probes are taken once, before the clean-up, and looked
// up again afterwards, because positions in the index are no basis for comparing the two states.
struct Probe {
    int32_t x, y;
    int layer;
    bool operator<(const Probe& o) const {
        return std::tie(x, y, layer) < std::tie(o.x, o.y, o.layer);
    }
};

// RandomCopper draws its lines and arcs on these two layers alone, so ProbesOf need ask a pad
// about no others.
constexpr int Layers[] = {9, 14};

bool OnStraight(const TElem& e, int32_t x, int32_t y, bool inner) {
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    // A zero cross product puts the point on the infinite line through both ends. For
    // (100,100)-(300,300) and (220,220) it is 120 * 200 - 120 * 200 = 0; the box test below then
    // limits the line to the segment. The factors are widened first, so the products are formed in
    // 64 bits.
    int64_t cross = int64_t(x - x1) * (y2 - y1) - int64_t(y - y1) * (x2 - x1);
    if (cross != 0) return false;
    bool within = std::min(x1, x2) <= x && x <= std::max(x1, x2) && std::min(y1, y2) <= y &&
                  y <= std::max(y1, y2);
    bool atEnd = (x == x1 && y == y1) || (x == x2 && y == y2);
    return within && !(inner && atEnd);
}

// Whether the element's copper holds the probe: anywhere along a straight segment, at the
// ends of free segments and arcs, at a pad's centre on its layers.
bool Covers(const TElem& e, const Probe& p) {
    int type = e.Type();
    if (type == etPad)
        return e.X() == p.x && e.Y() == p.y && (PadLayerMasks[e.PadType() & 0xFF] >> p.layer & 1);
    // Pads are dealt with above because their layers come from the mask of their type, not from a
    // single layer number.
    if (e.Layer() != p.layer) return false;
    if (IsStraightSegment(type)) return OnStraight(e, p.x, p.y, false);
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    return (x1 == p.x && y1 == p.y) || (x2 == p.x && y2 == p.y);
}

std::vector<Probe> ProbesOf(const TElemList& store) {
    std::vector<Probe> probes;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Type() == etPad) {
            for (int layer : Layers)
                if (PadLayerMasks[e.PadType() & 0xFF] >> layer & 1)
                    probes.push_back({e.X(), e.Y(), layer});
            continue;
        }
        int32_t x1, y1, x2, y2;
        ElemEnds(e, x1, y1, x2, y2);
        // Ends that coincide give equal probes, and these stay in the list: the callers compare
        // probes by their index.
        probes.push_back({x1, y1, e.Layer()});
        probes.push_back({x2, y2, e.Layer()});
    }
    return probes;
}

// Component of each probe: geometric (elements sharing a probe are joined) or, after the
// clean-up, by the store's own flood.
std::vector<int32_t> GeometricComponents(const TElemList& store, const std::vector<Probe>& probes) {
    // Union-find over index positions. Positions start at 1, which leaves 0 free to mean that no
    // element holds the probe.
    std::vector<int32_t> parent(std::size_t(store.Count()) + 1);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int32_t a) {
        while (parent[std::size_t(a)] != a)
            a = parent[std::size_t(a)] = parent[std::size_t(parent[std::size_t(a)])];
        return a;
    };
    std::vector<int32_t> owner(probes.size(), 0);
    for (std::size_t i = 0; i < probes.size(); ++i)
        for (int32_t p = 1; p <= store.Count(); ++p)
            if (Covers(*store.ElemAt(p), probes[i])) {
                // The first element on a probe becomes its owner and each later one is merged with
                // it. Covers accepts the inside of a straight segment, so a T junction counts as
                // joined here, before the clean-up has split anything.
                if (owner[i])
                    parent[std::size_t(find(p))] = find(owner[i]);
                else
                    owner[i] = p;
            }
    // Roots are looked up only after the last merge, since a later probe may have joined two
    // groups that were still apart when an earlier owner was noted.
    for (auto& o : owner)
        o = o ? find(o) : 0;
    return owner;
}

// Labels each element with the position its flood started from, then gives each probe the label of
// an element covering it. A probe that keeps 0 has lost its copper.
std::vector<int32_t> FloodComponents(TElemList& store, const std::vector<Probe>& probes) {
    std::vector<int32_t> component(std::size_t(store.Count()) + 1, 0);
    // The loop takes a visited element as already labelled, so marks left by earlier work must go
    // first.
    store.ChangeAllFlags(FlagOperand(0, efVisited));
    for (int32_t p = 1; p <= store.Count(); ++p) {
        if (store.ElemAt(p)->Has(efVisited)) continue;
        FloodConnected(
            store, p, [&](int32_t q) { component[std::size_t(q)] = p; }, false);
    }
    std::vector<int32_t> owner(probes.size(), 0);
    for (std::size_t i = 0; i < probes.size(); ++i)
        for (int32_t p = 1; p <= store.Count(); ++p)
            if (Covers(*store.ElemAt(p), probes[i])) owner[i] = component[std::size_t(p)];
    return owner;
}

// Puts 25 to 54 draws on a grid of 10 with coordinates from 10 to 250, tight enough for overlaps,
// shared ends and T junctions to be common. Of the 20 kinds, 12 are straight segments, 2
// free-angle ones, 1 an arc, 3 pads and 2 copies; a copy drawn while the store is empty adds
// nothing.
void RandomCopper(TElemList& store, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> grid(1, 25), len(1, 8), kind(0, 19), any(0, 999);
    int count = 25 + any(rng) % 30;
    for (int i = 0; i < count; ++i) {
        int32_t x = 10 * grid(rng), y = 10 * grid(rng), l = 10 * len(rng);
        int layer = Layers[any(rng) % 2], lineType = 2 + any(rng) % 2;
        int k = kind(rng);
        if (k < 12) {
            int d = k % 4;
            store.AddLine(x, y, x + DirDX[d] * l, y + DirDY[d] * l, lineType, layer);
        } else if (k < 14) {
            // Twice as wide as high, so the slope matches none of the four straight directions.
            store.AddLine(x, y, x + 2 * l, y + (k == 12 ? l : -l), lineType, layer);
        } else if (k < 15) {
            store.AddArc(x, y, l, any(rng) % 4, lineType, layer);
        } else if (k < 18) {
            store.AddPad(x, y, k == 17 ? 13 : 0);
        } else if (store.Count() > 0) {
            // A copy of an element already there, now and then marked.
            TElemBuffer copy;
            CopyElem(*store.ElemAt(1 + any(rng) % store.Count()), copy.elem());
            if (any(rng) % 4 == 0) ChangeFlags(copy.elem(), FlagOperand(efMarked));
            store.Insert(copy.elem());
        }
    }
}

void ExpectClean(TElemList& store, int seed) {
    // A value that is constant along a line, so equal type and equal value mean collinear. For 135
    // degrees it is x + y: (300,100) and (100,300) both give 400.
    auto lineOf = [](const TElem& e) {
        switch (e.Type()) {
        case etHorizontal: return e.Y();
        case etDiagonal45: return e.Y() - e.X();
        case etVertical: return e.X();
        default: return e.X() + e.Y();
        }
    };
    // The coordinate that orders points along one line: x for horizontal segments, y for the other
    // three directions.
    auto minor = [](const TElem& e, bool end) {
        int32_t x1, y1, x2, y2;
        ElemEnds(e, x1, y1, x2, y2);
        return e.Type() == etHorizontal ? (end ? x2 : x1) : (end ? y2 : y1);
    };
    auto probes = ProbesOf(store);
    for (int32_t i = 1; i <= store.Count(); ++i) {
        const TElem& a = *store.ElemAt(i);
        for (const Probe& p : probes) {
            bool inside = IsStraightSegment(a.Type()) && a.Layer() == p.layer &&
                          OnStraight(a, p.x, p.y, true);
            EXPECT_FALSE(inside) << "seed " << seed << ": T junction at " << p.x << "," << p.y;
        }
        for (int32_t j = i + 1; j <= store.Count(); ++j) {
            const TElem& b = *store.ElemAt(j);
            // Elements that differ in type, in the low seven flag bits or in layer and line type
            // may lie on each other, so such a pair is not held against the clean-up.
            if (a.Type() != b.Type() || (a.Flags() & 0x7F) != (b.Flags() & 0x7F) ||
                a.LayerType() != b.LayerType())
                continue;
            std::size_t size = ElemSize(a);
            EXPECT_FALSE(a.X() == b.X() && a.Y() == b.Y() &&
                         std::memcmp(a.Bytes() + 4, b.Bytes() + 4, size - 4) == 0)
                << "seed " << seed << ": duplicate";
            if (!IsStraightSegment(a.Type()) || lineOf(a) != lineOf(b)) continue;
            int32_t as = minor(a, false), ae = minor(a, true), bs = minor(b, false),
                    be = minor(b, true);
            if (as > ae) std::swap(as, ae);
            if (bs > be) std::swap(bs, be);
            // The comparison is strict, so pieces that merely meet pass: 10..50 and 50..90 give 50
            // > 50. With 10..60 and 50..90 it is 60 > 50, an overlap.
            EXPECT_FALSE(std::min(ae, be) > std::max(as, bs)) << "seed " << seed << ": overlap";
            if (ae == bs || be == as) {
                int32_t x1, y1, x2, y2;
                ElemEnds(ae == bs ? a : b, x1, y1, x2, y2);
                TNeighbours touching;
                CollectTouching(store, x2, y2, TLayerMask(1) << a.Layer(), touching);
                // The two pieces themselves make up two of the touching elements; only a third one
                // justifies leaving them unjoined.
                EXPECT_GT(touching.size(), 2u)
                    << "seed " << seed << ": joinable at " << x2 << "," << y2;
            }
        }
    }
}

class CleanupRandom : public DefaultDimensions {};

TEST_F(CleanupRandom, KeepsConnectivityAndLeavesNothingToClean) {
    for (int seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        test::CheckedStore<TCompList> store(2000, 10);
        RandomCopper(store, rng);
        // Probes and their grouping have to be taken before the clean-up, which changes the store
        // they describe.
        auto probes = ProbesOf(store);
        auto before = GeometricComponents(store, probes);
        CleanupCopper(store, {0, 0, 32000, 32000});
        EXPECT_CONSISTENT(store);
        auto after = FloodComponents(store, probes);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            ASSERT_NE(after[i], 0) << "seed " << seed << ": copper lost";
            // Labels are positions and differ between the two models, so what is compared is
            // whether two probes share a label, not the label itself.
            for (std::size_t j = i + 1; j < probes.size(); ++j)
                ASSERT_EQ(before[i] == before[j], after[i] == after[j])
                    << "seed " << seed << ": " << probes[i].x << "," << probes[i].y << "/"
                    << probes[i].layer << " and " << probes[j].x << "," << probes[j].y << "/"
                    << probes[j].layer;
        }
        ExpectClean(store, seed);
        // The EXPECT checks in ExpectClean do not end the test, so the loop stops here at the
        // first bad seed.
        if (HasFailure()) break;
    }
}

TEST_F(CleanupRandom, CountingWhatTouchesStopsJustPastTheLimit) {
    for (int seed = 1; seed <= 100; ++seed) {
        std::mt19937 rng(seed);
        test::CheckedStore<TCompList> store(2000, 10);
        RandomCopper(store, rng);
        store.Sort();
        for (const Probe& p : ProbesOf(store)) {
            const TLayerMask mask = TLayerMask(1) << p.layer;
            TNeighbours touching;
            CollectTouching(store, p.x, p.y, mask, touching);
            // The count is exact up to the limit and is then cut at one more: five touching
            // elements with limit 2 give 3, while a single one gives 1.
            for (int32_t limit : {0, 1, 2, 3})
                ASSERT_EQ(CountTouching(store, p.x, p.y, mask, limit),
                          std::min(int32_t(touching.size()), limit + 1))
                    << "seed " << seed << " at " << p.x << "," << p.y << "/" << p.layer
                    << ", limit " << limit;
        }
    }
}

} // namespace
} // namespace pcb
