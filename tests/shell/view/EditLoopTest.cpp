#include "platform/VirtualKeys.h"
#include "shell/draw/GraphDrv.h"
#include "tests/shell/view/ViewFixture.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

class EditLoopTest : public test::ViewFixture {
protected:
    // Zoom 100 at (1000, 2000): one unit a pixel, the cursor at pixel (500, 299).
    void StartAt(int32_t zoom, int32_t x0, int32_t y0, int32_t x, int32_t y) {
        view.SetView(zoom, x0, y0);
        view.SetCursor(x, y);
        view.RedrawPending = false;
        view.Forgotten.clear();
    }
    TPoint Cursor() const { return {view.CursorX, view.CursorY}; }
};

TEST_F(EditLoopTest, CursorKeysStepByTheGridAtLeastAPixel) {
    struct Case {
        const char* name;
        int32_t zoom;
        int vk;
        TShiftState shift;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {"PgUp", 100, vkPrior, 0, 50, 50},
        {"PgDn", 100, vkNext, 0, 50, -50},
        {"End", 100, vkEnd, 0, -50, -50},
        {"Home", 100, vkHome, 0, -50, 50},
        {"Left", 100, vkLeft, 0, -50, 0},
        {"Up", 100, vkUp, 0, 0, 50},
        {"Right", 100, vkRight, 0, 50, 0},
        {"Down", 100, vkDown, 0, 0, -50},
        // 100 units a pixel, rounded up to whole grid steps.
        {"PgUp at zoom 1", 1, vkPrior, 0, 100, 100},
        {"Left at zoom 20", 20, vkLeft, 0, -50, 0},
        // Shift is dropped from special keys before the table.
        {"Shift+Left", 100, vkLeft, ssShift, -50, 0},
        {"Shift+PgUp", 100, vkPrior, ssShift, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(c.zoom, c.zoom == 100 ? 1000 : 0, c.zoom == 100 ? 2000 : 0, 1500, 2300);
        view.Handled.clear();
        app.Press(window(), c.vk, c.shift);
        RunLoop();
        EXPECT_EQ(Cursor(), (TPoint{1500 + c.dx, 2300 + c.dy}));
        EXPECT_EQ(view.MouseX, BoardToScreenX(view.CursorX));
        EXPECT_EQ(view.MouseY, BoardToScreenY(view.CursorY));
        EXPECT_EQ(view.Handled, std::vector<TKeyCode>{'Q'});
        // StepCursor forgets the element under the cursor without moving; Q does both.
        EXPECT_EQ(view.Forgotten, (std::vector<bool>{false, true}));
    }
}

TEST_F(EditLoopTest, SteppingStopsAtTheGridLimits) {
    StartAt(100, 31201, 31449, 32000, 32000);
    app.Press(window(), vkPrior);
    app.Press(window(), vkRight);
    RunLoop();
    EXPECT_EQ(Cursor(), (TPoint{32000, 32000}));
}

TEST_F(EditLoopTest, OtherKeysReachTheEditorWithShiftKept) {
    StartAt(100, 1000, 2000, 1500, 2300);
    app.Type(window(), "a5");
    app.Type(window(), "0");
    app.Press(window(), vkLeft, ssCtrl);
    app.Press(window(), vkLeft, ssShift | ssCtrl);
    app.Press(window(), vkReturn, ssShift);
    app.Press(window(), vkEscape);
    app.Wheel(window(), true);
    RunLoop();
    EXPECT_EQ(view.Handled,
              (std::vector<TKeyCode>{'A', '5', '0', 0x225, 0x325, 0x10D, EscKey, WheelUpKey, 'Q'}));
    EXPECT_EQ(Cursor(), (TPoint{1500, 2300}));
}

TEST_F(EditLoopTest, DigitsMoveTheMousePointByAPixel) {
    struct Case {
        char digit;
        int32_t dx, dy; // pixels, screen y down
    };
    const Case cases[] = {{'1', -1, 1}, {'2', 0, 1},   {'3', 1, 1},  {'4', -1, 0},
                          {'6', 1, 0},  {'7', -1, -1}, {'8', 0, -1}, {'9', 1, -1}};
    GridStep = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        StartAt(100, 1000, 2000, 1500, 2300);
        app.Type(window(), std::string(1, c.digit));
        RunLoop();
        EXPECT_EQ(view.MouseX, 500 + c.dx);
        EXPECT_EQ(view.MouseY, 299 + c.dy);
        EXPECT_EQ(Cursor(), (TPoint{1500 + c.dx, 2300 - c.dy}));
        // The pointer follows the mouse point, so the next pass leaves it there.
        EXPECT_EQ(Pointer(), (TScreenPoint{view.MouseX, view.MouseY}));
    }
}

