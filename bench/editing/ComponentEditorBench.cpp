// Replace All of 1,000 components of one package on a board of 10^5 elements, and the Undo
// Command that brings the old components back, with the undo log on.
#include "bench/support/BenchBoard.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "editing/place/Place.h"
#include "shell/draw/GraphDrv.h"
#include "tests/support/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
#include <string>

namespace pcb {
namespace {

// Times the replacement of one package's components and the undo of it as two benchmarks over the
// same cycle, differing only in which half lies inside the timed region. The fixture builds and
// sorts the board, then prepares the undo log. Each pass floats a copy of one component, replaces,
// and undoes, so the next pass finds the old components again. Editor, float group, undo shell and
// windows are module-wide state, so two fixtures alive together would overwrite each other's
// settings.
constexpr int32_t Elements = 100000, Room = 20000;
constexpr int32_t CompElements = 7; // three texts, two pins, a body line and the record

// Components R1..RN of the package R0.4 on a grid, the rest random elements, sorted.
class TReplaceBench {
public:
    explicit TReplaceBench(int32_t components) {
        ResetAllModules();
        ElemEdit.ConsistencySink = [](const std::string&) {};
        SetDrawWindows(&window, nullptr, nullptr);
        board = std::make_unique<TBoardEditor>(Elements + Room, components + 100);
        TBoardEditor& b = *board;
        b.ClearSorted();
        std::mt19937 rng(7);
        // With 1000 components this adds 100000 - 1000 * 7 = 93000 random elements, and the
        // components bring the other 7000. The board therefore keeps its size when the benchmark's
        // argument changes.
        for (int32_t i = 0; i < Elements - components * CompElements; ++i)
            b.Insert(RandomElem(rng).elem());
        // Forty components to a row, 700 apart both ways: i = 999 falls in column 39 of row 24,
        // which puts R1000 at (28300, 17800).
        for (int32_t i = 0; i < components; ++i)
            AddResistor("R" + std::to_string(i + 1), 1000 + (i % 40) * 700, 1000 + (i / 40) * 700);
        b.Sort();
        b.SetDefaultTypes();
        b.InitView();
        b.ZoomAt(100, 16000, 16000);
        SetCurrentEditor(&b);
        SetUndoShell(&shell);
        UndoBufferSetting = 500;
        AllocUndoBuffers();
        ResetUndo();
        UndoRecording = true;
        // Places in the name index count from 1. This handle is read once and used in every pass,
        // so it relies on each undo bringing the component back under the same handle.
        edited = b.NameAt(1);
    }
    ~TReplaceBench() {
        // This body runs before the members are destroyed, so the modules let go of the shell, the
        // board and the window while these still exist.
        UndoRecording = false;
        SetUndoShell(nullptr);
        SetCurrentEditor(nullptr);
        ClearFloatGroup();
        Editors.Reset();
        SetDrawWindows(nullptr, nullptr, nullptr);
    }
    TReplaceBench(const TReplaceBench&) = delete;
    TReplaceBench& operator=(const TReplaceBench&) = delete;

    // The edited component's package floating, as package editing leaves it.
    void FloatPackage() {
        ClearFloatGroup();
        // The component on the board stays where it is; PickedHandle refers to the copy inside the
        // float group.
        FloatGroup.PickedHandle = FloatGroup.InsertCopy(*board, *board->Elem(edited));
        Editors.EditedPackageHandle = edited;
        MarkUndoCommand(*board);
    }

    // The declaration order matters: the window is built on the canvas, and reverse destruction
    // takes the board away first.
    test::TRecordingCanvas canvas;
    test::TTestWindow window{canvas, 800, 600, 48};
    std::unique_ptr<TBoardEditor> board;
    TEditorUndoShell shell;
    int32_t edited = 0;

private:
    // The texts, pins and body line go onto the board first, because the record holds their
    // handles. The record itself is put together in a local buffer and reaches the board only with
    // InsertComp.
    void AddResistor(const std::string& name, int32_t x, int32_t y) {
        TBoardEditor& b = *board;
        TCompBuffer builder;
        TElem& c = builder.elem();
        InitCompRecord(c);
        c.SetHandleAt(NameSlot, b.AddText(x + 200, y + 100, 6, 0, 1, 21, name));
        c.SetHandleAt(ValueSlot, b.AddText(x + 200, y - 100, 5, 0, 1, 21, "470"));
        c.SetHandleAt(PackageSlot, b.AddText(x + 200, y - 100, 0, 0, 1, 21, "R0.4"));
        SetBuilderPin(c, 1, b.AddPin({x, y}, 1, 1));
        SetBuilderPin(c, 2, b.AddPin({x + 400, y}, 1, 2));
        AddBuilderBody(c, b.AddLine(x + 80, y + 40, x + 320, y + 40, 1, 21));
        b.InsertComp(c);
    }
};

void BM_ReplaceAll(benchmark::State& state) {
    TReplaceBench bench(int32_t(state.range(0)));
    TBoardEditor& b = *bench.board;
    for (auto _ : state) {
        state.PauseTiming();
        bench.FloatPackage();
        state.ResumeTiming();
        ReplaceAllOfPackage(b, false);
        // The undo is needed to restore the board for the next pass, but its time is not counted.
        state.PauseTiming();
        UndoCommand();
        state.ResumeTiming();
    }
    state.counters["elements"] = b.Count();
    state.counters["components"] = b.NameCount();
}
BENCHMARK(BM_ReplaceAll)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_UndoReplaceAll(benchmark::State& state) {
    TReplaceBench bench(int32_t(state.range(0)));
    TBoardEditor& b = *bench.board;
    // Handles of the components before any replacement; a handle in the name index that is not in
    // this set belongs to a replacement.
    std::set<int32_t> old;
    for (int32_t place = 1; place <= b.NameCount(); ++place)
        old.insert(b.NameAt(place));
    int32_t replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.FloatPackage();
        ReplaceAllOfPackage(b, false);
        // Every component of the name index is a new one until the undo.
        replaced = 0;
        for (int32_t place = 1; place <= b.NameCount(); ++place)
            replaced += old.count(b.NameAt(place)) == 0;
        state.ResumeTiming();
        UndoCommand();
    }
    // Counted before the last undo, while the two counters below describe the board after it.
    state.counters["replaced"] = replaced;
    state.counters["elements"] = b.Count();
    state.counters["components"] = b.NameCount();
}
BENCHMARK(BM_UndoReplaceAll)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
