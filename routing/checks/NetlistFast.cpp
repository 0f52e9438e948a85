#include "routing/checks/NetlistFast.h"

#include "routing/checks/Netlist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <tuple>
#include <vector>

namespace pcb::NetlistFast {

namespace {

constexpr int32_t RestSlot = -2;

struct TFastState {
    bool Built = false;
    std::vector<uint8_t> NumberedPin; // by handle
    std::vector<int32_t> Position;    // by handle
    // The current net's pins by handle: Slot valid where Stamp is the net's.
    std::vector<int32_t> Slot;
    std::vector<uint32_t> Stamp;
    uint32_t NetStamp = 0;
    std::vector<int32_t> IslandPins; // own pins reached by the current flood
};
TFastState Fast;

bool Active() {
    return Fast.Built && !Netlist.LiteralMode;
}

// Union-find over PinList indexes: islands are equal or not, their numbers do not matter.
struct TIslands {
    std::vector<int32_t> Parent;
    std::vector<std::vector<int32_t>> Members; // by root
    std::vector<uint8_t> Assigned;

    int32_t Find(int32_t i) {
        while (Parent[std::size_t(i)] != i) {
            Parent[std::size_t(i)] = Parent[std::size_t(Parent[std::size_t(i)])];
            i = Parent[std::size_t(i)];
        }
        return i;
    }
};

// Pins by cell, each cell's pins in PinList order; a cell whose pins all lie in one island
// keeps that island's pin, since islands only grow.
class TPinGrid {
public:
    TPinGrid(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys) : xs_(xs), ys_(ys) {
        const auto n = int32_t(xs.size());
        minX_ = *std::min_element(xs.begin(), xs.end());
        minY_ = *std::min_element(ys.begin(), ys.end());
        const int64_t w = *std::max_element(xs.begin(), xs.end()) - minX_ + 1;
        const int64_t h = *std::max_element(ys.begin(), ys.end()) - minY_ + 1;
        // About two pins per cell.
        size_ = std::max<int32_t>(
            1, int32_t(std::ceil(std::sqrt(double(w) * double(h) * 2.0 / double(std::max(n, 1))))));
        cols_ = int32_t(w / size_) + 1;
        rows_ = int32_t(h / size_) + 1;
        start_.assign(std::size_t(cols_) * std::size_t(rows_) + 1, 0);
        for (int32_t i = 0; i < n; ++i)
            ++start_[std::size_t(CellOf(i)) + 1];
        for (std::size_t c = 1; c < start_.size(); ++c)
            start_[c] += start_[c - 1];
        pins_.resize(std::size_t(n));
        std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
        for (int32_t i = 0; i < n; ++i)
            pins_[std::size_t(fill[std::size_t(CellOf(i))]++)] = i;
        uniform_.assign(start_.size() - 1, -1);
    }

    // The first pin in PinList order at the least distance whose island differs from P's.
    void Nearest(int32_t p, TIslands& islands, int32_t& index, int32_t& best) {
        index = -1;
        best = NoNearest;
        const int32_t root = islands.Find(p);
        const int32_t px = xs_[std::size_t(p)], py = ys_[std::size_t(p)];
        const int32_t cx = (px - minX_) / size_, cy = (py - minY_) / size_;
        const int32_t maxRing = std::max(cols_, rows_);
        for (int32_t r = 0; r <= maxRing; ++r) {
            // Every cell of ring r lies more than (r - 1) cells away on one axis.
            if (r > 0 && int64_t(r - 1) * size_ + 1 > best) break;
            for (int32_t gy = cy - r; gy <= cy + r; ++gy) {
                if (gy < 0 || gy >= rows_) continue;
                const bool edgeRow = gy == cy - r || gy == cy + r;
                for (int32_t gx = cx - r; gx <= cx + r; gx += edgeRow ? 1 : 2 * r) {
                    if (gx >= 0 && gx < cols_) Scan(gx, gy, p, root, islands, index, best);
                    if (r == 0) break;
                }
            }
        }
    }

private:
    int32_t CellOf(int32_t i) const {
        return (ys_[std::size_t(i)] - minY_) / size_ * cols_ +
               (xs_[std::size_t(i)] - minX_) / size_;
    }
    static int32_t Gap(int32_t v, int32_t lo, int32_t hi) {
        return v < lo ? lo - v : (v > hi ? v - hi : 0);
    }

