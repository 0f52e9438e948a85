/*
 * Tests the package preview, first its fit arithmetic as plain functions and then the window built
 * on it. The window tests fill the shared library list with a small package, name it to the view
 * by library index and element handle, and read the result from the caption, the status bar and
 * the calls recorded by a canvas. Painting borrows the global drawing state of the main view, so
 * one test plants values there and expects them back. The module state is reset after each window
 * test, because the view and the library list are reached through globals.
 */
#include "shell/view/LibView.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "tests/support/PathNames.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/shell/TestToolWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pcb::test {
namespace {

// The scale is the smaller of the two percentages, with truncating division. A box of 1000 by 400
// in 400 by 600 pixels gives 40 and 150, so 40; one of 100 by 1000 gives 400 and 60, so 60. For
// 32200 units in 200 pixels the division yields 0, which is raised to 1.
TEST(PreviewFit, TheScaleFitsTheTighterSideAndIsNeverZero) {
    // An 800 x 200 package grown by 100 on every side.
    EXPECT_EQ(PreviewScale({1000, 1000, 2000, 1400}, 400, 600), 40);
    EXPECT_EQ(PreviewScale({0, 0, 100, 1000}, 400, 600), 60);
    EXPECT_EQ(PreviewScale({0, 0, 32200, 32200}, 200, 281), 1);
    EXPECT_EQ(PreviewScale({5, 5, 5, 5}, 10, 10), 1000) << "an empty box counts as 1 unit";
}

// The origin is the sum of the box's two sides minus the units the target shows, halved. In the
// first row x is (1000 + 1999 - 995) / 2 = 1002 and y is (2000 + 2999 - 1495) / 2 = 1752.
TEST(PreviewFit, TheOriginCentresTheBoxWithTruncatingDivision) {
    struct Case {
        TBox box;
        TScreenRect target;
        int32_t scale;
        TPoint origin;
    };
    const Case cases[] = {
        // Right 398 and bottom 598 at 40%: 995 and 1495 board units.
        {{1000, 2000, 1999, 2999}, {0, 0, 398, 598}, 40, {1002, 1752}},
        // Odd negative sums truncate toward zero: -1595 / 2 and -1695 / 2.
        {{-500, -300, -100, 100}, {0, 0, 398, 598}, 40, {-797, -847}},
        // The board's left column and a target below a top row count.
        {{0, 0, 1000, 1000}, {3, 10, 103, 110}, 100, {450, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.X1);
        EXPECT_EQ(PreviewOrigin(c.box, c.target, c.scale), c.origin);
    }
}

TEST(PreviewFit, TheStatusNamesTheScaleAndTheUnit) {
    // \x95 is one byte, the bullet of the Windows code page. The space after it matters, because a
    // hex escape swallows any hex digits that follow.
    EXPECT_EQ(PreviewStatusText(40, 0), "Scale 40%  \x95  Imperial");
    EXPECT_EQ(PreviewStatusText(250, 1), "Scale 250%  \x95  Metric");
}

// The members are built in order, the application before the kit and the kit before the view, so
// the form exists when the constructor body gives it a canvas. The destructor body resets the
// modules while the view, the board and the canvas are still alive.
class LibViewTest : public ::testing::Test {
protected:
    LibViewTest() {
        LibraryList.SetBoard(&board);
        Form().PaintCanvas = &canvas;
    }
    ~LibViewTest() override { ResetAllModules(); }

    pcb::TTestWindow& Form() { return static_cast<pcb::TTestWindow&>(*view.Form); }
    // A library entry of that path whose store holds the package "U1".
    int32_t Entry(int32_t a, const std::string& path, uint8_t gridUnit = 0) {
        // Entry 0 is there from the start and is just filled in. Higher entries are appended one
        // at a time, so a test has to create them in rising order.
        if (a > 0) LibraryList.Add(path);
        TLibraryEntry& e = LibraryList.Entry(a);
        e.Path = path;
        e.Library = std::make_unique<TLibElemList>();
        // Store points into the list that Library owns, so it has to be set again whenever Library
        // is replaced.
        e.Store = e.Library.get();
        e.Loaded = true;
        e.GridUnit = gridUnit;
        return AddComp(*e.Store, "U1", 1000, 1000, {{1, 1000, 900}, {2, 1100, 900}}, "SO8");
    }
    void Paint() {
        // Drops earlier calls, so that the recording holds this paint alone.
        canvas.Clear();
        Form().Show();
        Form().Repaint();
    }

    TTestApplication app;
    TTestToolWindowKit kit{app};
    TRecordingCanvas canvas;
    TCompList board{100, 10};
    uint8_t fullPath = 0;
    TComponentView view{kit};
};

TEST_F(LibViewTest, TheFormIsCreatedHiddenWithItsCaptionPlaceAndStatusBar) {
    EXPECT_FALSE(view.Visible());
    EXPECT_EQ(Form().Caption, "ComponentView");
    EXPECT_EQ(Form().Bounds(), (TScreenRect{802, 78, 1201, 718}));
    EXPECT_EQ(Form().MinimumSize, (TScreenPoint{200, 300}));
    EXPECT_EQ(view.StatusBar->Bounds(), (TScreenRect{0, 621, 399, 640}));
    EXPECT_EQ(ScrGraphState.ComponentView, &view);
    EXPECT_EQ(LibView.ComponentView, &view);
    Form().SetBounds({802, 78, 1002, 478});
    // The test calls the resize handler itself. The bar keeps its 19 rows at the bottom edge: 621
    // to 640 before, 381 to 400 after.
    view.FormResize();
    EXPECT_EQ(view.StatusBar->Bounds(), (TScreenRect{0, 381, 200, 400}));
}

TEST_F(LibViewTest, TheCaptionTable) {
    const int32_t onBoard = AddComp(board, "IC3", 500, 500, {{1, 500, 400}}, "DIP14");
    const int32_t opened = Entry(0, "/home/u/parts/Opened.PCB");
    const int32_t listed = Entry(1, "/home/u/parts/SMD.pcb");
    // Shown as the code page's text, whatever bytes the path holds.
    const int32_t named = Entry(2, "/home/" + UmlautName + "/" + Latin1Name + ".PCB");
    struct Case {
        int32_t libIndex, elemNo;
        uint8_t fullPath;
        std::string caption;
    };
    // The value and the package name appear for the board and the opened library, while a listed
    // library shows the name alone. Element 0 brings back the plain caption, and the board row has
    // no path to show even with the option on.
    const Case cases[] = {
        {BoardLibrary, onBoard, 1, "IC3 (1k, DIP14)"},
        {OpenedLibrary, opened, 0, "U1 (1k, SO8) - [Opened]"},
        {OpenedLibrary, opened, 1, "U1 (1k, SO8) - [/home/u/parts/Opened.PCB]"},
        {1, listed, 0, "U1 - [SMD]"},
        {1, listed, 1, "U1 - [/home/u/parts/SMD.pcb]"},
        {1, 0, 1, "ComponentView"},
        {2, named, 0, "U1 - [" + Latin1Text + "]"},
        {2, named, 1, "U1 - [/home/" + UmlautText + "/" + Latin1Text + ".PCB]"},
    };
    LibView.ShowFullPath = &fullPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        fullPath = c.fullPath;
        view.ShowPackage(c.libIndex, c.elemNo);
        EXPECT_EQ(Form().Caption, c.caption);
    }
    // fullPath still holds 1 from the last row, so the short caption can come just from the
    // missing binding.
    LibView.ShowFullPath = nullptr;
    view.ShowPackage(1, listed);
    EXPECT_EQ(Form().Caption, "U1 - [SMD]") << "unbound, the option counts as off";
}

TEST_F(LibViewTest, OnlyTheExtensionPcbInAnyCaseIsStripped) {
    for (const auto& [path, shown] : {std::pair{"parts/SMD.pcb", "SMD"},
                                      {"parts/SMD.PcB", "SMD"},
                                      {"parts/SMD.lib", "SMD.lib"},
                                      {"parts/PCB", "PCB"}}) {
        // Empties the list so that the next path can become entry 1 again.
        LibraryList.Reset();
        const int32_t h = Entry(1, path);
        view.ShowPackage(1, h);
        EXPECT_EQ(Form().Caption, std::string("U1 - [") + shown + "]") << path;
    }
}

TEST_F(LibViewTest, APackageIsDrawnToFitAndTheMainViewsStateComesBack) {
    const int32_t h = Entry(1, "/lib/A.PCB", 1);
    // These odd values stand for the main view's state; a paint that does not put them back shows
    // up below.
    Scr.Scale = 123;
    Scr.X0 = 7;
    FloatGroupDetail = dfXor;
    view.ShowPackage(1, h);
    Paint();
    EXPECT_FALSE(canvas.Shapes().empty());
    // The package's box grown by 100 fits at about 133%, snapped to the preferred 100.
    EXPECT_EQ(view.StatusBar->Text(), "Scale 100%  \x95  Metric");
    EXPECT_EQ(Scr.Scale, 123);
    EXPECT_EQ(Scr.X0, 7);
    EXPECT_EQ(Scr.Target, nullptr);
    EXPECT_EQ(FloatGroupDetail, dfXor) << "the floating group keeps its detail";
}

TEST_F(LibViewTest, NothingSetOrAStaleHandlePaintsTheFormBlack) {
    const int32_t h = Entry(1, "/lib/A.PCB");
    // No element has this handle, so the view has a library but nothing to draw.
    view.ShowPackage(1, h + 100);
    Paint();
    ASSERT_FALSE(canvas.Shapes().empty());
    // A call passes if it sets no pen or sets a black one. An empty recording would pass as well,
    // hence the assertion before it.
    EXPECT_TRUE(std::all_of(canvas.Calls.begin(), canvas.Calls.end(), [](const std::string& c) {
        return c.rfind("Pen", 0) != 0 || c.rfind("Pen 000000", 0) == 0;
    }));
    EXPECT_EQ(view.StatusBar->Text(), "");
}

TEST_F(LibViewTest, AHugePackageStillGetsScaleOne) {
    TLibraryEntry& e = LibraryList.Entry(0);
    e.Library = std::make_unique<TLibElemList>();
    e.Store = e.Library.get();
    // The pads lie 32000 units apart, so the form's 399 columns allow 39900 / 32000, which is 1 at
    // most. Snapping to a preferred scale must not turn that into 0.
    const int32_t h = AddComp(*e.Store, "BIG", 0, 0, {{1, 0, 0}, {2, 32000, 32000}});
    view.ShowPackage(0, h);
    Paint();
    EXPECT_EQ(view.StatusBar->Text(), "Scale 1%  \x95  Imperial");
}

TEST_F(LibViewTest, ClosingSetsClosedByUserAndTheSizeGoesToTheConfiguration) {
    view.Show();
    app.CloseRequest(Form());
    app.Pump(true);
    EXPECT_TRUE(view.ClosedByUser);
    EXPECT_FALSE(view.Visible());

    Form().SetBounds({10, 20, 310, 520});
    SaveComponentViewSize();
    EXPECT_EQ(PreviewWidth, 300);
    EXPECT_EQ(PreviewHeight, 500);
    PreviewWidth = 100; // below the minimum
    PreviewHeight = 700;
    // Restoring changes the size and keeps the corner: the width 100 is raised to the minimum 200,
    // so the right side is 10 + 200 and the bottom 20 + 700.
    RestoreComponentViewSize();
    EXPECT_EQ(Form().Bounds(), (TScreenRect{10, 20, 210, 720}));
}

} // namespace
} // namespace pcb::test
