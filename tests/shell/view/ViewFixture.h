// A board view on the test desktop: the main window's form with its key source, a drawing
// area of 800 x 600 client pixels below a 48-pixel status panel, and a view whose editor
// hooks record what the loop hands them.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/undo/UndoRedo.h"
#include "shell/view/BoardView.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/shell/PanelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pcb::test {

constexpr int32_t ClientWidth = 800, ClientHeight = 600, StatusPanel = 48;

// A desktop that may refuse to move the pointer, as some do for programs.
class TViewDesktop : public TTestApplication {
public:
    bool RefuseWarp = false;
    void SetPointerPos(const TScreenPoint& p) override {
        if (RefuseWarp)
            ++PointerMoves;
        else
            TTestApplication::SetPointerPos(p);
    }
};

class TTestView : public TBoardView {
public:
    TTestView() : TBoardView(4000, 200) {}

    std::vector<TKeyCode> Handled;
    std::vector<bool> Forgotten; // the Move argument of each ForgetCursorElement
    bool SecondStep = false;
    int FloatGroupDraws = 0;
    TPoint JumpTo; // where J puts the cursor

    void HandleKey(TKeyCode key) override {
        Handled.push_back(key);
        if (key == 'Q') LeaveLoop = true;
        if (key == 'J') SetCursor(JumpTo.X, JumpTo.Y);
    }
    void ForgetCursorElement(bool move) override { Forgotten.push_back(move); }
    bool InSecondStep() override { return SecondStep; }
    void DrawFloatGroup(uint16_t) override { ++FloatGroupDraws; }
};

// How a fixture makes its canvas; the pixel tests give the Qt canvas its size.
template <class Canvas> struct TCanvasMaker {
    static Canvas Make() { return Canvas(); }
};

template <class Canvas> class ViewFixtureOf : public ::testing::Test {
protected:
    void SetUp() override {
        UndoRecording = false;
        BoardViewState.Form = &form;
        TextMsg.Form = &form;
        TextMsg.Labels = &labels;
        SetDrawWindows(&drawWindow, nullptr, nullptr);
        form.Window().Show();
    }
    void TearDown() override { ResetAllModules(); }

    TScreenPoint Pointer() { return form.Window().ScreenToClient(app.Pointer); }
    // Keys as the keyboard gives them, then Q, which the test view takes as the end.
    void RunLoop() {
        app.Type(window(), "q");
        view.EditLoop();
    }
    TWindow& window() { return form.Window(); }

    Canvas canvas = TCanvasMaker<Canvas>::Make();
    TTestWindow drawWindow{canvas, ClientWidth, ClientHeight, StatusPanel};
    TViewDesktop app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TRecordingLabels labels{app};
    TTestView view;
};

// The view's own arithmetic and loop, whose drawing only needs to land somewhere.
using ViewFixture = ViewFixtureOf<TRecordingCanvas>;

} // namespace pcb::test
