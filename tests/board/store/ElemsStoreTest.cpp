/*
 * Pins down the element store with small cases worked out by hand: giving out handles, index
 * order, window queries, sorting, flags, and copying components between stores. An element keeps
 * its handle for as long as it is stored, while its position, from 1 to Count, shifts as others
 * come and go; Delete takes a position, so tests holding a handle go through PositionOf first. An
 * insert that finds no room sets Status, and the store refuses further inserts until the test
 * resets it. CheckedStore also examines the index when it is destroyed, so a test can fail at its
 * closing brace.
 */
#include "board/base/Assertions.h"
#include "board/store/Elems.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace pcb {
namespace {

using test::Arc;
using test::Boxed;
using test::Pad;
using test::Segment;

// Reads the index as it stands, without sorting it first, so the order of an unsorted store can be
// checked too.
std::vector<int32_t> HandlesInOrder(const TElemList& store) {
    std::vector<int32_t> handles;
    for (int32_t p = 1; p <= store.Count(); ++p)
        handles.push_back(store.HandleAt(p));
    return handles;
}

TEST(ElemStore, NewStoreIsEmptyAndSorted) {
    test::CheckedStore<TElemList> store(100);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Sorted());
    for (int t = 0; t < ElemTypeCount; ++t) {
        // An empty range is From 1, To 0, so a loop from From to To runs zero times and needs no
        // special case.
        EXPECT_EQ(store.Range(t).From, 1);
        EXPECT_EQ(store.Range(t).To, 0);
    }
    TPosRange ranges[ElemTypeCount];
    store.SearchRect({0, 0, 32000, 32000}, ranges);
    for (auto r : ranges)
        EXPECT_LT(r.To, r.From);
    EXPECT_CONSISTENT(store);
}

// Five inserts leave the rover at 5. Once 3 is freed, the search passes 1 and 2 and takes 3. After
// the reset with 2 free, it goes 4, 5, 1, 2 and takes 2.
TEST(ElemStore, HandlesComeFromARotatingRover) {
    test::CheckedStore<TElemList> store(5);
    auto seg = Segment(etHorizontal, 0, 0, 10);
    for (int32_t want = 1; want <= 5; ++want)
        EXPECT_EQ(store.Insert(seg.elem()), want);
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
    // With the rover at 2 and both 1 and 5 free, the search meets 3, 4, 5 first. A
    // lowest-free-handle rule would give 1 here.
    store.Delete(store.PositionOf(1));
    EXPECT_EQ(store.Insert(seg.elem()), 5);
    EXPECT_EQ(store.Insert(seg.elem()), 1);
    EXPECT_CONSISTENT(store);
}

// The vertical segment takes handle 1, so the pad gets 2 and a link left at 0 or 1 would show.
TEST(ElemStore, PadAloneIsItsOwnNet) {
    test::CheckedStore<TElemList> store(10);
    store.Insert(Segment(etVertical, 5, 5, 5).elem());
    int32_t h = store.Insert(Pad(100, 100).elem());
    EXPECT_EQ(store.Elem(h)->NextInNet(), h);
}

// Types come first, then keys. Horizontals go by Y and then X: (100, 10), (500, 10), (0, 11). The
// 45 degree diagonals go by Y - X, here 100, 100 and 200; the two on the same line are told apart
// by how far along it they start.
TEST(ElemStore, IndexOrderFollowsTypeAndKey) {
    test::CheckedStore<TElemList> store(20);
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

// Insertion goes before the run of equal keys, so older elements with that key move up by one
// position.
TEST(ElemStore, EqualKeysPutTheNewcomerFirst) {
    test::CheckedStore<TElemList> store(10);
    int32_t first = store.Insert(Pad(10, 10).elem());
    int32_t second = store.Insert(Pad(10, 10).elem());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{second, first}));
    EXPECT_EQ(store.PositionOf(first), 2);
}

