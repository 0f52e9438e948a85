/*
 * Checks what the board view draws, and what it remembers about it, by reading the calls a
 * recording canvas has logged. A test sets the view's state, calls one drawing method, then
 * compares the logged shapes with flags such as RedrawPending, MarkerShown and CrossShown and with
 * the collected Damage box. Erasing adds to that box until it is repaired or cleared. The marker
 * and the cross are put on and taken off in pairs, so their flags must agree with what is on the
 * canvas.
 */
#include "shell/draw/GraphDrv.h"
#include "shell/panels/TextMsg.h"
#include "tests/shell/view/ViewFixture.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

class ViewDrawingTest : public test::ViewFixture {
protected:
    void SetUp() override {
        test::ViewFixture::SetUp();
        view.SetView(100, 1000, 2000);
        view.SetCursor(1500, 2300);
        line = view.AddLine(1200, 2200, 1600, 2200, 8, 9);
        // Drops what the setup itself drew, so that a test counts only its own calls.
        canvas.Clear();
    }
    TBox LineBox() const { return TBox{1200, 2200, 1600, 2200}; }
    int32_t line = 0;
};

TEST_F(ViewDrawingTest, HidingWhileARedrawIsPendingNeitherDrawsNorAddsDamage) {
    view.RedrawPending = true;
    view.HideElement(line);
    view.ShowElement(line);
    EXPECT_TRUE(canvas.Calls.empty());
    EXPECT_TRUE(IsEmptyBox(view.Damage));
}

