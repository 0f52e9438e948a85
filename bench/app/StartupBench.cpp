// The program's start-up up to its edit loop, without the start screen, on the Qt desktop
// offscreen: the generated board of 102,000 elements named on the command line, 20
// libraries in the library folder and the largest macro file in the current folder.
#include "app/qt/QtProgram.h"
#include "bench/support/BenchLibraries.h"
#include "bench/support/FullMacroTable.h"
#include "bench/support/GeneratedBoard.h"
#include "board/boardfiles/LibCore.h"
#include "editing/component/Editors.h"
#include "editing/library/LibMenu.h"
#include "shell/app/Config.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace pcb {
namespace {

constexpr int32_t BoardCapacity = 150000, BoardComponents = 5000;

// tmpfs where there is one, so that the reads measure the work, not the disk.
std::filesystem::path Folder() {
    std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / ("bench_startup_" + std::to_string(getpid()));
}

// The run's files, once: the board, the libraries, the macro file and a configuration of
// the defaults.
struct TStartupFiles {
    TStartupFiles() {
        std::filesystem::create_directories(Folder() / "lib");
        {
            TCompList board(BoardCapacity, BoardComponents);
            BuildBoard(board);
            elements = board.Count();
            BoardFile.Store = &board;
            BoardFile.Name = (Folder() / "Board.PCB").string();
            BoardFile.Backup = false;
            bool ok = false;
            BoardFile.Write(ok);
            BoardFile.Store = nullptr;
            written = ok;
        }
        for (int l = 0; l < Libraries; ++l)
            std::ofstream(Folder() / "lib" / ("Lib" + std::to_string(l) + ".PCB"),
                          std::ios::binary | std::ios::trunc)
                << LibraryText(l);
        {
            TFullTable table;
            MacroFile.Name = (Folder() / "Layout.Mac").string();
            bool ok = false;
            MacroFile.Write(ok);
            written = written && ok;
            // The table's end removes the file it names.
            MacroFile.Name.clear();
        }
        std::ofstream(Folder() / "Layout.Cnf", std::ios::binary)
            << std::string("Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39);
        std::filesystem::current_path(Folder());
    }
    ~TStartupFiles() { std::filesystem::remove_all(Folder()); }

    int32_t elements = 0;
    bool written = false;
};

// Made by the first run, gone before the process ends: the application goes while its
// libraries are still there.
std::unique_ptr<TStartupFiles> Files;
std::unique_ptr<TQtProgramPlatform> Desktop;

// Qt makes no second application in a process once the first has gone: every run after
// the first finds the application of the first.
class TBenchPlatform : public TProgramPlatform {
public:
    explicit TBenchPlatform(TQtProgramPlatform& qt) : qt_(qt) {}
    TApplication& StartApplication() override {
        static TApplication& app = qt_.StartApplication();
        return app;
    }
    std::string FileArgument() const override { return qt_.FileArgument(); }
    TDialogFactory& Dialogs() override { return qt_.Dialogs(); }
    THelpWindow& HelpWindow() override { return qt_.HelpWindow(); }
    TDesktop& Desktop() override { return qt_.Desktop(); }
    TToolWindowKit& ToolWindows() override { return qt_.ToolWindows(); }
    TProcessStarter& Processes() override { return qt_.Processes(); }
    std::unique_ptr<TPrintDialog> CreatePrintDialog(TWindow* owner) override {
        return qt_.CreatePrintDialog(owner);
    }
    bool OnAScreen(const TScreenRect& rect) const override { return qt_.OnAScreen(rect); }
    std::string WindowCaption(TWindow& window) override { return qt_.WindowCaption(window); }
    bool SaveBackBuffer(TWindow& window, const std::string& file) override {
        return qt_.SaveBackBuffer(window, file);
    }

private:
    TQtProgramPlatform& qt_;
};

// The start-up of one run up to its edit loop, the board named on the command line; the
// run is taken down outside the time.
void StartUp(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!Files) Files = std::make_unique<TStartupFiles>();
    if (!Files->written) state.SkipWithError("the start-up files were not written");
    static std::string program = "Layout", board = (Folder() / "Board.PCB").string();
    static char* argv[] = {program.data(), board.data(), nullptr};
    if (!Desktop) Desktop = std::make_unique<TQtProgramPlatform>(2, argv);
    TQtProgramPlatform& desktop = *Desktop;
    int32_t elements = 0, libraries = 0, loaded = 0;
    for (auto _ : state) {
        LibraryList.Reset();
        TBenchPlatform platform(desktop);
        auto run = std::make_unique<TProgram>(platform);
        run->InitModules();
        run->BuildMenus();
        run->CreateBoard();
        LibraryFolder = (Folder() / "lib/").string();
        run->StartApplication();
        run->CreateForms();
        run->SetUpBoardView();
        run->ShowStartScreen();
        run->ReadConfiguration();
        run->ShowMainWindow();
        run->LoadMacros();
        run->LoadFiles();
        state.PauseTiming();
        elements = run->Board().Count();
        libraries = LibraryList.Count();
        loaded = LibraryList.CountLoaded();
        run.reset();
        state.ResumeTiming();
    }
    if (elements != Files->elements) state.SkipWithError("the board was not read whole");
    state.counters["elements"] = double(elements);
    state.counters["libraries"] = double(libraries);
    state.counters["loaded"] = double(loaded);
}

// The first run makes the application; it runs first, once.
void BM_StartUp_First_102000Elements_20Libraries_FullMacros(benchmark::State& state) {
    StartUp(state);
}
BENCHMARK(BM_StartUp_First_102000Elements_20Libraries_FullMacros)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_StartUp_102000Elements_20Libraries_FullMacros(benchmark::State& state) {
    StartUp(state);
}
BENCHMARK(BM_StartUp_102000Elements_20Libraries_FullMacros)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pcb::Desktop.reset();
    pcb::Files.reset();
    return 0;
}
