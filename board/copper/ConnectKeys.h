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

    // TElemList::FindKey for a straight type.
    int32_t FindKey(int32_t key, int type) const;
    // After the store entered Handle, a straight segment, at its key.
    void Added(int32_t handle);

private:
    int32_t Search(int32_t key, int type, int32_t to) const;

    const TElemList& store_;
    std::array<std::vector<int32_t>, etDiagonal135 + 1> keys_;
};

// SplitSegmentsAt with the keys kept up to date.
void SplitSegmentsAt(TElemList& store, TStraightKeys& keys, int32_t x, int32_t y, TLayerMask mask);

} // namespace pcb
