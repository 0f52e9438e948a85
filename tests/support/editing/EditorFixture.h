// A board editor on the test desktop as the program sets it up: the main window with its
// status labels, the board titled as a new board with its default types, its view at zoom
// 100 (one board unit a pixel) from the origin, the undo log off, and the module state reset
// when a test ends.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "editing/place/Place.h"
#include "platform/VirtualKeys.h"
#include "shell/draw/GraphDrv.h"
#include "shell/panels/Help.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

#include <vector>

namespace pcb::test {

// The package editor's view of its store: parts carry no member flag, the package
// record lists them by slot.
class TPackageEditor : public TBoardEditor {
public:
    using TBoardEditor::TBoardEditor;
    bool IsComponentEditor() const override { return true; }
};

inline TPoint Pt(int32_t x, int32_t y) {
    return {x, y};
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        UndoRecording = false;
        AttachPanels(&screen, &screen);
        TextMsg.Hooks.ShowHelp = [this](uint16_t help) { Helps.push_back(help); };
        TextMsg.Hooks.ShowPrompt = [this](uint16_t help) { Prompts.push_back(help); };
        SetDrawWindows(&surface, nullptr, nullptr);
        BoardViewState.Form = &screen;
        ElemEdit.Screen = &screen;
        screen.Window().Show();
        board.Title = "  (New Board)";
        board.SetDefaultTypes();
        UseMainWindow();
        board.InitView();
        board.RefreshStatus();
        SetCurrentEditor(&board);
        board.ChangeView(100, 0, 0);
    }
    ~EditorTest() override {
        AttachPanels(nullptr, nullptr);
        SetDrawWindows(nullptr, nullptr, nullptr);
        ResetAllModules();
    }

    pcb::TTestWindow& window() { return static_cast<pcb::TTestWindow&>(screen.Window()); }
    // The mouse on a board point, snapped as a pointer move would do it.
    TPoint SnapAt(int32_t x, int32_t y) {
        board.MouseX = BoardToScreenX(x);
        board.MouseY = BoardToScreenY(y);
        int32_t sx = board.CursorX, sy = board.CursorY;
        board.SnapCursor(sx, sy);
        return {sx, sy};
    }
    // The cursor on a board point, the mouse with it.
    void PutCursor(int32_t x, int32_t y) {
        board.CursorX = x;
        board.CursorY = y;
        board.MouseX = BoardToScreenX(x);
        board.MouseY = BoardToScreenY(y);
    }
    std::string Label(const std::unique_ptr<TLabel>& label) const { return label->Text(); }

    TTestApplication app;
    TRecordingMessages messages;
    TGraphScreen screen{app, messages};
    TBoardSurface surface{screen.Window(), StatusPanelHeight};
    TBoardEditor board{4000, 200};
    std::vector<uint16_t> Helps, Prompts;
};

} // namespace pcb::test
