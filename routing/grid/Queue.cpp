#include "routing/grid/Queue.h"

#include "board/base/Assertions.h"

#include <tuple>
#include <utility>

namespace pcb {

namespace {

constexpr int XBits = TQueue::XBits, YBits = TQueue::YBits, DirBits = TQueue::DirBits;

uint32_t PackEntry(int32_t x, int32_t y, int layer, int dir) {
    return uint32_t(x) | uint32_t(y) << XBits | uint32_t(dir) << (XBits + YBits) |
           uint32_t(layer) << (XBits + YBits + DirBits);
}

constexpr bool FitsNarrow(int64_t cost) {
    return cost >= 0 && cost <= int64_t(UINT32_MAX);
}

// The two layouts behind one set of sift rules: Cost(i) orders, At and Put move entries.
struct TNarrowHeap {
    std::vector<uint64_t>& Keys;
    using TItem = uint64_t;
    static uint64_t CostOf(TItem item) { return item >> 32; }
    uint64_t Cost(std::size_t i) const { return Keys[i] >> 32; }
    TItem At(std::size_t i) const { return Keys[i]; }
    void Put(std::size_t i, TItem item) { Keys[i] = item; }
    std::size_t Size() const { return Keys.size(); }
    void Append(TItem item) { Keys.push_back(item); }
    TItem TakeLast() {
        const TItem item = Keys.back();
        Keys.pop_back();
        return item;
    }
};

struct TWideHeap {
    std::vector<int64_t>& Costs;
    std::vector<uint32_t>& Entries;
    using TItem = std::pair<int64_t, uint32_t>;
    static int64_t CostOf(const TItem& item) { return item.first; }
    int64_t Cost(std::size_t i) const { return Costs[i]; }
    TItem At(std::size_t i) const { return {Costs[i], Entries[i]}; }
    void Put(std::size_t i, const TItem& item) { Costs[i] = item.first, Entries[i] = item.second; }
    std::size_t Size() const { return Costs.size(); }
    void Append(const TItem& item) { Costs.push_back(item.first), Entries.push_back(item.second); }
    TItem TakeLast() {
        const TItem item = At(Costs.size() - 1);
        Costs.pop_back();
        Entries.pop_back();
        return item;
    }
};

// An entry never passes a parent of equal cost.
template <class Heap> void SiftUp(Heap heap, typename Heap::TItem item) {
    std::size_t pos = heap.Size();
    heap.Append(item);
    const auto cost = Heap::CostOf(item);
    while (pos > 1 && cost < heap.Cost(pos / 2)) {
        heap.Put(pos, heap.At(pos / 2));
        pos /= 2;
    }
    heap.Put(pos, item);
}

// The last entry goes where sinking it from the top would stop: before the first entry of
// the path of cheaper children (the right child only when strictly cheaper than the left)
// that is not strictly cheaper than it. The costs never fall along the path, so the hole
// is taken down the whole path, the child chosen without a branch, and the last entry, a
// leaf, climbs back from its end past the entries not cheaper than it.
template <class Heap> typename Heap::TItem TakeTop(Heap heap) {
    const typename Heap::TItem top = heap.At(1);
    const typename Heap::TItem last = heap.TakeLast();
    const std::size_t count = heap.Size() - 1;
    if (count == 0) return top;
    std::size_t pos = 1;
    while (pos * 2 < count) {
        std::size_t child = pos * 2;
        child += std::size_t(heap.Cost(child + 1) < heap.Cost(child));
        heap.Put(pos, heap.At(child));
        pos = child;
    }
    if (pos * 2 == count) {
        heap.Put(pos, heap.At(count));
        pos = count;
    }
    const auto lastCost = Heap::CostOf(last);
    while (pos > 1 && !(heap.Cost(pos / 2) < lastCost)) {
        heap.Put(pos, heap.At(pos / 2));
        pos /= 2;
    }
    heap.Put(pos, last);
    return top;
}

} // namespace

void TQueue::Widen() {
    Data.Cost.resize(Data.Keys.size());
    Data.Entry.resize(Data.Keys.size());
    for (std::size_t i = 1; i < Data.Keys.size(); ++i) {
        Data.Cost[i] = int64_t(Data.Keys[i] >> 32);
        Data.Entry[i] = uint32_t(Data.Keys[i]);
    }
    Data.Keys = {};
    Data.Wide = true;
}

void TQueue::Push(int32_t x, int32_t y, int layer, int dir, int64_t cost) {
    Assert(uint32_t(x) < (1u << XBits) && uint32_t(y) < (1u << YBits) &&
               unsigned(dir) < (1u << DirBits) && unsigned(layer) < 2,
           "Queue", __LINE__);
    const uint32_t entry = PackEntry(x, y, layer, dir);
    if (!Data.Wide && !FitsNarrow(cost)) Widen();
    if (Data.Wide)
        SiftUp(TWideHeap{Data.Cost, Data.Entry}, {cost, entry});
    else
        SiftUp(TNarrowHeap{Data.Keys}, uint64_t(cost) << 32 | entry);
}

void TQueue::Pop(int32_t& x, int32_t& y, int& layer, int& dir, int64_t& cost) {
    uint32_t top;
    if (Data.Wide) {
        std::tie(cost, top) = TakeTop(TWideHeap{Data.Cost, Data.Entry});
    } else {
        const uint64_t key = TakeTop(TNarrowHeap{Data.Keys});
        cost = int64_t(key >> 32);
        top = uint32_t(key);
    }
    x = int32_t(top & ((1u << XBits) - 1));
    y = int32_t(top >> XBits & ((1u << YBits) - 1));
    dir = int(top >> (XBits + YBits) & ((1u << DirBits) - 1));
    layer = int(top >> (XBits + YBits + DirBits));
}

} // namespace pcb