TEST_F(EditLoopTest, ADigitAtTheWindowEdgePans) {
    StartAt(100, 1000, 2000, 1000 + 2, 2300);
    ASSERT_EQ(view.MouseX, 2);
    app.Type(window(), "4");
    RunLoop();
    // One grid step left of the visible grid, beyond the view: it pans by 30 %.
    EXPECT_EQ(view.CursorX, 1000);
    EXPECT_EQ(view.X0, 1000 - 239);
}

TEST_F(EditLoopTest, WithoutPointerWarpingKeyMovesSurviveUntilThePointerReallyMoves) {
    app.RefuseWarp = true;
    StartAt(100, 1000, 2000, 1500, 2300);
    app.Pointer = window().ClientToScreen({500, 299});
    app.Press(window(), vkRight);
    app.Press(window(), vkUp);
    app.Idle(500); // several passes of the loop
    TPoint afterKeys;
    app.Then([&] { afterKeys = Cursor(); });
    app.MouseMove(window(), 0, 501, 299);
    app.Idle(300);
    TPoint afterMove;
    app.Then([&] { afterMove = Cursor(); });
    RunLoop();
    EXPECT_EQ(afterKeys, (TPoint{1550, 2350}));
    // Board (1501, 2300) on the 50-unit grid.
    EXPECT_EQ(afterMove, (TPoint{1500, 2300}));
    EXPECT_EQ(Pointer(), (TScreenPoint{501, 299}));
}

TEST_F(EditLoopTest, WithPointerWarpingThePointerFollowsTheKeys) {
    StartAt(100, 1000, 2000, 1500, 2300);
    app.Press(window(), vkRight);
    app.Idle(500);
    TPoint afterKeys;
    app.Then([&] { afterKeys = Cursor(); });
    RunLoop();
    EXPECT_EQ(afterKeys, (TPoint{1550, 2300}));
    EXPECT_EQ(Pointer(), (TScreenPoint{550, 299}));
}

TEST_F(EditLoopTest, ThePointerMovesTheCursorClampedToTheViewUnlessPanning) {
    struct Case {
        const char* name;
        uint8_t qualifier;
        bool ctrlHeld;
        int32_t cursorX, x0;
        uint8_t mode = apAlways;
        bool secondStep = false;
    };
    // From (1040, 2000) the visible rectangle starts at 1042, whose grid point 1050 is
    // inside; an active pan aims one step left of the visible grid instead.
    const Case cases[] = {
        // Ctrl is the default qualifier: without it the point is kept inside the view.
        {"not active", pqCtrlPressed, false, 1050, 1040},
        {"Ctrl held", pqCtrlPressed, true, 1000, 1040 - 239},
        {"no qualifier", pqNone, false, 1000, 1040 - 239},
        {"Ctrl released", pqCtrlReleased, true, 1050, 1040},
        {"never", pqNone, false, 1050, 1040, apNever},
        {"if active, first step", pqNone, false, 1050, 1040, apIfActive, false},
        {"if active, second step", pqNone, false, 1000, 1040 - 239, apIfActive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanQualifier = c.qualifier;
        AutoPanMode = c.mode;
        view.SecondStep = c.secondStep;
        StartAt(100, 1040, 2000, 1500, 2300);
        if (c.ctrlHeld) {
            form.Macros().PushKey(CtrlPressedKey);
            form.Macros().ReadKey();
        }
        app.MouseMove(window(), 0, 0, 299);
        app.Idle(200);
        RunLoop();
        EXPECT_EQ(view.CursorX, c.cursorX);
        EXPECT_EQ(view.X0, c.x0);
        form.Macros().PushKey(CtrlReleasedKey);
        form.Macros().ReadKey();
    }
}

TEST_F(EditLoopTest, ThePointerIsNotFollowedWhileAMacroRecordsOrTheWindowIsInactive) {
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "inactive");
        StartAt(100, 1000, 2000, 1500, 2300);
        static_cast<TTestWindow&>(window()).Foreground = recording;
        if (recording) form.Macros().StartRecording(F1Key, "walk");
        app.MouseMove(window(), 0, 600, 200);
        app.Idle(200);
        RunLoop();
        EXPECT_EQ(Cursor(), (TPoint{1500, 2300}));
        form.Macros().StopRecording();
    }
}

