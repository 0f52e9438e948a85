// Saving and loading a generated board of about 10^5 elements in both forms, beside a plain
// copy of the same file on the same machine. A load is the whole read: parse, insert, index
// (and for the text form the clean-up that follows it).
#include "bench/support/GeneratedBoard.h"
#include "board/boardfiles/RdWrElem.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace pcb {
namespace {

constexpr int32_t Capacity = 150000, Components = 5000;

// tmpfs where there is one, so that the copy and the saves measure the work, not the disk.
std::string FileName(const char* name) {
    std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (dir / name).string();
}

TCompList& GeneratedBoard() {
    static TCompList* board = [] {
        auto* b = new TCompList(Capacity, Components);
        BuildBoard(*b);
        return b;
    }();
    return *board;
}

bool Save(TCompList& store, const std::string& name, TFileFormat format) {
    RdWrElem.FileFormat = format;
    BoardFile.Store = &store;
    BoardFile.Name = name;
    BoardFile.Backup = false;
    bool ok = false;
    BoardFile.Write(ok);
    return ok;
}

void BM_Save(benchmark::State& state, TFileFormat format, const char* name) {
    TCompList& board = GeneratedBoard();
    for (auto _ : state)
        if (!Save(board, FileName(name), format)) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * board.Count());
    state.SetBytesProcessed(state.iterations() *
                            int64_t(std::filesystem::file_size(FileName(name))));
}

void BM_Load(benchmark::State& state, TFileFormat format, const char* name) {
    if (!Save(GeneratedBoard(), FileName(name), format)) state.SkipWithError("save failed");
    TCompList board(Capacity, Components);
    BoardFile.Store = &board;
    for (auto _ : state) {
        BoardFile.Name = FileName(name);
        bool ok = false, isNew = false;
        BoardFile.Read(ok, isNew);
        if (!ok) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * board.Count());
    state.SetBytesProcessed(state.iterations() *
                            int64_t(std::filesystem::file_size(FileName(name))));
    BoardFile.Store = nullptr;
}

void BM_Copy(benchmark::State& state, TFileFormat format, const char* name) {
    if (!Save(GeneratedBoard(), FileName(name), format)) state.SkipWithError("save failed");
    const std::string copy = FileName("bench_board_copy.PCB");
    for (auto _ : state)
        std::filesystem::copy_file(FileName(name), copy,
                                   std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(copy)));
}

BENCHMARK_CAPTURE(BM_Save, Text_100000, ffText, "bench_board_text.PCB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, Binary_100000, ffBinary, "bench_board_binary.PCB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Text_100000, ffText, "bench_board_text.PCB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Binary_100000, ffBinary, "bench_board_binary.PCB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Copy, Text_100000, ffText, "bench_board_text.PCB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Copy, Binary_100000, ffBinary, "bench_board_binary.PCB")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
