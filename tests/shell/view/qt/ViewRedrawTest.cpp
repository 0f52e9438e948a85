/*
 * Checks that partial repaints of the board view leave the same pixels as a full redraw. The tests
 * draw on an in-memory Qt canvas, keep a picture of the drawing area, and compare it with the one
 * after a repair, a restored overlay, a requested redraw or an undo. Where a change has to show,
 * an inequality is checked too, so that two unchanged pictures cannot pass for a success. AddThree
 * supplies overlapping elements and stores their handles for the steps that follow.
 */
#include "platform/qt/QtCanvas.h"
#include "shell/draw/GraphDrv.h"
#include "tests/shell/view/ViewFixture.h"
#include "tests/support/shell/QuietUndoShell.h"

#include <gtest/gtest.h>

namespace pcb {

// Stands before the fixture because a specialisation must be declared before the first use that
// would instantiate the template.
template <> struct test::TCanvasMaker<TQtCanvas> {
    static TQtCanvas Make() {
        return TQtCanvas(test::ClientWidth, test::ClientHeight, DefaultBackgroundColor);
    }
};

namespace {

class ViewRedrawTest : public test::ViewFixtureOf<TQtCanvas> {
protected:
    // Three elements over one another: a wide track, a crossing track on another layer
    // and a pad over both, off their crossing.
    void AddThree() {
        track = view.AddLine(1200, 2300, 1700, 2300, 9, 9);
        crossing = view.AddLine(1450, 2100, 1450, 2500, 7, 14);
        pad = view.AddPad(1470, 2320, 1);
    }
    void Remove(int32_t handle) { view.Delete(view.PositionOf(handle)); }
    // The drawing area: the status panel covers the rows above it.
    QImage Picture() const {
        return canvas.Image().copy(0, test::StatusPanel, test::ClientWidth,
                                   test::ClientHeight - test::StatusPanel);
    }

    int32_t track = 0, crossing = 0, pad = 0;
};

TEST_F(ViewRedrawTest, RepairingTheDamageOfAnErasedElementEqualsAFullRedrawOfTheRest) {
    struct Case {
        const char* name;
        TColor background;
        int32_t zoom;
    };
    const Case cases[] = {
        {"light ground", DefaultBackgroundColor, 100},
        {"dark ground", 0x000000, 100},
        {"grey ground, contours", 0x303030, 250},
        {"light ground, far out", DefaultBackgroundColor, 20},
    };
    for (const Case& c : cases) {
        for (int erased = 0; erased < 3; ++erased) {
            SCOPED_TRACE(::testing::Message() << c.name << ", element " << erased);
            BackgroundColor = c.background;
            view.FreeAll();
            AddThree();
            view.ZoomAt(c.zoom, 1450, 2300);
            view.RedrawAll();
            const QImage all = Picture();

            const int32_t handle = std::array{track, crossing, pad}[erased];
            // Hidden while it is still in the view, then deleted; RepairDamage has to mend what
            // the erasing did to the elements that remain.
            view.HideElement(handle);
            Remove(handle);
            view.RepairDamage();
            const QImage repaired = Picture();
            EXPECT_NE(repaired, all);

            view.RedrawAll();
            EXPECT_EQ(repaired, Picture());
        }
    }
}

TEST_F(ViewRedrawTest, PaintClipRestoresTheMarkerCrossAndRubberShapes) {
    ScreenColors.SmallCrossColor.Visible = 1;
    AddThree();
    view.SetView(100, 1000, 2000);
    view.SetCursor(1500, 2350);
    view.RedrawAll();
    const QImage board = Picture();

    for (int32_t dir : {1, 4, CrossMarkDir}) {
        SCOPED_TRACE(dir);
        view.PendingDir = dir;
        view.WindowPending = true;
        view.WindowRect = TBox{1250, 2150, 1250, 2150};
        view.ShowCursorMarker();
        view.ShowCursorCross();
        ShowRubberRect(TBox{1100, 2050, 1300, 2200});
        ShowRubberLine({1150, 2450}, {1600, 2100});
        const QImage shown = Picture();
        EXPECT_NE(shown, board);

        // The overlays are up when the clip is repainted, so it has to bring back the board with
        // the shapes over it and keep the flags that say they are shown.
        view.PaintClip();
        EXPECT_EQ(Picture(), shown);
        EXPECT_TRUE(view.MarkerShown);
        EXPECT_TRUE(view.CrossShown);

        // Taken off again, nothing of them stays behind.
        view.HideCursorMarker();
        view.HideCursorCross();
        HideRubberRect();
        HideRubberLine();
        view.WindowPending = false;
        EXPECT_EQ(Picture(), board);
    }
}

TEST_F(ViewRedrawTest, ARedrawRequestedAtOnceEqualsTheLoopsFullRedraw) {
    AddThree();
    view.SetView(150, 1100, 2000);
    view.RedrawAll();
    const QImage full = Picture();
    // Floods the canvas with one colour, so that a pixel the redraw misses would differ from the
    // full picture.
    canvas.SetPen(0x123456, 0, TRasterMode::Copy);
    canvas.SetBrush(0x123456);
    canvas.Rectangle(0, 0, test::ClientWidth, test::ClientHeight);
    view.RequestRedraw();
    EXPECT_EQ(Picture(), full);
}

TEST_F(ViewRedrawTest, RepaintGroundRestoresTheGroundUnderAnErasedElement) {
    view.SetView(100, 1000, 2000);
    view.RedrawAll();
    const QImage ground = Picture();
    const int32_t h = view.AddLine(1200, 2300, 1700, 2300, 9, 9);
    view.ShowElement(h);
    view.HideElement(h);
    // Hidden but not deleted: the element can still give its box, and it is the ground alone that
    // must come back there.
    TBox box;
    ElemBox(*view.Elem(h), box);
    view.RepaintGround(box);
    EXPECT_EQ(Picture(), ground);
}

TEST_F(ViewRedrawTest, UndoingAndRedoingAMoveRepaintsAsAFullRedrawWould) {
    test::TQuietUndoShell shell(view);
    SetUndoShell(&shell);
    UndoRecording = true;
    AddThree();
    view.SetView(100, 1000, 2000);
    view.RedrawAll();
    const QImage before = Picture();

    // The in-place change protocol, as the editor moves an element.
    MarkUndoStep(view);
    // The element is hidden and leaves the index at its old place, x = 1450, moves to 1450 + 120 =
    // 1570, and only then enters the index and shows again.
    view.BeforeChange(crossing);
    view.HideElement(crossing);
    view.IndexRemove(view.PositionOf(crossing));
    view.MoveElem(*view.Elem(crossing), 120, -40);
    view.IndexAdd(crossing);
    view.AfterChange(crossing);
    view.ShowElement(crossing);
    view.RepairDamage();
    const QImage moved = Picture();
    EXPECT_NE(moved, before);
    view.RedrawAll();
    EXPECT_EQ(Picture(), moved);

    MarkUndoStep(view);
    // Undo has to stop at the mark set before the move: the picture to match still holds all three
    // elements, which were added while recording was on.
    UndoStep();
    EXPECT_EQ(Picture(), before);
    RedoStep();
    EXPECT_EQ(Picture(), moved);
    SetUndoShell(nullptr);
}

} // namespace
} // namespace pcb
