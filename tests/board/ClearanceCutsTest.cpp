/*
 * Exercises the clearance outlines that elements put across a horizontal and a vertical cut line
 * through one point. AddClearanceCuts turns a segment or pad into enter and leave events in two
 * TCut objects, and a cut then answers which positions are covered and which free one is nearest.
 * The corner helpers give the chamfer size used where a cut line passes near an outline corner.
 * The outline tests need the default line and pad types, which the fixture supplies.
 */
#include "board/ClearanceCuts.h"
#include "DimensFixture.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(ClearanceCuts, OctagonCorners) {
    EXPECT_EQ(OctagonCorner(10), 2);
    EXPECT_EQ(OctagonCorner(11), 4);
    EXPECT_EQ(OctagonCorner(0), 0);
    EXPECT_EQ(OctagonCornerMode(10, 0), 2);
    EXPECT_EQ(OctagonCornerMode(10, 1), 3);
    EXPECT_EQ(OctagonCornerMode(10, 2), 3);
    EXPECT_EQ(OctagonCornerMode(10, 7), 10);
}

TEST(ClearanceCuts, NearestFreePlaceAndCoverage) {
    TCut one;
    // The leave is added before its enter, so the answers below cannot rest on the order of
    // insertion.
    one.AddLeave(200, 0);
    one.AddEnter(100, 4);
    int32_t position = 0, kind = -1;
    ASSERT_TRUE(one.NearestFree(120, position, kind));
    EXPECT_EQ(position, 100);
    EXPECT_EQ(kind, 4);
    one.NearestFree(160, position, kind);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(kind, 0);
    one.NearestFree(150, position, kind);
    EXPECT_EQ(position, 100) << "equal distance: the lower position";
    // An outline's ends count as free: 100 and 200 are uncovered, the positions between them are
    // not.
    EXPECT_FALSE(one.Covered(100));
    EXPECT_TRUE(one.Covered(150));
    EXPECT_FALSE(one.Covered(200));
    EXPECT_FALSE(one.Covered(50));

    TCut overlapping;
    overlapping.AddEnter(100, 4);
    overlapping.AddLeave(200, 0);
    overlapping.AddEnter(150, 4);
    overlapping.AddLeave(300, 0);
    // The depth runs 1, 2, 1, 0 at 100, 150, 200 and 300, so 100 and 300 are the free ends. From
    // 210 they are 110 and 90 away.
    overlapping.NearestFree(210, position, kind);
    EXPECT_EQ(position, 300) << "200 lies inside the second outline";
    overlapping.NearestFree(190, position, kind);
    EXPECT_EQ(position, 100);
    EXPECT_TRUE(overlapping.Covered(200));

    TCut touching;
    touching.AddEnter(200, 4);
    touching.AddLeave(300, 0);
    touching.AddEnter(100, 4);
    touching.AddLeave(200, 0);
    touching.Sort();
    EXPECT_EQ(touching.Event(2).Delta, -1);
    EXPECT_EQ(touching.Event(3).Delta, 1) << "a leave sorts before an enter";
    touching.NearestFree(190, position, kind);
    EXPECT_EQ(position, 200);
    EXPECT_FALSE(touching.Covered(200));

    TCut empty;
    EXPECT_FALSE(empty.NearestFree(5, position, kind));
    EXPECT_FALSE(empty.Covered(5));
}

TEST(ClearanceCuts, ACutHoldsAtMostItsCapacity) {
    TCut cut;
    for (int32_t i = 0; i < TCut::Capacity; ++i)
        EXPECT_TRUE(cut.AddEnter(i, 0));
    EXPECT_FALSE(cut.AddEnter(1, 0));
    EXPECT_FALSE(cut.AddLeave(1, 0));
    EXPECT_EQ(cut.Count(), TCut::Capacity);
}

class Outlines : public DefaultDimensions {};

TEST_F(Outlines, SegmentAndPadOutlinesCrossTheCutLines) {
    // Line type 2 is 8 wide; with a gap of 12 the outline is W = 20 wide: the box grows by
    // 10 and the corners are cut by 5.
    auto seg = test::Segment(etHorizontal, 1000, 1000, 100);
    seg.elem().SetLineType(2);
    TCut cutX, cutY;
    AddClearanceCuts(seg.elem(), 9, 12, 12, 1050, 1000, cutX, cutY);
    // The events are read in insertion order here: the upper crossing comes first in cutY, the
    // left one first in cutX.
    ASSERT_EQ(cutY.Count(), 2);
    EXPECT_EQ(cutY.Event(1).Position, 1010);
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
    // The point is 2 right of the left edge 990, so the corner cut of 5 lowers the top by 3, from
    // 1010 to 1007.
    EXPECT_EQ(nearY.Event(1).Position, 1010 + 992 - 5 - 990);
    EXPECT_EQ(nearY.Event(1).Kind, 3);
    EXPECT_EQ(nearY.Event(2).Position, 5 + 990 + 990 - 992);
    EXPECT_EQ(nearY.Event(2).Kind, 5);
    // At y 1007, 3 below the top, the chamfer moves the left edge by 2, from 990 to 992.
    EXPECT_EQ(nearX.Event(1).Position, 1007 + 5 + 990 - 1010);
    EXPECT_EQ(nearX.Event(1).Kind, 3);

    TCut otherX, otherY;
    AddClearanceCuts(seg.elem(), 14, 12, 12, 1050, 1000, otherX, otherY);
    EXPECT_EQ(otherX.Count() + otherY.Count(), 0) << "another layer";

    // Pad type 0: round 32 with a 16 hole; with a gap of 12: box +-22, corner of mode 0.
    auto pad = test::Pad(2000, 2000, 0);
    TCut padX, padY;
    AddClearanceCuts(pad.elem(), 9, 12, 12, 2000, 2000, padX, padY);
    EXPECT_EQ(padX.Event(1).Position, 2000 - 22);
    EXPECT_EQ(padX.Event(2).Position, 2000 + 22);
    int32_t corner = OctagonCornerMode(32 + 12, 0);
    TCut chamferX, chamferY;
    AddClearanceCuts(pad.elem(), 9, 12, 12, 2000 - 20, 2000, chamferX, chamferY);
    EXPECT_EQ(chamferY.Event(1).Position, 2022 + 2000 - 20 - corner - 1978);
}

} // namespace
} // namespace pcb
