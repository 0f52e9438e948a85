// Every element added to a tour goes out exactly once, in batches of the capacity, whatever
// the capacity and however the points lie (scattered, or piled on a few spots so that
// distances tie).
#include "output/jobs/Tour.h"

#include "tests/output/jobs/TourTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace pcb::test {
namespace {

struct TRandomSet {
    int32_t Capacity;
    int32_t Elements;
    int32_t Spread; // coordinates 0..Spread
};

// Every capacity of the range with up to 400 elements; every 100th capacity and both ends
// of the range also with two and a half buffers.
std::vector<TRandomSet> RandomSets(int32_t first, int32_t last) {
    std::vector<TRandomSet> sets;
    for (int32_t c = first; c <= last; ++c) {
        std::mt19937 rng{uint32_t(c)};
        int32_t spread = c % 3 == 0 ? 40 : 32000;
        sets.push_back({c, std::uniform_int_distribution<int32_t>(1, 400)(rng), spread});
        if (c % 100 == 0 || c == MinBufferSize + 1 || c == MaxBufferSize - 1)
            sets.push_back({c, c * 5 / 2, spread});
    }
    return sets;
}

// After each Add, the elements of every full buffer have gone out; after Done, each added
// element has gone out exactly once.
template <class Tour>
void ExpectEachOnce(Tour& tour, const std::vector<int32_t>& added, const TRecordingOutput& out,
                    int32_t perBatch) {
    for (std::size_t i = 0; i < added.size(); ++i) {
        tour.Add(added[i]);
        ASSERT_EQ(out.Sent.size(), i / std::size_t(perBatch) * std::size_t(perBatch)) << i;
    }
    tour.Done();
    std::map<int32_t, int> times;
    for (const TSent& s : out.Sent)
        ++times[s.Handle];
    ASSERT_EQ(out.Sent.size(), added.size());
    for (int32_t h : added)
        ASSERT_EQ(times[h], 1) << "handle " << h;
}

// The capacities in four parts, run as tests of their own.
class TourPropertyTest : public ::testing::TestWithParam<int> {
protected:
    static std::vector<TRandomSet> Sets() {
        int32_t part = (MaxBufferSize - MinBufferSize + 4) / 4;
        int32_t first = MinBufferSize + GetParam() * part;
        return RandomSets(first, std::min(first + part - 1, MaxBufferSize));
    }
};

TEST_P(TourPropertyTest, PointTourEmitsEveryPadOnce) {
    for (const TRandomSet& set : Sets()) {
        SCOPED_TRACE(::testing::Message() << set.Elements << " pads, capacity " << set.Capacity);
        std::mt19937 rng(uint32_t(set.Capacity * 31 + set.Elements));
        std::uniform_int_distribution<int32_t> coord(0, set.Spread);
        TTourBoard board;
        std::vector<int32_t> added;
        added.reserve(std::size_t(set.Elements));
        for (int32_t i = 0; i < set.Elements; ++i)
            added.push_back(board.AddPad(coord(rng), coord(rng)));
        TRecordingOutput out(board.Store);
        TPadTour tour(board.Store, out, 0);
        tour.Init(set.Capacity);
        ExpectEachOnce(tour, added, out, set.Capacity);
        if (HasFatalFailure()) return;
    }
}

TEST_P(TourPropertyTest, SegmentTourEmitsEverySegmentOnceFromOneOfItsEnds) {
    for (const TRandomSet& set : Sets()) {
        int32_t segments = (set.Elements + 1) / 2;
        SCOPED_TRACE(::testing::Message() << segments << " segments, capacity " << set.Capacity);
        std::mt19937 rng(uint32_t(set.Capacity * 37 + set.Elements));
        std::uniform_int_distribution<int32_t> coord(0, set.Spread),
            offset(-set.Spread / 8, set.Spread / 8);
        TTourBoard board;
        std::vector<int32_t> added;
        for (int32_t i = 0; i < segments; ++i) {
            TPoint p{coord(rng), coord(rng)};
            added.push_back(board.AddSegment(p, {p.X + offset(rng), p.Y + offset(rng)}));
        }
        TRecordingOutput out(board.Store);
        TLineTour tour(board.Store, out);
        tour.Init(set.Capacity);
        // Two entries to a segment: a batch is half the capacity, rounded up.
        ExpectEachOnce(tour, added, out, (set.Capacity + 1) / 2);
        if (HasFatalFailure()) return;
        for (const TSent& s : out.Sent) {
            TPoint p1, p2;
            ElemEndPoints(*board.Store.Elem(s.Handle), p1, p2);
            ASSERT_TRUE((s.P1 == p1 && s.P2 == p2) || (s.P1 == p2 && s.P2 == p1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CapacityQuarters, TourPropertyTest, ::testing::Range(0, 4));

} // namespace
} // namespace pcb::test
