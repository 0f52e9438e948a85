/*
 * Checks the two point searches of a component list: FindNearest, which ranks the candidates
 * around a point, and FindAt, which takes the first match in a fixed order. Tests add elements and
 * keep the handles they get; the searches give a position, 0 for none, which Nearest and At turn
 * into a handle to compare. Tests with their own pad types set them up and recalculate the derived
 * pad data before they search. Many query points sit in pairs just inside and just outside a
 * limit.
 */
#include "board/store/Comps.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/DimensFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace pcb {
namespace {

using test::Pad;

constexpr TLayerMask Layer9 = TLayerMask(1) << 9;
constexpr TTypeSet EveryType = 0xFFFF;

class HitTest : public DefaultDimensions {
protected:
    test::CheckedStore<TCompList> store{300, 10};

    // Puts the line on layer 9, the layer that Nearest and At search by default.
    int32_t Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int lineType = 2) {
        return store.AddLine(x1, y1, x2, y2, lineType, 9);
    }
    int32_t Nearest(int32_t x, int32_t y, int32_t r, int& where, TTypeSet types = EveryType,
                    TLayerMask mask = Layer9) {
        int32_t p = store.FindNearest(x, y, r, mask, types, where);
        return p ? store.HandleAt(p) : 0;
    }
    int32_t At(int32_t x, int32_t y, int32_t r, int& where, TTypeSet types = EveryType) {
        int32_t p = store.FindAt(x, y, r, Layer9, types, where);
        return p ? store.HandleAt(p) : 0;
    }
};

// One query and its outcome; where is heNone both for a body hit and for a miss.
struct HitCase {
    const char* what;
    int32_t x, y, radius;
    const char* expected; // name of the element, "" for none
    int where;
};

TEST_F(HitTest, NearestRanksEndsPadsBodiesTextsAndComponents) {
    // Line type 2 is 8 wide: a reach of 4 without a search radius.
    std::map<std::string, int32_t> named{
        {"horizontal", Line(1000, 1000, 1100, 1000)},
        {"mid pad", store.AddPad(1050, 1000, 0)},
        {"end pad", store.AddPad(1100, 1000, 0)},
        {"vertical", Line(2000, 2000, 2000, 2100)},
        {"diagonal 45", Line(3000, 3000, 3100, 3100)},
        {"diagonal 135", Line(4000, 3000, 3900, 3100)},
        {"rising", Line(5000, 5000, 5100, 5030)},
        {"falling", Line(6000, 6030, 6100, 6000)},
        {"arc", store.AddArc(7000, 7000, 100, 0, 2, 9)},
        {"thin", Line(9000, 9000, 9000, 9100, 0)},
        {"thick", Line(8900, 9000, 9000, 9000, 5)},
        {"big text", store.AddText(8050, 8015, 10, 0, 0, 9, "ABCDEF")},
        {"small text", store.AddText(8050, 8015, 5, 0, 0, 9, "AB")},
        {"other layer", store.AddLine(1000, 1500, 1100, 1500, 2, 10)},
    };
    // The sloped cases are measured from the centre line: the rising line passes x 5050 at y 5015,
    // so 5017 is 2 off, within the reach of 4. The arc of radius 100 passes 45 degrees at about
    // (7071, 7071). At (9000, 9000) the start of the thin line meets the end of the thick one.
    const HitCase cases[] = {
        {"an end point before the pad on it", 1100, 1000, 0, "horizontal", heEnd},
        {"the start point", 1002, 1001, 0, "horizontal", heStart},
        {"a pad before the segment body", 1050, 1003, 0, "mid pad", heNone},
        {"a segment body within half the width", 1020, 1004, 0, "horizontal", heNone},
        {"beyond half the width", 1020, 1005, 0, "", heNone},
        {"the search radius widens the reach", 1020, 1006, 2, "horizontal", heNone},
        {"vertical body", 2003, 2050, 0, "vertical", heNone},
        {"45-degree body", 3052, 3048, 0, "diagonal 45", heNone},
        {"135-degree body", 3948, 3048, 0, "diagonal 135", heNone},
        {"rising free-angle body", 5050, 5017, 0, "rising", heNone},
        {"falling free-angle body", 6050, 6013, 0, "falling", heNone},
        {"falling free-angle end", 6000, 6030, 0, "falling", heEnd},
        {"arc body at 45 degrees", 7071, 7071, 0, "arc", heNone},
        {"arc end at 90 degrees", 7001, 7099, 0, "arc", heEnd},
        {"arc centre is not the arc", 7010, 7010, 0, "", heNone},
        {"equal ends go to the thinner line", 9000, 9000, 0, "thin", heStart},
        {"the smaller text", 8050, 8015, 0, "small text", heNone},
        {"the larger text outside the smaller", 8000, 8015, 0, "big text", heNone},
        {"other layers are not seen", 1050, 1500, 0, "", heNone},
    };
    // A miss gives handle 0. The lookup below also makes 0 of an unknown name, so a name in the
    // table must match its key exactly.
    named[""] = 0;
    for (const HitCase& c : cases) {
        // No expected value is -1, so a search that leaves where unset fails, even on a miss.
        int where = -1;
        EXPECT_EQ(Nearest(c.x, c.y, c.radius, where), named[c.expected]) << c.what;
        EXPECT_EQ(where, c.where) << c.what;
    }
}

