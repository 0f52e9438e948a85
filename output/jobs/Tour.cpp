#include "output/jobs/Tour.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pcb {

namespace {

int64_t SqrDist(const TTourEntry& a, const TTourEntry& b) {
    return SumSqr64(a.X - b.X, a.Y - b.Y);
}

double Distance(const TTourEntry& a, const TTourEntry& b) {
    return std::sqrt(double(SqrDist(a, b)));
}

} // namespace

int64_t TravelCost(const TTourEntry& a, const TTourEntry& b) {
    int64_t dx = std::llabs(int64_t(a.X) - b.X), dy = std::llabs(int64_t(a.Y) - b.Y);
    return dx < dy ? dx + 2 * dy : dy + 2 * dx;
}

TTour::TTour(const TElemList& store, int32_t entriesPerElement)
    : Store(store), entriesPerElement_(entriesPerElement) {}

void TTour::Init(int32_t capacity) {
    Assert(capacity >= MinBufferSize && capacity <= MaxBufferSize, "Tour", __LINE__);
    Count = 0;
    Capacity = capacity;
    PenPosition = TTourEntry{};
}

void TTour::Add(int32_t handle) {
    if (Count >= Capacity) Flush();
    // An odd capacity lets a segment tour end one entry past it, still inside the array.
    for (int32_t k = 0; k < entriesPerElement_; ++k)
        Entries[std::size_t(Count++)].Handle = handle;
}

void TTour::Flush() {
    if (Count == 0) return;
    if (Count == entriesPerElement_)
        OutputSingle();
    else
        Optimize();
    Count = 0;
}

const TElem& TTour::Elem(int32_t handle) const {
    const TElem* e = Store.Elem(handle);
    Assert(e != nullptr, "Tour", __LINE__);
    return *e;
}

void TTour::BuildRing() {
    for (int32_t i = 0; i < Count; ++i) {
        TTourEntry& e = Entries[std::size_t(i)];
        e.Next = i + 1 < Count ? i + 1 : 0;
        e.Prev = i > 0 ? i - 1 : Count - 1;
        e.InTour = 0;
    }
    RingStart = 0;
    BuildGrid();
}

void TTour::LeaveRing(int32_t entry) {
    TTourEntry& e = Entries[std::size_t(entry)];
    if (RingStart == entry) RingStart = e.Next == entry ? -1 : e.Prev;
    Entries[std::size_t(e.Prev)].Next = e.Next;
    Entries[std::size_t(e.Next)].Prev = e.Prev;
    e.InTour = 1;
}

void TTour::BuildGrid() {
    int32_t x0 = Entries[0].X, x1 = x0, y0 = Entries[0].Y, y1 = y0, ringCount = 0;
    for (int32_t i = 0; i < Count; ++i) {
        const TTourEntry& e = Entries[std::size_t(i)];
        x0 = std::min(x0, e.X), x1 = std::max(x1, e.X);
        y0 = std::min(y0, e.Y), y1 = std::max(y1, e.Y);
        ringCount += !e.InTour;
    }
    int64_t w = int64_t(x1) - x0 + 1, h = int64_t(y1) - y0 + 1;
    // About two ring entries to a cell.
    auto size = int64_t(std::ceil(std::sqrt(double(w) * double(h) * 2 / std::max(ringCount, 1))));
    size = std::max({size, int64_t(1), (w + MaxGridSide - 1) / MaxGridSide,
                     (h + MaxGridSide - 1) / MaxGridSide});
    gridX0_ = x0, gridY0_ = y0, cellSize_ = size;
    gridW_ = int32_t((w + size - 1) / size), gridH_ = int32_t((h + size - 1) / size);
    std::fill_n(cellFirst_.begin(), gridW_ * gridH_, -1);
    ringLeft_ = gridBuiltFor_ = ringCount;
    for (int32_t i = Count - 1; i >= 0; --i) {
        if (Entries[std::size_t(i)].InTour) continue;
        int32_t& first = cellFirst_[std::size_t(CellOf(Entries[std::size_t(i)]))];
        cellPrev_[std::size_t(i)] = -1;
        cellNext_[std::size_t(i)] = first;
        if (first >= 0) cellPrev_[std::size_t(first)] = i;
        first = i;
    }
}

int32_t TTour::CellOf(const TTourEntry& e) const {
    return int32_t((int64_t(e.Y) - gridY0_) / cellSize_ * gridW_ +
                   (int64_t(e.X) - gridX0_) / cellSize_);
}

void TTour::Take(int32_t entry) {
    LeaveRing(entry);
    int32_t prev = cellPrev_[std::size_t(entry)], next = cellNext_[std::size_t(entry)];
    if (prev >= 0)
        cellNext_[std::size_t(prev)] = next;
    else
        cellFirst_[std::size_t(CellOf(Entries[std::size_t(entry)]))] = next;
    if (next >= 0) cellPrev_[std::size_t(next)] = prev;
    // Coarser cells as the ring thins out keep the searches short.
    if (--ringLeft_ > 0 && ringLeft_ * 4 < gridBuiltFor_) BuildGrid();
}

