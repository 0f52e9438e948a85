// Whole output jobs into files of a memory-backed folder: the artwork of 10^5 elements
// through the page driver, the drill file of 2 x 10^4 holes through the drill driver with
// the drawing order optimised, and a 4 x 3 inch bitmap at 2000 pixels an inch.
#include "board/base/ModuleReset.h"
#include "output/jobs/DrawPCB.h"
#include "shell/panels/TextMsg.h"

#include "tests/support/output/OutputBoardGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pcb {
namespace {

// Every question answered Yes, nothing shown.
class YesPanel : public TJobPanel {
public:
    // Answers at once, so that a job with a question goes on without a user.
    int AskYesNoAllRename(const std::string&, const std::string&, uint16_t) override {
        return anYes;
    }
    // Reports that no file was chosen and leaves the name untouched.
    bool SaveFileDialog(const std::string&, uint16_t, std::string&) override { return false; }
    void ShowBusy(const std::string&) override {}
    void EndBusy() override {}
    void ShowMessage(int, const std::string&) override {}
    bool CtrlBreakWaiting() override { return false; }
};

// Path() hands back Name unchanged, so Name has to hold the full path, as TJobSetup sets it.
class BoardFile : public TDocumentInfo {
public:
    std::string Path() const override { return Name; }
    bool Modified() const override { return false; }
    std::string Name;
};

// A board, the job's panel and a folder in /dev/shm for the time of one benchmark.
struct TJobSetup {
    explicit TJobSetup(int32_t elements, bool padsOnly) {
        ResetAllModules();
        // A writable array, since mkdtemp puts the name it made in place of the six X characters.
        char pattern[] = "/dev/shm/pcb-bench.XXXXXX";
        const char* made = mkdtemp(pattern);
        Folder = made ? made : "/tmp";
        // The outputs take their names from this one with another extension: the benchmarks look
        // for board.PS, board.Drl and board.pbm beside it.
        file.Name = Folder + "/board.pcb";
        SpecText.BoardFile = &file;
        test::GenerateOutputBoard(store, elements, 48, 4064, 3048, padsOnly);
        // The modules now point into this object, which is why it cannot be copied and must
        // outlive the jobs.
        AWDriver.Board = &board;
        DrawPCB.Panel = &panel;
    }
    ~TJobSetup() {
        ResetAllModules();
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    TJobSetup(const TJobSetup&) = delete;
    TJobSetup& operator=(const TJobSetup&) = delete;

    std::string Folder;
    BoardFile file;
    YesPanel panel;
    // Declared before the board that is built on it; the members are initialised in this order.
    TElemList store{250000};
    TStoreBoard board{store};
};

// Clears every layer first, so that just layers 9 and 14 are output, under the values 1 and 2 and
// with one shared extension.
void Sides(TArtworkEquipment& eq, const std::string& ext) {
    eq.LayerSides.fill(0);
    eq.LayerSides[9] = 1;
    eq.LayerSides[14] = 2;
    eq.LayerExtensions[9] = eq.LayerExtensions[14] = ext;
}

void BM_ArtworkOf100000ElementsThroughInkpage(benchmark::State& state) {
    TJobSetup setup(100000, false);
    // LoadDriver takes no argument, so the path has to be in the equipment before the call.
    ArtworkEquipment.DriverPath = std::string(PCB_PROGRAM_DIR) + "/Inkpage.so";
    ArtworkEquipment.LoadDriver();
    Sides(ArtworkEquipment, ".PS");
    for (auto _ : state)
        ArtworkGo();
    // This form of file_size throws when the file does not exist, so a job that wrote nothing does
    // not end up as a counter of zero.
    state.counters["bytes"] = double(std::filesystem::file_size(setup.Folder + "/board.PS"));
}
BENCHMARK(BM_ArtworkOf100000ElementsThroughInkpage)->Unit(benchmark::kMillisecond);

void BM_DrillOf20000HolesThroughHoletapeOptimised(benchmark::State& state) {
    // The second argument asks for a board of pads only, the elements that a drill job has use
    // for.
    TJobSetup setup(20000, true);
    DrillEquipment.DriverPath = std::string(PCB_PROGRAM_DIR) + "/Holetape.so";
    DrillEquipment.LoadDriver();
    DrillEquipment.Optimize = 1;
    for (auto _ : state)
        DrillGo();
    state.counters["bytes"] = double(std::filesystem::file_size(setup.Folder + "/board.Drl"));
}
BENCHMARK(BM_DrillOf20000HolesThroughHoletapeOptimised)->Unit(benchmark::kMillisecond);

// At 2000 pixels an inch, 4 x 3 inches make 8000 x 6000, or 48 million pixels, however few
// elements the board has.
void BM_Bitmap4x3InchesAt2000PixelsPerInch(benchmark::State& state) {
    TJobSetup setup(10000, false);
    ArtworkEquipment.DriverPath = std::string(PCB_TEST_PLUGIN_DIR) + "/PbmFine.so";
    ArtworkEquipment.LoadDriver();
    Sides(ArtworkEquipment, ".pbm");
    // Sides has just switched on layer 14 as well; taking it out again leaves layer 9 alone for
    // the bitmap.
    ArtworkEquipment.LayerSides[14] = 0;
    ArtworkEquipment.SideAOffsetX = ArtworkEquipment.SideAOffsetY = 0;
    for (auto _ : state)
        ArtworkGo();
    state.counters["bytes"] = double(std::filesystem::file_size(setup.Folder + "/board.pbm"));
}
BENCHMARK(BM_Bitmap4x3InchesAt2000PixelsPerInch)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
