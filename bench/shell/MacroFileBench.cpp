// The largest macro file the table holds: 204 user macros of 10,000 keys each, written and
// read back, as every start reads it.
#include "bench/support/FullMacroTable.h"
#include "board/fileio/QuestionPanel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace pcb {
namespace {

void BM_WriteMacros_204x10000(benchmark::State& state) {
    TFullTable table;
    for (auto _ : state) {
        bool ok = false;
        MacroFile.Write(ok);
        if (!ok) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = double(std::filesystem::file_size(MacroFile.Name));
}
BENCHMARK(BM_WriteMacros_204x10000)->Unit(benchmark::kMillisecond);

void BM_ReadMacros_204x10000(benchmark::State& state) {
    TFullTable table;
    bool ok = false;
    MacroFile.Write(ok);
    if (!ok) state.SkipWithError("write failed");
    MacroFile.KeepTable = false;
    for (auto _ : state) {
        bool isNew = false;
        MacroFile.Read(ok, isNew);
        if (!ok) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadMacros_204x10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