// The cells are searched in square rings around the entry's cell until the bound says that
// nothing better can follow. Entries of equal cost are ranked as the ring walks them: in
// index order, the ring's first entry last (removals keep that order).
template <class Cost, class Bound> void TTour::SearchRing(int32_t entry, Cost cost, Bound bound) {
    TTourEntry& c = Entries[std::size_t(entry)];
    c.Nearest = -1;
    if (RingStart < 0) return;
    auto rank = [this](int32_t i) { return i == 0 ? Count : i; };
    auto visit = [&](int32_t cell) {
        for (int32_t p = cellFirst_[std::size_t(cell)]; p >= 0; p = cellNext_[std::size_t(p)]) {
            if (p == entry) continue;
            int64_t d = cost(p);
            if (c.Nearest < 0 || d < c.Dist || (d == c.Dist && rank(p) < rank(c.Nearest)))
                c.Nearest = p, c.Dist = d;
        }
    };
    auto cx = int32_t((int64_t(c.X) - gridX0_) / cellSize_);
    auto cy = int32_t((int64_t(c.Y) - gridY0_) / cellSize_);
    int32_t reach = std::max({cx, gridW_ - 1 - cx, cy, gridH_ - 1 - cy});
    for (int32_t r = 0; r <= reach; ++r) {
        // Every entry of ring r lies at least (r - 1) cells and one unit away in x or y.
        if (r > 0 && c.Nearest >= 0 && bound(int64_t(r - 1) * cellSize_ + 1) > c.Dist) break;
        for (int32_t y = std::max(cy - r, 0); y <= std::min(cy + r, gridH_ - 1); ++y) {
            bool edgeRow = y == cy - r || y == cy + r;
            for (int32_t x = cx - r; x <= cx + r; x += edgeRow ? 1 : 2 * r)
                if (x >= 0 && x < gridW_) visit(y * gridW_ + x);
        }
    }
}

template <class Visit> void TTour::WalkRing(Visit visit) const {
    if (RingStart < 0) return;
    int32_t p = RingStart;
    do {
        p = Entries[std::size_t(p)].Next;
        visit(p);
    } while (p != RingStart);
}

void TTour::LinkAfter(int32_t t, int32_t entry) {
    TTourEntry& e = Entries[std::size_t(entry)];
    TTourEntry& before = Entries[std::size_t(t)];
    e.Prev = t;
    e.Next = before.Next;
    Entries[std::size_t(before.Next)].Prev = entry;
    before.Next = entry;
}

int32_t TTour::NearestToPen() const {
    int32_t best = TourStart, t = TourStart;
    int64_t bestDist = SqrDist(Entries[std::size_t(t)], PenPosition);
    while ((t = Entries[std::size_t(t)].Next) != TourStart) {
        int64_t d = SqrDist(Entries[std::size_t(t)], PenPosition);
        if (d < bestDist) best = t, bestDist = d;
    }
    return best;
}

void TPointTour::OutputSingle() {
    Output(Entries[0].Handle);
}

void TPointTour::FindNearest(int32_t entry) {
    const TTourEntry& c = Entries[std::size_t(entry)];
    SearchRing(
        entry, [&](int32_t p) { return SqrDist(c, Entries[std::size_t(p)]); },
        [](int64_t gap) { return gap * gap; });
}

// 1. All points on the ring.
// 2. The closest pair of points starts the tour.
// 3. The ring point nearest to the tour joins it beside its nearest tour point, on the side
//    that lengthens the tour less, until the ring is empty.
// 4. The tour goes out from the point nearest the pen.
void TPointTour::Optimize() {
    for (int32_t i = 0; i < Count; ++i) {
        const TElem& e = Elem(Entries[std::size_t(i)].Handle);
        Entries[std::size_t(i)].X = e.X();
        Entries[std::size_t(i)].Y = e.Y();
    }
    BuildRing();

    int32_t a = -1;
    WalkRing([&](int32_t c) {
        FindNearest(c);
        if (a < 0 || Entries[std::size_t(c)].Dist < Entries[std::size_t(a)].Dist) a = c;
    });
    int32_t b = Entries[std::size_t(a)].Nearest;
    Take(a);
    Take(b);
    Entries[std::size_t(a)].Next = Entries[std::size_t(a)].Prev = b;
    Entries[std::size_t(b)].Next = Entries[std::size_t(b)].Prev = a;
    TourStart = a;

    for (int32_t n = Count - 2; n > 0; --n) {
        int32_t best = -1, t = TourStart;
        do {
            TTourEntry& e = Entries[std::size_t(t)];
            if (Entries[std::size_t(e.Nearest)].InTour) FindNearest(t);
            if (best < 0 || e.Dist < Entries[std::size_t(best)].Dist) best = t;
            t = e.Next;
        } while (t != TourStart);

        const TTourEntry& at = Entries[std::size_t(best)];
        int32_t p = at.Nearest;
        Take(p);
        const TTourEntry& next = Entries[std::size_t(at.Next)];
        const TTourEntry& prev = Entries[std::size_t(at.Prev)];
        const TTourEntry& point = Entries[std::size_t(p)];
        if (Distance(next, point) - Distance(next, at) < Distance(prev, point) - Distance(prev, at))
            LinkAfter(best, p);
        else
            LinkAfter(at.Prev, p);
    }

    int32_t start = NearestToPen(), p = start;
    do {
        if (!Output(Entries[std::size_t(p)].Handle)) break;
        p = Entries[std::size_t(p)].Next;
    } while (p != start);
    const TTourEntry& last = Entries[std::size_t(Entries[std::size_t(start)].Prev)];
    PenPosition.X = last.X;
    PenPosition.Y = last.Y;
}