TEST(ElemStore, UnsortedModeAppendsAndFillsHolesFromTheEnd) {
    test::CheckedStore<TElemList> store(10);
    store.ClearSorted();
    int32_t a = store.Insert(Pad(300, 300).elem());
    int32_t b = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    int32_t c = store.Insert(Pad(100, 100).elem());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(store.PositionOf(b), 2);
    // The last entry fills the hole: a, b, c becomes c, b. Closing the gap by shifting would give
    // b, c instead.
    store.Delete(1);
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{c, b}));
    TPosRange ranges[ElemTypeCount];
    // A window query needs sorted keys, so it sorts the index itself; the horizontal segment then
    // comes before the pad.
    store.SearchRect({0, 0, 32000, 32000}, ranges);
    EXPECT_TRUE(store.Sorted());
    EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{b, c}));
    EXPECT_CONSISTENT(store);
}

// The operand's parts are set, clear and toggle. In the first call the mark is set and then
// toggled off, so the flags end as they began and the result is false. In the second, both flags
// are set and efVisited is cleared again, leaving efMarked. The type shares the word with the
// flags and must survive.
TEST(ElemStore, ChangeFlagsAppliesSetClearToggleInOrder) {
    TElemBuffer b = Pad(0, 0);
    EXPECT_FALSE(ChangeFlags(b.elem(), FlagOperand(efMarked, 0, efMarked)));
    EXPECT_FALSE(b.elem().Has(efMarked));
    EXPECT_TRUE(ChangeFlags(b.elem(), FlagOperand(efMarked | efVisited, efVisited)));
    EXPECT_EQ(b.elem().Flags(), etPad | efMarked);
    EXPECT_EQ(b.elem().Type(), etPad);
}

// The expected values follow row * 65536 + offset + 32768 in wrapping 32-bit arithmetic. The row
// is Y for a horizontal, Y - X for a 45 degree diagonal and X + Y - 32000 for a 135 degree one;
// the offset is X for a horizontal and Y for both diagonals. In the far 45 degree case Y - X wraps
// to -3, and -196608 + 2147483646 + 32768 = 2147319806.
TEST(ElemStore, SortKeyWrapsAndOrdersDiagonalsByTheirLine) {
    EXPECT_EQ(SortKey(5, 0, etHorizontal), 5 + 32768);
    EXPECT_EQ(SortKey(0, 1, etHorizontal), 65536 + 32768);
    EXPECT_EQ(SortKey(10, 30, etDiagonal45), SortKey(0, 20, etDiagonal45) + 10);
    EXPECT_EQ(SortKey(16000, 16000, etDiagonal135), 16000 + 32768);
    // Y of 32768 and more wraps into negative keys.
    EXPECT_LT(SortKey(0, 32768, etHorizontal), 0);
    // Far off the board every step wraps as well.
    EXPECT_EQ(SortKey(-INT32_MAX, INT32_MAX - 1, etDiagonal45), 2147319806);
    // X + Y wraps to -3, which gives row -32003, and -2097348608 + 2147483646 + 32768 = 50167806.
    EXPECT_EQ(SortKey(INT32_MAX, INT32_MAX - 1, etDiagonal135), 50167806);
}

// The window is whatever GetBounds yields for a store without elements. Which candidates come back
// is left open; the ranges just may not end beyond Count, or a caller looping over them would
// leave the index. Diagonals are stored because their keys combine both coordinates.
TEST(ElemStore, WindowOverTheEmptyBoxIsAQueryLikeAnyOther) {
    test::CheckedStore<TElemList> store(10);
    store.Insert(Segment(etDiagonal45, 10, 10, 5).elem());
    store.Insert(Segment(etDiagonal135, 10, 10, 5).elem());
    TBox empty;
    store.GetBounds(empty);
    test::CheckedStore<TElemList> none(1);
    // Replaces the bounds of the filled store, so the query runs with those of the empty one.
    none.GetBounds(empty);
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(empty, ranges);
    for (int t = 0; t < ElemTypeCount; ++t)
        EXPECT_LE(ranges[t].To, store.Count()) << "type " << t;
}

