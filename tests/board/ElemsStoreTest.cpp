/*
 * Tests the element store, which keeps elements under stable handles and lists them through an
 * index of positions counted from 1. Inserts and deletes move positions, so a test turns a handle
 * into a position just before it deletes. While the store is sorted the index follows type and
 * key; in unsorted mode it is filled in order of arrival until a search sorts it. A failed insert
 * sets Status, and the store then refuses further elements until the status is reset. Component
 * tests build members first, because a component refers to them by handle.
 */
#include "StoreTestSupport.h"
#include "board/Elems.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::Arc;
using test::Boxed;
using test::Pad;
using test::Segment;

std::vector<int32_t> HandlesInOrder(const TElemList& store) {
    std::vector<int32_t> handles;
    for (int32_t p = 1; p <= store.Count(); ++p)
        handles.push_back(store.HandleAt(p));
    return handles;
}

TEST(ElemStore, NewStoreIsEmptyAndSorted) {
    TElemList store(100);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Sorted());
    for (int t = 0; t < ElemTypeCount; ++t) {
        // An empty range is stored as From 1 and To 0, so a loop from From to To runs zero times.
        EXPECT_EQ(store.Range(t).From, 1);
        EXPECT_EQ(store.Range(t).To, 0);
    }
    TPosRange ranges[ElemTypeCount];
    store.SearchRect({0, 0, 32000, 32000}, ranges);
    for (auto r : ranges)
        EXPECT_LT(r.To, r.From);
    EXPECT_CONSISTENT(store);
}

TEST(ElemStore, HandlesComeFromARotatingRover) {
    TElemList store(5);
    auto seg = Segment(etHorizontal, 0, 0, 10);
    for (int32_t want = 1; want <= 5; ++want)
        EXPECT_EQ(store.Insert(seg.elem()), want);
    // The rover has wrapped past 5, and 3 is the one free handle it can find.
    store.Delete(store.PositionOf(3));
    EXPECT_EQ(store.Insert(seg.elem()), 3);
    EXPECT_EQ(store.Insert(seg.elem()), 0);
    EXPECT_EQ(store.Status, lsTooManyElements);
    store.Delete(store.PositionOf(2));
    EXPECT_EQ(store.Insert(seg.elem()), 0) << "a full store stays refusing until reset";
    store.Status = lsNone;
    EXPECT_EQ(store.Insert(seg.elem()), 2);
    // A freed handle is given out again only after the rover passed all others.
    store.Delete(store.PositionOf(5));
    store.Delete(store.PositionOf(1));
    // The rover stands after 2; 3 and 4 are taken, so it reaches 5 before it wraps to 1.
    EXPECT_EQ(store.Insert(seg.elem()), 5);
    EXPECT_EQ(store.Insert(seg.elem()), 1);
    EXPECT_CONSISTENT(store);
}

TEST(ElemStore, PadAloneIsItsOwnNet) {
    TElemList store(10);
    store.Insert(Segment(etVertical, 5, 5, 5).elem());
    int32_t h = store.Insert(Pad(100, 100).elem());
    // Net links form a ring, so a pad without partners points to itself.
    EXPECT_EQ(store.Elem(h)->NextInNet(), h);
}

TEST(ElemStore, IndexOrderFollowsTypeAndKey) {
    TElemList store(20);
    int32_t right = store.Insert(Segment(etHorizontal, 500, 10, 5).elem());
    int32_t upper = store.Insert(Segment(etHorizontal, 0, 11, 5).elem());
    int32_t left = store.Insert(Segment(etHorizontal, 100, 10, 5).elem());
    int32_t pad = store.Insert(Pad(1, 1).elem());
    int32_t diagFar = store.Insert(Segment(etDiagonal45, 9000, 9100, 5).elem());
    int32_t other = store.Insert(Segment(etDiagonal45, 200, 400, 5).elem());
    int32_t diagNear = store.Insert(Segment(etDiagonal45, 0, 100, 5).elem());
    EXPECT_EQ(HandlesInOrder(store),
              (std::vector<int32_t>{left, right, upper, diagNear, diagFar, other, pad}));
    EXPECT_EQ(store.Range(etHorizontal).From, 1);
    EXPECT_EQ(store.Range(etHorizontal).To, 3);
    EXPECT_EQ(store.Range(etDiagonal45).To, 6);
    EXPECT_EQ(store.Range(etPad).From, 7);
    EXPECT_CONSISTENT(store);
}

