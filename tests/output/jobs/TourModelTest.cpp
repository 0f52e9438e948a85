// The tours against a plain model of their rules: every search walks the whole ring, as the
// rules are written, where the tours search the cells near a point only. Piled-up points
// make many distances and costs tie, so the tie rules are compared too.
#include "output/jobs/Tour.h"

#include "board/base/IntMath.h"

#include "tests/output/jobs/TourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace pcb::test {
namespace {

// Next and Prev serve two circular lists at once: the ring of waiting entries, and the tour of
// those with InTour set. An entry must leave the ring before it is linked into the tour. Both
// order methods use up the ring, so a model answers one call, and they need at least two points or
// two segments, since their counters start at the size less 2.
class TModel {
public:
    explicit TModel(std::vector<TTourEntry> entries) : e(std::move(entries)) {
        int32_t n = int32_t(e.size());
        for (int32_t i = 0; i < n; ++i)
            e[i].Next = (i + 1) % n, e[i].Prev = (i + n - 1) % n, e[i].InTour = 0;
    }

    // Indexes of the points in the order of emission, from Pen.
    std::vector<int32_t> PointOrder(const TPoint& pen) {
        int32_t a = -1;
        // The closest pair of all starts the tour. On equal distances the strict comparison keeps
        // the pair met first in ring order.
        WalkRing([&](int32_t c) {
            Nearest(c, [&](int32_t p) { return Sqr(c, p); });
            if (a < 0 || e[c].Dist < e[a].Dist) a = c;
        });
        int32_t b = e[a].Nearest;
        // Both leave before their links are overwritten; otherwise their ring neighbours would be
        // lost.
        Leave(a), Leave(b);
        e[a].Next = e[a].Prev = b;
        e[b].Next = e[b].Prev = a;
        tourStart = a;
        for (std::size_t n = e.size() - 2; n > 0; --n) {
            int32_t best = -1, t = tourStart;
            do {
                // Points only ever leave the ring, so a cached nearest point that is still waiting
                // is still the nearest. Only one that has joined the tour must be searched again.
                if (e[e[t].Nearest].InTour) Nearest(t, [&](int32_t p) { return Sqr(t, p); });
                if (best < 0 || e[t].Dist < e[best].Dist) best = t;
                t = e[t].Next;
            } while (t != tourStart);
            int32_t p = e[best].Nearest, next = e[best].Next, prev = e[best].Prev;
            Leave(p);
            // Compares the length added on either side of best; the distance from best to p is in
            // both and cancels out. With prev, best, next and p at 0, 10, 30 and 14 on a line, it
            // is 16 - 20 = -4 against 14 - 10 = 4, so p goes after best. A tie puts it before.
            if (Euclid(next, p) - Euclid(next, best) < Euclid(prev, p) - Euclid(prev, best))
                Link(best, p);
            else
                Link(prev, p);
        }
        std::vector<int32_t> order;
        int32_t start = NearestTo(pen), p = start;
        do {
            order.push_back(p);
            p = e[p].Next;
        } while (p != start);
        return order;
    }

