/*
 * Checks the order, direction and batching in which pads, holes, lines and arcs leave a tour, on
 * small boards that can be worked out by hand and on a field of 250 random pads. A test fills its
 * board first and then builds the recorder, which maps elements to handles at that moment. The
 * tour usually goes through Init, Add and Flush or Done, and what the recorder collected in Sent
 * is compared with the expected handles, ends and pen position.
 */
#include "output/jobs/Tour.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"

#include "tests/output/jobs/TourTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace pcb::test {
namespace {

std::vector<TPoint> PointsOf(const std::vector<TSent>& sent) {
    std::vector<TPoint> points;
    points.reserve(sent.size());
    for (const TSent& s : sent)
        points.push_back(s.P1);
    return points;
}

// Left squared because squares order distances the same way and stay exact integers, with no
// rounding to upset a tie.
int64_t SqrDistance(const TPoint& a, const TPoint& b) {
    return SumSqr64(a.X - b.X, a.Y - b.Y);
}

TEST(PointTourTest, ThreePadsGoOutFromThePenAroundTheCheaperSide) {
    TTourBoard board;
    int32_t a = board.AddPad(0, 0), b = board.AddPad(10, 0), c = board.AddPad(1000, 0);
    TRecordingOutput out(board.Store);
    TPadTour tour(board.Store, out, 9);
    tour.Init(DefaultBufferSize);
    for (int32_t h : {a, b, c})
        tour.Add(h);
    tour.Done();

    EXPECT_EQ(tour.TourStart, 1); // the closest pair starts at (10, 0)
    EXPECT_EQ(PointsOf(out.Sent), (std::vector<TPoint>{{0, 0}, {1000, 0}, {10, 0}}));
    ASSERT_EQ(out.Sent.size(), 3u);
    EXPECT_EQ(out.Sent[0].Handle, a);
    EXPECT_EQ(out.Sent[1].Handle, c);
    EXPECT_EQ(out.Sent[2].Handle, b);
    for (const TSent& s : out.Sent) {
        EXPECT_EQ(s.Kind, TSent::Pad);
        EXPECT_EQ(s.Layer, 9);
    }
    EXPECT_EQ((TPoint{tour.PenPosition.X, tour.PenPosition.Y}), (TPoint{10, 0}));
}

// The farther pad is added first, so b leading the output shows that the order comes from the
// distance to the pen at (0, 0) and not from the order of the Add calls.
TEST(PointTourTest, HolesGoOutThroughTheDrill) {
    TTourBoard board;
    int32_t a = board.AddPad(300, 0), b = board.AddPad(100, 0);
    TRecordingOutput out(board.Store);
    THoleTour tour(board.Store, out);
    tour.Init(MinBufferSize);
    tour.Add(a);
    tour.Add(b);
    tour.Done();
    ASSERT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(out.Sent[0].Kind, TSent::Hole);
    EXPECT_EQ(out.Sent[0].Handle, b);
    EXPECT_EQ(out.Sent[1].Handle, a);
}

// A lone element skips the ordering: the segment keeps its stored direction although (100, 50) is
// nearer the pen, and PenPosition stays at (0, 0) even after a pad at (5000, 7000). Done after
// Flush must not send anything again.
TEST(TourTest, OneElementGoesOutDirectlyAndLeavesThePen) {
    TTourBoard board;
    int32_t pad = board.AddPad(5000, 7000);
    int32_t segment = board.AddSegment({900, 50}, {100, 50}); // stored from its right end
    TRecordingOutput out(board.Store);

    TPadTour pads(board.Store, out, 0);
    pads.Init(MinBufferSize);
    pads.Add(pad);
    pads.Flush();
    TLineTour lines(board.Store, out);
    lines.Init(MinBufferSize);
    lines.Add(segment);
    lines.Flush();
    lines.Done(); // nothing left

    ASSERT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(out.Sent[0].P1, (TPoint{5000, 7000}));
    EXPECT_EQ(out.Sent[1].Kind, TSent::Line);
    EXPECT_EQ(out.Sent[1].P1, (TPoint{900, 50}));
    EXPECT_EQ(out.Sent[1].P2, (TPoint{100, 50}));
    for (const TTour* t : std::initializer_list<const TTour*>{&pads, &lines}) {
        EXPECT_EQ(t->Count, 0);
        EXPECT_EQ((TPoint{t->PenPosition.X, t->PenPosition.Y}), (TPoint{0, 0}));
    }
}

// The first segment falls to the right, so its stored first end is (2000, 0), and entering it at
// (10, 10) exchanges P1 and P2. The pen goes on from (2000, 0) to (3000, 0) and finishes at (4000,
// 0).
TEST(SegmentTourTest, SegmentEnteredAtItsSecondEndGoesOutReversed) {
    TTourBoard board;
    // The first segment's second end lies next to the pen at (0, 0).
    int32_t first = board.AddSegment({2000, 0}, {10, 10});
    int32_t second = board.AddSegment({3000, 0}, {4000, 0});
    TRecordingOutput out(board.Store);
    TLineTour tour(board.Store, out);
    tour.Init(MinBufferSize);
    tour.Add(first);
    tour.Add(second);
    tour.Done();

    ASSERT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(out.Sent[0].Handle, first);
    EXPECT_EQ(out.Sent[0].P1, (TPoint{10, 10}));
    EXPECT_EQ(out.Sent[0].P2, (TPoint{2000, 0}));
    // Both ends of the second segment cost the same; the first found on the ring wins.
    EXPECT_EQ(out.Sent[1].Handle, second);
    EXPECT_EQ(out.Sent[1].P1, (TPoint{3000, 0}));
    EXPECT_EQ(out.Sent[1].P2, (TPoint{4000, 0}));
    EXPECT_EQ((TPoint{tour.PenPosition.X, tour.PenPosition.Y}), (TPoint{4000, 0}));
}

TEST(SegmentTourTest, TourEnteredAtAnExitEndStartsFromThatSegmentsOtherEnd) {
    TTourBoard board;
    // Entries 0 and 1 are the ends of this segment, 2 and 3 those of the second. The pen therefore
    // travels 200 to its first point instead of 100.
    int32_t first = board.AddSegment({100, 0}, {200, 0});
    int32_t second = board.AddSegment({300, 0}, {400, 0});
    TRecordingOutput out(board.Store);
    TLineTour tour(board.Store, out);
    tour.Init(MinBufferSize);
    tour.Add(first);
    tour.Add(second);
    tour.Done();

    // The tour runs 0 -> 2 -> 3 -> 1: (100, 0) is nearest the pen but is where the tour
    // leaves the first segment, so that segment goes out from (200, 0).
    ASSERT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(out.Sent[0].Handle, first);
    EXPECT_EQ(out.Sent[0].P1, (TPoint{200, 0}));
    EXPECT_EQ(out.Sent[1].Handle, second);
    EXPECT_EQ(out.Sent[1].P1, (TPoint{300, 0}));
}

// Calls Output directly, without Init or Add, to look at the end exchange alone. With centre
// (1000, 1000) and radius 100 the ends are (1000, 1100) and (1100, 1000), and the flag decides
// which becomes P1.
TEST(SegmentTourTest, ArcsGoOutWithTheirCentreAndExchangedEnds) {
    TTourBoard board;
    int32_t arc = board.Store.Insert(Arc(0, 1000, 1000, 100).elem());
    TRecordingOutput out(board.Store);
    TLineTour tour(board.Store, out);
    ASSERT_TRUE(tour.Output(arc, true));
    ASSERT_TRUE(tour.Output(arc, false));
    ASSERT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(out.Sent[0].Kind, TSent::Arc);
    EXPECT_EQ(out.Sent[0].Centre, (TPoint{1000, 1000}));
    EXPECT_EQ(out.Sent[0].P1, (TPoint{1000, 1100}));
    EXPECT_EQ(out.Sent[0].P2, (TPoint{1100, 1000}));
    EXPECT_EQ(out.Sent[1].P1, (TPoint{1100, 1000}));
    EXPECT_EQ(out.Sent[1].P2, (TPoint{1000, 1100}));
}

TEST(TourTest, WriteErrorStopsTheEmission) {
    TTourBoard board;
    std::vector<int32_t> pads, segments;
    for (int32_t i = 0; i < 6; ++i) {
        pads.push_back(board.AddPad(100 * i, 0));
        segments.push_back(board.AddSegment({100 * i, 500}, {100 * i + 50, 500}));
    }
    TRecordingOutput out(board.Store);
    // The recorder stores the failing output too before it returns false, so a tour that stops at
    // once leaves two entries, not one, and the other four pads stay unsent.
    out.FailAt = 2;
    TPadTour padTour(board.Store, out, 0);
    padTour.Init(MinBufferSize);
    for (int32_t h : pads)
        padTour.Add(h);
    padTour.Done();
    EXPECT_EQ(out.Sent.size(), 2u);

    // FailAt is compared with the size of Sent, so the list has to be emptied for the failure to
    // strike again; otherwise the next output would already be number 3.
    out.Sent.clear();
    TLineTour lineTour(board.Store, out);
    lineTour.Init(MinBufferSize);
    for (int32_t h : segments)
        lineTour.Add(h);
    lineTour.Done();
    EXPECT_EQ(out.Sent.size(), 2u);
}

// 250 pads in a field; each batch goes out when the buffer is full or the tool is done.
class PointTourBatchTest : public ::testing::Test {
protected:
    // Runs before the test body, so the pads exist when a body builds its recorder. The fixed seed
    // repeats the same field for each test.
    void SetUp() override {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int32_t> coord(0, 30000);
        for (int i = 0; i < 250; ++i)
            pads.push_back(board.AddPad(coord(rng), coord(rng)));
    }
    // Adds the pads to Tour and records how many have gone out after each Add.
    std::vector<std::size_t> Feed(TPointTour& tour, const TRecordingOutput& out) {
        std::vector<std::size_t> sentAfterAdd;
        for (int32_t h : pads) {
            tour.Add(h);
            sentAfterAdd.push_back(out.Sent.size());
        }
        tour.Done();
        return sentAfterAdd;
    }
    // The first point of the batch starting at First is the batch's point nearest to Pen.
    static void ExpectStartsNearest(const std::vector<TSent>& sent, std::size_t first,
                                    std::size_t end, const TPoint& pen) {
        // Compares distances rather than handles, so that either of two equally near points may
        // lead. The range must hold at least one point.
        int64_t best = INT64_MAX;
        for (std::size_t i = first; i < end; ++i)
            best = std::min(best, SqrDistance(sent[i].P1, pen));
        EXPECT_EQ(SqrDistance(sent[first].P1, pen), best) << "batch from " << first;
    }