// Candidates of each type that a window query gives, by handle in index order.
std::vector<std::vector<int32_t>> Candidates(TElemList& store, const TBox& window) {
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(window, ranges);
    // One list per type, so a type without candidates shows up as an empty list rather than as a
    // missing entry.
    std::vector<std::vector<int32_t>> candidates(ElemTypeCount);
    for (int t = 0; t < ElemTypeCount; ++t)
        for (int32_t p = ranges[t].From; p <= ranges[t].To; ++p)
            candidates[std::size_t(t)].push_back(store.HandleAt(p));
    return candidates;
}

// Each element lies on or just beside the first or last key of its type's range, or well inside
// it. Only keys are compared, so elements far from the window count as candidates when their key
// falls between the two ends.
TEST(ElemStore, WindowKeysBoundEachTypeExactly) {
    const TBox window{100, 100, 200, 200};
    test::CheckedStore<TElemList> store(64);
    std::vector<std::vector<int32_t>> expected(ElemTypeCount);
    auto add = [&](const TElemBuffer& b, bool candidate) {
        int32_t h = store.Insert(b.elem());
        if (candidate) expected[std::size_t(b.elem().Type())].push_back(h);
    };
    // Rows Y1..Y2, the top row only up to X2.
    add(Segment(etHorizontal, 0, 99, 500), false);
    add(Segment(etHorizontal, 5000, 100, 5), true);
    // The last key of the range is row 200 with X = 200. One step right at X = 201 is already past
    // it, though the row is the same.
    add(Segment(etHorizontal, 200, 200, 5), true);
    add(Segment(etHorizontal, 201, 200, 5), false);
    add(Segment(etHorizontal, 0, 201, 500), false);
    // Lines Y - X from the one through (X2, Y1 - 1) up to the one through (X1, Y2).
    add(Segment(etDiagonal45, 201, 99, 5), false);
    add(Segment(etDiagonal45, 199, 98, 5), false);
    add(Segment(etDiagonal45, 200, 99, 5), true);
    // Y - X is -101, the first line of the range, and Y = 199 lies beyond the starting Y of 99, so
    // it counts although X = 300 is outside the window.
    add(Segment(etDiagonal45, 300, 199, 5), true);
    add(Segment(etDiagonal45, 0, 100, 5), true);
    add(Segment(etDiagonal45, 100, 200, 5), true);
    add(Segment(etDiagonal45, 101, 201, 5), false);
    add(Segment(etDiagonal45, 0, 101, 5), false);
    // Columns X1..X2, the right column only up to Y2.
    add(Segment(etVertical, 99, 150, 5), false);
    add(Segment(etVertical, 100, 0, 5), true);
    // Column 150 lies strictly between the end columns, so its Y is not looked at.
    add(Segment(etVertical, 150, 30000, 5), true);
    add(Segment(etVertical, 200, 200, 5), true);
    add(Segment(etVertical, 200, 201, 5), false);
    add(Segment(etVertical, 201, 0, 5), false);
    // Lines X + Y from the one through (X1, Y1 - 1) up to the one through (X2, Y2).
    add(Segment(etDiagonal135, 100, 98, 5), false);
    add(Segment(etDiagonal135, 101, 98, 5), false);
    add(Segment(etDiagonal135, 100, 99, 5), true);
    // X + Y is 199, the first line of the range. Its Y of 199 is above the starting 99, while the
    // element at (101, 98) on the same line falls short.
    add(Segment(etDiagonal135, 0, 199, 5), true);
    add(Segment(etDiagonal135, 200, 200, 5), true);
    add(Segment(etDiagonal135, 199, 201, 5), false);
    add(Segment(etDiagonal135, 201, 200, 5), false);
    // Anchors within the window, widened left and down by the type's largest extent.
    add(Pad(99, 100), false);
    add(Pad(100, 100), true);
    add(Pad(5000, 150), true);
    add(Pad(200, 200), true);
    add(Pad(201, 200), false);
    // The largest text measures 20 by 10, so the range starts at (80, 90) instead of (100, 100).
    add(Boxed(etText, 80, 90, 100, 100), true);
    add(Boxed(etText, 79, 90, 99, 100), false);
    // The largest radius is 30, so the range for arcs starts at (70, 70), for the small arcs as
    // well.
    add(Arc(0, 70, 70, 30), true);
    add(Arc(0, 69, 70, 10), false);
    // Row 71 comes after the starting row 70, so X = 0 does not matter.
    add(Arc(0, 0, 71, 5), true);
    add(Arc(0, 201, 200, 5), false);
    // This type gets no candidates, even for an element that lies wholly inside the window.
    add(Boxed(etBox, 150, 150, 160, 160), false);
    // The handles were collected in insertion order, while the query gives them in index order.
    for (auto& handles : expected)
        std::sort(handles.begin(), handles.end(),
                  [&](int32_t a, int32_t b) { return store.PositionOf(a) < store.PositionOf(b); });
    auto found = Candidates(store, window);
    for (int t = 0; t < ElemTypeCount; ++t)
        EXPECT_EQ(found[std::size_t(t)], expected[std::size_t(t)]) << "type " << t;
}

