#include "board/copper/ConnectKeys.h"

#include <algorithm>

namespace pcb {

TStraightKeys::TStraightKeys(const TElemList& store) : store_(store) {
    for (int type = etHorizontal; type <= etDiagonal135; ++type) {
        TPosRange r = store.Range(type);
        std::vector<int32_t>& keys = keys_[std::size_t(type)];
        keys.reserve(std::size_t(r.To) + 1 - std::size_t(r.From));
        for (int32_t p = r.From; p <= r.To; ++p)
            keys.push_back(ElemKey(*store.ElemAt(p)));
        ordered_[std::size_t(type)] = std::is_sorted(keys.begin(), keys.end());
    }
}

// The store's bisection step for step over the same keys, so even a bucket out of order
// gives the same position.
int32_t TStraightKeys::Search(int32_t key, int type, int32_t to) const {
    const int32_t from = store_.Range(type).From;
    const std::vector<int32_t>& keys = keys_[std::size_t(type)];
    int32_t lo = from, hi = to + 1;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (keys[std::size_t(mid - from)] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t TStraightKeys::SearchOn(int32_t key, int type, int32_t start) const {
    const std::vector<int32_t>& keys = keys_[std::size_t(type)];
    const int32_t from = store_.Range(type).From;
    // Doubling steps from Start, then a bisection inside the last step: a short range
    // takes a few looks.
    auto lo = keys.begin() + (start - from);
    std::ptrdiff_t step = 1;
    while (keys.end() - lo > step && lo[step - 1] < key) {
        lo += step;
        step *= 2;
    }
    auto hi = keys.end() - lo > step ? lo + step : keys.end();
    return from + int32_t(std::lower_bound(lo, hi, key) - keys.begin());
}

TPosRange TStraightKeys::KeyRange(int type, int32_t from, int32_t to) const {
    const int32_t end = int32_t(uint32_t(to) + 1u);
    const int32_t first = Search(from, type, store_.Range(type).To);
    const int32_t last = ordered_[std::size_t(type)] && from <= end
                             ? SearchOn(end, type, first)
                             : Search(end, type, store_.Range(type).To);
    return {first, last - 1};
}

void TStraightKeys::Added(int32_t handle) {
    const TElem& e = *store_.Elem(handle);
    int type = e.Type();
    int32_t key = ElemKey(e);
    // Where the store put it: its search over the bucket as it was, one shorter.
    int32_t position = Search(key, type, store_.Range(type).To - 1);
    std::vector<int32_t>& keys = keys_[std::size_t(type)];
    keys.insert(keys.begin() + (position - store_.Range(type).From), key);
}

} // namespace pcb
