// Distances between the check's shapes against reference values from shapely on the same
// geometry (tests/routing/gap_distances.py), and the shapes built from elements.
#include "IsolateTestSupport.h"

#include <cmath>

namespace pcb::test {
namespace {

// One row of the distance table. The name goes into the failure trace, so a distinct one for each
// row shows at once which geometry went wrong.
struct TDistanceCase {
    const char* Name;
    // The rows fill these by position: kind, X1, Y1, X2, Y2, half width, solid. Kinds 0 to 3 are
    // arcs by quadrant, with the centre first and then a point one radius away from it on both
    // axes. Kind 4 is a segment, 5 a circle with its centre given twice and its radius as the half
    // width, and 6 a rectangle by two corners.
    TGapShape A, B;
    // Both half widths are already taken off, so 0 means touching and a negative value means
    // overlap: the parallel segments give 30 - 5 - 5 = 20, the crossing ones 0 - 4 - 4 = -8.
    double Expected;
};

// Solid decides what lying inside a rectangle means. The round pad at (50, 20) is 10 from the edge
// at Y 30: inside the text box's outline that leaves 10 - 5 - 2 = 3, inside the solid pad it gives
// -10 - 5 = -15. An arc counts only within its quadrant: (60, 60) is 84.853 from the centre, so
// 100 - 84.853 - 5 - 5 = 5.147, while for (-50, -50) the nearest point is the arc's end (100, 0),
// and 158.114 - 5 = 153.114.
const TDistanceCase DistanceCases[] = {
    {"parallel segments", {4, 0, 0, 100, 0, 5, false}, {4, 0, 30, 100, 30, 5, false}, 20.000000000},
    {"crossing segments",
     {4, 0, 0, 100, 100, 4, false},
     {4, 0, 100, 100, 0, 4, false},
     -8.000000000},
    {"a segment ending on another's edge",
     {4, 0, 0, 100, 0, 5, false},
     {4, 50, 10, 50, 100, 5, false},
     0.000000000},
    {"overlapping parallel segments",
     {4, 0, 0, 100, 0, 10, false},
     {4, 0, 15, 100, 15, 10, false},
     -5.000000000},
    {"skew segments apart",
     {4, 0, 0, 100, 40, 3, false},
     {4, 120, -50, 150, 70, 2, false},
     36.231056256},
    {"a circle beside a segment",
     {4, 0, 0, 100, 0, 5, false},
     {5, 50, 40, 50, 40, 10, false},
     25.000000000},
    {"a circle beyond a segment's end",
     {4, 0, 0, 100, 0, 5, false},
     {5, 130, 40, 130, 40, 10, false},
     35.000000000},
    {"a segment beside a rectangle",
     {4, 0, 0, 50, 50, 4, false},
     {6, 60, 0, 100, 30, 0, false},
     17.213203436},
    {"a segment starting in a rectangle",
     {4, 70, 10, 200, 10, 4, false},
     {6, 60, 0, 100, 30, 0, true},
     -4.000000000},
    {"a segment crossing a rectangle",
     {4, 40, 15, 120, 15, 4, false},
     {6, 60, 0, 100, 30, 0, false},
     -4.000000000},
    {"overlapping circles", {5, 0, 0, 0, 0, 20, false}, {5, 30, 0, 30, 0, 15, false}, -5.000000000},
    {"touching circles", {5, 0, 0, 0, 0, 20, false}, {5, 35, 0, 35, 0, 15, false}, 0.000000000},
    {"circles apart", {5, 0, 0, 0, 0, 10, false}, {5, 30, 40, 30, 40, 5, false}, 35.000000000},
    {"a round pad in a text box",
     {5, 50, 20, 50, 20, 5, false},
     {6, 0, 0, 100, 30, 2, false},
     3.000000000},
    {"a round pad in a rectangular pad",
     {5, 50, 20, 50, 20, 5, false},
     {6, 0, 0, 100, 30, 0, true},
     -15.000000000},
    {"a round pad off a rectangle's corner",
     {5, 130, 70, 130, 70, 10, false},
     {6, 0, 0, 100, 30, 0, true},
     40.000000000},
    {"rectangles apart", {6, 0, 0, 40, 20, 0, false}, {6, 70, 60, 100, 90, 0, false}, 50.000000000},
    {"overlapping rectangles",
     {6, 0, 0, 40, 20, 0, true},
     {6, 30, 5, 80, 50, 0, true},
     -10.000000000},
    {"touching rectangles", {6, 0, 0, 40, 20, 0, false}, {6, 40, 0, 60, 20, 0, false}, 0.000000000},
    {"a point in an arc's quadrant",
     {0, 0, 0, 100, 100, 5, false},
     {5, 60, 60, 60, 60, 5, false},
     5.147186255},
    {"a point outside an arc's quadrant",
     {0, 0, 0, 100, 100, 5, false},
     {5, -50, -50, -50, -50, 0, false},
     153.113883008},
    {"a point in quadrant 1",
     {1, 0, 0, -50, 50, 2, false},
     {5, -100, 20, -100, 20, 3, false},
     46.980390280},
    {"a point outside quadrant 2",
     {2, 0, 0, -50, -50, 2, false},
     {5, 30, 30, 30, 30, 3, false},
     80.440037453},
    {"a segment crossing an arc",
     {3, 0, 0, 50, -50, 3, false},
     {4, 0, -60, 60, 0, 3, false},
     -6.000000000},
    {"a segment passing outside an arc",
     {0, 0, 0, 50, 50, 3, false},
     {4, 0, 100, 100, 0, 2, false},
     15.710678119},
    {"a segment beyond an arc's quadrant",
     {0, 0, 0, 50, 50, 3, false},
     {4, -100, -10, -20, -80, 2, false},
     101.301458127},
    {"arcs of opposite quadrants facing",
     {0, 0, 0, 50, 50, 4, false},
     {2, 100, 100, 50, 50, 4, false},
     33.421356237},
    {"arcs of quadrants 1 and 3 facing",
     {1, 100, 0, 60, 40, 2, false},
     {3, 0, 100, 40, 60, 2, false},
     57.421356237},
    {"a small arc inside a large one",
     {0, 0, 0, 100, 100, 3, false},
     {0, 10, 10, 60, 60, 3, false},
     29.857864369},
    {"a large arc around a small one",
     {0, 10, 10, 60, 60, 3, false},
     {0, 0, 0, 100, 100, 3, false},
     29.857864369},
    {"arcs of neighbouring quadrants",
     {0, 0, 0, 50, 50, 2, false},
     {1, 200, 0, 150, 50, 2, false},
     96.000000000},
    {"an arc beside a rectangle",
     {0, 0, 0, 50, 50, 3, false},
     {6, 60, -20, 100, 20, 0, true},
     7.000000000},
};

// Besides comparing distances, the test records which kinds met, so that deleting the last row for
// a required pair fails here instead of silently narrowing the table.
TEST(ShapeDistance, MatchesTheReferenceForEveryKindPair) {
    std::set<std::pair<int, int>> pairs;
    for (const TDistanceCase& c : DistanceCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(ShapeDistance(c.A, c.B), c.Expected, 1e-6);
        int a = c.A.Kind, b = c.B.Kind;
        // The smaller kind goes first, so a row counts for its pair whichever way round it is
        // written; the lookups below rely on this order.
        pairs.insert({std::min(a, b), std::max(a, b)});
        // Segments, circles and rectangles measure alike from either side.
        if (a >= gkSegment && b >= gkSegment) {
            EXPECT_NEAR(ShapeDistance(c.B, c.A), c.Expected, 1e-6);
        }
    }
    // Every pair of segment, circle, rectangle and arc, and arcs of every quadrant.
    for (int a = gkSegment; a <= gkRectangle; ++a)
        for (int b = a; b <= gkRectangle; ++b)
            EXPECT_TRUE(pairs.count({a, b})) << a << " " << b;
    // Quadrant 0 stands for the arcs here. As the lowest kind it is the first of its pair.
    for (int b = gkSegment; b <= gkRectangle; ++b)
        EXPECT_TRUE(pairs.count({0, b})) << b;
    // The other quadrants only have to turn up somewhere, on either side of a pair and against any
    // kind.
    for (int q = 1; q <= 3; ++q) {
        bool seen = false;
        for (const auto& [a, b] : pairs)
            seen = seen || a == q || b == q;
        EXPECT_TRUE(seen) << q;
    }
}

class GapShapeTest : public DefaultDimensions {
protected:
    // This override replaces the base's SetUp, so the base has to be called by hand, and before
    // the fixture's pad types are added.
    void SetUp() override {
        DefaultDimensions::SetUp();
        AddFixturePadTypes();
    }
    // The default layer 9 is the one the lines, arcs and texts below are placed on; pads name
    // their layer because their shape depends on it.
    TGapShape ShapeOf(int32_t handle, int layer = 9) {
        TGapShape s;
        BuildGapShape(board, handle, layer, s);
        return s;
    }
    TElemList board{100};
};

// The checks do not stop at the first mismatch, so one run shows each field that differs. Callers
// in a loop set a trace first, as the failure lines point here.
void ExpectShape(const TGapShape& s, int kind, double x1, double y1, double x2, double y2,
                 double halfWidth, bool solid = false) {
    EXPECT_EQ(s.Kind, kind);
    EXPECT_DOUBLE_EQ(s.X1, x1);
    EXPECT_DOUBLE_EQ(s.Y1, y1);
    EXPECT_DOUBLE_EQ(s.X2, x2);
    EXPECT_DOUBLE_EQ(s.Y2, y2);
    EXPECT_DOUBLE_EQ(s.HalfWidth, halfWidth);
    EXPECT_EQ(s.Solid, solid);
}

TEST_F(GapShapeTest, PadsTakeTheirShapeOnTheLayerAndTheirHole) {
    struct TCase {
        const char* Name;
        // The type number, with PadTurned or-ed in for a turned pad. Type 17 is 40 wide and 56
        // high, so turned it spans 972 to 1028 in X and 980 to 1020 in Y.
        uint16_t PadType;
        int Layer;
        int Kind;
        // The oval's ends are the centres of its round caps: 830 to 1170 with half width 30 makes
        // a pad 400 long and 60 wide.
        double X1, Y1, X2, Y2, HalfWidth;
        bool Solid;
    } cases[] = {
        {"round", 0, 9, gkCircle, 1000, 1000, 1000, 1000, 16, false},
        {"no copper on the layer: the hole", 0, 3, gkCircle, 1000, 1000, 1000, 1000, 8, false},
        {"a hole in a pad of size 0", 47, 9, gkCircle, 1000, 1000, 1000, 1000, 12, false},
        {"square", 15, 9, gkRectangle, 974, 974, 1026, 1026, 0, true},
        {"rectangle", 17, 14, gkRectangle, 980, 972, 1020, 1028, 0, true},
        {"turned rectangle", 17 | PadTurned, 14, gkRectangle, 972, 980, 1028, 1020, 0, true},
        {"oval: a segment", 44, 9, gkSegment, 1000, 830, 1000, 1170, 30, false},
        {"annulus", AnnulusPad, 9, gkCircle, 1000, 1000, 1000, 1000, 34, false},
        {"thermal: a square", ThermalPad, 9, gkRectangle, 958, 958, 1042, 1042, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pads pile up on one spot of the same board, which is harmless because each shape is
        // built from its own handle.
        int32_t pad = board.AddPad(1000, 1000, c.PadType);
        ExpectShape(ShapeOf(pad, c.Layer), c.Kind, c.X1, c.Y1, c.X2, c.Y2, c.HalfWidth, c.Solid);
    }
}

TEST_F(GapShapeTest, LinesArcsAndTextsTakeTheirLineWidth) {
    // Line type 4 is 12 units wide.
    ExpectShape(ShapeOf(board.AddLine(100, 200, 160, 260, 4, 9)), gkSegment, 100, 200, 160, 260, 6);
    // The ends come back swapped: the shape starts at (130, 200), the end with the smaller Y,
    // although its X is the larger.
    ExpectShape(ShapeOf(board.AddLine(100, 260, 130, 200, 4, 9)), gkSegment, 130, 200, 100, 260, 6);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // Signs of the quadrants' directions from the centre: quadrant 1 goes left and up in Y, so
        // its second point is (460, 540).
        constexpr int dx[4] = {1, -1, -1, 1}, dy[4] = {1, 1, -1, -1};
        TGapShape s = ShapeOf(board.AddArc(500, 500, 40, q, 4, 9));
        // An arc's kind is its quadrant number, so q serves as the expected kind.
        ExpectShape(s, q, 500, 500, 500 + 40 * dx[q], 500 + 40 * dy[q], 6);
    }
    const int32_t text = board.AddText(300, 300, 4, 0, 4, 9, "R1");
    const TElem& t = *board.Elem(text);
    // The expected corners are read from the stored element, so this checks that the shape takes
    // over the text's box, not how large that box is. The box is not solid, unlike a rectangular
    // pad.
    ExpectShape(ShapeOf(text), gkRectangle, t.X(), t.Y(), t.X2(), t.Y2(), 6);
}

} // namespace
} // namespace pcb::test
