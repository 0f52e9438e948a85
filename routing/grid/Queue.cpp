#include "routing/grid/Queue.h"

#include "board/base/Assertions.h"

namespace pcb {

namespace {

constexpr int XBits = TQueue::XBits, YBits = TQueue::YBits, DirBits = TQueue::DirBits;

uint32_t PackEntry(int32_t x, int32_t y, int layer, int dir) {
    return uint32_t(x) | uint32_t(y) << XBits | uint32_t(dir) << (XBits + YBits) |
           uint32_t(layer) << (XBits + YBits + DirBits);
}

} // namespace

void TQueue::Push(int32_t x, int32_t y, int layer, int dir, int64_t cost) {
    Assert(uint32_t(x) < (1u << XBits) && uint32_t(y) < (1u << YBits) &&
               unsigned(dir) < (1u << DirBits) && unsigned(layer) < 2,
           "Queue", __LINE__);
    const uint32_t entry = PackEntry(x, y, layer, dir);
    std::vector<int64_t>& costs = Data.Cost;
    std::vector<uint32_t>& entries = Data.Entry;
    std::size_t pos = costs.size();
    costs.push_back(cost);
    entries.push_back(entry);
    // An entry never passes a parent of equal cost.
    while (pos > 1 && cost < costs[pos / 2]) {
        costs[pos] = costs[pos / 2];
        entries[pos] = entries[pos / 2];
        pos /= 2;
    }
    costs[pos] = cost;
    entries[pos] = entry;
}

void TQueue::Pop(int32_t& x, int32_t& y, int& layer, int& dir, int64_t& cost) {
    std::vector<int64_t>& costs = Data.Cost;
    std::vector<uint32_t>& entries = Data.Entry;
    const uint32_t top = entries[1];
    cost = costs[1];
    x = int32_t(top & ((1u << XBits) - 1));
    y = int32_t(top >> XBits & ((1u << YBits) - 1));
    dir = int(top >> (XBits + YBits) & ((1u << DirBits) - 1));
    layer = int(top >> (XBits + YBits + DirBits));

    // The last entry sinks from the top; the count still includes it, and it stops where
    // no child is strictly cheaper (the right child only when strictly cheaper than the left).
    const std::size_t count = costs.size() - 1;
    const int64_t lastCost = costs[count];
    const uint32_t lastEntry = entries[count];
    std::size_t pos = 1;
    while (pos * 2 <= count) {
        std::size_t child = pos * 2;
        if (child + 1 <= count && costs[child + 1] < costs[child]) ++child;
        if (!(costs[child] < lastCost)) break;
        costs[pos] = costs[child];
        entries[pos] = entries[child];
        pos = child;
    }
    costs[pos] = lastCost;
    entries[pos] = lastEntry;
    costs.pop_back();
    entries.pop_back();
}

} // namespace pcb
