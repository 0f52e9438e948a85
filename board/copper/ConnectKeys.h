// The sort keys of the straight-segment buckets in index order, kept beside the store while
// the clean-up splits at many points: a search reads one array instead of a record per
// step, and finds exactly the position the store's own search finds.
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
    // After the store entered Handle, a straight segment, at its key.
    void Added(int32_t handle);

private:
    int32_t Search(int32_t key, int type, int32_t to) const;
    // The first position from Start on with a key not below Key, in a bucket in order
    // whose keys before Start are below it.
    int32_t SearchOn(int32_t key, int type, int32_t start) const;

    const TElemList& store_;
    std::array<std::vector<int32_t>, etDiagonal135 + 1> keys_;
    // In order, a bucket has one answer to a search, however it is found; it stays in
    // order, as pieces go in where the search puts them.
    std::array<bool, etDiagonal135 + 1> ordered_{};
};

// SplitSegmentsAt with the keys kept up to date.
void SplitSegmentsAt(TElemList& store, TStraightKeys& keys, int32_t x, int32_t y, TLayerMask mask);

} // namespace pcb
