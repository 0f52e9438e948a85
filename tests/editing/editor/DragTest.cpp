// Drags of a vertex and of a segment: the smart corner, lines at pins, redundant vias,
// the via's own layer, and the limit of drag points.
#include "editing/place/Place.h"
#include "tests/support/editing/EditOpsFixture.h"

namespace pcb::test {
namespace {

// Drives drags without a pointer and compares the resulting lines. A test adds elements, calls
// Begin to note the state, picks with PickVertexAt, moves with MoveTo and finishes with
// PlaceVertex or PlaceSegment, after which ExpectUndoneToBefore checks that undo restores that
// state. Begin must therefore come after the setup and before the pick. TLines rows hold both end
// points, the layer and the line type.
class DragTest : public EditOpsTest {
protected:
    // Enter in Drag (Pick) on the end (X, Y) of line H: the drag vertex mode.
    void PickVertexAt(int32_t h, int32_t x, int32_t y) {
        // ReturnMode is set as well because placing the vertex goes back to it; the tests expect
        // cmDragPick afterwards.
        board.Mode = board.ReturnMode = cmDragPick;
        board.ClickMode = cmDragPick;
        Point(h, x, y);
        board.SetCursorMode(cmDragVertex);
    }
    void MoveTo(int32_t x, int32_t y) {
        // The distances must be taken before PutCursor sets the new position, or TrackCursor would
        // be told of no movement.
        const int32_t dx = x - board.CursorX, dy = y - board.CursorY;
        PutCursor(x, y);
        board.TrackCursor(dx, dy);
    }
    using TLines = std::vector<std::vector<int32_t>>;
};

TEST_F(DragTest, ASmartDragMovesTheCornerAndShiftDragsOneSegment) {
    EditorSettings.SmartDragging = 1;
    // The end goes from (100, 100) to (150, 150). Without Shift the corner at (300, 100) rises by
    // the same 50 to (300, 150). With Shift the corner stays, and a diagonal from (150, 150) to
    // (200, 100) joins the rest of the horizontal.
    const struct {
        bool shift;
        TLines lines;
    } cases[] = {
        // The corner follows: both segments keep their directions.
        {false, {{150, 150, 300, 150, 9, Thin}, {300, 150, 300, 300, 9, Thin}}},
        // Only the horizontal follows, the vertical stays.
        {true,
         {{150, 150, 200, 100, 9, Thin},
          {200, 100, 300, 100, 9, Thin},
          {300, 100, 300, 300, 9, Thin}}},
    };
    PlaceSettings.SegmentAngle = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
        const int32_t v = board.AddLine(300, 100, 300, 300, Thin, 9);
        Begin();
        ElemEdit.ShiftHeld = c.shift;
        PickVertexAt(h, 100, 100);
        ASSERT_EQ(board.Mode, cmDragVertex);
        MoveTo(150, 150);
        board.PlaceVertex();
        EXPECT_EQ(board.Mode, cmDragPick);
        TLines lines = Lines();
        // A 45-degree rubber line is stored from its lower end.
        for (auto& l : lines)
            if (l[0] > l[2]) std::swap(l[0], l[2]), std::swap(l[1], l[3]);
        // Swapping ends changes a row's first numbers, so the rows need sorting again before the
        // comparison.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
        ExpectUndoneToBefore();
        // The undo has brought both lines back under their old handles. Positions shift with a
        // deletion, so each is looked up just before its own.
        for (int32_t x : {h, v})
            board.Delete(board.PositionOf(x));
    }
}

TEST_F(DragTest, ALineEndOnAPinStaysAndANewLineRunsFromThePin) {
    AddComp(board, "U1", 0, 800, {{1, 100, 100, PinPad}});
    const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
    Begin();
    PickVertexAt(h, 100, 100);
    // One drag point is the new line's free end; the existing line stays whole at the pin.
    ASSERT_EQ(FloatGroup.DragPointCount, 1);
    MoveTo(100, 300);
    board.PlaceVertex();
    EXPECT_EQ(Lines(), (TLines{{100, 100, 100, 300, 9, Thin}, {100, 100, 300, 100, 9, Thin}}));
    ExpectUndoneToBefore();
}

TEST_F(DragTest, AViaLeftAtTheCursorGoesOnlyAfterALayerChange) {
    for (const bool layerChange : {false, true}) {
        SCOPED_TRACE(layerChange);
        const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
        const int32_t via = board.AddPad(500, 100, ViaPad);
        Begin();
        board.DefaultLayer = 9;
        PickVertexAt(h, 300, 100);
        if (layerChange) board.SetCurrentLayer(14);
        MoveTo(500, 100);
        board.PlaceVertex();
        // The line's end lands on the via at (500, 100). Without a layer change the via stays;
        // with one the whole line is on layer 14 and the via goes.
        EXPECT_EQ(board.Elem(via) != nullptr, !layerChange);
        EXPECT_EQ(Lines(), (TLines{{100, 100, 500, 100, layerChange ? 14 : 9, Thin}}));
        // The via the layer change put at the fixed end joins one layer only: it goes too.
        EXPECT_EQ(CountOfType(etPad), layerChange ? 0 : 1);
        ExpectUndoneToBefore();
        board.SetCursorMode(cmMarkElement);
        // Running from the last position down keeps the positions still to be visited valid.
        for (int32_t p = board.Count(); p >= 1; --p)
            board.Delete(p);
        board.DefaultLayer = 9;
    }
}

TEST_F(DragTest, ADraggedViaTakesItsFirstLinesLayerAndType) {
    const int32_t via = board.AddPad(300, 300, ViaPad);
    board.AddLine(100, 300, 300, 300, Wide, 14);
    PickVertexAt(via, 300, 300);
    ASSERT_EQ(board.Mode, cmDragVertex);
    // The pad carries no line itself, so layer 14 and Wide come from the line that ends on it.
    EXPECT_EQ(board.DragLayer, 14);
    EXPECT_EQ(board.DragLineType, Wide);
    EXPECT_EQ(board.DragCurrentLayer, 14);
}

TEST_F(DragTest, NoLineEndAtTheCursorIsNothingToMove) {
    const int32_t text = board.AddText(300, 300, 10, 0, 1, 9, "T");
    PickVertexAt(text, 300, 300);
    EXPECT_EQ(board.Mode, cmDragPick);
    EXPECT_FALSE(app.Beeps.empty()) << "the warning's bell";
}

TEST_F(DragTest, ALinePastTheLastDragPointIsNotLifted) {
    const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
    // The count is set to the limit by hand instead of building that many lines. A lifted line is
    // hidden, so the flag shows whether the call took it.
    FloatGroup.DragPointCount = MaxDragPoints;
    int32_t pad = 0;
    board.DragPointsAt(100, 100, pad, board.Elem(h)->LayerType());
    EXPECT_FALSE(board.Elem(h)->Has(efHidden));
    FloatGroup.DragPointCount = 0;
    board.DragPointsAt(100, 100, pad, board.Elem(h)->LayerType());
    EXPECT_TRUE(board.Elem(h)->Has(efHidden));
    EXPECT_EQ(FloatGroup.DragPointCount, 1);
}

TEST_F(DragTest, ADraggedSegmentTakesItsNeighboursEndsAlong) {
    board.AddLine(100, 100, 100, 300, Thin, 9);
    const int32_t h = board.AddLine(100, 300, 300, 300, Thin, 9);
    board.AddLine(300, 300, 300, 100, Thin, 9);
    Begin();
    board.Mode = board.ReturnMode = cmDragPick;
    Point(h, 200, 300);
    board.SetCursorMode(cmDragSegment);
    // One point for each neighbour's end. The segment moves from Y 300 to 400, and both verticals
    // grow from 200 to 300 long.
    EXPECT_EQ(FloatGroup.DragPointCount, 2);
    MoveTo(200, 400);
    board.PlaceSegment();
    EXPECT_EQ(Lines(), (TLines{{100, 100, 100, 400, 9, Thin},
                               {100, 400, 300, 400, 9, Thin},
                               {300, 100, 300, 400, 9, Thin}}));
    ExpectUndoneToBefore();
}

} // namespace
} // namespace pcb::test
