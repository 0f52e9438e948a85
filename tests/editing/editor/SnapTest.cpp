// Snapping on a small fixture, the isolation stop, the bend of drawn tracks, and arcs and
// circles that follow the cursor.
#include "board/copper/Connect.h"
#include "editing/place/Place.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/editing/EditorFixture.h"

namespace pcb::test {
namespace {

// Moves the editor's cursor over small boards and checks where it lands, what it finds there and
// which floating elements result. SnapTest supplies pads that exist on a single layer, a track
// type 20 wide and a grid of 1; IsolationTest adds an obstacle pad and a grid of 50. Snapping is
// tested through SnapAt, whose further results are read from the board: the element found, the
// line end and PendingDir. Drawing and dragging are tested by filling FloatGroup.DragPoints by
// hand, setting the cursor and calling TrackCursor, which rebuilds the floating segments from
// them. A setting changed in a test stays in force until the next assignment, so the order of the
// steps matters.
constexpr uint8_t TopOnlyPad = 50, BottomOnlyPad = 51, RoundPad = 52;
constexpr int TrackType = 4;

class SnapTest : public EditorTest {
protected:
    SnapTest() {
        DefinePadType(TopOnlyPad, {{9, {psRound, 40, 40}}});
        DefinePadType(BottomOnlyPad, {{14, {psRound, 40, 40}}});
        DefinePadType(RoundPad, {{9, {psRound, 60, 60}}});
        // The type gets the same width on each layer, because some tests continue a track on layer
        // 14.
        for (int l = 0; l < LayerCount; ++l)
            LineTypes[TrackType][std::size_t(l)] = 20;
        // The three gaps are equal, so the expected distances do not depend on which of them
        // applies to a pair of elements.
        LayerGaps[9] = {10, 10, 10};
        // With a step of 1 a mouse position that nothing attracts comes back unchanged, such as
        // (203, 201).
        GridStep = 1;
        board.RecomputeView();
    }
};

// Setting 0 attracts to neither pad, 1 only to the pad on layer 9 and 2 also to the one that
// exists on layer 14 alone. The mouse is 3 units right of a pad centre and 1 above it, so a
// missing snap shows in both coordinates.
TEST_F(SnapTest, PadsAttractByTheSnapSettingAndTheirLayers) {
    board.AddPad(200, 200, TopOnlyPad);
    board.AddPad(400, 200, BottomOnlyPad);
    const struct {
        uint8_t snap;
        TPoint top, bottom;
    } cases[] = {
        {0, {203, 201}, {403, 201}},
        {1, {200, 200}, {403, 201}},
        {2, {200, 200}, {400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.snap));
        EditorSettings.SnapToElements = c.snap;
        EXPECT_EQ(SnapAt(203, 201), c.top);
        // This must be read before the next SnapAt moves to the other pad. It holds for setting 0
        // too: an element can be detected without attracting the cursor.
        EXPECT_EQ(board.CursorElem()->Type(), etPad);
        EXPECT_EQ(SnapAt(403, 201), c.bottom);
    }
}

// Near an end the cursor takes the end point and CursorEnd names that end. Along the middle it is
// projected onto the line and CursorEnd is heNone. For the last row the line is y = x + 200:
// keeping X = 210 gives (210, 410), keeping Y = 395 gives (195, 395), both 15 away from the mouse.
TEST_F(SnapTest, LinesAttractAtTheirEndsAndAlongTheirMiddles) {
    board.AddLine(100, 100, 300, 100, TrackType, 9);
    board.AddLine(500, 100, 500, 300, TrackType, 9);
    board.AddLine(100, 300, 300, 500, TrackType, 9);
    const struct {
        TPoint mouse, snapped;
        int end;
    } cases[] = {
        {{102, 101}, {100, 100}, heStart},
        {{299, 99}, {300, 100}, heEnd},
        {{200, 106}, {200, 100}, heNone},
        {{494, 210}, {500, 210}, heNone},
        {{300, 500}, {300, 500}, heEnd},
        // Both projections onto the 45-degree line are as far: the Y one wins.
        {{210, 395}, {195, 395}, heNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.X << "," << c.mouse.Y);
        EXPECT_EQ(SnapAt(c.mouse.X, c.mouse.Y), c.snapped);
        EXPECT_EQ(board.CursorEnd, c.end);
    }
}

// The pad attracts the cursor and the text is merely detected, which separates setting 1 from
// setting 2. Setting 0 leaves the normal cursor over both.
TEST_F(SnapTest, TheHandShowsWhenSnappedOrDetectedBySetting) {
    board.AddPad(200, 200, TopOnlyPad);
    board.AddText(300, 300, 10, 0, 1, 9, "AB");
    const struct {
        uint8_t setting;
        TCursorShape onPad, onText;
    } cases[] = {{0, TCursorShape::Normal, TCursorShape::Normal},
                 {1, TCursorShape::Hand, TCursorShape::Normal},
                 {2, TCursorShape::Hand, TCursorShape::Hand}};
    for (const auto& c : cases) {
        EditorSettings.HandPointCursor = c.setting;
        SnapAt(201, 200);
        EXPECT_EQ(window().Cursor(), c.onPad) << int(c.setting);
        SnapAt(300, 300);
        EXPECT_EQ(window().Cursor(), c.onText) << int(c.setting);
    }
}

// The radius is in board units, so it grows as the zoom shrinks: range 2 gives 20 at zoom 10 and
// 200 at zoom 1. A plain 2 * 100 / zoom would give 1 at zoom 200 and 2 at zoom 100, where 2 and 3
// are expected. A range of 0 stays 0.
TEST_F(SnapTest, TheDetectionRadiusFollowsTheZoom) {
    const struct {
        int32_t zoom, range, radius;
    } cases[] = {{200, 2, 2}, {10, 2, 20}, {100, 2, 3}, {1, 2, 200}, {100, 0, 0}};
    for (const auto& c : cases) {
        board.Zoom = c.zoom;
        EditorSettings.DetectionRange = c.range;
        EXPECT_EQ(board.DetectionRadius(), c.radius) << c.zoom;
    }
}

// The line is found first where both elements lie under the cursor. In cmEditText the search
// passes over it to the text, but only while SmartIdentification is on.
TEST_F(SnapTest, EditTextFindsATextBehindASegment) {
    const int32_t text = board.AddText(500, 300, 10, 0, 1, 9, "AB");
    const int32_t line = board.AddLine(450, 300, 550, 300, TrackType, 9);
    SnapAt(500, 300);
    EXPECT_EQ(board.HandleAt(board.CursorPos), line);
    board.Mode = cmEditText;
    // The element found is remembered between calls, so it has to be dropped after a change of
    // mode or setting; the mouse has not moved and would not cause a new search.
    board.ForgetCursorElement(false);
    EXPECT_EQ(board.HandleAt(board.CursorPos), text);
    EditorSettings.SmartIdentification = 0;
    board.ForgetCursorElement(false);
    EXPECT_EQ(board.HandleAt(board.CursorPos), line);
}

// A foreign pad at (703, 200): its outline for the track reaches from 653 to 753 along
// y = 200 (pad 60 plus the track's 20 and twice the gap of 10).
class IsolationTest : public SnapTest {
protected:
    // The cursor starts at 600, clear of the outline that begins at 653. The view is recomputed
    // after the grid step changes.
    IsolationTest() {
        GridStep = 50;
        board.RecomputeView();
        pad = board.AddPad(703, 200, RoundPad);
        board.Mode = cmDrawNext;
        PutCursor(600, 200);
    }
    int32_t pad = 0;
};

// The stop is 703 - (30 + 10 + 10) = 653: the pad's radius, half the track's width and the gap. It
// is not a grid point; the nearest one, 650, is 6 units from the mouse and the stop only 3.
TEST_F(IsolationTest, TheCursorStopsWhereTheOutlinesTouch) {
    EXPECT_EQ(SnapAt(656, 200), Pt(653, 200));
    // Octant also returns 4 for due west, and the stop lies due west of the pad's centre.
    EXPECT_EQ(board.PendingDir, 4);
}

// On a grid of 10 the mouse is exactly on the grid point 660, which is 7 units inside the outline.
// The cursor is allowed to stay there, and only the marker reports the conflict.
TEST_F(IsolationTest, InsideTheOutlineTheMarkerShowsTheCross) {
    GridStep = 10;
    board.RecomputeView();
    EXPECT_EQ(SnapAt(660, 200), Pt(660, 200));
    EXPECT_EQ(board.PendingDir, CrossMarkDir);
}

TEST_F(IsolationTest, TheTracksOwnNetIsNoObstacle) {
    board.AddLine(600, 200, 703, 200, TrackType, 9);
    PutCursor(600, 200);
    // The search starts from the cursor at the track's start and sets efWork on the pad reached
    // through the line. The assertion below makes sure of that flag, since the missing stop is
    // expected because of it.
    board.FindNetHint();
    ASSERT_TRUE(board.Elem(pad)->Has(efWork));
    EditorSettings.SnapToElements = 0; // the mouse lies on the track itself
    EXPECT_EQ(SnapAt(656, 200), Pt(650, 200));
    EXPECT_EQ(board.PendingDir, NoMarkerDir);
}

// Each of the first three expectations switches off one condition and falls back to the grid point
// 650: the mode, the setting, then the layer. The pad has a shape on layer 9 only, so it is no
// obstacle on layer 21.
TEST_F(IsolationTest, OnlyTheDrawingAndPlacingModesStop) {
    board.Mode = cmMarkElement;
    EXPECT_EQ(SnapAt(656, 200), Pt(650, 200));
    EditorSettings.StopAtIsolationDistance = 0;
    board.Mode = cmDrawNext;
    EXPECT_EQ(SnapAt(656, 200), Pt(650, 200));
    EditorSettings.StopAtIsolationDistance = 1;
    board.SetCurrentLayer(21);
    // The mode is assigned again after the layer change, so that the layer is the only condition
    // that differs.
    board.Mode = cmDrawNext;
    EXPECT_EQ(SnapAt(656, 200), Pt(650, 200));
    EditorSettings.StopAtIsolationDistance = 2;
    board.SetCurrentLayer(9);
    board.Mode = cmPlacePad;
    board.PadType = RoundPad;
    // Two radii of 30 and the gap of 10 put the stop at 703 - 70 = 633.
    EXPECT_EQ(SnapAt(636, 200), Pt(633, 200)); // the pad's own 60 instead of the track
}

TEST_F(IsolationTest, AMovedPadStopsByTheTypeItWillBePlacedWith) {
    // The type must be numbered directly after RoundPad, because the '+' key below steps the
    // floating pad to the next type.
    constexpr uint8_t LargerRoundPad = RoundPad + 1;
    DefinePadType(LargerRoundPad, {{9, {psRound, 100, 100}}});
    const int32_t moved = board.AddPad(500, 200, RoundPad);
    board.SetCursorMode(cmMovePick);
    PutCursor(500, 200);
    // The picked element is set by its position in the board, so that Enter lifts this pad without
    // a mouse search.
    board.CursorPos = board.PositionOf(moved);
    board.HandleKey(EnterKey);
    ASSERT_EQ(board.Mode, cmMoveElement);
    GridStep = 10;
    board.RecomputeView();
    // With the radius of 30 the outline starts at 633, beyond the mouse at 616, so the grid
    // decides. After '+' the radius is 50 and the outline starts at 703 - (30 + 50 + 10) = 613,
    // which the mouse has then passed by 3.
    EXPECT_EQ(SnapAt(616, 200), Pt(620, 200));
    board.HandleKey('+');
    EXPECT_EQ(SnapAt(616, 200), Pt(613, 200)); // the outline of the larger pad
}

// The result must equal that of a start at 600: the search for obstacles has to take in the place
// the mouse jumps to, not just the surroundings it left.
TEST_F(IsolationTest, AFastJumpOfThePointerStillStopsAtTheOutline) {
    // The box around the cursor before the move alone ends at 100 + 540 and misses the pad.
    PutCursor(100, 200);
    EXPECT_EQ(SnapAt(656, 200), Pt(653, 200));
    EXPECT_EQ(board.PendingDir, 4);
}

// The diagonal covers the shorter of the two distances and the straight part the rest. From (0, 0)
// to (100, 40) the diagonal is 40 long in each direction: placed first it ends at (40, 40), placed
// last it begins at (60, 0). Without a distance in X, as in the last row, the bend falls on the
// start.
TEST(BendTest, Bend45PutsTheDiagonalFirstOrLast) {
    const struct {
        TPoint s, e;
        bool diagonalLast;
        TPoint bend;
    } cases[] = {
        {{0, 0}, {100, 40}, false, {40, 40}},    {{0, 0}, {100, 40}, true, {60, 0}},
        {{0, 0}, {-30, -90}, false, {-30, -30}}, {{0, 0}, {-30, -90}, true, {0, -60}},
        {{10, 10}, {10, 50}, false, {10, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bend45(c.s, c.e, c.diagonalLast), c.bend) << c.e.X << "," << c.e.Y;
}

// A direction on a boundary belongs to the octant that begins there: (5, 5) is 1 and (0, 10) is 2.
// The zero vector has no direction and yields 7, hence quadrant 3.
TEST(BendTest, OctantsCountCounterClockwiseFromEast) {
    const struct {
        int32_t dx, dy;
        int octant;
    } cases[] = {{10, 3, 0},  {10, 0, 0},  {3, 10, 1},  {5, 5, 1},    {0, 10, 2},   {-3, 10, 2},
                 {-10, 3, 3}, {-5, 5, 3},  {-10, 0, 4}, {-10, -3, 4}, {-3, -10, 5}, {0, -10, 6},
                 {3, -10, 6}, {10, -3, 7}, {5, -5, 7},  {0, 0, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Octant(c.dx, c.dy), c.octant) << c.dx << "," << c.dy;
        EXPECT_EQ(Quadrant(c.dx, c.dy), c.octant / 2);
    }
}

// Angle 0 puts the bend on the start, which leaves one straight line; 1 bends by 45 degrees and 2
// by a right angle. Flip and Shift each swap the order of the two parts and cancel each other, as
// the row {0, 2, 1, true} shows. A pending direction of 1 or 4 overrides the flip in its row.
// Kinds 1 to 3 give a fixed bend here whatever the angle of 1 would choose, while kind 4 still
// reacts to Shift.
TEST_F(SnapTest, ComputeBendFollowsKindAngleFlipAndShift) {
    TDragPoint& d = FloatGroup.DragPoints[0];
    d = TDragPoint{0, 0, 100, 40, 0, 0};
    const struct {
        uint8_t kind, angle, flipped;
        bool shift;
        int32_t pending;
        TPoint bend;
    } cases[] = {
        {0, 0, 0, false, -1, {0, 0}},   {0, 1, 0, false, -1, {40, 40}},
        {0, 1, 1, false, -1, {60, 0}},  {0, 1, 0, true, -1, {60, 0}},
        {0, 1, 0, false, 1, {60, 0}},   {0, 1, 1, false, 4, {40, 40}},
        {0, 2, 0, false, -1, {0, 40}},  {0, 2, 0, true, -1, {100, 0}},
        {0, 2, 1, true, -1, {0, 40}},   {1, 1, 0, false, -1, {100, 0}},
        {2, 1, 0, false, -1, {0, 40}},  {3, 1, 0, false, -1, {60, 0}},
        {4, 1, 0, false, -1, {40, 40}}, {4, 1, 0, true, -1, {60, 0}},
    };
    for (const auto& c : cases) {
        d.Kind = c.kind;
        PlaceSettings.SegmentAngle = c.angle;
        PlaceSettings.FlippedSegments = c.flipped;
        ElemEdit.ShiftHeld = c.shift;
        board.PendingDir = c.pending;
        EXPECT_EQ(board.ComputeBend(0), c.bend)
            << int(c.kind) << " " << int(c.angle) << " " << int(c.flipped) << " " << c.shift;
    }
}

// From (100, 100) to (200, 140) the diagonal comes first, up to (140, 140), and a horizontal part
// follows. ElemAt counts from 1.
TEST_F(SnapTest, TheDrawnTrackBendsAndTakesAViaWhenTheLayerChanged) {
    board.Mode = cmDrawNext;
    FloatGroup.DragPoints[0] = TDragPoint{100, 100, 100, 100, uint16_t(9), 0};
    FloatGroup.DragPointCount = 1;
    PutCursor(200, 140);
    board.TrackCursor(0, 0);
    ASSERT_EQ(FloatGroup.Count(), 2);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Type(), etDiagonal45);
    EXPECT_EQ(FloatGroup.ElemAt(2)->Type(), etHorizontal);
    EXPECT_EQ(FloatGroup.ElemAt(1)->LineType(), board.LineType);

    // The drag point still names layer 9 while the current layer is now 14, and this difference
    // calls for the via. It comes first in the group, ahead of the two segments.
    board.SetCurrentLayer(14);
    board.Mode = cmDrawNext;
    board.TrackCursor(0, 0);
    ASSERT_EQ(FloatGroup.Count(), 3);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Type(), etPad);
    EXPECT_EQ(FloatGroup.ElemAt(1)->PadType(), board.ViaType);
    EXPECT_EQ(FloatGroup.ElemAt(2)->Layer(), 14);

    // A pad already at the start serves as the via.
    board.AddPad(100, 100, 2);
    board.TrackCursor(0, 0);
    EXPECT_EQ(FloatGroup.Count(), 2);
}

// A whole circle consists of four arcs. Cursor positions count on the grid of 10: 127 acts as 130
// and gives radius 30, and the circle from 100 to 110 has its centre at 105 and radius 5. With the
// centre given, (30, 40) away yields radius 50. In the vertex row the radius is the X distance of
// 30, and the centre lies that far from the start in Y.
TEST_F(SnapTest, ArcsAndCirclesFollowTheCursor) {
    GridStep = 10;
    const struct {
        TCursorMode mode, returnMode;
        TPoint start, cursor;
        int arcs;
        TPoint centre;
        int32_t radius;
    } cases[] = {
        // The lower half of this circle lies off the board and is refused.
        {cmPlaceCircle, cmCirclePerimeter, {0, 0}, {10, 3}, 2, {5, 0}, 5},
        {cmPlaceCircle, cmCirclePerimeter, {100, 100}, {110, 103}, 4, {105, 100}, 5},
        {cmPlaceCircle, cmCircleCenter, {100, 100}, {130, 140}, 4, {100, 100}, 50},
        {cmPlaceArc, cmArcCenter, {100, 100}, {127, 100}, 1, {100, 100}, 30},
        {cmPlaceArc, cmArcVertex, {100, 100}, {130, 110}, 1, {100, 130}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.returnMode) << " " << c.start.X);
        FloatGroup.DragPoints[0] = TDragPoint{c.start.X, c.start.Y, c.start.X, c.start.Y, 0, 0};
        board.Mode = c.mode;
        board.ReturnMode = c.returnMode;
        PutCursor(c.cursor.X, c.cursor.Y);
        board.TrackCursor(0, 0);
        ASSERT_EQ(FloatGroup.Count(), c.arcs);
        int32_t cx = 0, cy = 0;
        ArcCentre(*FloatGroup.ElemAt(1), cx, cy);
        EXPECT_EQ(Pt(cx, cy), c.centre);
        EXPECT_EQ(FloatGroup.ElemAt(1)->Radius(), c.radius);
    }
}

TEST_F(SnapTest, DraggedVerticesFollowTheCursorAndChangeLayersWithAVia) {
    // Two lines on layer 9 meet at the vertex; their far ends are the drag points' starts.
    board.Mode = cmDragVertex;
    board.DragLayer = board.DragCurrentLayer = 9;
    // The fifth value packs the layer into the low byte and the line type into the high byte. Both
    // points end at the shared vertex (200, 200).
    FloatGroup.DragPoints[0] = TDragPoint{100, 100, 200, 200, uint16_t(9 | TrackType << 8), 1};
    FloatGroup.DragPoints[1] = TDragPoint{300, 300, 200, 200, uint16_t(9 | TrackType << 8), 2};
    FloatGroup.DragPointCount = 2;
    PutCursor(250, 150);
    // The arguments are the distance moved, so the vertex goes from (200, 200) to (250, 150). Each
    // line is rebuilt with a bend, which makes four segments.
    board.TrackCursor(50, -50);
    ASSERT_EQ(FloatGroup.Count(), 4);
    for (int32_t p = 1; p <= 4; ++p)
        EXPECT_EQ(FloatGroup.ElemAt(p)->Layer(), 9);
    EXPECT_EQ(FloatGroup.DragPoints[1].X2, 250);

    board.DragCurrentLayer = 14;
    board.AddPad(300, 300, 2); // the second line's start already has a pad
    // A move by nothing still rebuilds the group, now on layer 14. Only the line from (100, 100)
    // needs a via at its start.
    board.TrackCursor(0, 0);
    int vias = 0, onNewLayer = 0;
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        const TElem& e = *FloatGroup.ElemAt(p);
        if (e.Type() == etPad)
            ++vias;
        else if (e.Layer() == 14)
            ++onNewLayer;
    }
    EXPECT_EQ(vias, 1);
    EXPECT_EQ(onNewLayer, 4);
}

