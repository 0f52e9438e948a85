// Reading an artwork configuration of the tool-list recorder with 200 tools and 200 tool
// changes (100 pad, 100 line), the driver it names loaded from the program's folder on
// every read.
#include "output/equipment/AWDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace pcb {
namespace {

// Writes a generated configuration to a scratch file once, then times reading it into the
// module-wide artwork equipment. The text consists of named sections in parentheses, with one
// entry a line in the lists of layers, tools, pads and lines. Each pass checks the counts that
// were read, so a failed read gives an error instead of a time.
std::string ConfigText() {
    std::string t = "Setup (\n\"Recorder\"\n100 100 1 0 0 500 500\n1 1 0 0\n20 20 2 20 20 0\n"
                    "0 500 0 1 0 5 -5 3 3 0 0 1 1\n1 10\n)\nLayers (\n";
    for (int n = 0; n < LayerCount; ++n)
        t += "0 \".L" + std::to_string(n) + "\"\n";
    t += ")\nTools (\n";
    for (int i = 1; i <= 200; ++i)
        t += "( \"Tool " + std::to_string(i) + "\" " + std::to_string(i % 2) + " " +
             std::to_string(100 + i) + " " + std::to_string(100 + i) + " 3 " + std::to_string(i) +
             " )\n";
    t += ")\nPads (\n";
    for (int i = 0; i < 100; ++i)
        t += "( " + std::to_string(i) + " -1 " + std::to_string(1 + i) + " )\n";
    t += ")\nLines (\n";
    // The first two numbers form a different pair for each entry: i = 0 gives 0 and -1, i = 99
    // gives 3 and 2.
    for (int i = 0; i < 100; ++i)
        t += "( " + std::to_string(i % 32) + " " + std::to_string(i / 32 - 1) + " " +
             std::to_string(1 + i) + " )\n";
    return t + ")\n\x1A";
}

void BM_ReadConfigWith200ToolsAnd200Changes(benchmark::State& state) {
    const std::string name =
        (std::filesystem::temp_directory_path() / "bench_OutputConfig.Cfg").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first read.
    std::ofstream(name, std::ios::binary) << ConfigText();
    TArtworkEquipment& eq = ArtworkEquipment;
    for (auto _ : state) {
        bool ok = false, isNew = false;
        eq.ConfigDocument.ReadNamed(name, ok, isNew);
        if (!ok || eq.Descr.ApertureCount != 200 || eq.LineChanges.Count != 100) {
            state.SkipWithError("the configuration was not read");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_ReadConfigWith200ToolsAnd200Changes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
