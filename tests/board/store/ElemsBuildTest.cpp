/*
 * Checks how the element store builds lines, pads, arcs and texts from plain coordinates. A
 * builder normalises its input, inserts the element and returns a handle, or 0 when nothing was
 * stored; the tests look the handle up again and compare the stored fields. They also rebuild end
 * points, centres and boxes from those fields, to show that normalising loses no geometry. The
 * remaining tests cover replacing a text in place, assertions on bad arguments and a store whose
 * Status refuses new elements.
 */
#include "board/base/Assertions.h"
#include "board/store/Elems.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pcb {
namespace {

TEST(ElemBuild, AddLineClassifiesByDirection) {
    struct Case {
        int32_t x1, y1, x2, y2;
        int type;
        int32_t x, y, third, fourth; // Length, or the stored box corner X2, Y2
    };
    // Input order doesn't matter: each line and its reverse store the same fields. Straight and
    // 45-degree lines keep one end and a length along the axes, so 10,10 to 0,0 has length 10, not
    // 14. A 135-degree line is stored from its end with the smaller Y, hence X 10, Y 0. Free
    // angles store the box corners, and only the type tells rising from falling.
    for (const Case& c : {
             Case{10, 10, 0, 10, etHorizontal, 0, 10, 10, 0},
             Case{0, 10, 10, 10, etHorizontal, 0, 10, 10, 0},
             Case{10, 10, 0, 0, etDiagonal45, 0, 0, 10, 0},
             Case{5, 5, 5, 0, etVertical, 5, 0, 5, 0},
             Case{5, 0, 5, 5, etVertical, 5, 0, 5, 0},
             Case{10, 0, 0, 10, etDiagonal135, 10, 0, 10, 0},
             Case{0, 10, 10, 0, etDiagonal135, 10, 0, 10, 0},
             Case{0, 0, 10, 3, etFreeRising, 0, 0, 10, 3},
             Case{10, 3, 0, 0, etFreeRising, 0, 0, 10, 3},
             Case{0, 3, 10, 0, etFreeFalling, 0, 0, 10, 3},
             Case{10, 0, 0, 3, etFreeFalling, 0, 0, 10, 3},
             Case{3, 0, 0, 10, etFreeFalling, 0, 0, 3, 10},
         }) {
        test::CheckedStore<TElemList> store(10);
        int32_t h = store.AddLine(c.x1, c.y1, c.x2, c.y2, 7, 12);
        ASSERT_NE(h, 0);
        const TElem& e = *store.Elem(h);
        std::string where = "line " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " +
                            std::to_string(c.x2) + "," + std::to_string(c.y2);
        EXPECT_EQ(e.Type(), c.type) << where;
        EXPECT_EQ(e.X(), c.x) << where;
        EXPECT_EQ(e.Y(), c.y) << where;
        if (IsStraightSegment(c.type)) {
            EXPECT_EQ(e.Length(), c.third) << where;
        } else {
            EXPECT_EQ(e.X2(), c.third) << where;
            EXPECT_EQ(e.Y2(), c.fourth) << where;
        }
        EXPECT_EQ(e.Layer(), 12);
        EXPECT_EQ(e.LineType(), 7);
        // Free-angle lines need a second corner in place of a length, which takes four more bytes.
        EXPECT_EQ(ElemSize(e), IsStraightSegment(c.type) ? 16u : 20u);

        TPoint p1, p2;
        ElemEndPoints(e, p1, p2);
        // Normalising may swap the ends, so either order is accepted, but the two points
        // themselves must come back exactly.
        std::pair<TPoint, TPoint> ends{p1, p2}, given{{c.x1, c.y1}, {c.x2, c.y2}};
        EXPECT_TRUE(ends == given || ends == std::make_pair(given.second, given.first)) << where;
    }
}

TEST(ElemBuild, AddLineVariantsAndDegenerateLines) {
    test::CheckedStore<TElemList> store(10);
    // A line with equal ends has no direction to classify; it yields handle 0 and leaves the store
    // empty.
    EXPECT_EQ(store.AddLine(4, 4, 4, 4, 0, 0), 0);
    EXPECT_EQ(store.Count(), 0);

    // The last argument packs both attributes: the low byte is the layer and the high byte the
    // line type, so 0x0509 gives layer 9, type 5, and 0x1F17 gives layer 23, type 31.
    const TElem* e = store.Elem(store.AddLineXY(0, 0, 5, 0, 0x0509));
    EXPECT_EQ(e->Layer(), 9);
    EXPECT_EQ(e->LineType(), 5);
    e = store.Elem(store.AddLinePts({0, 0}, {0, 5}, 0x1F17));
    EXPECT_EQ(e->Layer(), 23);
    EXPECT_EQ(e->LineType(), 31);
    e = store.Elem(store.AddLineLT({0, 0}, {5, 5}, 3, 14));
    EXPECT_EQ(e->Layer(), 14);
    EXPECT_EQ(e->LineType(), 3);
    EXPECT_EQ(e->Type(), etDiagonal45);
    EXPECT_CONSISTENT(store);
}

TEST(ElemBuild, AddLineStopsOnABadLayerOrLineType) {
    // Assertions have to throw while this object lives, so that the loop can catch each one and go
    // on to the next case.
    ThrowingAssertions throwing;
    test::CheckedStore<TElemList> store(10);
    struct Case {
        int lineType, layer, line;
    };
    // Layers run from 0 to 23 and line types from 0 to 31. The last case breaks both limits and
    // expects 1006, which fixes the order: the layer is checked before the line type.
    for (const Case& c :
         {Case{0, 24, 1006}, Case{0, -1, 1006}, Case{32, 0, 1007}, Case{32, 24, 1006}}) {
        try {
            store.AddLine(0, 0, 10, 0, c.lineType, c.layer);
            ADD_FAILURE() << "no assertion for layer " << c.layer << " line type " << c.lineType;
        } catch (const AssertionFailure& failure) {
            EXPECT_STREQ(failure.module(), "Elems");
            EXPECT_EQ(failure.line(), c.line);
        }
    }
    EXPECT_EQ(store.Count(), 0);
}

TEST(ElemBuild, PadsAndPins) {
    test::CheckedStore<TElemList> store(10);
    int32_t pad = store.AddPad(100, 200, 17 | PadTurned);
    int32_t padPt = store.AddPadPt({5, 6}, 3);
    int32_t pin = store.AddPin({7, 8}, 2, 42);
    for (int32_t h : {pad, padPt, pin}) {
        const TElem& e = *store.Elem(h);
        EXPECT_EQ(e.Type(), etPad);
        // A new pad is a net of its own, linked to itself, and its flags hold the type with no
        // other bit set.
        EXPECT_EQ(e.NextInNet(), h);
        EXPECT_EQ(e.Flags(), etPad);
    }
    EXPECT_EQ(store.Elem(pad)->PadType(), 17 | PadTurned);
    EXPECT_EQ(store.Elem(pad)->X(), 100);
    EXPECT_EQ(store.Elem(pad)->Y(), 200);
    EXPECT_EQ(store.Elem(pad)->Pin(), 0);
    EXPECT_EQ(store.Elem(padPt)->Y(), 6);
    EXPECT_EQ(store.Elem(pin)->Pin(), 42);
    EXPECT_EQ(store.Elem(pin)->PadType(), 2);
}

TEST(ElemBuild, AddArcPlacesTheQuarterBoxAndStaysOnTheBoard) {
    struct Case {
        int32_t cx, cy, r;
        int quadrant;
        bool stored;
        int32_t x = 0, y = 0;
    };
    // The quadrant picks which side of the centre the box lies on: 0 starts at the centre, 1 moves
    // left by r, 2 left and down in value by r on both axes, 3 only in Y. That box must stay
    // within 0 to 32000: 31950 + 50 fits, 31951 + 50 doesn't, and 49 - 50 falls below 0. A zero
    // radius is refused too.
    for (const Case& c : {
             Case{100, 100, 50, 2, true, 50, 50},
             Case{10, 100, 50, 2, false},
             Case{100, 10, 50, 2, false},
             Case{100, 100, 50, 0, true, 100, 100},
             Case{100, 100, 50, 1, true, 50, 100},
             Case{100, 100, 50, 3, true, 100, 50},
             Case{100, 100, 50, 6, true, 50, 50}, // only the low two bits count
             Case{100, 100, 0, 0, false},
             Case{31950, 31950, 50, 0, true, 31950, 31950},
             Case{31951, 100, 50, 0, false},
             Case{100, 31951, 50, 0, false},
             Case{50, 31950, 50, 1, true, 0, 31950},
             Case{49, 100, 50, 1, false},
             Case{100, 31951, 50, 1, false},
             Case{50, 50, 50, 2, true, 0, 0},
             Case{31950, 50, 50, 3, true, 31950, 0},
             Case{31951, 100, 50, 3, false},
             Case{100, 49, 50, 3, false},
         }) {
        test::CheckedStore<TElemList> store(10);
        int32_t h = store.AddArc(c.cx, c.cy, c.r, c.quadrant, 4, 11);
        std::string where = "centre " + std::to_string(c.cx) + "," + std::to_string(c.cy) + " r " +
                            std::to_string(c.r) + " q " + std::to_string(c.quadrant);
        ASSERT_EQ(h != 0, c.stored) << where;
        if (!c.stored) {
            EXPECT_EQ(store.Count(), 0);
            continue;
        }
        const TElem& e = *store.Elem(h);
        EXPECT_EQ(e.Type(), etArc0 + (c.quadrant & 3)) << where;
        EXPECT_EQ(e.X(), c.x) << where;
        EXPECT_EQ(e.Y(), c.y) << where;
        EXPECT_EQ(e.Radius(), c.r);
        EXPECT_EQ(e.Layer(), 11);
        EXPECT_EQ(e.LineType(), 4);
        int32_t x, y;
        ArcCentre(e, x, y);
        EXPECT_EQ((TPoint{x, y}), (TPoint{c.cx, c.cy})) << where;
    }
}

TEST(ElemBuild, TextsAreCentredInTheirBox) {
    test::CheckedStore<TElemList> store(10);
    // For n characters of height h the box reaches (3n - 1) × h to each side along the text and 3h
    // across it. Here that is 8 × 10 = 80 and 30, so X runs from 920 to 1080 and Y from 970 to
    // 1030. An odd quarter turn swaps the two.
    int32_t h = store.AddText(1000, 1000, 10, 0, 3, 20, "ABC");
    const TElem& plain = *store.Elem(h);
    EXPECT_EQ(plain.Type(), etText);
    EXPECT_EQ(plain.Text(), "ABC");
    EXPECT_EQ(ElemSize(plain), 30u);
    EXPECT_EQ(plain.Height(), 10);
    EXPECT_EQ(plain.Layer(), 20);
    EXPECT_EQ(plain.LineType(), 3);
    TBox box;
    ElemBox(plain, box);
    EXPECT_EQ(box, (TBox{920, 970, 1080, 1030}));

    const TElem& turned = *store.Elem(store.AddText(1000, 1000, 10, 1, 3, 20, "ABC"));
    ElemBox(turned, box);
    EXPECT_EQ(box, (TBox{970, 920, 1030, 1080}));

    // Mirrored in Y is stored as two more quarter turns and mirrored in X.
    EXPECT_EQ(store.Elem(store.AddText(500, 500, 4, 8, 0, 0, "X"))->Orientation(), 6);
    // 0x19 holds one quarter turn, the Y mirror bit 8 and bit 0x10. Two more turns make 3, the X
    // mirror adds 4, and 0x10 is kept: 0x17.
    EXPECT_EQ(store.Elem(store.AddText(500, 500, 4, 0x19, 0, 0, "X"))->Orientation(), 0x17);
    EXPECT_EQ(store.AddText(500, 500, 4, 0, 0, 0, ""), 0);
    // Bits 8-15 are no orientation and are not stored.
    EXPECT_EQ(store.Elem(store.AddText(500, 500, 4, 0xAB05, 0, 0, "X"))->Orientation(), 5);
    EXPECT_EQ(store.Elem(store.AddText(500, 500, 4, 0xFF08, 0, 0, "X"))->Orientation(), 6);

    // Everything but the string comes from the model element; two characters reach 5 × 10 = 50, so
    // Y runs from 950 to 1050 around the same centre.
    const TElem& like = *store.Elem(store.AddTextLike(turned, "AB"));
    EXPECT_EQ(like.Text(), "AB");
    EXPECT_EQ(like.Orientation(), 1);
    EXPECT_EQ(like.Height(), 10);
    EXPECT_EQ(like.Layer(), 20);
    EXPECT_EQ(like.LineType(), 3);
    ElemBox(like, box);
    EXPECT_EQ(box, (TBox{970, 950, 1030, 1050}));
    EXPECT_CONSISTENT(store);
}

TEST(ElemBuild, ReplaceTextKeepsTheHandleAndTheCentre) {
    test::CheckedStore<TElemList> store(10);
    store.AddLine(0, 0, 10, 0, 0, 0);
    int32_t h = store.AddText(1000, 2000, 10, 1, 2, 5, "ABC");
    ChangeFlags(*store.Elem(h), FlagOperand(efMarked | efUserB));
    int32_t position = store.PositionOf(h);
    // The text first grows to 200 characters and then shrinks to one, so the element's size
    // changes both ways while its handle, position, flags and attributes must hold. The long text
    // reaches 5990 from its centre, so its box extends below 0, unlike an arc's, which would be
    // refused.
    for (const std::string& s : {std::string(200, 'x'), std::string("Q")}) {
        store.ReplaceText(h, s);
        const TElem& e = *store.Elem(h);
        EXPECT_EQ(e.Text(), s);
        EXPECT_EQ(ElemSize(e), 27 + s.size());
        EXPECT_EQ(e.Flags(), etText | efMarked | efUserB);
        EXPECT_EQ(e.Orientation(), 1);
        EXPECT_EQ(e.Layer(), 5);
        EXPECT_EQ(e.LineType(), 2);
        int32_t d = (3 * int32_t(s.size()) - 1) * 10;
        TBox box;
        ElemBox(e, box);
        EXPECT_EQ(box, (TBox{970, 2000 - d, 1030, 2000 + d}));
        EXPECT_EQ(store.HandleAt(position), h);
    }
    store.Resort();
    EXPECT_CONSISTENT(store);
}

TEST(ElemBuild, BuildersGiveNothingWhileTheStoreRefuses) {
    test::CheckedStore<TElemList> store(10);
    // The arguments below would otherwise be accepted, so the zero handles come from the status
    // alone.
    store.Status = lsTooManyElements;
    EXPECT_EQ(store.AddLine(0, 0, 10, 0, 0, 0), 0);
    EXPECT_EQ(store.AddPad(5, 5, 0), 0);
    EXPECT_EQ(store.AddArc(100, 100, 10, 0, 0, 0), 0);
    EXPECT_EQ(store.AddText(100, 100, 10, 0, 0, 0, "A"), 0);
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
} // namespace pcb