TEST_F(SnapTest, ADraggedSegmentMovesWithItsEndPadsAndRubberLines) {
    const int32_t seg = board.AddLine(200, 200, 300, 200, TrackType, 9);
    const int32_t endPad = board.AddPad(300, 200, 2);
    board.Mode = cmDragSegment;
    // MovedHandle takes a handle, but DragEndPad2 a position in the board, hence PositionOf.
    // DragEndPad1 is 0 because the left end has no pad.
    board.MovedHandle = seg;
    board.PickX = 250;
    board.PickY = 200;
    board.DragLayer = board.DragCurrentLayer = 9;
    board.DragEndPad1 = 0;
    board.DragEndPad2 = board.PositionOf(endPad);
    FloatGroup.DragPoints[0] = TDragPoint{100, 200, 200, 200, uint16_t(9 | TrackType << 8), 0};
    FloatGroup.DragPointCount = 1;
    PutCursor(250, 230);
    board.TrackCursor(0, 30);
    ASSERT_GE(FloatGroup.Count(), 2);
    const TElem& copy = *FloatGroup.ElemAt(1);
    EXPECT_EQ(Pt(copy.X(), copy.Y()), Pt(200, 230));
    EXPECT_EQ(FloatGroup.ElemAt(2)->Type(), etPad);
    EXPECT_EQ(Pt(FloatGroup.ElemAt(2)->X(), FloatGroup.ElemAt(2)->Y()), Pt(300, 230));
    EXPECT_EQ(FloatGroup.DragPoints[0].Y2, 230);
    EXPECT_EQ(FloatGroup.Count(), 4); // and the rubber line's two segments
}

