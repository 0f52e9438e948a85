// A board editor on a generated board over a window of the recording canvas, for the
// editor's benchmarks.
#pragma once

#include "bench/support/BenchBoard.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "shell/draw/GraphDrv.h"
#include "tests/support/RecordingCanvas.h"

#include <memory>
#include <random>
#include <string>

namespace pcb {

constexpr int32_t BenchWidth = 800, BenchHeight = 600, BenchStatusPanel = 48;

// The modules reset, Size random elements sorted, the view at zoom 100 on the centre; room
// for Room elements more.
class TBenchEditor {
public:
    explicit TBenchEditor(int32_t size, int32_t room = 1000) {
        ResetAllModules();
        UndoRecording = false;
        ElemEdit.ConsistencySink = [](const std::string&) {};
        SetDrawWindows(&window, nullptr, nullptr);
        board = std::make_unique<TBoardEditor>(size + room, 200);
        std::mt19937 rng(7);
        board->ClearSorted();
        for (int32_t i = 0; i < size; ++i)
            board->Insert(RandomElem(rng).elem());
        board->Sort();
        board->SetDefaultTypes();
        board->InitView();
        board->ZoomAt(100, 16000, 16000);
    }
    ~TBenchEditor() {
        ClearFloatGroup();
        SetDrawWindows(nullptr, nullptr, nullptr);
    }
    TBenchEditor(const TBenchEditor&) = delete;
    TBenchEditor& operator=(const TBenchEditor&) = delete;

    test::TRecordingCanvas canvas;
    test::TTestWindow window{canvas, BenchWidth, BenchHeight, BenchStatusPanel};
    std::unique_ptr<TBoardEditor> board;
};

} // namespace pcb