// Equal keys end in the order that the partition by type bits and the middle-pivot
// quicksort leave them in, traced by hand.
TEST(ElemStore, SortLeavesEqualKeysWhereItsExchangesPutThem) {
    {
        // The partition swaps p1 with s2, giving s2, s1 | p2, p3, p1, p4. The quicksort also
        // exchanges equal keys: the segments become s1, s2, and the pads go through p4, p1, p3, p2
        // to p1, p4, p2, p3.
        test::CheckedStore<TElemList> store(10);
        store.ClearSorted();
        int32_t p1 = store.Insert(Pad(50, 50).elem());
        int32_t s1 = store.Insert(Segment(etHorizontal, 10, 10, 5).elem());
        int32_t p2 = store.Insert(Pad(50, 50).elem());
        int32_t p3 = store.Insert(Pad(50, 50).elem());
        int32_t s2 = store.Insert(Segment(etHorizontal, 10, 10, 5).elem());
        int32_t p4 = store.Insert(Pad(50, 50).elem());
        store.Sort();
        EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{s1, s2, p1, p4, p2, p3}));
        EXPECT_CONSISTENT(store);
    }
    {
        test::CheckedStore<TElemList> store(10);
        std::vector<int32_t> h(5);
        for (int32_t& handle : h)
            handle = store.Insert(Pad(50, 50).elem());
        ASSERT_EQ(HandlesInOrder(store), (std::vector<int32_t>{h[4], h[3], h[2], h[1], h[0]}));
        // Sorts again although the index is already in order. From 4, 3, 2, 1, 0 the first pass
        // swaps the outer pairs to 0, 1, 2, 3, 4; the halves on either side of the middle are then
        // swapped to 1, 0 and 4, 3.
        store.Resort();
        EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{h[1], h[0], h[2], h[4], h[3]}));
    }
    {
        // Two keys: the middle pivot decides which pads get exchanged.
        test::CheckedStore<TElemList> store(10);
        store.ClearSorted();
        std::vector<int32_t> h;
        for (int32_t x : {20, 10, 20, 10, 20})
            h.push_back(store.Insert(Pad(x, 10).elem()));
        // The pivot is 20. Swapping 0 with 4 and then 2 with 3 gives 4, 1, 3 | 2, 0. The left part
        // has pivot 10 and swaps 4 with 3; the right part swaps its two equal keys.
        store.Sort();
        EXPECT_EQ(HandlesInOrder(store), (std::vector<int32_t>{h[3], h[1], h[4], h[0], h[2]}));
    }
}