TEST(ElemStore, EqualKeysPutTheNewcomerFirst) {
    TElemList store(10);
    int32_t first = store.Insert(Pad(10, 10).elem());
    int32_t second = store.Insert(Pad(10, 10).elem());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{second, first}));
    EXPECT_EQ(store.PositionOf(first), 2);
}

TEST(ElemStore, UnsortedModeAppendsAndFillsHolesFromTheEnd) {
    TElemList store(10);
    store.ClearSorted();
    int32_t a = store.Insert(Pad(300, 300).elem());
    int32_t b = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    int32_t c = store.Insert(Pad(100, 100).elem());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(store.PositionOf(b), 2);
    // The last entry moves into the freed position, so c takes the place of a and nothing else
    // shifts.
    store.Delete(1);
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{c, b}));
    TPosRange ranges[ElemTypeCount];
    // The search needs a sorted index and sorts it first, which puts the segment ahead of the pad.
    store.SearchRect({0, 0, 32000, 32000}, ranges);
    EXPECT_TRUE(store.Sorted());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{b, c}));
    EXPECT_CONSISTENT(store);
}

TEST(ElemStore, ChangeFlagsAppliesSetClearToggleInOrder) {
    TElemBuffer b = Pad(0, 0);
    // The operand holds the bits to set, clear and toggle, in that order. Marked is set and then
    // toggled off again, so the flags end as they began and the call returns false.
    EXPECT_FALSE(ChangeFlags(b.elem(), FlagOperand(efMarked, 0, efMarked)));
    EXPECT_FALSE(b.elem().Has(efMarked));
    EXPECT_TRUE(ChangeFlags(b.elem(), FlagOperand(efMarked | efVisited, efVisited)));
    // The type shares one word with the flags, so changing flags must leave the type bits alone.
    EXPECT_EQ(b.elem().Flags(), etPad | efMarked);
    EXPECT_EQ(b.elem().Type(), etPad);
}

TEST(ElemStore, SortKeyWrapsAndOrdersDiagonalsByTheirLine) {
    // The key is Y * 65536 + X + 32768 for a horizontal segment, so X decides between equal Y
    // values.
    EXPECT_EQ(SortKey(5, 0, etHorizontal), 5 + 32768);
    EXPECT_EQ(SortKey(0, 1, etHorizontal), 65536 + 32768);
    // Both points lie on the line Y - X = 20, so their keys differ by their X values alone.
    EXPECT_EQ(SortKey(10, 30, etDiagonal45), SortKey(0, 20, etDiagonal45) + 10);
    EXPECT_EQ(SortKey(16000, 16000, etDiagonal135), 16000 + 32768);
    // Y of 32768 and more wraps into negative keys.
    EXPECT_LT(SortKey(0, 32768, etHorizontal), 0);
}

TEST(ElemStore, FlagAndCountHelpers) {
    TElemList store(10);
    int32_t a = store.Insert(Pad(0, 0).elem());
    int32_t b = store.Insert(Pad(5, 5).elem());
    int32_t c = store.Insert(Segment(etVertical, 5, 5, 5).elem());
    ChangeFlags(*store.Elem(a), FlagOperand(efMarked | efMember));
    ChangeFlags(*store.Elem(b), FlagOperand(efMarked));
    ChangeFlags(*store.Elem(c), FlagOperand(efHidden | efMarked));
    store.CountMarked();
    EXPECT_EQ(store.HiddenCount, 1);
    // The hidden segment is marked too but is left out of this count; of the two pads, one is a
    // member and so is not free.
    EXPECT_EQ(store.MarkedCount, 2);
    EXPECT_EQ(store.MarkedFreeCount, 1);
    // Unlike the count, this also reaches the hidden segment.
    store.SetFlagWhere(efMarked, efVisited);
    EXPECT_TRUE(store.Elem(a)->Has(efVisited));
    EXPECT_TRUE(store.Elem(c)->Has(efVisited));
    store.ChangeAllFlags(FlagOperand(0, efVisited | efMarked));
    store.CountMarked();
    EXPECT_EQ(store.MarkedCount, 0);
    EXPECT_FALSE(store.Elem(b)->Has(efVisited));

    TBox bounds;
    store.GetBounds(bounds);
    // The vertical segment starts at Y 5 and is 5 long, which gives the 10, although it is hidden.
    EXPECT_EQ(bounds, (TBox{0, 0, 5, 10}));
    EXPECT_TRUE(store.BoxInLimits({0, 0, 32000, 32000}));
    EXPECT_FALSE(store.BoxInLimits({-1, 0, 10, 10}));
}