// Round pad 200 is 32 across, so it reaches 16: a point 15 away hits, 17 misses, and radius 1
// brings 17 back in. The oval's ends are half circles of radius 10 centred 20 from the middle, so
// (2021, 1009) lies about 9.1 from one and hits. The square includes its corner at (4020, 1010).
TEST_F(HitTest, PadShapesAndRadius) {
    FreshPadType(200).Layers[9] = {psRound, 32, 32};
    FreshPadType(201).Layers[9] = {psRound, 60, 20}; // oval, long in x
    FreshPadType(202).Layers[9] = {psSquare, 40, 20};
    FreshPadType(203).Layers[9] = {psAnnulus, 20, 10};
    FreshPadType(204).Layers[10] = {psRound, 32, 32};
    CalcPadLayerMasks();
    CalcMaxPadExtent();
    int32_t round = store.AddPad(1000, 1000, 200);
    int32_t oval = store.AddPad(2000, 1000, 201);
    // PadTurned is combined with the type number and makes the same oval long in y.
    int32_t turned = store.AddPad(3000, 1000, 201 | PadTurned);
    int32_t square = store.AddPad(4000, 1000, 202);
    int32_t annulus = store.AddPad(5000, 1000, 203);
    int32_t elsewhere = store.AddPad(6000, 1000, 204);
    struct Case {
        int32_t x, y, radius, expected;
    } cases[] = {
        {1015, 1000, 0, round},  {1017, 1000, 0, 0},         {1017, 1000, 1, round},
        {2029, 1000, 0, oval},   {2021, 1009, 0, oval},      {2000, 1011, 0, 0},
        {3009, 1021, 0, turned}, {3021, 1000, 0, 0},         {4020, 1010, 0, square},
        {4021, 1000, 0, 0},      {5014, 1014, 0, annulus},   {5016, 1016, 0, 0},
        {6001, 1001, 0, 0},      {6001, 1001, 1, elsewhere}, // near, whatever its layers
    };
    for (const Case& c : cases) {
        int where = -1;
        EXPECT_EQ(Nearest(c.x, c.y, c.radius, where), c.expected) << c.x << "," << c.y;
    }
}

// All three points lie inside both pads. The distances to the centres of big and small are 4 and
// 1, then 10 and 5, then 0 and 5.
TEST_F(HitTest, OverlappingPadsGoToTheSmallerShapeUnlessFarther) {
    FreshPadType(200).Layers[9] = {psRound, 100, 100};
    FreshPadType(201).Layers[9] = {psRound, 20, 20};
    CalcPadLayerMasks();
    CalcMaxPadExtent();
    int32_t big = store.AddPad(1000, 1000, 200);
    int32_t small = store.AddPad(1005, 1000, 201);
    int where;
    EXPECT_EQ(Nearest(1004, 1000, 0, where), small);
    EXPECT_EQ(Nearest(1010, 1000, 0, where), small);
    EXPECT_EQ(Nearest(1000, 1000, 0, where), big) << "the smaller pad is farther";
}