    void Scan(int32_t gx, int32_t gy, int32_t p, int32_t root, TIslands& islands, int32_t& index,
              int32_t& best) {
        const int32_t px = xs_[std::size_t(p)], py = ys_[std::size_t(p)];
        const int32_t x1 = minX_ + gx * size_, y1 = minY_ + gy * size_;
        if (int64_t(Gap(px, x1, x1 + size_ - 1)) + Gap(py, y1, y1 + size_ - 1) > best) return;
        const std::size_t cell = std::size_t(gy) * std::size_t(cols_) + std::size_t(gx);
        if (uniform_[cell] >= 0 && islands.Find(uniform_[cell]) == root) return;
        int32_t common = -1;
        bool uniform = true;
        for (int32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
            const int32_t c = pins_[std::size_t(k)];
            const bool assigned = islands.Assigned[std::size_t(c)] != 0;
            const int32_t rc = assigned ? islands.Find(c) : -1;
            if (!assigned || (common >= 0 && rc != common)) uniform = false;
            if (common < 0) common = rc;
            if (assigned && rc == root) continue;
            const int32_t d =
                std::abs(px - xs_[std::size_t(c)]) + std::abs(py - ys_[std::size_t(c)]);
            if (d < best || (d == best && c < index)) {
                best = d;
                index = c;
            }
        }
        if (uniform && common >= 0) uniform_[cell] = common;
    }

    const std::vector<int32_t>& xs_;
    const std::vector<int32_t>& ys_;
    int32_t minX_ = 0, minY_ = 0, size_ = 1, cols_ = 1, rows_ = 1;
    std::vector<int32_t> start_, pins_, uniform_;
};

} // namespace

TTables::TTables(const TCompList& store, bool enabled) {
    if (!enabled || Fast.Built) return;
    built_ = Fast.Built = true;
    const auto size = std::size_t(store.Capacity()) + 1;
    Fast.NumberedPin.assign(size, 0);
    Fast.Position.assign(size, 0);
    if (Fast.Slot.size() < size) {
        Fast.Slot.resize(size);
        Fast.Stamp.resize(size);
    }
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const int32_t h = store.HandleAt(p);
        Fast.Position[std::size_t(h)] = p;
        const TElem& c = *store.ElemAt(p);
        if (c.Type() != etComponent) continue;
        for (int32_t pin = 1; pin <= c.PinCount(); ++pin)
            if (const TElem* e = store.Elem(c.HandleAt(PinSlot(pin))); e && e->Type() == etPad)
                Fast.NumberedPin[std::size_t(c.HandleAt(PinSlot(pin)))] = 1;
    }
}

TTables::~TTables() {
    if (built_) Fast.Built = false;
}

bool IsNumberedPin(int32_t handle) {
    return Fast.NumberedPin[std::size_t(handle)] != 0;
}

int32_t PositionOf(int32_t handle) {
    return Fast.Position[std::size_t(handle)];
}

void BeginNet() {
    if (!Active()) return;
    if (++Fast.NetStamp == 0) {
        std::fill(Fast.Stamp.begin(), Fast.Stamp.end(), 0);
        Fast.NetStamp = 1;
    }
    auto enter = [](int32_t handle, int32_t slot) {
        Fast.Slot[std::size_t(handle)] = slot;
        Fast.Stamp[std::size_t(handle)] = Fast.NetStamp;
    };
    for (int32_t i = 0; i < Netlist.PinCount; ++i)
        enter(Netlist.PinList[std::size_t(i)].Handle, i);
    for (int32_t h : Netlist.RingRest)
        enter(h, RestSlot);
}

int32_t PinListIndex(int32_t handle) {
    if (Fast.Stamp[std::size_t(handle)] != Fast.NetStamp) return -1;
    return std::max(Fast.Slot[std::size_t(handle)], -1);
}

bool InRingRest(int32_t handle) {
    return Fast.Stamp[std::size_t(handle)] == Fast.NetStamp &&
           Fast.Slot[std::size_t(handle)] == RestSlot;
}

void BeginIsland() {
    if (Active()) Fast.IslandPins.clear();
}

void Assigned(int32_t index) {
    if (Active()) Fast.IslandPins.push_back(index);
}

// Only the island just flooded holds foreign pins; every other island votes for its own.
void ResolveShorts(TCompList& store, bool markShorts,
                   void (*wrongSide)(TCompList& store, int32_t handle, bool markShorts)) {
    int32_t minForeign = INT32_MAX, minOwn = INT32_MAX;
    for (int32_t i = 0; i < Netlist.ForeignCount; ++i)
        minForeign = std::min(minForeign, Netlist.ForeignList[std::size_t(i)].Handle);
    for (int32_t i : Fast.IslandPins)
        minOwn = std::min(minOwn, Netlist.PinList[std::size_t(i)].Handle);
    const int64_t vote = 2 * int64_t(Netlist.ForeignCount) - 2 * int64_t(Fast.IslandPins.size()) +
                         (minForeign < minOwn ? -1 : 1);
    if (vote < 0) {
        for (int32_t i = 0; i < Netlist.ForeignCount; ++i)
            wrongSide(store, Netlist.ForeignList[std::size_t(i)].Handle, markShorts);
    } else {
        for (int32_t i : Fast.IslandPins)
            wrongSide(store, Netlist.PinList[std::size_t(i)].Handle, markShorts);
    }
}

