// The one quicksort of the board code: the middle element as pivot and Hoare's exchanges.
// Equal keys end up in the order this exact algorithm leaves them, which iteration order
// and reports depend on, so every sorted table goes through it.
#pragma once

#include <cstdint>

namespace pcb {

// Sorts positions Lo..Hi. KeyAt(p) gives the key at a position, Less compares two keys,
// Swap(p, q) exchanges two positions. The smaller part is recursed into, so the depth
// stays logarithmic; the order is the same as with plain recursion on both parts.
template <class KeyAt, class Less, class Swap>
void HoareQuickSort(int32_t lo, int32_t hi, KeyAt keyAt, Less less, Swap swap) {
    while (lo < hi) {
        int32_t i = lo, j = hi;
        auto pivot = keyAt(lo + (hi - lo) / 2);
        do {
            while (less(keyAt(i), pivot))
                ++i;
            while (less(pivot, keyAt(j)))
                --j;
            if (i <= j) {
                swap(i, j);
                ++i, --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            HoareQuickSort(lo, j, keyAt, less, swap);
            lo = i;
        } else {
            HoareQuickSort(i, hi, keyAt, less, swap);
            hi = j;
        }
    }
}

} // namespace pcb
