// The sort keys of the straight-segment buckets in index order, kept beside the store while
// the clean-up splits at many points: a search reads one array instead of a record per
// step, and finds exactly the position the store's own search finds. The stretches of lines
// that segments cover let most points skip a bucket's search altogether. Prefetch serves
// the clean-up's walks over the store.
#pragma once

#include "board/store/Elems.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pcb {

class TStraightKeys {
public:
    // The store must be sorted.
    explicit TStraightKeys(const TElemList& store);

    // Positions of a straight bucket whose keys lie in From..To, as the store's two
    // searches give them.
    TPosRange KeyRange(int type, int32_t from, int32_t to) const;
    // False when no free segment of a straight bucket covers the stretch of the line
    // through (X, Y) that holds the point, so that none can pass through it.
    bool StretchUsed(int type, int32_t x, int32_t y) const;
    // After the store entered Handle, a straight segment, at its key.
    void Added(int32_t handle);

private:
    // Keys are grouped by their top bits; a group's keys follow one another in a bucket
    // in order.
    static constexpr int GroupShift = 20;
    static constexpr int32_t GroupCount = int32_t(1) << (32 - GroupShift);
    static std::size_t Group(int32_t key) {
        const int32_t group = (key >> GroupShift) + GroupCount / 2;
        return std::size_t(group);
    }

    struct TBucket {
        std::vector<int32_t> keys;
        // In order, a bucket has one answer to a search, however it is found; it stays in
        // order, as pieces go in where the search puts them.
        bool ordered = false;
        // In order only: Starts[g] is the index of the first key of group g or after it.
        std::vector<int32_t> starts;
        // A bit for each stretch of a line that a free segment of the bucket covers, the
        // lines taken modulo 2^16 and hashed with the stretch; Everywhere when one is too
        // long to note.
        std::vector<uint64_t> stretches = std::vector<uint64_t>(StretchWords);
        bool everywhere = false;
    };
    // Stretches of 256 units, noted in 2^19 bits per bucket.
    static constexpr int StretchShift = 8, StretchBits = 19;
    static constexpr int64_t MaxStretches = 1024;
    static constexpr std::size_t StretchWords = (std::size_t(1) << StretchBits) / 64;
    // The bit of the stretch of Line that holds the point at Along.
    static std::size_t Stretch(uint16_t line, int64_t along);
    // The line through (X, Y) along a straight type's direction, modulo 2^16: a segment
    // passes through a point only on the point's line. Along it, X for a horizontal line,
    // else Y, grows from a segment's start to its end.
    static uint16_t Line(int type, int32_t x, int32_t y);
    void AddStretches(const TElem& e);

    // The store's bisection step for step over the same keys, so even a bucket out of
    // order gives the same position; in order, the search looks only inside the key's
    // group.
    int32_t Search(int32_t key, int type, int32_t to) const;

    const TElemList& store_;
    std::array<TBucket, etDiagonal135 + 1> buckets_;
};

// The records of a walk over the store lie anywhere on the heap: the walk asks for the one
// it reaches this many steps later while it works on the present one.
constexpr int32_t PrefetchSteps = 16;
inline void Prefetch(const TElem* e) {
    __builtin_prefetch(e);
}

// SplitSegmentsAt with the keys kept up to date.
void SplitSegmentsAt(TElemList& store, TStraightKeys& keys, int32_t x, int32_t y, TLayerMask mask);

} // namespace pcb