// A desktop that activates the window only after the cursor was set (a slow one at start):
// a pointer resting where it was is no move of it, one moved meanwhile is, and so is the
// next real move.
TEST_F(EditLoopTest, ACursorSetWhileTheWindowIsInactiveMovesOnlyByARealPointerMove) {
    struct Case {
        const char* name;
        bool refused, movedMeanwhile;
        TPoint afterActive;
    };
    const Case cases[] = {
        {"resting", false, false, {1500, 2300}},
        {"resting, warping refused", true, false, {1500, 2300}},
        // Board (1700, 2349) on the 50-unit grid.
        {"moved meanwhile", false, true, {1700, 2350}},
        {"moved meanwhile, warping refused", true, true, {1700, 2350}},
    };
    auto& shown = static_cast<TTestWindow&>(window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.RefuseWarp = c.refused;
        app.Pointer = window().ClientToScreen({600, 200});
        shown.Foreground = false;
        StartAt(100, 1000, 2000, 1500, 2300);
        if (c.movedMeanwhile) app.MouseMove(window(), 0, 700, 250);
        app.Then([&] { shown.Foreground = true; });
        app.Idle(300);
        TPoint afterActive;
        app.Then([&] { afterActive = Cursor(); });
        app.MouseMove(window(), 0, 300, 350);
        app.Idle(300);
        RunLoop();
        EXPECT_EQ(afterActive, c.afterActive);
        EXPECT_EQ(Cursor(), (TPoint{1300, 2250}));
        EXPECT_EQ(Pointer(), (TScreenPoint{300, 350}));
    }
}

TEST_F(EditLoopTest, AKeyThatMovesTheCursorOutOfViewPansOrCentres) {
    struct Case {
        const char* name;
        TPoint to;
        bool bothAxes;
        int32_t x0, y0;
    };
    const Case cases[] = {
        {"just right", {1850, 2300}, false, 1239, 2000},
        {"just right, both axes", {1850, 2300}, true, 1239, 2300 - 275},
        {"far", {10000, 20000}, false, 10000 - 399, 20000 - 275},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanBothAxes = c.bothAxes;
        StartAt(100, 1000, 2000, 1500, 2300);
        view.JumpTo = c.to;
        app.Type(window(), "j");
        RunLoop();
        EXPECT_EQ(view.X0, c.x0);
        EXPECT_EQ(view.Y0, c.y0);
        EXPECT_EQ(Cursor(), c.to);
        // The pointer went along, so the next passes left the cursor there.
        EXPECT_EQ(Pointer(), (TScreenPoint{view.MouseX, view.MouseY}));
    }
}

TEST_F(EditLoopTest, APendingRedrawRunsBeforeTheNextKey) {
    StartAt(100, 1000, 2000, 1500, 2300);
    view.RedrawPending = true;
    RunLoop();
    EXPECT_FALSE(view.RedrawPending);
    // RedrawNow forgets the element under the cursor too.
    EXPECT_EQ(view.Forgotten, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace pcb
