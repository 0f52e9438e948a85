// The wave queue: a binary min-heap on path cost. Its sift rules decide which of several
// equal-cost cells is settled first, and with it which of equal paths the router lays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcb {

// Positions 1..Count of the heap; position 0 is never used. Costs sit apart from the
// packed cell, layer and direction so that the sifts walk one dense array.
struct TQueueData {
    std::vector<int64_t> Cost{0};
    std::vector<uint32_t> Entry{0};
};

class TQueue {
public:
    // Cells of the router grid: X below 16384, Y below 8192, Dir below 16.
    void Push(int32_t x, int32_t y, int layer, int dir, int64_t cost);
    // Removes the cheapest entry; the caller tests IsEmpty first.
    void Pop(int32_t& x, int32_t& y, int& layer, int& dir, int64_t& cost);
    bool IsEmpty() const { return Count() == 0; }
    std::size_t Count() const { return Data.Cost.size() - 1; }
    // Fn(X, Y, Layer) for each entry, in the heap's order rather than the cost's.
    template <class Fn> void ForEachCell(Fn fn) const {
        for (std::size_t i = 1; i < Data.Entry.size(); ++i) {
            const uint32_t e = Data.Entry[i];
            fn(int32_t(e & ((1u << XBits) - 1)), int32_t(e >> XBits & ((1u << YBits) - 1)),
               int(e >> (XBits + YBits + DirBits)));
        }
    }

    static constexpr int XBits = 14, YBits = 13, DirBits = 4;

private:
    TQueueData Data;
};

} // namespace pcb