TEST_F(HitTest, ComponentsByBodyThenByFullBox) {
    FreshPadType(200).Layers[9] = {psRound, 10, 10};
    CalcPadLayerMasks();
    CalcMaxPadExtent();
    int32_t big = test::AddComp(store, "U1", 1000, 1000, {{1, 1000, 1200, 200}});
    int32_t small = test::AddComp(store, "U2", 1000, 1000, {{1, 1000, 1100, 200}});
    int where;
    // Bodies: U1 990..1200, U2 990..1100 in y, both from x 1000 to 1040.
    EXPECT_EQ(Nearest(1020, 1050, 0, where, TypeBit(etComponent)), small);
    // U2's body ends at y 1100, so only U1 is left here; at y 1050 both cover the point and the
    // smaller wins.
    EXPECT_EQ(Nearest(1020, 1150, 0, where, TypeBit(etComponent)), big);
    EXPECT_EQ(Nearest(1001, 985, 0, where, TypeBit(etComponent)), 0);
    // U3's texts lie above its body: a point on them finds U3 only as the fallback.
    int32_t c = test::AddComp(store, "U3", 3000, 3000, {{1, 3020, 2950, 200}});
    EXPECT_EQ(Nearest(3030, 3045, 0, where, TypeBit(etComponent)), c);
    EXPECT_EQ(Nearest(3030, 3045, 0, where, TypeBit(etComponent), TLayerMask(1) << 3), 0)
        << "no pin or member on the mask";
    // With U2 hidden, the point it won before must fall through to U1.
    ChangeFlags(*store.Elem(small), FlagOperand(efHidden));
    EXPECT_EQ(Nearest(1020, 1050, 0, where, TypeBit(etComponent)), big);
}

TEST_F(HitTest, ZeroHeightTextsAndHiddenElementsAreNotFound) {
    int32_t text = store.AddText(1000, 1000, 10, 0, 0, 9, "AB");
    int32_t line = Line(2000, 2000, 2100, 2000);
    int where;
    EXPECT_EQ(Nearest(1000, 1000, 0, where), text);
    store.Elem(text)->SetHeight(0);
    EXPECT_EQ(Nearest(1000, 1000, 0, where), 0);
    EXPECT_EQ(Nearest(2050, 2000, 0, where), line);
    ChangeFlags(*store.Elem(line), FlagOperand(efHidden));
    EXPECT_EQ(Nearest(2050, 2000, 0, where), 0);
    // The end point is tried as well as the body, since ends are matched separately.
    EXPECT_EQ(Nearest(2000, 2000, 0, where), 0);
}

// Unlike FindNearest, the reach here does not grow with the line's width: (1050, 1054) is about
// 2.8 from the 45-degree line, inside its half width of 4, yet radius 2 misses it.
TEST_F(HitTest, FindAtTakesTheFirstInItsFixedOrder) {
    int32_t far = Line(54, 100, 104, 100);
    int32_t nearer = Line(101, 100, 151, 100);
    int32_t pad = store.AddPad(300, 300, 0);
    int32_t seg = Line(290, 300, 400, 300);
    int32_t d45 = Line(1000, 1000, 1100, 1100);
    int32_t d135 = Line(2100, 1000, 2000, 1100);
    int32_t rising = Line(3000, 3000, 3100, 3030);
    int32_t steep = Line(4000, 4000, 4030, 4100);
    int32_t arc = store.AddArc(5000, 5000, 100, 0, 2, 9);
    int32_t text = store.AddText(6000, 6000, 10, 0, 0, 9, "AB");
    FreshPadType(200).Layers[10] = {psRound, 32, 32};
    CalcPadLayerMasks();
    store.AddPad(700, 700, 200); // first in index order, on another layer
    int32_t onMask = store.AddPad(701, 701, 0);
    int32_t alone = store.AddPad(800, 800, 200);
    int where = -1;
    // The end of far is 2 away and the start of nearer 1 away, both within radius 3. FindAt takes
    // far, which was added first, while FindNearest takes the closer one.
    EXPECT_EQ(At(102, 100, 3, where), far) << "the first end found, not the nearest";
    EXPECT_EQ(where, heEnd);
    EXPECT_EQ(Nearest(102, 100, 3, where), nearer);
    EXPECT_EQ(where, heStart);
    struct Case {
        int32_t x, y, radius, expected;
    } cases[] = {
        {301, 301, 2, pad},    {350, 302, 2, seg},     {1050, 1053, 2, d45},
        {1050, 1054, 2, 0},    {2050, 1053, 2, d135},  {3050, 3018, 2, rising},
        {3050, 3019, 2, 0},    {4015, 4047, 2, steep}, {4017, 4047, 1, 0},
        {5070, 5071, 1, arc},  {5060, 5060, 1, 0},     {6010, 6005, 0, text},
        {700, 700, 2, onMask}, {800, 801, 2, alone}, // a pad on the mask first, then any
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.x, c.y, c.radius, where), c.expected) << c.x << "," << c.y;
        // The search before the loop left heStart in where, so the first case also shows that
        // FindAt resets it.
        EXPECT_EQ(where, heNone);
    }
}

} // namespace
} // namespace pcb
