// The package catalogue of a pick list: 10^4 packages from 20 loaded libraries, a third of
// the names in two or more libraries, added and sorted; once more with the refresh of the
// libraries' files that comes first when a pick list opens.
#include "bench/support/BenchLibraries.h"
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace pcb {
namespace {

// tmpfs where there is one, so that the refresh measures the work, not the disk.
std::filesystem::path Folder() {
    std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / "bench_libraries";
}

void LoadLibraries(benchmark::State& state) {
    if (LibraryList.CountLoaded() == Libraries) return;
    LibraryList.Reset();
    std::filesystem::create_directories(Folder());
    for (int l = 0; l < Libraries; ++l) {
        const std::filesystem::path file = Folder() / ("lib" + std::to_string(l) + ".PCB");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << LibraryText(l);
        LibraryList.Add(file.string());
    }
    LibraryList.RefreshAll();
    if (LibraryList.CountLoaded() != Libraries) state.SkipWithError("libraries not loaded");
}

void BM_Catalogue(benchmark::State& state, bool refresh) {
    LoadLibraries(state);
    int32_t count = 0;
    for (auto _ : state) {
        if (refresh) LibraryList.RefreshAll();
        TCatalog c;
        c.AddAllLibraries();
        c.Sort();
        count = c.Count;
        benchmark::DoNotOptimize(c.Items.data());
    }
    if (count != Libraries * PackagesEach) state.SkipWithError("packages missing");
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK_CAPTURE(BM_Catalogue, BuildAndSort_10000_of_20, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Catalogue, RefreshBuildAndSort_10000_of_20, true)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
