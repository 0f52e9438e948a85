/*
 * Tests the pad stack window through a recording canvas and test versions of the form and its
 * controls. A test defines a pad type, shows it by number, paints, and then reads the status text
 * or searches the recorded drawing calls. The number shown also carries the turned flag, and a
 * negative one means that nothing is shown. The check boxes and the saved size are tied to global
 * options, so the modules are reset after each test.
 */
#include "shell/view/PadView.h"

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "shell/view/BoardView.h"
#include "shell/view/GrphMenu.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/board/TestBoard.h"
#include "tests/support/shell/TestToolWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace pcb::test {
namespace {

// The view is built on the kit and the kit on the application, so the order of the members
// matters. The destructor body resets the modules before any of them is destroyed.
class PadViewTest : public ::testing::Test {
protected:
    PadViewTest() { Form().PaintCanvas = &canvas; }
    ~PadViewTest() override { ResetAllModules(); }

    pcb::TTestWindow& Form() { return static_cast<pcb::TTestWindow&>(*view.Form); }
    TTestCheckBox& Box(const std::unique_ptr<TCheckBox>& box) {
        return static_cast<TTestCheckBox&>(*box);
    }
    // Shows the form and paints what is invalid.
    void Paint() {
        canvas.Clear();
        Form().Show();
        Form().Repaint();
    }
    // The centre of the first circle drawn in the hole colour.
    TScreenPoint HoleCentre() const {
        bool holePen = false;
        char pen[16];
        std::snprintf(pen, sizeof pen, "Pen %06X", ScreenColors.HolesColor.Color);
        for (const std::string& c : canvas.Calls) {
            // A pen stays in force until the next pen call, so the flag changes on pen lines alone
            // and the arcs in between are judged by it.
            if (c.rfind("Pen", 0) == 0) holePen = c.rfind(pen, 0) == 0;
            int x1, y1, x2, y2;
            // The four numbers are the arc's bounding box, whose middle is the centre of the
            // circle. A call that does not yield all four is passed over.
            if (holePen && std::sscanf(c.c_str(), "Arc %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4)
                return {(x1 + x2) / 2, (y1 + y2) / 2};
        }
        // Lies outside the form, so a missing hole fails the position checks.
        return {-1, -1};
    }

    TTestApplication app;
    TTestToolWindowKit kit{app};
    TRecordingCanvas canvas;
    TPadStackView view{kit};
};

TEST_F(PadViewTest, TheFormIsCreatedHiddenWithItsCaptionSizeAndControls) {
    EXPECT_FALSE(view.Visible());
    EXPECT_EQ(Form().Caption, "PadStackView");
    EXPECT_EQ(Form().MinimumSize, (TScreenPoint{150, 372}));
    EXPECT_EQ(Form().Bounds().Width(), 150);
    EXPECT_EQ(Form().Bounds().Height(), 372);
    EXPECT_EQ(view.TopPanel->Bounds().Height(), 49);
    EXPECT_EQ(view.AllLayersBox->Text(), "Show All Layers");
    EXPECT_EQ(view.GridBox->Text(), "Show Grid");
    EXPECT_EQ(view.StatusBar->Bounds().bottom, 372);
    EXPECT_EQ(ScrGraphState.PadStackView, &view);
    // A resize takes the panel and the status bar along.
    Form().SetBounds({0, 0, 200, 400});
    // The panel keeps its 49 rows at the top and the status bar its 19 at the bottom; both take
    // the new width.
    view.FormResize();
    EXPECT_EQ(view.TopPanel->Bounds(), (TScreenRect{0, 0, 200, 49}));
    EXPECT_EQ(view.StatusBar->Bounds(), (TScreenRect{0, 381, 200, 400}));
}

TEST_F(PadViewTest, ShowingATypeSetsTheCaptionAndANegativeWordPaintsNothing) {
    Paint();
    EXPECT_TRUE(canvas.Calls.empty());
    FreshPadType(42).Layers[9] = {psRound, 60, 60};
    view.ShowPadType(42);
    std::string text;
    // The expected caption comes from PadTypeText, so the test does not fix the wording.
    PadTypeText(42, text);
    EXPECT_EQ(Form().Caption, text);
    Paint();
    EXPECT_FALSE(canvas.Calls.empty());
    view.ShowPadType(-1);
    EXPECT_EQ(Form().Caption, "PadStackView");
    Paint();
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(PadViewTest, ThePadIsCentredInTheUpperPartAtAPreferredScale) {
    TPadType& type = FreshPadType(200);
    // A round of 60 with 5 units added on each side makes the box of 70. At 200% it takes 140
    // pixels, which fit in the 143 rows available.
    type.Layers[9] = {psRound, 60, 60};
    type.Hole = 30;
    view.ShowPadType(200);
    Paint();
    // Box 70 wide: min(149 * 100 / 70, 143 * 100 / 70) = 204, snapped to 200.
    EXPECT_EQ(view.StatusBar->Text(), "Scale 200%");
    const TScreenPoint c = HoleCentre();
    EXPECT_NEAR(c.x, 74, 1);
    EXPECT_NEAR(c.y, 120, 1); // the middle of rows 49 to 192
    // The drawing state of the main view is back.
    EXPECT_EQ(Scr.Scale, 100);
    EXPECT_EQ(Scr.Target, nullptr);
}

TEST_F(PadViewTest, AHugePadStillGetsScaleOne) {
    // The fit, 143 * 100 / 2000010, truncates to 0, so the 1 in the status comes from the lower
    // bound.
    FreshPadType(7).Layers[9] = {psSquare, 2000000, 2000000};
    view.ShowPadType(7);
    Paint();
    EXPECT_EQ(view.StatusBar->Text(), "Scale 1%");
}

TEST_F(PadViewTest, ATypeWithoutShapeOrHoleStillPaints) {
    FreshPadType(3);
    view.ShowPadType(3);
    Paint();
    // The box is the centre inflated by 5: the scale fits 10 units.
    EXPECT_EQ(view.StatusBar->Text(), "Scale 800%");
    EXPECT_FALSE(canvas.Shapes().empty()) << "the side view";
}

TEST_F(PadViewTest, AClickTurnsThePadAndASecondClickTurnsItBack) {
    // The sides differ, 80 by 20, so that turning the pad changes the drawing; a round pad would
    // look the same both ways.
    FreshPadType(5).Layers[9] = {psSquare, 80, 20};
    view.ShowPadType(5);
    Paint();
    // A copy, because the next Paint clears the recording.
    const auto first = canvas.Calls;
    app.MouseDown(Form(), TMouseButton::Left, ssLeft, 70, 100);
    app.Pump(true);
    EXPECT_EQ(view.ShownPadType, 5 | PadTurned);
    Paint();
    EXPECT_NE(canvas.Calls, first);
    // The first click travels through the application's events, while this one calls the handler
    // directly. Both have to flip the same flag.
    view.FormClick();
    EXPECT_EQ(view.ShownPadType, 5);
    Paint();
    EXPECT_EQ(canvas.Calls, first);
}

TEST_F(PadViewTest, TheCheckBoxesFollowAndSetTheirOptions) {
    // The view was built before this line, so a checked grid box shows that the option is taken
    // over no earlier than Show.
    ShowPadGrid = 1;
    view.Show();
    EXPECT_FALSE(view.AllLayersBox->Checked());
    EXPECT_TRUE(view.GridBox->Checked());
    FreshPadType(9).Layers[9] = {psRound, 60, 60};
    // The pad has a shape on layer 9 alone, so hiding that layer leaves the All Layers box to
    // bring it back.
    ScreenColors.Layers[9].Visible = 0;
    view.ShowPadType(9);
    Paint();
    const int paints = Form().Paints();
    const auto withGrid = canvas.Calls;
    // Counts the grid points of the latest paint, since the lambda looks at the canvas anew on
    // each call.
    const auto pixels = [&] {
        return std::count_if(canvas.Calls.begin(), canvas.Calls.end(),
                             [](const std::string& c) { return c.rfind("Pixel", 0) == 0; });
    };
    EXPECT_GT(pixels(), 0);
    Box(view.GridBox).Click();
    EXPECT_EQ(ShowPadGrid, 0);
    Paint();
    // Repaint draws just what is invalid, so one more paint proves that the click invalidated the
    // form.
    EXPECT_EQ(Form().Paints(), paints + 1) << "invalidated";
    EXPECT_EQ(pixels(), 0);
    // Taken with the grid already off, so that the later increase comes from the layer and not
    // from grid points.
    const size_t hiddenLayerCalls = canvas.Calls.size();
    Box(view.AllLayersBox).Click();
    EXPECT_EQ(ShowAllPadLayers, 1);
    Paint();
    EXPECT_GT(canvas.Calls.size(), hiddenLayerCalls) << "the switched-off layer is drawn";
}

TEST_F(PadViewTest, ClosingSetsTheUserClosedFlag) {
    view.Show();
    app.CloseRequest(Form());
    app.Pump(true);
    EXPECT_TRUE(view.UserClosed);
    EXPECT_FALSE(view.Visible());
}

TEST_F(PadViewTest, TheSizeGoesToAndComesFromTheConfiguration) {
    Form().SetBounds({10, 20, 210, 420});
    SavePadStackViewSize();
    EXPECT_EQ(PadStackViewWidth, 200);
    EXPECT_EQ(PadStackViewHeight, 400);
    PadStackViewWidth = 100; // below the minimum
    PadStackViewHeight = 500;
    // The width 100 is raised to the minimum 150 and the corner stays, which gives 10 + 150 and 20
    // + 500.
    RestorePadStackViewSize();
    EXPECT_EQ(Form().Bounds(), (TScreenRect{10, 20, 160, 520}));
}

} // namespace
} // namespace pcb::test
