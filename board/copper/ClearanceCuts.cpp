/*
 * Turns clearance outlines of elements into points on a horizontal and a vertical line through the
 * cursor, and finds from them the nearest place free of outlines. AddClearanceCuts gives a cut one
 * enter and one leave event for an outline its line passes through. A sweep in position order then
 * keeps a running sum, the number of outlines open there. NearestFree sorts the cut itself, while
 * Covered relies on an earlier Sort.
 */
#include "board/copper/ClearanceCuts.h"

#include "board/base/IntMath.h"
#include "board/base/QuickSort.h"
#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"

#include <cstdlib>
#include <utility>

namespace pcb {

namespace {

constexpr double OctagonFactor = 0.29289321881345247562; // 1 - 1/sqrt(2)

// With outlines 10..30 and 30..50, the leave at 30 brings the sum to 0 before the enter, so 30 is
// a free place. The other order would sum 1, 2, 1 and lose it.
bool Before(const TCutEvent& a, const TCutEvent& b) {
    return a.Position < b.Position || (a.Position == b.Position && a.Delta < b.Delta);
}

} // namespace

bool TCut::Add(int32_t position, int32_t delta, int32_t kind) {
    if (!grows_ && Count() >= Capacity) return false;
    events_.push_back({position, delta, kind});
    return true;
}

bool TCut::AddEnter(int32_t position, int32_t kind) {
    return Add(position, 1, kind);
}

bool TCut::AddLeave(int32_t position, int32_t kind) {
    return Add(position, -1, kind);
}

void TCut::Sort() {
    QuickSort(0, Count() - 1);
}

// Equal events keep no defined order, and the kinds reported follow from the order the
// shared quicksort leaves them in.
void TCut::QuickSort(int32_t lo, int32_t hi) {
    HoareQuickSort(
        lo, hi, [this](int32_t i) { return events_[std::size_t(i)]; }, Before,
        [this](int32_t i, int32_t j) {
            std::swap(events_[std::size_t(i)], events_[std::size_t(j)]);
        });
}

bool TCut::NearestFree(int32_t coord, int32_t& position, int32_t& kind) {
    if (events_.empty()) return false;
    Sort();
    int32_t sum = 0;
    int64_t best = -1;
    for (const TCutEvent& e : events_) {
        // An event borders free space when no outline is open before it or none after it. Outlines
        // 10..30 and 20..50 offer 10 and 50; from 28 the distances are 18 and 22, so 10 wins. A
        // tie keeps the lower position.
        bool candidate = sum <= 0 || sum + e.Delta < 1;
        sum += e.Delta;
        if (!candidate) continue;
        int64_t distance = std::llabs(int64_t(coord) - e.Position);
        if (best < 0 || distance < best) {
            best = distance;
            position = e.Position;
            kind = e.Kind;
        }
    }
    return true;
}

bool TCut::Covered(int32_t coord) const {
    int32_t sum = 0;
    for (const TCutEvent& e : events_) {
        // An event at Coord itself counts only while an outline is open: the leave at 30 closes
        // 10..30, so 30 is free.
        if (e.Position > coord || (e.Position == coord && sum <= 0)) break;
        sum += e.Delta;
    }
    return sum > 0;
}

int32_t OctagonCorner(int32_t w) {
    // 100 gives 29, 101 gives 29 + 1 = 30.
    return int32_t(w * OctagonFactor) + (w % 2 != 0 ? 1 : 0);
}

// Mode counts the odd sums of gap and pad size, 0 to 2; a width of 99 gives 28, 29 and 29.
int32_t OctagonCornerMode(int32_t w, int mode) {
    double x = w * OctagonFactor;
    switch (mode) {
    case 0: return int32_t(x);
    case 1: return int32_t(x + 0.5); // NOLINT(bugprone-incorrect-roundings): the rule truncates
    case 2: return int32_t(x) + 1;
    default: return w;
    }
}

void AddClearanceCuts(const TElem& e, int layer, int32_t lineGap, int32_t padGap, int32_t x,
                      int32_t y, TCut& cutX, TCut& cutY) {
    TBox box;
    int32_t f, g;
    if (e.Type() == etPad) {
        TPadLayer pad;
        GetPadLayerHole(e.PadType(), layer, pad);
        if (pad.Shape == psNone) return;
        int32_t dx = (padGap + pad.A + 1) / 2, dy = (padGap + pad.B + 1) / 2;
        box = {e.X() - dx, e.Y() - dy, e.X() + dx, e.Y() + dy};
        int32_t m = pad.Shape == psRound ? Min(pad.A, pad.B) + padGap : padGap;
        int odd = (padGap + pad.A) % 2 != 0;
        odd += (padGap + pad.B) % 2 != 0;
        f = g = OctagonCornerMode(m, odd);
    } else {
        if (e.Layer() != layer) return;
        int32_t w = lineGap + LineTypes[e.LineType()][std::size_t(layer)];
        ElemBox(e, box);
        GrowBox(box, (w + 1) / 2);
        f = g = OctagonCorner(w);
        // F cuts the upper right and lower left corners, G the other two. For a 45-degree line of
        // length 100 with box -10..110 both ways, F 5 and G 105, the vertical line at X 50 enters
        // at 35 and leaves at 65.
        if (e.Type() == etDiagonal45) g += e.Length();
        if (e.Type() == etDiagonal135) f += e.Length();
    }
    // Strict, so a line running along the box's edge adds no events.
    if (box.X1 < x && x < box.X2) {
        if (x + f - box.X2 > 0)
            cutY.AddLeave(box.Y2 + box.X2 - x - f, 1);
        else if (g + box.X1 - x <= 0)
            cutY.AddLeave(box.Y2, 2);
        else
            cutY.AddLeave(box.Y2 + x - g - box.X1, 3);
        if (f + box.X1 - x > 0)
            cutY.AddEnter(f + box.X1 + box.Y1 - x, 5);
        else if (x + g - box.X2 <= 0)
            cutY.AddEnter(box.Y1, 6);
        else
            cutY.AddEnter(x + g + box.Y1 - box.X2, 7);
    }
    if (box.Y1 < y && y < box.Y2) {
        if (y + g - box.Y2 > 0)
            cutX.AddEnter(y + g + box.X1 - box.Y2, 3);
        else if (f + box.Y1 - y <= 0)
            cutX.AddEnter(box.X1, 4);
        else
            cutX.AddEnter(f + box.Y1 + box.X1 - y, 5);
        if (g + box.Y1 - y > 0)
            cutX.AddLeave(box.X2 + y - g - box.Y1, 7);
        else if (y + f - box.Y2 <= 0)
            cutX.AddLeave(box.X2, 0);
        else
            cutX.AddLeave(box.X2 + box.Y2 - y - f, 1);
    }
}

} // namespace pcb
