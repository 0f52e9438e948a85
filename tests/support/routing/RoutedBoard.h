// The program's modules around a board editor on a recording canvas, with a generated
// board for the Autorouter menu's commands and the pour.
#pragma once

#include "board/base/ModuleReset.h"
#include "editing/component/Editors.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/EditorNetlist.h"
#include "shell/draw/GraphDrv.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/routing/RouterBoardGen.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

// The board generated on the board editor, the modules around it set up; the view draws
// on the recording canvas unless given another.
class TRoutedBoard {
public:
    explicit TRoutedBoard(const test::TBoardSpec& spec) : TRoutedBoard(spec, canvas) {}
    TRoutedBoard(const test::TBoardSpec& spec, TCanvas& target) : window{target, 800, 600, 48} {
        ResetAllModules();
        UndoRecording = false;
        ElemEdit.ConsistencySink = [](const std::string&) {};
        SetDrawWindows(&window, nullptr, nullptr);
        board = std::make_unique<TBoardEditor>(40000, 2000);
        test::GenerateBoard(*board, spec);
        board->SetDefaultTypes();
        board->InitView();
        SetCurrentEditor(board.get());
        SetUndoShell(&shell);
        AllocUndoBuffers();
        UndoRecording = true;
        GridStep = 25;
        BoardSetup.RoutingInWindow = 0;
        Routing.Editor = board.get();
        // A change makes the comparison stale, as in the program: each Optimize pass
        // compares the board again.
        netlist = std::make_unique<TEditorNetlist>(*board);
        Netlist.Editor = netlist.get();
        netlist->HookEditor();
        Routing.Hooks = {[](const std::string&, uint16_t) {}, [](const std::string&) {}, [] {}};
        Netlist.Hooks.ShowBusy = [this](const std::string&) { Compared.push_back(Now()); };
        Netlist.Hooks.EndBusy = [] {};
        Netlist.Hooks.ShowError = [](const std::string&, uint16_t) {};
    }
    ~TRoutedBoard() {
        AutorouterMenuHook(2);
        ResetAllModules();
    }
    TRoutedBoard(const TRoutedBoard&) = delete;
    TRoutedBoard& operator=(const TRoutedBoard&) = delete;

    static double Now() {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    test::TRecordingCanvas canvas;
    test::TTestWindow window;
    TEditorUndoShell shell;
    std::unique_ptr<TBoardEditor> board;
    std::unique_ptr<TEditorNetlist> netlist;
    // When each comparison of the whole board began: one at the start of every pass.
    std::vector<double> Compared;
};

} // namespace pcb
