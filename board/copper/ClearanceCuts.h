// Where clearance outlines cross a line through the cursor: the enter and leave events of
// every nearby element's outline (an axis-aligned octagon), and the nearest free place.
#pragma once

#include "board/store/ElemsRecord.h"

#include <cstdint>
#include <vector>

namespace pcb {

// Kind: the octagon side crossed, 0 right, 1 upper right, 2 top, ... 7 lower right.
struct TCutEvent {
    int32_t Position = 0;
    int32_t Delta = 0; // +1 enters an outline, -1 leaves one
    int32_t Kind = 0;
};

class TCut {
public:
    static constexpr int32_t Capacity = 2000;

    // A growing cut takes every event; a plain one stops at Capacity.
    explicit TCut(bool grows = false) : grows_(grows) {}

    int32_t Count() const { return int32_t(events_.size()); }
    const TCutEvent& Event(int32_t i) const { return events_[std::size_t(i - 1)]; }

    // False, and nothing stored, once a plain cut holds Capacity events.
    bool AddEnter(int32_t position, int32_t kind);
    bool AddLeave(int32_t position, int32_t kind);
    // By position, a leave before an enter at the same position.
    void Sort();
    bool NearestFree(int32_t coord, int32_t& position, int32_t& kind);
    // On a sorted cut; a boundary of a single outline counts as free.
    bool Covered(int32_t coord) const;

private:
    bool Add(int32_t position, int32_t delta, int32_t kind);
    void QuickSort(int32_t lo, int32_t hi);
    std::vector<TCutEvent> events_;
    bool grows_;
};

// The corner cut of a regular octagon of width W.
int32_t OctagonCorner(int32_t w);
int32_t OctagonCornerMode(int32_t w, int mode);

// Adds to CutX where the element's clearance outline on Layer crosses the horizontal line
// through (X, Y), and to CutY where it crosses the vertical one.
void AddClearanceCuts(const TElem& e, int layer, int32_t lineGap, int32_t padGap, int32_t x,
                      int32_t y, TCut& cutX, TCut& cutY);

} // namespace pcb
