/*
 * Collects element handles in batches and sends each batch to the target in an order that shortens
 * the travel between elements. Add flushes a full batch; Flush sends a lone element directly and
 * otherwise calls Optimize, which loads coordinates, links the entries into a ring and moves them
 * from there into a tour. Ring and tour use the same Next and Prev links, so an entry is in one or
 * the other, as InTour tells. The pen position carries over between batches. Init comes first, and
 * a last Flush must follow the final Add, or a part-filled batch never goes out.
 */
#include "output/Tour.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"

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
    // Twice the longer axis distance plus the shorter, an integer estimate of about twice the
    // straight length: 3 and 4 give 3 + 8 = 11, against 2 * 5 = 10. Widening to 64 bits before
    // subtracting keeps distant coordinates from overflowing.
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
    // The test comes before the entries are written, so a full batch waits for the next Add or
    // Flush.
    if (Count >= Capacity) Flush();
    // An odd capacity lets a segment tour end one entry past it, still inside the array.
    for (int32_t k = 0; k < entriesPerElement_; ++k)
        Entries[std::size_t(Count++)].Handle = handle;
}

void TTour::Flush() {
    if (Count == 0) return;
    // Optimize needs at least two elements, since it starts from a pair or from a first insertion.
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
}

void TTour::LeaveRing(int32_t entry) {
    TTourEntry& e = Entries[std::size_t(entry)];
    // RingStart steps back because WalkRing begins at its Next: the walk then starts at the
    // successor of the removed entry. An entry that is its own Next was the last one, and -1 marks
    // the ring empty.
    if (RingStart == entry) RingStart = e.Next == entry ? -1 : e.Prev;
    Entries[std::size_t(e.Prev)].Next = e.Next;
    Entries[std::size_t(e.Next)].Prev = e.Prev;
    e.InTour = 1;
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
    // The old successor is reached through before.Next, so that link is overwritten last.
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
    TTourEntry& c = Entries[std::size_t(entry)];
    c.Nearest = -1;
    WalkRing([&](int32_t p) {
        // In the first pass the entry is still on the ring and would otherwise be its own nearest
        // at distance 0.
        if (p == entry) return;
        int64_t d = SqrDist(c, Entries[std::size_t(p)]);
        if (c.Nearest < 0 || d < c.Dist) c.Nearest = p, c.Dist = d;
    });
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
    LeaveRing(a);
    LeaveRing(b);
    // Two entries that are each other's Next and Prev already form a closed tour, so LinkAfter
    // needs no special case.
    Entries[std::size_t(a)].Next = Entries[std::size_t(a)].Prev = b;
    Entries[std::size_t(b)].Next = Entries[std::size_t(b)].Prev = a;
    TourStart = a;

    for (int32_t n = Count - 2; n > 0; --n) {
        int32_t best = -1, t = TourStart;
        do {
            TTourEntry& e = Entries[std::size_t(t)];
            // The ring only shrinks, so a cached Nearest stays right until that very point joins
            // the tour; only then is a new search needed.
            if (Entries[std::size_t(e.Nearest)].InTour) FindNearest(t);
            if (best < 0 || e.Dist < Entries[std::size_t(best)].Dist) best = t;
            t = e.Next;
        } while (t != TourStart);

        const TTourEntry& at = Entries[std::size_t(best)];
        int32_t p = at.Nearest;
        LeaveRing(p);
        const TTourEntry& next = Entries[std::size_t(at.Next)];
        const TTourEntry& prev = Entries[std::size_t(at.Prev)];
        const TTourEntry& point = Entries[std::size_t(p)];
        // The distance from the new point to at belongs to both detours and cancels out. With at
        // (0,0), next (10,0), prev (-4,0) and point (3,0) the sides give 7 - 10 = -3 and 7 - 4 =
        // 3, so the point goes between at and next.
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
    // On a full round the entry before start is visited last, and the next batch picks its start
    // from there.
    const TTourEntry& last = Entries[std::size_t(Entries[std::size_t(start)].Prev)];
    PenPosition.X = last.X;
    PenPosition.Y = last.Y;
}

void TSegmentTour::OutputSingle() {
    Output(Entries[0].Handle, false);
}

// The ends of a segment sit at indexes 2k and 2k + 1, so e ^ 1 is the other end: 6 gives 7 and 7
// gives 6. Only travel counts: to e, then from the far end to the old successor, less the link
// replaced. The result can be negative.
int64_t TSegmentTour::InsertionCost(int32_t t, int32_t e) const {
    const TTourEntry& at = Entries[std::size_t(t)];
    const TTourEntry& next = Entries[std::size_t(at.Next)];
    return TravelCost(at, Entries[std::size_t(e)]) + TravelCost(Entries[std::size_t(e ^ 1)], next) -
           TravelCost(at, next);
}

void TSegmentTour::FindInsertion(int32_t t) {
    TTourEntry& at = Entries[std::size_t(t)];
    at.Nearest = -1;
    WalkRing([&](int32_t e) {
        int64_t cost = InsertionCost(t, e);
        // Both ends of a free segment are on the ring, so the cheapest entry also settles the
        // direction in which it is drawn.
        if (at.Nearest < 0 || cost < at.Dist) at.Nearest = e, at.Dist = cost;
    });
}

void TSegmentTour::InsertSegment(int32_t t) {
    int32_t e = Entries[std::size_t(t)].Nearest;
    LeaveRing(e);
    LeaveRing(e ^ 1);
    LinkAfter(t, e);
    LinkAfter(e, e ^ 1);
    // The new exit end has no valid cached insertion yet, and its Next is right only after both
    // links are made, so this search comes last.
    FindInsertion(e ^ 1);
}

// 1. All segment ends on the ring.
// 2. The first segment starts the tour; the cheapest insertion after it follows.
// 3. Over the tour nodes that a segment may follow (not the entry end of a segment), the
//    cheapest insertion joins, until the ring is empty.
// 4. The tour goes out from the end nearest the pen, each segment from the end at which
//    the tour enters it.
void TSegmentTour::Optimize() {
    for (int32_t k = 0; k < Count; k += 2) {
        TPoint p1, p2;
        ElemEndPoints(Elem(Entries[std::size_t(k)].Handle), p1, p2);
        Entries[std::size_t(k)].X = p1.X, Entries[std::size_t(k)].Y = p1.Y;
        Entries[std::size_t(k + 1)].X = p2.X, Entries[std::size_t(k + 1)].Y = p2.Y;
    }
    BuildRing();

    int32_t s = RingStart;
    LeaveRing(s);
    LeaveRing(s ^ 1);
    // The segment is entered at s ^ 1 and left at s; insertions go after s, so s ^ 1 keeps s as
    // its Next.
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
                // The cached cost also depends on the Next of t, but that changes only when the
                // Nearest of t is inserted after it, so this one test covers both.
                if (Entries[std::size_t(e.Nearest)].InTour) FindInsertion(t);
                if (best < 0 || e.Dist < Entries[std::size_t(best)].Dist) best = t;
            }
            t = e.Next;
        } while (t != TourStart);
        InsertSegment(best);
    }

    int32_t start = NearestToPen();
    // Output must begin at an entry end, whose Next is its own other end. From an exit end,
    // Entries[p ^ 1].Next would be p itself and the loop would stop after one segment.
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
