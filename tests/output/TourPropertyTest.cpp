// Every element added to a tour goes out exactly once, whatever the capacity and however
// the points lie (scattered, or piled on a few spots so that distances tie).
#include "output/Tour.h"

#include "tests/output/TourTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace pcb::test {
namespace {

struct TRandomSet {
    int32_t Capacity;
    int32_t Count;
    int32_t Spread; // coordinates 0..Spread
};

// One full buffer and a part of the next, for capacities First, First + Step, ...
std::vector<TRandomSet> RandomSets(int32_t first, int32_t step) {
    // The generator is seeded with the capacity itself, so a failing set comes out the same on the
    // next run of the same build. Count exceeds the capacity by 1 to c / 2, which fills one buffer
    // and never a second: capacity 102 gives 103 to 153 points. As 102 divides by 3, its spread is
    // 40, so many distances tie.
    std::vector<TRandomSet> sets;
    for (int32_t c = first; c <= MaxBufferSize; c += step) {
        std::mt19937 rng{uint32_t(c)};
        int32_t extra = std::uniform_int_distribution<int32_t>(1, c / 2)(rng);
        sets.push_back({c, c + extra, c % 3 == 0 ? 40 : 32000});
    }
    return sets;
}

// Every added handle went out exactly once.
void ExpectEachOnce(const std::vector<int32_t>& added, const std::vector<TSent>& sent) {
    std::map<int32_t, int> times;
    for (const TSent& s : sent)
        ++times[s.Handle];
    // Equal sizes rule out extra output, and the loop then finds missing or repeated handles; a
    // handle never sent reads as 0 from the map.
    ASSERT_EQ(sent.size(), added.size());
    for (int32_t h : added)
        ASSERT_EQ(times[h], 1) << "handle " << h;
}

class TourPropertyTest : public ::testing::TestWithParam<int32_t> {};

// Each parameter covers every eighth capacity, so that all of 100..2000 are tried.
TEST_P(TourPropertyTest, PointTourEmitsEveryPadOnce) {
    for (const TRandomSet& set : RandomSets(MinBufferSize + GetParam(), 8)) {
        SCOPED_TRACE("capacity " + std::to_string(set.Capacity));
        std::mt19937 rng(uint32_t(set.Capacity) * 31);
        std::uniform_int_distribution<int32_t> coord(0, set.Spread);
        TTourBoard board;
        std::vector<int32_t> added;
        for (int32_t i = 0; i < set.Count; ++i)
            added.push_back(board.AddPad(coord(rng), coord(rng)));
        TRecordingOutput out(board.Store);
        TPadTour tour(board.Store, out, 0);
        tour.Init(set.Capacity);
        for (int32_t h : added)
            tour.Add(h);
        // Before Done exactly one buffer's worth has gone out; the 1 to c / 2 pads left over must
        // wait for Done.
        ASSERT_EQ(out.Sent.size(), std::size_t(set.Capacity));
        tour.Done();
        ExpectEachOnce(added, out.Sent);
        // A failed ASSERT in the helper returns only from the helper, so the loop has to stop here
        // itself.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(TourPropertyTest, SegmentTourEmitsEverySegmentOnceFromOneOfItsEnds) {
    for (const TRandomSet& set : RandomSets(MinBufferSize + GetParam(), 8)) {
        SCOPED_TRACE("capacity " + std::to_string(set.Capacity));
        std::mt19937 rng(uint32_t(set.Capacity) * 37);
        std::uniform_int_distribution<int32_t> coord(0, set.Spread);
        TTourBoard board;
        std::vector<int32_t> added;
        // Half of Count, since a segment has two ends: a Count of 150 gives 75 segments with 150
        // ends.
        for (int32_t i = 0; i < set.Count / 2; ++i) {
            TElemBuffer b = Boxed(etFreeRising, 0, 0, 0, 0);
            int32_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
            // The box below keeps only the minima and maxima, so the type must record which
            // diagonal was drawn. Ends (5,1) and (2,9) run opposite ways in x and y, giving a
            // falling segment in the box 2..5 by 1..9.
            b.elem().SetType((x1 <= x2) == (y1 <= y2) ? etFreeRising : etFreeFalling);
            b.elem().SetX(std::min(x1, x2)), b.elem().SetX2(std::max(x1, x2));
            b.elem().SetY(std::min(y1, y2)), b.elem().SetY2(std::max(y1, y2));
            added.push_back(board.Store.Insert(b.elem()));
        }
        TRecordingOutput out(board.Store);
        TLineTour tour(board.Store, out);
        tour.Init(set.Capacity);
        for (int32_t h : added)
            tour.Add(h);
        tour.Done();
        ExpectEachOnce(added, out.Sent);
        if (::testing::Test::HasFatalFailure()) return;
        for (const TSent& s : out.Sent) {
            TPoint p1, p2;
            ElemEndPoints(*board.Store.Elem(s.Handle), p1, p2);
            // A segment may be sent from either end, but both points must be its own.
            ASSERT_TRUE((s.P1 == p1 && s.P2 == p2) || (s.P1 == p2 && s.P2 == p1));
        }
    }
}

// Range leaves out its upper bound, so the offsets are 0 to 7; they must match the step of 8 in
// both tests, or capacities are skipped or repeated.
INSTANTIATE_TEST_SUITE_P(CapacityClasses, TourPropertyTest, ::testing::Range(0, 8));

} // namespace
} // namespace pcb::test
