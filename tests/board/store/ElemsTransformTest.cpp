/*
 * Checks how board elements turn, mirror, move, flip to the other side and report their end
 * points. Most of the transform tests build two equal AllTypes stores, change one, and compare it
 * with the other, either image by image or by sending single points through the same
 * transformation. Mapped is that yardstick: it sets the shared transformation and maps one point.
 * Handles are the same in both stores, so one handle finds an element before and after the change.
 * The remaining tests use small stores or tables of worked coordinates.
 */
#include "board/store/Elems.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pcb {
namespace {

using test::Arc;
using test::Boxed;
using test::Image;
using test::Segment;

// SetTransform leaves the centre and the code in shared state that TransformPoint then reads, so
// the two calls must stay in this order. The point is passed by value and changed in place, so the
// caller's point survives.
TPoint Mapped(TPoint p, int32_t x0, int32_t y0, int code) {
    SetTransform(x0, y0, code);
    TransformPoint(p.X, p.Y);
    return p;
}

// Where a point given relative to an element's centre lands under an orientation word.
TPoint Oriented(int orientation, TPoint local) {
    // The centre is (0, 0), so the word acts purely as turns and mirrors on an offset. This works
    // because an orientation word keeps its turn and mirror in the same low bits as a
    // transformation code.
    return Mapped(local, 0, 0, orientation);
}

std::pair<TPoint, TPoint> Ends(const TElem& e) {
    std::pair<TPoint, TPoint> ends;
    ElemEndPoints(e, ends.first, ends.second);
    return ends;
}

// Compares without regard to direction: a half turn makes the former end of a horizontal segment
// its new start, which is still the same segment.
bool SameSegment(std::pair<TPoint, TPoint> a, std::pair<TPoint, TPoint> b) {
    return a == b || a == std::make_pair(b.second, b.first);
}

// One element of every type; the component holds a text, a pin and a body segment. The
// transforms change them in place, out of the index's order.
struct AllTypes {
    TElemList store{64};
    // Holds the free elements and the component, but not the component's members. These are
    // changed through their component, so listing them here as well would transform them twice.
    std::vector<int32_t> handles;
    int32_t comp = 0, compText = 0, compPin = 0, compBody = 0;

    AllTypes() {
        for (int type = etHorizontal; type <= etDiagonal135; ++type)
            handles.push_back(store.Insert(Segment(type, 1000 + 10 * type, 2000, 30, 3).elem()));
        handles.push_back(store.AddPad(1500, 1600, 17));
        handles.push_back(store.AddText(3000, 2500, 10, 0x11, 2, 20, "Abc"));
        // The two lines join opposite corner pairs of one box, 100 to 170 by 200 to 230. The first
        // rises and the second falls, which covers both kinds of free segment.
        handles.push_back(store.AddLine(100, 200, 170, 230, 1, 9));
        handles.push_back(store.AddLine(100, 230, 170, 200, 1, 9));
        // The centre and the radius vary with the quadrant, so that no two arcs have equal images.
        for (int q = 0; q < 4; ++q)
            handles.push_back(store.Insert(Arc(q, 800 + q, 900, 40 + q).elem()));
        handles.push_back(store.Insert(Boxed(etBox, 10, 20, 50, 90).elem()));

        compText = store.AddText(5000, 5000, 5, 0, 0, 21, "R1");
        compPin = store.AddPin({5100, 4900}, 18 | PadTurned, 1);
        compBody = store.AddLine(4950, 4950, 5150, 4950, 0, 2);
        TCompBuffer b;
        TElem& c = b.elem();
        c.SetType(etComponent);
        c.SetAttributes(0x25); // a quarter turn, mirrored, fixed
        c.SetPinCount(1);
        c.SetCount(5);
        // Slot 0 takes the text, slot 3 the pin and slot 4 the body segment, while slots 1 and 2
        // stay 0 for no member. The count of 5 set above has to cover the highest slot.
        for (int32_t i : {0, 1, 2, 3, 4})
            c.SetHandleAt(i, i == 0 ? compText : i == 3 ? compPin : i == 4 ? compBody : 0);
        // The component's box is the union of its members' boxes, so it has to be gathered before
        // the component is inserted. ElementsFollowTheirPoints later expects this box to map like
        // a free element's.
        TBox box;
        for (int32_t member : {compText, compPin, compBody}) {
            TBox m;
            ElemBox(*store.Elem(member), m);
            UnionBox(box, m);
        }
        c.SetX(box.X1);
        c.SetY(box.Y1);
        c.SetX2(box.X2);
        c.SetY2(box.Y2);
        comp = store.Insert(c);
        handles.push_back(comp);
    }