    TTourBoard board;
    std::vector<int32_t> pads;
};

TEST_F(PointTourBatchTest, FullBuffersGoOutInBatchesOfTheCapacity) {
    TRecordingOutput out(board.Store);
    TPadTour tour(board.Store, out, 0);
    tour.Init(100);
    std::vector<std::size_t> sentAfterAdd = Feed(tour, out);
    // The 100th pad (index 99) only fills the buffer; the 101st (index 100) finds it full, pushes
    // out the first 100 and stays behind itself. The last 50 wait for Done.
    EXPECT_EQ(sentAfterAdd[99], 0u);
    EXPECT_EQ(sentAfterAdd[100], 100u);
    EXPECT_EQ(sentAfterAdd[199], 100u);
    EXPECT_EQ(sentAfterAdd[200], 200u);
    EXPECT_EQ(sentAfterAdd[249], 200u);
    ASSERT_EQ(out.Sent.size(), 250u);
}

TEST_F(PointTourBatchTest, PenCarriesOverBetweenBatchesOfOneTourNotToTheNext) {
    TRecordingOutput out(board.Store);
    TPadTour tour(board.Store, out, 0);
    tour.Init(100);
    Feed(tour, out);
    ASSERT_EQ(out.Sent.size(), 250u);
    ExpectStartsNearest(out.Sent, 0, 100, {0, 0});
    ExpectStartsNearest(out.Sent, 100, 200, out.Sent[99].P1);
    ExpectStartsNearest(out.Sent, 200, 250, out.Sent[199].P1);
    EXPECT_EQ((TPoint{tour.PenPosition.X, tour.PenPosition.Y}), out.Sent[249].P1);

    // A tour flushed tool by tool carries the pen over as well.
    TRecordingOutput byTool(board.Store);
    TPadTour tools(board.Store, byTool, 0);
    tools.Init(MaxBufferSize);
    for (std::size_t i = 0; i < pads.size(); ++i) {
        tools.Add(pads[i]);
        // Index 119 is the 120th pad, so the second tool holds the remaining 130. This needs a
        // MaxBufferSize of at least 130, or a full buffer would split that tool.
        if (i == 119) tools.Flush();
    }
    tools.Done();
    ASSERT_EQ(byTool.Sent.size(), 250u);
    ExpectStartsNearest(byTool.Sent, 120, 250, byTool.Sent[119].P1);

    // A new tour object starts from (0, 0) again.
    TRecordingOutput next(board.Store);
    TPadTour again(board.Store, next, 0);
    again.Init(100);
    Feed(again, next);
    EXPECT_EQ(PointsOf(next.Sent), PointsOf(out.Sent));
}

TEST(TourTest, CapacityOutsideTheRangeIsAnInternalError) {
    // Makes a failed assertion arrive as an exception the test can catch, so it has to exist
    // before the Init calls.
    ThrowingAssertions throwing;
    TTourBoard board;
    TRecordingOutput out(board.Store);
    TPadTour tour(board.Store, out, 0);
    EXPECT_THROW(tour.Init(MinBufferSize - 1), AssertionFailure);
    EXPECT_THROW(tour.Init(MaxBufferSize + 1), AssertionFailure);
}

} // namespace
} // namespace pcb::test