    // Segment k has its ends at entries 2k and 2k + 1; gives (k, reversed) in emission order.
    std::vector<std::pair<int32_t, bool>> SegmentOrder(const TPoint& pen) {
        Leave(0), Leave(1);
        e[0].Next = e[0].Prev = 1;
        e[1].Next = e[1].Prev = 0;
        tourStart = 0;
        // The first segment is a ring of two entries, where either link can count as the travel.
        // Inserting after entry 0 makes 0 the end where that segment is left.
        Insertion(0);
        Insert(0);
        for (std::size_t n = e.size() / 2 - 2; n > 0; --n) {
            int32_t best = -1, t = tourStart;
            do {
                // A link from an entry to its mate, index ^ 1, is the segment itself and must not
                // be split. Insertions go only after the end where a segment is left.
                if (e[t].Next != (t ^ 1)) {
                    if (e[e[t].Nearest].InTour) Insertion(t);
                    if (best < 0 || e[t].Dist < e[best].Dist) best = t;
                }
                t = e[t].Next;
            } while (t != tourStart);
            Insert(best);
        }
        std::vector<std::pair<int32_t, bool>> order;
        int32_t start = NearestTo(pen);
        // The tour runs one way only. If the end nearest the pen is where its segment is left,
        // emission starts at the other end of that segment.
        if (e[start].Next != (start ^ 1)) start ^= 1;
        int32_t p = start;
        do {
            order.push_back({p / 2, (p & 1) != 0});
            p = e[p ^ 1].Next;
        } while (p != start);
        return order;
    }

private:
    // Begins after ringStart and ends on it, so a fresh ring of four is visited as 1, 2, 3, 0.
    // This order settles the ties. The visitor must not take entries out of the ring.
    template <class Visit> void WalkRing(Visit visit) {
        if (ringStart < 0) return;
        int32_t p = ringStart;
        do {
            p = e[p].Next;
            visit(p);
        } while (p != ringStart);
    }
    template <class Cost> void Nearest(int32_t c, Cost cost) {
        e[c].Nearest = -1;
        WalkRing([&](int32_t p) {
            if (p == c) return;
            int64_t d = cost(p);
            if (e[c].Nearest < 0 || d < e[c].Dist) e[c].Nearest = p, e[c].Dist = d;
        });
    }
    // Each waiting end r is tried as the way in, with its mate as the way out, so both directions
    // of a segment compete: 6 stands for segment 3 forwards, 7 for it reversed.
    void Insertion(int32_t t) {
        Nearest(t, [&](int32_t r) {
            return TravelCost(e[t], e[r]) + TravelCost(e[r ^ 1], e[e[t].Next]) -
                   TravelCost(e[t], e[e[t].Next]);
        });
    }
    void Insert(int32_t t) {
        int32_t r = e[t].Nearest;
        Leave(r), Leave(r ^ 1);
        Link(t, r), Link(r, r ^ 1);
        // The new exit end has no candidate yet. That of t is now in the tour, so SegmentOrder
        // searches it again.
        Insertion(r ^ 1);
    }
    void Leave(int32_t i) {
        // Stepping back to Prev keeps the visiting order of the rest: when 0 leaves the ring of
        // four, the walk still gives 1, 2, 3. The last entry to leave empties the ring, marked by
        // -1.
        if (ringStart == i) ringStart = e[i].Next == i ? -1 : e[i].Prev;
        e[e[i].Prev].Next = e[i].Next;
        e[e[i].Next].Prev = e[i].Prev;
        e[i].InTour = 1;
    }
    void Link(int32_t t, int32_t i) {
        e[i].Prev = t, e[i].Next = e[t].Next;
        e[e[t].Next].Prev = i;
        e[t].Next = i;
    }
    int32_t NearestTo(const TPoint& pen) {
        TTourEntry at{0, pen.X, pen.Y};
        int32_t best = tourStart, t = tourStart;
        do {
            if (SumSqr64(e[t].X - at.X, e[t].Y - at.Y) <
                SumSqr64(e[best].X - at.X, e[best].Y - at.Y))
                best = t;
            t = e[t].Next;
        } while (t != tourStart);
        return best;
    }
    int64_t Sqr(int32_t a, int32_t b) const { return SumSqr64(e[a].X - e[b].X, e[a].Y - e[b].Y); }
    double Euclid(int32_t a, int32_t b) const { return std::sqrt(double(Sqr(a, b))); }

