// The package catalogue of a pick list: 10^4 packages from 20 loaded libraries, a third of
// the names in two or more libraries, added and sorted; once more with the refresh of the
// libraries' files that comes first when a pick list opens.
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace pcb {
namespace {

constexpr int Libraries = 20, PackagesEach = 500;

// tmpfs where there is one, so that the refresh measures the work, not the disk.
std::filesystem::path Folder() {
    std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / "bench_libraries";
}

// Package K of library L: a family by K, a number by K and L, so that libraries with the
// same L mod 3 share their names. Each has its three texts, four pins and an outline.
std::string LibraryText(int l) {
    static const char* const families[] = {"R", "C", "L", "D", "Q", "U", "J", "SOIC", "DIP", "TO"};
    std::string text = "Dimensions (0)\r\nComponents (\r\n";
    for (int k = 0; k < PackagesEach; ++k) {
        const std::string name = families[k % 10] + std::to_string(k / 10 * 3 + l % 3);
        const int x = 100 + k % 50 * 600, y = 100 + k / 50 * 600;
        auto at = [&](int dx, int dy) {
            return std::to_string(x + dx) + " " + std::to_string(y + dy);
        };
        text += "  ((\"" + name + "\" " + at(0, 300) + " 6 0 1 21) (\"\") (\"\")\r\n";
        text += "    Pins ((1 " + at(0, 0) + " 15) (2 " + at(100, 0) + " 4) (3 " + at(200, 0) +
                ") (4 " + at(300, 0) + "))\r\n";
        text += "    Lines ((" + at(-50, -50) + " " + at(350, -50) + " 2 21) (" + at(350, 50) +
                ")))\r\n";
    }
    return text + ")\r\n";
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