void TSegmentTour::OutputSingle() {
    Output(Entries[0].Handle, false);
}

int64_t TSegmentTour::InsertionCost(int32_t t, int32_t e) const {
    const TTourEntry& at = Entries[std::size_t(t)];
    const TTourEntry& next = Entries[std::size_t(at.Next)];
    return TravelCost(at, Entries[std::size_t(e)]) + TravelCost(Entries[std::size_t(e ^ 1)], next) -
           TravelCost(at, next);
}

void TSegmentTour::FindInsertion(int32_t t) {
    const TTourEntry& at = Entries[std::size_t(t)];
    int64_t step = TravelCost(at, Entries[std::size_t(at.Next)]);
    // With D = TravelCost(t, e) >= 2 gap: the cost is at least D - step, and at least
    // 2 D - 2 step - longest as the way back from e's other end is at least D - step - longest.
    SearchRing(
        t, [&](int32_t e) { return InsertionCost(t, e); },
        [&](int64_t gap) { return std::max(2 * gap - step, 4 * gap - 2 * step - longest_); });
}

void TSegmentTour::InsertSegment(int32_t t) {
    int32_t e = Entries[std::size_t(t)].Nearest;
    Take(e);
    Take(e ^ 1);
    LinkAfter(t, e);
    LinkAfter(e, e ^ 1);
    FindInsertion(e ^ 1);
}

// 1. All segment ends on the ring.
// 2. The first segment starts the tour; the cheapest insertion after it follows.
// 3. Over the tour nodes that a segment may follow (not the entry end of a segment), the
//    cheapest insertion joins, until the ring is empty.
// 4. The tour goes out from the end nearest the pen, each segment from the end at which
//    the tour enters it.
void TSegmentTour::Optimize() {
    longest_ = 0;
    for (int32_t k = 0; k < Count; k += 2) {
        TPoint p1, p2;
        ElemEndPoints(Elem(Entries[std::size_t(k)].Handle), p1, p2);
        TTourEntry &first = Entries[std::size_t(k)], &second = Entries[std::size_t(k) + 1];
        first.X = p1.X, first.Y = p1.Y;
        second.X = p2.X, second.Y = p2.Y;
        longest_ = std::max(longest_, TravelCost(first, second));
    }
    BuildRing();

    int32_t s = RingStart;
    Take(s);
    Take(s ^ 1);
    Entries[std::size_t(s)].Next = Entries[std::size_t(s)].Prev = s ^ 1;
    Entries[std::size_t(s ^ 1)].Next = Entries[std::size_t(s ^ 1)].Prev = s;
    TourStart = s;
    FindInsertion(TourStart);
    InsertSegment(TourStart);

    for (int32_t n = Count / 2 - 2; n > 0; --n) {
        int32_t best = -1, t = TourStart;
        do {
            TTourEntry& e = Entries[std::size_t(t)];
            if (e.Next != (t ^ 1)) {
                if (Entries[std::size_t(e.Nearest)].InTour) FindInsertion(t);
                if (best < 0 || e.Dist < Entries[std::size_t(best)].Dist) best = t;
            }
            t = e.Next;
        } while (t != TourStart);
        InsertSegment(best);
    }

    int32_t start = NearestToPen();
    if (Entries[std::size_t(start)].Next != (start ^ 1)) start ^= 1;
    int32_t p = start;
    do {
        if (!Output(Entries[std::size_t(p)].Handle, (p & 1) != 0)) break;
        p = Entries[std::size_t(p ^ 1)].Next;
    } while (p != start);
    const TTourEntry& last = Entries[std::size_t(Entries[std::size_t(start)].Prev)];
    PenPosition.X = last.X;
    PenPosition.Y = last.Y;
}

bool TPadTour::Output(int32_t handle) {
    return Target.OutputPad(Elem(handle), Layer);
}

bool THoleTour::Output(int32_t handle) {
    return Target.DrillHole(Elem(handle));
}

bool TLineTour::Output(int32_t handle, bool reversed) {
    const TElem& e = Elem(handle);
    TPoint p1, p2;
    ElemEndPoints(e, p1, p2);
    if (reversed) std::swap(p1, p2);
    if (!IsArc(e.Type())) return Target.OutputLine(e, p1, p2);
    TPoint centre;
    ArcCentre(e, centre.X, centre.Y);
    return Target.OutputQuarterArc(e, centre, p1, p2);
}

} // namespace pcb