TEST(ElemStore, FlagAndCountHelpers) {
    test::CheckedStore<TElemList> store(10);
    int32_t a = store.Insert(Pad(0, 0).elem());
    int32_t b = store.Insert(Pad(5, 5).elem());
    int32_t c = store.Insert(Segment(etVertical, 5, 5, 5).elem());
    ChangeFlags(*store.Elem(a), FlagOperand(efMarked | efMember));
    ChangeFlags(*store.Elem(b), FlagOperand(efMarked));
    ChangeFlags(*store.Elem(c), FlagOperand(efHidden | efMarked));
    // The hidden segment counts as hidden but not as marked, although it carries both flags. Of
    // the two marked pads, only the one that is not a member counts as free.
    store.CountMarked();
    EXPECT_EQ(store.HiddenCount, 1);
    EXPECT_EQ(store.MarkedCount, 2);
    EXPECT_EQ(store.MarkedFreeCount, 1);
    // The flag test here ignores hiding, so the hidden segment gets efVisited too.
    store.SetFlagWhere(efMarked, efVisited);
    EXPECT_TRUE(store.Elem(a)->Has(efVisited));
    EXPECT_TRUE(store.Elem(c)->Has(efVisited));
    store.ChangeAllFlags(FlagOperand(0, efVisited | efMarked));
    store.CountMarked();
    EXPECT_EQ(store.MarkedCount, 0);
    EXPECT_FALSE(store.Elem(b)->Has(efVisited));

    TBox bounds;
    store.GetBounds(bounds);
    // The vertical segment runs from (5, 5) to (5, 10) and sets the top although it is hidden; the
    // pads add only their anchor points.
    EXPECT_EQ(bounds, (TBox{0, 0, 5, 10}));
    EXPECT_TRUE(store.BoxInLimits({0, 0, 32000, 32000}));
    EXPECT_FALSE(store.BoxInLimits({-1, 0, 10, 10}));
}

// While kept, a clear after the first clears the marks and the records stored marked,
// also under a handle freed and taken again; an outer keeper keeps them past an inner one.
TEST(ElemStore, KeptVisitsClearWhatWasMarkedOrStoredMarked) {
    test::CheckedStore<TElemList> store(10);
    const int32_t old = store.Insert(Pad(1, 1).elem());
    // Sets the flag without MarkVisited and before any keeper exists, so it takes the full first
    // clear to reach this element.
    ChangeFlags(*store.Elem(old), FlagOperand(efVisited));
    const TKeptVisits outer(store);
    {
        const TKeptVisits inner(store);
        store.ClearVisited();
        EXPECT_FALSE(store.Elem(old)->Has(efVisited));
    }
    auto marked = Pad(2, 2);
    ChangeFlags(marked.elem(), FlagOperand(efVisited));
    const int32_t a = store.Insert(marked.elem());
    const int32_t b = store.Insert(Pad(3, 3).elem());
    const int32_t c = store.Insert(Pad(4, 4).elem());
    store.MarkVisited(b);
    store.MarkVisited(c);
    // Frees a handle that is already noted as visited, then stores a record under it that brings
    // the flag along. The next clear has to reach the new record.
    store.Delete(store.PositionOf(c));
    ASSERT_TRUE(store.PutAt(marked.elem(), c));
    store.ClearVisited();
    for (int32_t h : {old, a, b, c})
        EXPECT_FALSE(store.Elem(h)->Has(efVisited)) << h;
}

// Changed is called with true once for the insert and once for the delete; calls with false add
// nothing. The counter derives from TElemList directly because it has to override the hook.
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
    test::CheckedStore<TElemList> store(10);
    auto pad = Pad(7, 7);
    pad.elem().SetNextInNet(4);
    ASSERT_TRUE(store.PutAt(pad.elem(), 4));
    EXPECT_EQ(store.Elem(4)->NextInNet(), 4);
    // PutAt leaves the rover alone: the search still starts at 1, not at 5 after the restored
    // handle.
    EXPECT_EQ(store.Insert(pad.elem()), 1);
    store.Status = lsTooManyElements;
    EXPECT_FALSE(store.PutAt(pad.elem(), 5));
    EXPECT_EQ(store.Elem(5), nullptr);

    store.Status = lsNone;
    // While this guard lives, a failed assertion throws instead of stopping the program, so the
    // loop can try each bad handle.
    ThrowingAssertions throwing;
    // Handle 4 is in use; 0 and 11 lie just outside 1..10. The count afterwards shows that the
    // failed calls stored nothing.
    for (int32_t taken : {4, 0, 11}) {
        try {
            store.PutAt(pad.elem(), taken);
            ADD_FAILURE() << "no assertion for handle " << taken;
        } catch (const AssertionFailure& failure) {
            EXPECT_STREQ(failure.module(), "Elems");
            EXPECT_GT(failure.line(), 0);
        }
    }
    EXPECT_EQ(store.Count(), 2);
}

