// Writing and reading a large token file in both forms: records of a pad list, as a board
// file holds them.
#include "board/fileio/FileCalls.h"
#include "board/fileio/IOFormat.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <filesystem>
#include <string>

namespace pcb {
namespace {

// The binary writer and reader both take this signature, so the two sides agree on it.
const std::string Sig(BoardSignature);

// Each form has its own file name, so a text run does not overwrite a binary file.
std::string FileName(bool binary) {
    return (std::filesystem::temp_directory_path() /
            (binary ? "bench_tokens.bin" : "bench_tokens.txt"))
        .string();
}

// Pad records (X Y [PadType]) with the pad type dropped while it repeats.
void WriteBoard(const std::string& name, bool binary, int64_t records) {
    TBinTokenWriter bin(name, 2048, Sig);
    TTokenWriter text(name, 2048);
    // Both writers are constructed for the same name, but only the chosen one is opened. The
    // reference selects it without a copy.
    TTokenWriter& w = binary ? static_cast<TTokenWriter&>(bin) : text;
    w.Open();
    BeginSection(w, kwLayout);
    BeginSection(w, kwPads);
    int32_t previous = 0;
    for (int64_t i = 0; i < records; ++i) {
        w.OpenBracket();
        // The product is computed in 64 bits and reduced below 32000 before the cast: record 5000
        // gets X 35000 % 32000 = 3000 and Y 65000 % 32000 = 1000.
        w.Integer(static_cast<int32_t>(i * 7 % 32000));
        w.Integer(static_cast<int32_t>(i * 13 % 32000));
        // The pad type changes every 16 records: 0 for records 0 to 15, 1 for 16 to 31, and 0
        // again from record 4096. The variable previous carries the last type from record to
        // record.
        FlushPending(w, PendValueVar(w, static_cast<int32_t>(i / 16 % 256), previous, 0));
        w.CloseBracket();
        w.NewLine();
    }
    EndSection(w);
    EndSection(w);
    w.EndFile();
    // A failed write ends the process, so no time or size is reported for an incomplete file.
    if (!w.Close()) std::abort();
}

int64_t ReadBoard(const std::string& name, bool binary) {
    TBinTokenReader bin(name, 2048, Sig);
    TTokenReader text(name, 2048, "");
    TTokenReader& r = binary ? static_cast<TTokenReader&>(bin) : text;
    r.Open();
    int64_t sum = 0;
    // An error token stops the loop just as the end does, and the sum then covers the integers
    // read before it.
    for (uint8_t kind = r.NextToken(); kind != tkEnd && kind != tkError; kind = r.NextToken())
        if (kind == tkInteger) sum += r.Value();
    r.Close();
    return sum;
}

void BM_WriteTokens(benchmark::State& state, bool binary) {
    std::string name = FileName(binary);
    for (auto _ : state)
        WriteBoard(name, binary, state.range(0));
    // Every iteration writes the same records to the same name, so the size after the loop holds
    // for each of them. It has to be taken before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(name));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(name);
}

void BM_ReadTokens(benchmark::State& state, bool binary) {
    std::string name = FileName(binary);
    WriteBoard(name, binary, state.range(0));
    // The file is written once, outside the time. Returning the sum and keeping it here stops the
    // compiler from dropping the reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBoard(name, binary));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(name)));
    std::filesystem::remove(name);
}

enum TSavePath { spSwap, spCopy, spInPlace };

// Saving a board of Range(0) bytes over itself with a backup, by each of the three paths:
// names swapped, a backup copy and one rename, a rewrite in place for a second link.
void BM_SaveKeepingBackup(benchmark::State& state, TSavePath path) {
    // A folder of its own lets one remove_all take away the board, its backup and the link.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_save";
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "board.PCB").string();
    const std::string board(static_cast<std::size_t>(state.range(0)), 'b');
    auto save = [&] {
        TBufWriter w(name, 2048, Sig);
        w.Backup(".PC$");
        w.Open();
        w.Write(board.data(), board.size());
        if (!w.Close()) std::abort();
    };
    // The first save is not timed. It makes the file that later saves keep as the backup and that
    // the hard link below needs.
    save();
    if (path == spInPlace) std::filesystem::create_hard_link(name, dir / "link.PCB");
    if (path == spCopy)
        FileCalls.Exchange = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
    for (auto _ : state)
        save();
    // FileCalls is global, so the replaced call must be put back before another benchmark saves.
    FileCalls.Reset();
    state.SetBytesProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(dir);
}

// The argument is the board size in bytes: 1 << 20 is 1048576.
BENCHMARK_CAPTURE(BM_SaveKeepingBackup, Swap, spSwap)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveKeepingBackup, Copy, spCopy)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveKeepingBackup, InPlace, spInPlace)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteTokens, Text, false)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteTokens, Binary, true)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTokens, Text, false)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTokens, Binary, true)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