TEST_F(SnapTest, ADraggedGroupRebuildsOnlyItsRubberLines) {
    board.Mode = cmDragGroupPlace;
    FloatGroup.AddPad(200, 200, 2);
    // Elements from DragFirst on are the rubber lines, which are discarded and rebuilt with each
    // move; those before it belong to the group and are shifted. The pad is added first, so
    // DragFirst is 2.
    board.DragFirst = FloatGroup.Count() + 1;
    FloatGroup.DragPoints[0] = TDragPoint{100, 100, 200, 200, uint16_t(9 | TrackType << 8), 2};
    FloatGroup.DragPointCount = 1;
    for (int move = 0; move < 3; ++move)
        board.TrackCursor(10, 0);
    // The pad and the two segments of one rubber line. If the old segments were kept, three moves
    // would leave seven elements.
    ASSERT_EQ(FloatGroup.Count(), 3);
    EXPECT_EQ(FloatGroup.ElemAt(1)->X(), 230);
    EXPECT_EQ(FloatGroup.DragPoints[0].X2, 230);
}

// From the cursor at (200, 100) pin C is about 224 units away and B is 400. Asked from (590, 100),
// the nearest is B at a distance of 10.
TEST_F(SnapTest, TheNetHintFindsTheNearestPinTheTrackDoesNotReach) {
    // Pins of one net: A at the track's start, B and C unconnected, C nearer the cursor.
    const int32_t comp =
        AddComp(board, "U1", 700, 500,
                {{1, 100, 100, TopOnlyPad}, {2, 600, 100, TopOnlyPad}, {3, 300, 300, TopOnlyPad}});
    const int32_t a = PinHandle(board, comp, 1), b = PinHandle(board, comp, 2),
                  c = PinHandle(board, comp, 3);
    board.JoinNets(a, b);
    board.JoinNets(a, c);
    board.AddLine(100, 100, 200, 100, TrackType, 9);
    PutCursor(200, 100);
    board.FindNetHint();
    EXPECT_EQ(board.NetHintFrom, a);
    EXPECT_EQ(board.NetHintTo, c);
    EXPECT_EQ(board.NearestUnreachedPin(a, 590, 100, efVisited), b);

    // There is no track at this point, so both handles of the hint return to 0. RouteTheRest then
    // has nothing to route and answers with a single beep.
    PutCursor(450, 450);
    board.FindNetHint();
    EXPECT_EQ(board.NetHintFrom, 0);
    EXPECT_EQ(board.NetHintTo, 0);
    const std::size_t bells = app.Beeps.size();
    board.RouteTheRest();
    EXPECT_EQ(app.Beeps.size(), bells + 1);
}

} // namespace
} // namespace pcb::test