// The literal joins with the same choices: the queue orders pins by (distance, index),
// the nearest search runs over the grid, and each pin remembers which pins point at it,
// so a merge looks again only at the pins that pointed into the other island. Those are
// searched again only when they come to the top of the queue: islands only grow, so the
// old distance is a lower bound of the new one, and the pin that comes out on top with a
// fresh search has the least (distance, index) of all.
void JoinIslands(const TCompList& store) {
    const int32_t n = Netlist.PinCount;
    if (n == 0) return;
    const auto count = static_cast<std::size_t>(n);
    std::vector<int32_t> xs(count), ys(count);
    TIslands islands;
    islands.Parent.resize(count);
    islands.Members.resize(count);
    islands.Assigned.assign(count, 0);
    std::vector<int32_t> firstOfIsland(count + 1, -1);
    for (int32_t i = 0; i < n; ++i) {
        const TPinEntry& pin = Netlist.PinList[std::size_t(i)];
        const TElem& e = *store.Elem(pin.Handle);
        xs[std::size_t(i)] = e.X();
        ys[std::size_t(i)] = e.Y();
        islands.Parent[std::size_t(i)] = i;
        if (pin.Island == 0) continue;
        islands.Assigned[std::size_t(i)] = 1;
        int32_t& first = firstOfIsland[std::size_t(pin.Island)];
        if (first < 0) first = i;
        islands.Parent[std::size_t(i)] = first;
        islands.Members[std::size_t(first)].push_back(i);
    }
    TPinGrid grid(xs, ys);
    auto& nearest = Netlist.Nearest;
    auto& dist = Netlist.NearestDist;
    std::vector<uint32_t> version(count, 0);
    std::vector<uint8_t> stale(count, 0);
    std::vector<std::vector<int32_t>> watchers(count);
    using TEntry = std::tuple<int32_t, int32_t, uint32_t>; // distance, index, version
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
    auto recompute = [&](int32_t i) {
        grid.Nearest(i, islands, nearest[std::size_t(i)], dist[std::size_t(i)]);
        stale[std::size_t(i)] = 0;
        ++version[std::size_t(i)];
        if (nearest[std::size_t(i)] >= 0)
            watchers[std::size_t(nearest[std::size_t(i)])].push_back(i);
        queue.emplace(dist[std::size_t(i)], i, version[std::size_t(i)]);
    };
    // Its nearest pin joined its island: queued again on the old distance.
    auto invalidate = [&](int32_t i) {
        if (stale[std::size_t(i)]) return;
        stale[std::size_t(i)] = 1;
        ++version[std::size_t(i)];
        queue.emplace(dist[std::size_t(i)], i, version[std::size_t(i)]);
    };
    for (int32_t i = 0; i < n; ++i) {
        nearest[std::size_t(i)] = -1;
        dist[std::size_t(i)] = NoNearest;
        if (islands.Assigned[std::size_t(i)]) recompute(i);
    }
    // The valid pins that point at J.
    auto watchersOf = [&](int32_t j, auto&& take) {
        auto& list = watchers[std::size_t(j)];
        std::erase_if(list, [&](int32_t w) { return nearest[std::size_t(w)] != j; });
        for (int32_t w : list)
            take(w);
    };
    // The pin with the least (distance, index), searched afresh; -1 when none is left.
    auto top = [&]() -> int32_t {
        while (!queue.empty()) {
            const auto [d, i, v] = queue.top();
            if (v != version[std::size_t(i)]) {
                queue.pop();
            } else if (stale[std::size_t(i)]) {
                queue.pop();
                recompute(i);
            } else {
                return d < NoNearest ? i : -1;
            }
        }
        return -1;
    };
    for (int32_t join = 0; join < Netlist.JoinsLeft; ++join) {
        const int32_t a = top();
        if (a < 0) break;
        const int32_t c = nearest[std::size_t(a)];
        const int32_t ra = islands.Find(a);
        if (islands.Assigned[std::size_t(c)]) {
            int32_t large = ra, small = islands.Find(c);
            if (islands.Members[std::size_t(large)].size() <
                islands.Members[std::size_t(small)].size())
                std::swap(large, small);
            auto& smallPins = islands.Members[std::size_t(small)];
            auto& largePins = islands.Members[std::size_t(large)];
            islands.Parent[std::size_t(small)] = large;
            for (int32_t j : smallPins) {
                if (const int32_t k = nearest[std::size_t(j)]; k >= 0 && islands.Find(k) == large)
                    invalidate(j);
                watchersOf(j, [&](int32_t w) {
                    if (islands.Find(w) == large) invalidate(w);
                });
            }
            largePins.insert(largePins.end(), smallPins.begin(), smallPins.end());
            smallPins = {};
        } else {
            // Pins of other islands that point at C keep it: it is still in another island.
            islands.Assigned[std::size_t(c)] = 1;
            islands.Parent[std::size_t(c)] = ra;
            islands.Members[std::size_t(ra)].push_back(c);
            watchersOf(c, [&](int32_t w) {
                if (islands.Find(w) == ra) invalidate(w);
            });
            recompute(c);
        }
        AddLink(a, c);
    }
}

} // namespace pcb::NetlistFast