    std::vector<TTourEntry> e;
    int32_t ringStart = 0, tourStart = 0;
};

struct TModelCase {
    int32_t Count;
    int32_t Spread;
    TPoint Pen;
};

// A spread of 3 has only 16 positions, so points pile up there. Two of the 60 rounds, 0 and 30,
// may draw up to 2000 points.
std::vector<TModelCase> ModelCases() {
    std::mt19937 rng(11);
    std::vector<TModelCase> cases;
    for (int32_t spread : {3, 60, 32000})
        for (int i = 0; i < 60; ++i) {
            std::uniform_int_distribution<int32_t> count(2, i % 30 == 0 ? 2000 : 300),
                coord(0, spread);
            cases.push_back({count(rng), spread, {coord(rng), coord(rng)}});
        }
    return cases;
}

TEST(TourModelTest, PointTourFollowsTheModel) {
    std::mt19937 rng(12);
    for (const TModelCase& c : ModelCases()) {
        SCOPED_TRACE(::testing::Message() << c.Count << " pads within " << c.Spread);
        std::uniform_int_distribution<int32_t> coord(0, c.Spread);
        TTourBoard board;
        std::vector<TTourEntry> entries;
        std::map<int32_t, int32_t> indexOf;
        for (int32_t i = 0; i < c.Count; ++i) {
            int32_t x = coord(rng), y = coord(rng);
            indexOf[board.AddPad(x, y)] = i;
            entries.push_back({0, x, y});
        }
        TRecordingOutput out(board.Store);
        TPadTour tour(board.Store, out, 0);
        tour.Init(MaxBufferSize);
        tour.PenPosition.X = c.Pen.X, tour.PenPosition.Y = c.Pen.Y;
        // Pads are added by rising handle, while the model's ring follows their creation; ties can
        // agree only if both orders are the same.
        for (const auto& [handle, index] : indexOf)
            tour.Add(handle);
        tour.Flush();
        std::vector<int32_t> sent;
        for (const TSent& s : out.Sent)
            sent.push_back(indexOf[s.Handle]);
        ASSERT_EQ(sent, TModel(entries).PointOrder(c.Pen));
    }
}

TEST(TourModelTest, SegmentTourFollowsTheModel) {
    std::mt19937 rng(13);
    for (const TModelCase& c : ModelCases()) {
        // A count of 2 or 3 would give one segment, too few for the model.
        int32_t segments = std::max(2, c.Count / 2);
        SCOPED_TRACE(::testing::Message() << segments << " segments within " << c.Spread);
        std::uniform_int_distribution<int32_t> coord(0, c.Spread);
        TTourBoard board;
        std::vector<TTourEntry> entries;
        std::map<int32_t, int32_t> indexOf;
        for (int32_t k = 0; k < segments; ++k) {
            TPoint p1{coord(rng), coord(rng)}, p2{coord(rng), coord(rng)};
            // Keep the ends in the order the record gives them.
            int32_t h = board.AddSegment(p1, p2);
            // Overwrites p1 and p2, so that reversed in the model is relative to the ends as
            // stored.
            ElemEndPoints(*board.Store.Elem(h), p1, p2);
            indexOf[h] = k;
            entries.push_back({h, p1.X, p1.Y});
            entries.push_back({h, p2.X, p2.Y});
        }
        TRecordingOutput out(board.Store);
        TLineTour tour(board.Store, out);
        tour.Init(MaxBufferSize);
        tour.PenPosition.X = c.Pen.X, tour.PenPosition.Y = c.Pen.Y;
        for (const auto& [handle, index] : indexOf)
            tour.Add(handle);
        tour.Flush();
        // A segment of no length goes out the same either way.
        std::vector<std::tuple<int32_t, TPoint, TPoint>> sent, expected;
        for (const TSent& s : out.Sent)
            sent.push_back({indexOf[s.Handle], s.P1, s.P2});
        for (auto [k, reversed] : TModel(entries).SegmentOrder(c.Pen)) {
            // Segment 3 has its ends at entries 6 and 7.
            const std::size_t first = 2 * std::size_t(k);
            TPoint p1{entries[first].X, entries[first].Y},
                p2{entries[first + 1].X, entries[first + 1].Y};
            expected.push_back({k, reversed ? p2 : p1, reversed ? p1 : p2});
        }
        ASSERT_EQ(sent, expected);
    }
}

} // namespace
} // namespace pcb::test
