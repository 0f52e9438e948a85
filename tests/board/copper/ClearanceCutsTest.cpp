/*
 * Checks how the outlines of board elements, widened by a clearance, cross a horizontal and a
 * vertical line through a point. AddClearanceCuts turns each crossing into an enter or leave event
 * with a position and a kind, and a TCut collects the events of one line. From these, Covered
 * tells whether a position lies inside an outline, and NearestFree finds the closest position
 * outside all of them. The first tests feed a TCut by hand; the later ones let segments and pads
 * fill it and compare the events with worked coordinates.
 */
#include "board/copper/ClearanceCuts.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(ClearanceCuts, OctagonCorners) {
    EXPECT_EQ(OctagonCorner(10), 2);
    EXPECT_EQ(OctagonCorner(11), 4);
    EXPECT_EQ(OctagonCorner(0), 0);
    // For size 10, mode 0 agrees with OctagonCorner, modes 1 and 2 give one more, and mode 7
    // returns the size itself.
    EXPECT_EQ(OctagonCornerMode(10, 0), 2);
    EXPECT_EQ(OctagonCornerMode(10, 1), 3);
    EXPECT_EQ(OctagonCornerMode(10, 2), 3);
    EXPECT_EQ(OctagonCornerMode(10, 7), 10);
}

TEST(ClearanceCuts, NearestFreePlaceAndCoverage) {
    TCut one;
    // The leave goes in before its enter on purpose: the queries below must work without the
    // caller adding events in order or calling Sort.
    one.AddLeave(200, 0);
    one.AddEnter(100, 4);
    int32_t position = 0, kind = -1;
    ASSERT_TRUE(one.NearestFree(120, position, kind));
    // From 120 the edge at 100 is 20 away and the one at 200 is 80 away. The kind returned is the
    // one stored with the chosen edge.
    EXPECT_EQ(position, 100);
    EXPECT_EQ(kind, 4);
    one.NearestFree(160, position, kind);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(kind, 0);
    one.NearestFree(150, position, kind);
    EXPECT_EQ(position, 100) << "equal distance: the lower position";
    // Both edges count as free; only positions strictly between them are covered.
    EXPECT_FALSE(one.Covered(100));
    EXPECT_TRUE(one.Covered(150));
    EXPECT_FALSE(one.Covered(200));
    EXPECT_FALSE(one.Covered(50));

    TCut overlapping;
    overlapping.AddEnter(100, 4);
    overlapping.AddLeave(200, 0);
    overlapping.AddEnter(150, 4);
    overlapping.AddLeave(300, 0);
    // The number of open outlines is 1 from 100, 2 from 150, 1 from 200 and 0 from 300. Only 100
    // and 300 border free space, and from 210 they are 110 and 90 away.
    overlapping.NearestFree(210, position, kind);
    EXPECT_EQ(position, 300) << "200 lies inside the second outline";
    overlapping.NearestFree(190, position, kind);
    EXPECT_EQ(position, 100);
    // An edge of one outline is still covered when another outline runs across it.
    EXPECT_TRUE(overlapping.Covered(200));

    // Two outlines that share the edge 200, added with the right one first.
    TCut touching;
    touching.AddEnter(200, 4);
    touching.AddLeave(300, 0);
    touching.AddEnter(100, 4);
    touching.AddLeave(200, 0);
    touching.Sort();
    // With the leave sorted first, the count of open outlines falls to 0 at 200 before it rises
    // again. That makes the shared edge a free place; the other order would bridge it, and the
    // search from 190 would have to go to 100 or 300.
    EXPECT_EQ(touching.Event(2).Delta, -1);
    EXPECT_EQ(touching.Event(3).Delta, 1) << "a leave sorts before an enter";
    touching.NearestFree(190, position, kind);
    EXPECT_EQ(position, 200);
    EXPECT_FALSE(touching.Covered(200));

    TCut empty;
    // Without events there is no edge to offer, so the search reports failure, and nothing is
    // covered.
    EXPECT_FALSE(empty.NearestFree(5, position, kind));
    EXPECT_FALSE(empty.Covered(5));
}

