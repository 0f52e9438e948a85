// The largest macro file the table holds: 204 user macros of 10,000 keys each, written and
// read back, as every start reads it.
#include "board/fileio/QuestionPanel.h"
#include "shell/keys/KbdForm.h"
#include "shell/keys/MacroFile.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace pcb {
namespace {

// Fills the slots from BuiltInMacroCount up and points the shared MacroFile at a temporary file
// for as long as the object lives.
struct TFullTable {
    TFullTable() {
        std::vector<TKeyCode> keys;
        keys.reserve(MaxMacroKeys);
        // Every third key carries the Shift and Ctrl bits: i = 0 gives 0x21 with both, 1 gives
        // 'b', 2 gives 'c', 3 gives 0x24 with both.
        for (TKeyCode i = 0; i < TKeyCode(MaxMacroKeys); ++i)
            keys.push_back(i % 3 ? 'a' + i % 26 : ShiftBit | CtrlBit | (0x21 + i % 8));
        for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
            macros.SetMacro(slot, "macro " + std::to_string(slot), keys);
        ResetMacroFile();
        // The process id keeps benchmarks that run at the same time out of each other's file.
        MacroFile.Name = (std::filesystem::temp_directory_path() /
                          ("bench-macros-" + std::to_string(getpid()) + ".Mac"))
                             .string();
        MacroFile.Backup = false;
    }
    ~TFullTable() {
        std::remove(MacroFile.Name.c_str());
        ResetMacroFile();
    }

    // The order of these members matters: form is built from app and messages, and macros refers
    // into form.
    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TMacroSystem& macros = form.Macros();
};

void BM_WriteMacros_204x10000(benchmark::State& state) {
    TFullTable table;
    for (auto _ : state) {
        bool ok = false;
        MacroFile.Write(ok);
        if (!ok) state.SkipWithError("write failed");
    }
    // Taken while table still lives, as its destructor removes the file.
    state.counters["bytes"] = double(std::filesystem::file_size(MacroFile.Name));
}
BENCHMARK(BM_WriteMacros_204x10000)->Unit(benchmark::kMillisecond);

void BM_ReadMacros_204x10000(benchmark::State& state) {
    TFullTable table;
    bool ok = false;
    // One write outside the timed loop supplies the file, so only the reads are measured; after a
    // failure the loop makes no iteration.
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