// A component of two pads and a text, inserted directly with member flags.
int32_t InsertTestComponent(TElemList& store) {
    // The members go in first, because the component record lists them by handle.
    int32_t name = store.Insert(Boxed(etText, 0, 0, 20, 10, "R1").elem());
    int32_t p1 = store.Insert(Pad(0, 0, 1, 1).elem());
    int32_t p2 = store.Insert(Pad(100, 0, 1, 2).elem());
    TCompBuffer comp;
    TElem& c = comp.elem();
    c.SetType(etComponent);
    c.SetX(0), c.SetY(0), c.SetX2(100), c.SetY2(10);
    c.SetPinCount(2);
    c.SetCount(5);
    // Slot 0 holds the name, slots 1 and 2 stay empty, and the two pads follow from slot 3, hence
    // a count of 5 for 2 pins.
    int32_t members[5] = {name, 0, 0, p1, p2};
    for (int i = 0; i < 5; ++i) {
        c.SetHandleAt(i, members[i]);
        if (members[i]) ChangeFlags(*store.Elem(members[i]), FlagOperand(efMember));
    }
    return store.Insert(c);
}

TEST(ElemStore, InsertCopyRenumbersComponentMembers) {
    test::CheckedStore<TElemList> source(20), dest(20);
    // Shifts the numbering: the name has handle 1 in the source, but 1 is this pad in the
    // destination. Member handles copied unchanged would point at the wrong elements.
    dest.Insert(Pad(5, 5).elem());
    int32_t comp = InsertTestComponent(source);
    int32_t copy = dest.InsertCopy(source, *source.Elem(comp));
    ASSERT_NE(copy, 0);
    const TElem& c = *dest.Elem(copy);
    EXPECT_EQ(c.Count(), 5);
    // An empty slot stays 0 and is not taken for a member to copy.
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
    test::CheckedStore<TElemList> source(20);
    int32_t comp = InsertTestComponent(source);
    // The copy needs four records, three members and the component. Room 0 fails at the first
    // member; room 3 takes all the members and fails at the component itself. Whatever was
    // inserted has to be taken out again, leaving only the pad.
    for (int32_t room = 0; room <= 3; ++room) {
        test::CheckedStore<TElemList> dest(room + 1);
        dest.Insert(Pad(5, 5).elem());
        EXPECT_EQ(dest.InsertCopy(source, *source.Elem(comp)), 0) << "room " << room;
        EXPECT_EQ(dest.Status, lsTooManyElements);
        EXPECT_EQ(dest.Count(), 1) << "room " << room;
        EXPECT_CONSISTENT(dest);
    }
}

TEST(ElemStore, FreeAllEmptiesAndResorts) {
    test::CheckedStore<TElemList> store(10);
    // Starts unsorted, so that Sorted() being true afterwards is the work of Clear.
    store.ClearSorted();
    store.Insert(Arc(2, 10, 10, 5).elem());
    store.Insert(Boxed(etFreeRising, 0, 0, 10, 3).elem());
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Sorted());
    EXPECT_EQ(store.Elem(1), nullptr);
    EXPECT_EQ(store.Insert(Pad(1, 1).elem()), 3) << "the rover is kept";
    EXPECT_CONSISTENT(store);
}

TEST(StoreCheck, AStoreBrokenInATestFailsItWhenItGoes) {
    // Moving X from 200 to 50 puts the second segment's key below its neighbour's at 100. The
    // store goes at the end of the block, and its check must report exactly one nonfatal failure
    // containing this text.
    EXPECT_NONFATAL_FAILURE(
        {
            test::CheckedStore<TElemList> store(4);
            store.Insert(test::Segment(etHorizontal, 100, 100, 10).elem());
            int32_t h = store.Insert(test::Segment(etHorizontal, 200, 100, 10).elem());
            store.Elem(h)->SetX(50); // moved without leaving the index
        },
        "Bad element order in section 0");
}

} // namespace
} // namespace pcb