TEST(ClearanceCuts, ACutHoldsAtMostItsCapacity) {
    TCut cut;
    // Capacity counts single events, not outlines. Once it is reached, enters and leaves are both
    // refused and the count stays as it was.
    for (int32_t i = 0; i < TCut::Capacity; ++i)
        EXPECT_TRUE(cut.AddEnter(i, 0));
    EXPECT_FALSE(cut.AddEnter(1, 0));
    EXPECT_FALSE(cut.AddLeave(1, 0));
    EXPECT_EQ(cut.Count(), TCut::Capacity);
}

TEST(ClearanceCuts, AGrowingCutKeepsEveryOutline) {
    // The constructor argument lets the cut grow past Capacity. The loop adds half that many
    // outlines with two events each, which fills the basic size exactly.
    TCut cut(true);
    for (int32_t i = 0; i < TCut::Capacity / 2; ++i) {
        cut.AddEnter(10 * i, 4);
        cut.AddLeave(10 * i + 5, 0);
    }
    EXPECT_TRUE(cut.AddEnter(50000, 4));
    EXPECT_TRUE(cut.AddLeave(50100, 0));
    EXPECT_EQ(cut.Count(), TCut::Capacity + 2);
    int32_t position = 0, kind = -1;
    // The nearest edge belongs to the outline added past Capacity, 10 away from 50090, so the
    // answer depends on that outline having been kept.
    ASSERT_TRUE(cut.NearestFree(50090, position, kind));
    EXPECT_EQ(position, 50100);
    EXPECT_EQ(kind, 0);
}

class Outlines : public DefaultDimensions {};

TEST_F(Outlines, SegmentAndPadOutlinesCrossTheCutLines) {
    // Line type 2 is 8 wide; with a gap of 12 the outline is W = 20 wide: the box grows by
    // 10 and the corners are cut by 5.
    auto seg = test::Segment(etHorizontal, 1000, 1000, 100);
    seg.elem().SetLineType(2);
    TCut cutX, cutY;
    // The point 1050, 1000 lies on the segment, which runs from 1000 to 1100. cutX holds the
    // crossings along y = 1000, and cutY those along x = 1050.
    AddClearanceCuts(seg.elem(), 9, 12, 12, 1050, 1000, cutX, cutY);
    ASSERT_EQ(cutY.Count(), 2);
    EXPECT_EQ(cutY.Event(1).Position, 1010);
    // Kinds number the eight sides of the outline: 0 is the side at large x, 2 at large y, 4 at
    // small x and 6 at small y. The odd numbers are the chamfers between them, so 3 joins sides 2
    // and 4.
    EXPECT_EQ(cutY.Event(1).Kind, 2);
    EXPECT_EQ(cutY.Event(2).Position, 990);
    EXPECT_EQ(cutY.Event(2).Kind, 6);
    ASSERT_EQ(cutX.Count(), 2);
    EXPECT_EQ(cutX.Event(1).Position, 990);
    EXPECT_EQ(cutX.Event(1).Kind, 4);
    EXPECT_EQ(cutX.Event(2).Position, 1110);
    EXPECT_EQ(cutX.Event(2).Kind, 0);

    // Near a corner the cut runs along the chamfer.
    TCut nearX, nearY;
    AddClearanceCuts(seg.elem(), 9, 12, 12, 992, 1007, nearX, nearY);
    // x = 992 is 2 inside the left edge at 990, and the chamfer is 5 long, so the upper edge drops
    // by 3 from 1010 to 1007. The lower one rises in the same way from 990 to 993.
    EXPECT_EQ(nearY.Event(1).Position, 1010 + 992 - 5 - 990);
    EXPECT_EQ(nearY.Event(1).Kind, 3);
    EXPECT_EQ(nearY.Event(2).Position, 5 + 990 + 990 - 992);
    EXPECT_EQ(nearY.Event(2).Kind, 5);
    // The point itself lies on the chamfer: along y = 1007 the outline starts at x = 992.
    EXPECT_EQ(nearX.Event(1).Position, 1007 + 5 + 990 - 1010);
    EXPECT_EQ(nearX.Event(1).Kind, 3);

    TCut otherX, otherY;
    AddClearanceCuts(seg.elem(), 14, 12, 12, 1050, 1000, otherX, otherY);
    EXPECT_EQ(otherX.Count() + otherY.Count(), 0) << "another layer";

    // Pad type 0: round 32 with a 16 hole; with a gap of 12: box +-22, corner of mode 0.
    auto pad = test::Pad(2000, 2000, 0);
    TCut padX, padY;
    AddClearanceCuts(pad.elem(), 9, 12, 12, 2000, 2000, padX, padY);
    // The gap is added once to the full size, 32 + 12 = 44, which leaves 22 on each side of the
    // centre.
    EXPECT_EQ(padX.Event(1).Position, 2000 - 22);
    EXPECT_EQ(padX.Event(2).Position, 2000 + 22);
    int32_t corner = OctagonCornerMode(32 + 12, 0);
    TCut chamferX, chamferY;
    // x = 1980 is 2 inside the left edge at 1978, so the upper edge at 2022 drops by the corner
    // less 2.
    AddClearanceCuts(pad.elem(), 9, 12, 12, 2000 - 20, 2000, chamferX, chamferY);
    EXPECT_EQ(chamferY.Event(1).Position, 2022 + 2000 - 20 - corner - 1978);
}