    // Walks handles rather than positions, because transforming in place leaves the index unsorted
    // while handles stay put. Members have handles of their own, so they are part of the
    // comparison although the handle list omits them. Unused handles give null and are skipped.
    std::vector<std::vector<unsigned char>> Images() const {
        std::vector<std::vector<unsigned char>> images;
        for (int32_t h = 1; h <= store.Capacity(); ++h)
            if (const TElem* e = store.Elem(h)) images.push_back(Image(*e));
        return images;
    }
    void TransformAll(int32_t x0, int32_t y0, int code) {
        for (int32_t h : handles)
            store.TransformElem(*store.Elem(h), x0, y0, code);
    }
};

TEST(ElemTransform, QuarterTurnsOfSegments) {
    TElemList store(4); // turned in place, out of the index's order
    TElem& diagonal = *store.Elem(store.Insert(Segment(etDiagonal45, 0, 0, 10).elem()));
    // Code 1 is one counter-clockwise quarter turn. The far end (10, 10) goes to (-10, 10), so the
    // segment now rises to the left from the same start and becomes a 135 degree diagonal of equal
    // length.
    store.TransformElem(diagonal, 0, 0, 1);
    EXPECT_EQ(diagonal.Type(), etDiagonal135);
    EXPECT_EQ((TPoint{diagonal.X(), diagonal.Y()}), (TPoint{0, 0}));
    EXPECT_EQ(diagonal.Length(), 10);

    TElem& horizontal = *store.Elem(store.Insert(Segment(etHorizontal, 0, 0, 10).elem()));
    // A half turn sends the far end (10, 0) to (-10, 0). A horizontal segment starts at its left
    // end, so the stored point moves to (-10, 0) while type and length stay.
    store.TransformElem(horizontal, 0, 0, 2);
    EXPECT_EQ(horizontal.Type(), etHorizontal);
    EXPECT_EQ((TPoint{horizontal.X(), horizontal.Y()}), (TPoint{-10, 0}));
    EXPECT_EQ(horizontal.Length(), 10);
}

TEST(ElemTransform, FourQuarterTurnsAndTwoMirrorsAreTheIdentity) {
    // Bits 0 and 1 of a code count quarter turns, bit 2 mirrors in X and bit 3 mirrors in Y, which
    // gives the 16 codes tried here.
    for (int code = 0; code < 16; ++code) {
        AllTypes all;
        auto before = all.Images();
        // Four rounds suffice for each code. Without a mirror, or with both, the code is a plain
        // turn and four equal quarter-turn multiples make full circles; with one mirror it already
        // undoes itself after two.
        for (int i = 0; i < 4; ++i)
            all.TransformAll(1234, 987, code);
        EXPECT_EQ(all.Images(), before) << "code " << code << " applied four times";
    }
    // Codes 4 to 11 mirror once, about some axis.
    for (int code = 4; code < 12; ++code) {
        AllTypes all;
        auto before = all.Images();
        all.TransformAll(1234, 987, code);
        // Guards against a transformation that does nothing, which would pass the check for two
        // applications as well.
        EXPECT_NE(all.Images(), before) << "code " << code;
        all.TransformAll(1234, 987, code);
        EXPECT_EQ(all.Images(), before) << "code " << code << " applied twice";
    }
}

TEST(ElemTransform, MirrorInYIsTwoQuarterTurnsAndMirrorInX) {
    for (int code = 8; code < 16; ++code) {
        AllTypes byY, byRule;
        byY.TransformAll(700, 300, code);
        // 14 flips bits 1, 2 and 3: it trades the mirror in Y for one in X and adds two quarter
        // turns. Code 9 thus becomes 7, and code 12, which has both mirrors, becomes the bare half
        // turn 2.
        byRule.TransformAll(700, 300, code ^ 14);
        EXPECT_EQ(byY.Images(), byRule.Images()) << "code " << code;
    }
}

// Every element lands where the transformation maps its points, in its normal form.
TEST(ElemTransform, ElementsFollowTheirPoints) {
    const int32_t x0 = 2100, y0 = 1900;
    for (int code = 0; code < 16; ++code) {
        AllTypes original, moved;
        moved.TransformAll(x0, y0, code);
        // True when exactly one mirror bit is set. Code 4 gives 1 ^ 0 and code 8 gives 2 ^ 1, both
        // odd; code 12 gives 3 ^ 1 = 2, which is even, as two mirrors amount to a half turn.
        bool mirrored = ((code >> 2) ^ (code >> 3)) & 1;
        auto map = [&](TPoint p) { return Mapped(p, x0, y0, code); };
        for (int32_t h : original.handles) {
            const TElem& a = *original.store.Elem(h);
            const TElem& b = *moved.store.Elem(h);
            std::string where =
                "type " + std::to_string(a.Type()) + " code " + std::to_string(code);
            auto [a1, a2] = Ends(a);
            auto ends = Ends(b);
            int type = a.Type();
            if (IsStraightSegment(type) || IsFreeSegment(type)) {
                // The order of the ends is left open here, since putting the start in its normal
                // place may swap them. The start is checked on its own further down.
                EXPECT_TRUE(SameSegment(ends, {map(a1), map(a2)})) << where;
                EXPECT_TRUE(IsStraightSegment(b.Type()) == IsStraightSegment(type)) << where;
                if (IsStraightSegment(b.Type())) {
                    EXPECT_EQ(b.Length(), a.Length()) << where;
                    EXPECT_TRUE(b.Type() == etHorizontal ? ends.first.X < ends.second.X
                                                         : ends.first.Y < ends.second.Y)
                        << "the start is the lower or left end, " << where;
                }
            } else if (IsArc(type)) {
                TPoint ca, cb;
                ArcCentre(a, ca.X, ca.Y);
                ArcCentre(b, cb.X, cb.Y);
                // The centre is not stored as such but worked out from the quadrant, so this also
                // shows that the quadrant changed correctly.
                EXPECT_EQ(cb, map(ca)) << where;
                // Mirroring reverses the counter-clockwise sense.
                auto expected =
                    mirrored ? std::make_pair(map(a2), map(a1)) : std::make_pair(map(a1), map(a2));
                EXPECT_EQ(ends, expected) << where;
                EXPECT_EQ(b.Radius(), a.Radius()) << where;
            } else if (type == etPad) {
                EXPECT_EQ(ends.first, map(a1)) << where;
                // An odd number of quarter turns toggles the turned bit, while half turns and
                // mirrors leave it alone. It is an exclusive or because turning a pad that is
                // already turned brings it back upright.
                EXPECT_EQ(b.PadType(), a.PadType() ^ (code & 1 ? PadTurned : 0)) << where;
            }
            if (type == etText || IsFreeSegment(type) || type == etBox || type == etComponent) {
                TBox box{a.X(), a.Y(), a.X2(), a.Y2()};
                TPoint p1 = map({box.X1, box.Y1}), p2 = map({box.X2, box.Y2});
                TBox expected{p1.X, p1.Y, p2.X, p2.Y};
                // Mapped corners can come out in the wrong order. A quarter turn about the origin
                // takes the box (10, 20)-(50, 90) to (-20, 10) and (-90, 50), so the X values have
                // to be swapped before comparing.
                NormalizeBox(expected);
                EXPECT_EQ((TBox{b.X(), b.Y(), b.X2(), b.Y2()}), expected) << where;
            }
            if (type == etText || type == etComponent) {
                // A text keeps its turn and mirror in its orientation, a component in its
                // attributes, with the same meaning of the low four bits.
                uint16_t oa = type == etText ? a.Orientation() : a.Attributes();
                uint16_t ob = type == etText ? b.Orientation() : b.Attributes();
                EXPECT_EQ(ob & 0xF0, oa & 0xF0) << "bits 4-7 carried, " << where;
                // A mirror in Y is never left in the result: it is rewritten as a half turn with a
                // mirror in X, so equal placements get equal words.
                EXPECT_EQ(ob & 8, 0) << where;
                // The new word must act like the old word followed by the code. The two offsets do
                // not lie on one line through the centre, so agreement on both settles the whole
                // turn and mirror.
                for (TPoint local : {TPoint{7, 3}, TPoint{-2, 5}})
                    EXPECT_EQ(Oriented(ob, local), Mapped(Oriented(oa, local), 0, 0, code))
                        << where;
            }
        }
        // Members went with their component, each as it would alone.
        for (int32_t member : {original.compText, original.compPin, original.compBody}) {
            TElemList alone(4); // transformed in place
            const TElem& source = *original.store.Elem(member);
            TElem& copy = *alone.Elem(alone.Insert(source));
            // The copy takes over its source's net link, so that a difference in the link cannot
            // fail the image comparison below.
            if (copy.Type() == etPad) copy.SetNextInNet(source.NextInNet());
            alone.TransformElem(copy, x0, y0, code);
            EXPECT_EQ(Image(*moved.store.Elem(member)), Image(copy)) << "code " << code;
        }
    }
}

TEST(ElemTransform, TextBoxFollowsItsOrientation) {
    TElemBuffer b = Boxed(etText, 0, 0, 0, 0, "ABC");
    TElem& text = b.elem();
    struct Case {
        uint16_t orientation;
        TBox box;
    };
    // Three letters take 160 by 60 units around (1000, 1000). Orientations 1 and 7 contain an odd
    // number of quarter turns, so width and height change places; the mirror in 7 and the high bit
    // in 0x10 have no effect on the box.
    for (const Case& c : {Case{0, {920, 970, 1080, 1030}}, Case{1, {970, 920, 1030, 1080}},
                          Case{2, {920, 970, 1080, 1030}}, Case{7, {970, 920, 1030, 1080}},
                          Case{0x10, {920, 970, 1080, 1030}}}) {
        text.SetOrientation(c.orientation);
        PlaceTextBox(1000, 1000, text);
        EXPECT_EQ((TBox{text.X(), text.Y(), text.X2(), text.Y2()}), c.box)
            << "orientation " << c.orientation;
    }
    text.SetOrientation(0);
    text.SetText("A");
    // Changing the letters does not give a new box by itself here; this call fits it around the
    // present centre. One letter is 40 wide, so the box shrinks from 920-1080 to 980-1020 and
    // stays centred on 1000.
    UpdateTextBox(text);
    EXPECT_EQ((TBox{text.X(), text.Y(), text.X2(), text.Y2()}), (TBox{980, 970, 1020, 1030}));
}

TEST(ElemTransform, MoveShiftsEveryTypeAndTheMembers) {
    AllTypes original, moved;
    for (int32_t h : moved.handles)
        moved.store.MoveElem(*moved.store.Elem(h), 25, -40);
    // Goes over the handles of the whole store, members included. A member that was moved with its
    // component and then again by itself would show a shift of 50 instead of 25.
    for (int32_t h = 1; h <= original.store.Capacity(); ++h) {
        const TElem* a = original.store.Elem(h);
        if (!a) continue;
        const TElem& b = *moved.store.Elem(h);
        TBox ba, bb;
        ElemBox(*a, ba);
        ElemBox(b, bb);
        EXPECT_EQ(bb, (TBox{ba.X1 + 25, ba.Y1 - 40, ba.X2 + 25, ba.Y2 - 40}))
            << "type " << a->Type();
        EXPECT_EQ(b.Type(), a->Type());
    }
}

using ElemFlip = DefaultDimensions;

TEST_F(ElemFlip, LayersAndPadTypesGoToTheOtherSide) {
    AllTypes original, flipped;
    // Flipping the component must carry its members along, as the list has no handles of theirs.
    for (int32_t h : flipped.handles)
        flipped.store.FlipElem(*flipped.store.Elem(h));
    for (int32_t h = 1; h <= original.store.Capacity(); ++h) {
        const TElem* a = original.store.Elem(h);
        if (!a) continue;
        const TElem& b = *flipped.store.Elem(h);
        std::string where = "type " + std::to_string(a->Type());
        // A flip changes the side, not the place, so the stored point has to stay the same.
        EXPECT_EQ((TPoint{b.X(), b.Y()}), (TPoint{a->X(), a->Y()})) << where;
        if (a->Type() == etPad) {
            // The low byte of the pad type is the index into the table. The turned bit lies above
            // it and must be masked off here, then put back in the expected value.
            uint16_t opposite = PadTypes[a->PadType() & 0xFF].Opposite;
            EXPECT_EQ(b.PadType(), (a->PadType() & PadTurned) | opposite) << where;
        } else if (a->Type() == etComponent) {
            EXPECT_EQ(b.Attributes(), a->Attributes()) << where;
        } else {
            // Layers pair up from the outside in: 0 with 23, 2 with 21, and so on, so a second
            // flip would restore the layer.
            EXPECT_EQ(b.Layer(), 23 - a->Layer()) << where;
        }
    }
    // Worked values for the members: pin type 18 becomes 17 and stays turned, and the body segment
    // goes from layer 2 to 23 - 2 = 21.
    EXPECT_EQ(flipped.store.Elem(flipped.compPin)->PadType(), 17 | PadTurned);
    EXPECT_EQ(flipped.store.Elem(flipped.compBody)->Layer(), 21);

    test::CheckedStore<TElemList> store(4);
    TElem& via = *store.Elem(store.AddPad(10, 10, 5 | PadTurned));
    store.FlipElem(via);
    // This pad type is its own opposite, so the flip must leave both the type and the turned bit
    // as they were.
    EXPECT_EQ(via.PadType(), 5 | PadTurned);
    TElem& bottom = *store.Elem(store.AddLine(0, 0, 5, 0, 0, 0));
    store.FlipElem(bottom);
    EXPECT_EQ(bottom.Layer(), 23);
}

TEST(ElemGeometry, EndPointsAndCentres) {
    struct Case {
        TElemBuffer elem;
        TPoint p1, p2;
    };
    // Boxes and components have no end points, and ElemEndPoints then leaves its arguments alone.
    // Starting from a value that no other case yields makes this visible.
    const TPoint untouched{-1, -1};
    Case cases[] = {
        {Segment(etHorizontal, 10, 20, 5), {10, 20}, {15, 20}},
        {Segment(etDiagonal45, 10, 20, 5), {10, 20}, {15, 25}},
        {Segment(etVertical, 10, 20, 5), {10, 20}, {10, 25}},
        {Segment(etDiagonal135, 10, 20, 5), {10, 20}, {5, 25}},
        {test::Pad(7, 8), {7, 8}, {7, 8}},
        {Boxed(etText, 1, 2, 3, 4), {1, 2}, {3, 4}},
        {Boxed(etFreeRising, 1, 2, 3, 4), {1, 2}, {3, 4}},
        {Boxed(etFreeFalling, 1, 2, 3, 4), {3, 2}, {1, 4}},
        {Arc(0, 100, 200, 10), {110, 200}, {100, 210}},
        {Arc(1, 100, 200, 10), {110, 210}, {100, 200}},
        {Arc(2, 100, 200, 10), {100, 210}, {110, 200}},
        {Arc(3, 100, 200, 10), {100, 200}, {110, 210}},
        {Boxed(etBox, 1, 2, 3, 4), untouched, untouched},
    };
    for (const Case& c : cases) {
        TPoint p1 = untouched, p2 = untouched;
        ElemEndPoints(c.elem.elem(), p1, p2);
        EXPECT_EQ(p1, c.p1) << "type " << c.elem.elem().Type();
        EXPECT_EQ(p2, c.p2) << "type " << c.elem.elem().Type();
    }
    TCompBuffer comp;
    comp.elem().SetType(etComponent);
    TPoint p1 = untouched, p2 = untouched;
    ElemEndPoints(comp.elem(), p1, p2);
    EXPECT_EQ(p1, untouched);
    EXPECT_EQ(p2, untouched);

    // The arc's stored point is the lower left corner of the square around it, and the centre is
    // the corner opposite the curve. With a radius of 10, quadrant 1 has its centre at (110, 200)
    // and quadrant 2 at (110, 210).
    const TPoint centres[] = {{100, 200}, {110, 200}, {110, 210}, {100, 210}};
    for (int q = 0; q < 4; ++q) {
        TPoint c;
        ArcCentre(Arc(q, 100, 200, 10).elem(), c.X, c.Y);
        EXPECT_EQ(c, centres[q]) << "quadrant " << q;
    }
}

} // namespace
} // namespace pcb