TEST(ElemStore, HooksSeeEveryIndexChange) {
    struct Counting : TElemList {
        using TElemList::TElemList;
        int changed = 0;
        void Changed(bool modified) override { changed += modified; }
    } store(10);
    int32_t h = store.Insert(Pad(0, 0).elem());
    store.Delete(store.PositionOf(h));
    EXPECT_EQ(store.changed, 2);
}

TEST(ElemStore, PutAtRestoresUnderTheGivenHandle) {
    TElemList store(10);
    auto pad = Pad(7, 7);
    pad.elem().SetNextInNet(4);
    ASSERT_TRUE(store.PutAt(pad.elem(), 4));
    EXPECT_EQ(store.Elem(4)->NextInNet(), 4);
    // PutAt did not move the rover, so the first insert still gets handle 1.
    EXPECT_EQ(store.Insert(pad.elem()), 1);
    store.Status = lsTooManyElements;
    EXPECT_FALSE(store.PutAt(pad.elem(), 5));
    EXPECT_EQ(store.Elem(5), nullptr);
}

// A component of two pads and a text, inserted directly with member flags.
int32_t InsertTestComponent(TElemList& store) {
    int32_t name = store.Insert(Boxed(etText, 0, 0, 20, 10, "R1").elem());
    int32_t p1 = store.Insert(Pad(0, 0, 1, 1).elem());
    int32_t p2 = store.Insert(Pad(100, 0, 1, 2).elem());
    TCompBuffer comp;
    TElem& c = comp.elem();
    c.SetType(etComponent);
    c.SetX(0), c.SetY(0), c.SetX2(100), c.SetY2(10);
    c.SetPinCount(2);
    c.SetCount(5);
    // Slots 0 to 2 belong to the texts, of which two are empty here, and the pins follow from slot
    // 3. The members must be in the store already, as the slots hold their handles.
    int32_t members[5] = {name, 0, 0, p1, p2};
    for (int i = 0; i < 5; ++i) {
        c.SetHandleAt(i, members[i]);
        if (members[i]) ChangeFlags(*store.Elem(members[i]), FlagOperand(efMember));
    }
    return store.Insert(c);
}

TEST(ElemStore, InsertCopyRenumbersComponentMembers) {
    TElemList source(20), dest(20);
    // This pad takes handle 1 in the target, so a copy that kept the source's handles would point
    // to the wrong elements.
    dest.Insert(Pad(5, 5).elem());
    int32_t comp = InsertTestComponent(source);
    int32_t copy = dest.InsertCopy(source, *source.Elem(comp));
    ASSERT_NE(copy, 0);
    const TElem& c = *dest.Elem(copy);
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.HandleAt(1), 0);
    for (int i : {0, 3, 4}) {
        const TElem* member = dest.Elem(c.HandleAt(i));
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(member->Has(efMember));
        EXPECT_EQ(member->Type(), source.Elem(source.Elem(comp)->HandleAt(i))->Type());
    }
    EXPECT_EQ(dest.Elem(c.HandleAt(4))->Pin(), 2);
    EXPECT_CONSISTENT(dest);
}

TEST(ElemStore, InsertCopyIntoAFullStoreLeavesNoOrphanedMembers) {
    TElemList source(20);
    int32_t comp = InsertTestComponent(source);
    // The component needs four places: three members and its own record. With room 3 the members
    // all fit and the record itself fails, so the copied members have to be taken out again.
    for (int32_t room = 0; room <= 3; ++room) {
        TElemList dest(room + 1);
        dest.Insert(Pad(5, 5).elem());
        EXPECT_EQ(dest.InsertCopy(source, *source.Elem(comp)), 0) << "room " << room;
        EXPECT_EQ(dest.Status, lsTooManyElements);
        EXPECT_EQ(dest.Count(), 1) << "room " << room;
        EXPECT_CONSISTENT(dest);
    }
}

TEST(ElemStore, FreeAllEmptiesAndResorts) {
    TElemList store(10);
    store.ClearSorted();
    store.Insert(Arc(2, 10, 10, 5).elem());
    store.Insert(Boxed(etFreeRising, 0, 0, 10, 3).elem());
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Sorted());
    EXPECT_EQ(store.Elem(1), nullptr);
    // Handles 1 and 2 were given out before the clearing, so the next one is 3.
    EXPECT_EQ(store.Insert(Pad(1, 1).elem()), 3) << "the rover is kept";
    EXPECT_CONSISTENT(store);
}

} // namespace
} // namespace pcb
