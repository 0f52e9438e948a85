// What the board view asks the desktop to paint: the view draws into the main window's
// back buffer, and the window paints only the parts drawn on, at the next pump.
#include "platform/VirtualKeys.h"
#include "shell/draw/GraphDrv.h"
#include "tests/shell/view/ViewFixture.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

class ViewPaintTest : public test::ViewFixture {
protected:
    void SetUp() override {
        test::ViewFixture::SetUp();
        Window().PaintCanvas = &canvas;
        SetDrawWindows(&surface, nullptr, nullptr);
        // The pointer stays out of it: only keys move the cursor.
        Window().Foreground = false;
        view.AddLine(1200, 2300, 1700, 2300, 9, 9);
        view.AddPad(1470, 2320, 1);
        view.SetView(100, 1000, 2000);
        view.SetCursor(1500, 2300);
    }
    TTestWindow& Window() { return static_cast<TTestWindow&>(window()); }
    // What the window and the loop did up to now.
    struct TCounts {
        int64_t At;
        int Paints, Wakes;
        std::size_t Parts, Calls;
    };
    TCounts Counts() {
        return {app.Now(), Window().Paints(), app.Wakes, Window().PaintedParts.size(),
                canvas.Calls.size()};
    }

    TBoardSurface surface{window(), test::StatusPanel};
};

TEST_F(ViewPaintTest, WaitingPaintsNothingAndACursorStepPaintsOnlyTheMarkersOldAndNewPlaces) {
    const int32_t a = BoardToScreenX(1500), b = BoardToScreenY(2300);
    std::vector<TCounts> marks;
    app.Idle(1000);
    app.Then([&] { marks.push_back(Counts()); });
    app.Press(window(), vkRight);
    app.Then([&] { marks.push_back(Counts()); });
    RunLoop();
    ASSERT_EQ(marks.size(), 2u);

    // The first frame is painted whole, once; then a second of waiting wakes the loop only
    // for the event at its end, and draws and paints nothing.
    const TCounts& idle = marks[0];
    EXPECT_EQ(idle.At, 1000 + TTestApplication::StepMs);
    EXPECT_EQ(idle.Paints, 1);
    ASSERT_GE(idle.Parts, 1u);
    const TScreenRect whole{0, test::StatusPanel - 1, test::ClientWidth, test::ClientHeight};
    const auto within = [](const TScreenRect& part, const TScreenRect& area) {
        return part.left >= area.left && part.top >= area.top && part.right <= area.right &&
               part.bottom <= area.bottom;
    };
    for (std::size_t i = 0; i < idle.Parts; ++i)
        EXPECT_TRUE(within(Window().PaintedParts[i], whole));
    EXPECT_EQ(idle.Wakes, 1);

    // One step right: the marker's row, where it was and is, and its two columns.
    const TCounts& stepped = marks[1];
    EXPECT_EQ(view.CursorX, 1550);
    EXPECT_EQ(stepped.Paints, idle.Paints + 1);
    EXPECT_GT(stepped.Calls, idle.Calls);
    const TScreenRect row{0, b, test::ClientWidth, b + 1};
    const TScreenRect oldColumn{a, 0, a + 1, test::ClientHeight};
    const TScreenRect newColumn{a + 50, 0, a + 51, test::ClientHeight};
    int64_t area = 0;
    for (std::size_t i = idle.Parts; i < stepped.Parts; ++i) {
        const TScreenRect& part = Window().PaintedParts[i];
        SCOPED_TRACE(::testing::Message()
                     << part.left << "," << part.top << " " << part.right << "," << part.bottom);
        EXPECT_TRUE(within(part, row) || within(part, oldColumn) || within(part, newColumn));
        area += int64_t(part.Width()) * part.Height();
    }
    EXPECT_LE(area, test::ClientWidth + 2 * test::ClientHeight);
    EXPECT_EQ(labels.Repaints, 0);
}

} // namespace
} // namespace pcb
