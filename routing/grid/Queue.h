// The wave queue: a binary min-heap on path cost. Its sift rules decide which of several
// equal-cost cells is settled first, and with it which of equal paths the router lays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcb {

// Positions 1..Count of the heap; position 0 is never used. While every cost fits in 32
// bits, an entry is one word, its cost above its packed cell, layer and direction, so
// that a sift reads and moves each entry once; the first cost that does not fit (rip-up
// penalties add up) parts them into two arrays for the rest of the queue's life.
struct TQueueData {
    std::vector<uint64_t> Keys{0};
    std::vector<int64_t> Cost;
    std::vector<uint32_t> Entry;
    bool Wide = false;
};

class TQueue {
public:
    // Cells of the router grid: X below 16384, Y below 8192, Dir below 16.
    void Push(int32_t x, int32_t y, int layer, int dir, int64_t cost);
    // Removes the cheapest entry; the caller tests IsEmpty first.
    void Pop(int32_t& x, int32_t& y, int& layer, int& dir, int64_t& cost);
    bool IsEmpty() const { return Count() == 0; }
    std::size_t Count() const { return (Data.Wide ? Data.Entry.size() : Data.Keys.size()) - 1; }
    // Fn(X, Y, Layer) for each entry, in the heap's order rather than the cost's.
    template <class Fn> void ForEachCell(Fn fn) const {
        for (std::size_t i = 1; i <= Count(); ++i) {
            const uint32_t e = Data.Wide ? Data.Entry[i] : uint32_t(Data.Keys[i]);
            fn(int32_t(e & ((1u << XBits) - 1)), int32_t(e >> XBits & ((1u << YBits) - 1)),
               int(e >> (XBits + YBits + DirBits)));
        }
    }

    static constexpr int XBits = 14, YBits = 13, DirBits = 4;

private:
    void Widen();
    TQueueData Data;
};

} // namespace pcb