TEST_F(ViewDrawingTest, HidingErasesAndCollectsTheDamage) {
    view.HideElement(line);
    EXPECT_FALSE(canvas.Shapes().empty());
    // The erasing pen: merge-not-pen on the light ground.
    EXPECT_EQ(canvas.Calls.front(), "Pen 0000A0 0 4");
    // The damage is a union: x 1200 to 1600 at y 2200, joined with x 1300 and y 2100 to 2400,
    // gives 1200, 2100, 1600, 2400.
    EXPECT_EQ(view.Damage, LineBox());
    const int32_t other = view.AddLine(1300, 2100, 1300, 2400, 8, 14);
    view.HideElement(other);
    EXPECT_EQ(view.Damage, (TBox{1200, 2100, 1600, 2400}));
    view.RepairDamage();
    EXPECT_TRUE(IsEmptyBox(view.Damage));
    // Nothing for handle 0 or a free handle.
    canvas.Clear();
    view.HideElement(0);
    view.ShowElement(3999);
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(ViewDrawingTest, DrawingAnElementTakesTheMarkerOffFirst) {
    view.ShowCursorMarker();
    ASSERT_TRUE(view.MarkerShown);
    view.ShowElement(line);
    EXPECT_FALSE(view.MarkerShown);
    view.ShowCursorMarker();
    view.HideElement(line);
    EXPECT_FALSE(view.MarkerShown);
}

TEST_F(ViewDrawingTest, ErasingAComponentDrawsItsMembersAndDamagesItsBox) {
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    const int32_t pin = view.AddPin({1400, 2400}, 1, 1);
    SetBuilderPin(builder.elem(), 1, pin);
    AddBuilderBody(builder.elem(), line);
    const int32_t comp = view.InsertComp(builder.elem());
    ASSERT_NE(comp, 0);
    canvas.Clear();
    // The erase flag is what makes DrawWithMembers collect damage; the same call with flags 0
    // further down leaves the box empty.
    Scr.Flags = dfErase;
    view.DrawWithMembers(*view.Elem(comp));
    TBox box;
    ElemBox(*view.Elem(comp), box);
    EXPECT_EQ(view.Damage, box);
    const auto shapes = canvas.Shapes();
    EXPECT_GE(shapes.size(), 2u);
    // Drawing without erasing leaves the damage alone.
    view.ClearDamage();
    Scr.Flags = 0;
    view.DrawWithMembers(*view.Elem(comp));
    EXPECT_TRUE(IsEmptyBox(view.Damage));
}

TEST_F(ViewDrawingTest, RequestRedrawRepaintsAtOnceOrLeavesItToTheLoop) {
    RedrawImmediately = 0;
    view.RedrawPending = false;
    view.RequestRedraw();
    EXPECT_TRUE(view.RedrawPending);
    EXPECT_TRUE(canvas.Shapes().empty());

    RedrawImmediately = 1;
    view.RedrawPending = false;
    view.RequestRedraw();
    EXPECT_FALSE(view.RedrawPending);
    EXPECT_FALSE(canvas.Shapes().empty());

    // While all menus close, a pending redraw is left to the loop.
    TextMsg.ClosingAll = true;
    // Set by hand, since the immediate redraw above left it false and PaintClip would have nothing
    // pending to hold back.
    view.RedrawPending = true;
    canvas.Clear();
    view.PaintClip();
    EXPECT_TRUE(canvas.Calls.empty());
    TextMsg.ClosingAll = false;
}

TEST_F(ViewDrawingTest, RedrawAllShowsTheBusyLineAndClearsThePendingRedraw) {
    view.RedrawPending = true;
    view.RedrawAll();
    EXPECT_FALSE(view.RedrawPending);
    ASSERT_FALSE(labels.Bottom.empty());
    EXPECT_EQ(labels.Bottom.back().Text, "Drawing . . . ");
    EXPECT_TRUE(labels.Bottom.back().Italic);
    // The busy line is only up during the drawing: its text stays in the record, but the label is
    // hidden again at the end.
    EXPECT_FALSE(labels.Visible);
}

TEST_F(ViewDrawingTest, TheMarkerShowsItsDirectionMarkOnlyInTheCursorColour) {
    view.PendingDir = 2;
    view.ShowCursorMarker();
    EXPECT_EQ(view.MarkerDir, 2);
    EXPECT_EQ(view.FloatGroupDraws, 1);
    // At scale 100 one board unit is one pixel, so the cursor, 500 right of the view's origin,
    // stands at x 500. The left line starts at 482, which leaves a gap of 18 pixels around the
    // centre.
    const std::size_t withColour = canvas.Shapes().size();
    // Four lines to beyond the window edges, then the arrow's nine lines.
    EXPECT_EQ(canvas.Shapes()[0], "MoveTo 482,299");
    EXPECT_EQ(canvas.Shapes()[1], "LineTo -1,299");
    view.HideCursorMarker();
    EXPECT_EQ(view.FloatGroupDraws, 2);

    ScreenColors.CursorColor.Visible = 0;
    canvas.Clear();
    view.ShowCursorMarker();
    EXPECT_TRUE(canvas.Shapes().empty());
    // The flag is set although nothing was drawn, so the marker still has to be hidden before it
    // can be shown in another state.
    EXPECT_TRUE(view.MarkerShown);
    // The rubber rectangle of a window being spanned shows whatever the colour.
    view.HideCursorMarker();
    view.WindowPending = true;
    view.WindowRect = TBox{1700, 2400, 0, 0};
    canvas.Clear();
    view.ShowCursorMarker();
    EXPECT_EQ(canvas.Shapes().size(), 2u);
    EXPECT_LT(canvas.Shapes().size(), withColour);
}

TEST_F(ViewDrawingTest, TheCrossShowsWhenItsColourIsVisibleOrAMacroIsBusy) {
    view.ShowCursorCross();
    EXPECT_FALSE(view.CrossShown);
    EXPECT_TRUE(canvas.Calls.empty());

    form.Macros().StartRecording(F1Key, "walk");
    view.ShowCursorCross();
    EXPECT_TRUE(view.CrossShown);
    // Recording ends before the cross is hidden, so the hiding must go by CrossShown and not by
    // the conditions for showing.
    form.Macros().StopRecording();
    // Shown once, it is taken off again whatever the state.
    view.HideCursorCross();
    EXPECT_FALSE(view.CrossShown);
    // Each line is a MoveTo and a LineTo: 2 lines x 2 calls x 2 passes = 8.
    EXPECT_EQ(canvas.Shapes().size(), 8u); // two lines, drawn and taken off

    ScreenColors.SmallCrossColor.Visible = 1;
    view.ShowCursorCross();
    EXPECT_TRUE(view.CrossShown);
    // Moving the mouse point takes the cross with it.
    view.SetCursor(1550, 2300);
    EXPECT_FALSE(view.CrossShown);
}

} // namespace
} // namespace pcb