TEST_F(Outlines, LongCornersFollowDiagonalsAndPadCornersFollowTheirSizes) {
    // Line type 2 with a gap of 12: W = 20, boxes grown by 10, corner 5; a diagonal's long
    // corners take its length as well.
    FreshPadType(200).Layers[9] = {psSquare, 31, 20}; // one odd sum with the gap: mode 1
    // Half sizes are rounded up: 31 + 12 = 43 gives 22 and 21 + 12 = 33 gives 17. For the round
    // pad, y = 2015 is 2 below the edge at 2017; with a corner of 10 the sides move in by 8, from
    // 2022 to 2014 and from 1978 to 1986.
    FreshPadType(201).Layers[9] = {psRound, 31, 21};  // two odd sums: mode 2 of 33
    auto line = [](int type, int32_t x, int32_t y, int32_t length) {
        auto b = test::Segment(type, x, y, length);
        b.elem().SetLineType(2);
        return b;
    };
    // Events are expected in the order AddClearanceCuts adds them, which differs between the two
    // cuts. For the 45 degree line the box runs from 990 to 1110 and the long corner is 100 + 5.
    // At y = 1050, 60 from the upper edge, the left side moves in by 45 to 1035. The clipped line
    // would start at 5 - 10 = -5 and is held at 0.
    struct Case {
        const char* what;
        TElemBuffer e;
        int32_t x, y;
        TCutEvent x1, x2, y1, y2; // CutX enter and leave, CutY leave and enter
    } cases[] = {
        {"45 degrees",
         line(etDiagonal45, 1000, 1000, 100),
         1050,
         1050,
         {1035, 1, 3},
         {1065, -1, 7},
         {1065, -1, 3},
         {1035, 1, 7}},
        {"135 degrees",
         line(etDiagonal135, 1100, 1000, 100),
         1050,
         1050,
         {1035, 1, 5},
         {1065, -1, 1},
         {1065, -1, 1},
         {1035, 1, 5}},
        {"clipped at the board edge",
         line(etHorizontal, 5, 100, 100),
         50,
         100,
         {0, 1, 4},
         {115, -1, 0},
         {110, -1, 2},
         {90, 1, 6}},
        {"square pad",
         test::Pad(2000, 2000, 200),
         2020,
         2000,
         {1978, 1, 4},
         {2022, -1, 0},
         {2014, -1, 1},
         {1986, 1, 7}},
        {"round pad",
         test::Pad(2000, 2000, 201),
         2000,
         2015,
         {1986, 1, 3},
         {2014, -1, 1},
         {2017, -1, 2},
         {1983, 1, 6}},
    };
    for (const Case& c : cases) {
        TCut cutX, cutY;
        AddClearanceCuts(c.e.elem(), 9, 12, 12, c.x, c.y, cutX, cutY);
        // Both counts are asserted before Event is called, so the pointers below refer to events
        // that exist.
        ASSERT_EQ(cutX.Count(), 2) << c.what;
        ASSERT_EQ(cutY.Count(), 2) << c.what;
        const TCutEvent* expected[] = {&c.x1, &c.x2, &c.y1, &c.y2};
        const TCutEvent* got[] = {&cutX.Event(1), &cutX.Event(2), &cutY.Event(1), &cutY.Event(2)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i]->Position, expected[i]->Position) << c.what << " event " << i;
            EXPECT_EQ(got[i]->Delta, expected[i]->Delta) << c.what << " event " << i;
            EXPECT_EQ(got[i]->Kind, expected[i]->Kind) << c.what << " event " << i;
        }
    }
}

} // namespace
} // namespace pcb
