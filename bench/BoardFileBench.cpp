// Saving and loading a generated board of about 10^5 elements in both forms, beside a plain
// copy of the same file on the same machine. A load is the whole read: parse, insert, index
// (and for the text form the clean-up that follows it).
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

// Free segments, vias, arcs and texts in bands of their own, then components of three
// texts, five pins and a body of two, each pin 1 joined with the next component's.
void BuildBoard(TCompList& b) {
    for (int32_t i = 0; i < 30000; ++i)
        b.AddLine(i % 150 * 200, i / 150 * 40, i % 150 * 200 + 100, i / 150 * 40, 4,
                  i % 2 ? 9 : 14);
    for (int32_t i = 0; i < 30000; ++i)
        b.AddPad(i % 170 * 180 + 50, 8500 + i / 170 * 50, 2);
    for (int32_t i = 0; i < 10000; ++i)
        b.AddArc(i % 100 * 300 + 100, 17500 + i / 100 * 60, 20, i % 4, 4, 9);
    for (int32_t i = 0; i < 10000; ++i)
        b.AddText(i % 100 * 300 + 150, 23500 + i / 100 * 50, 5, 0, 1, 21, "T" + std::to_string(i));
    int32_t previousPin = 0;
    for (int32_t k = 0; k < 2000; ++k) {
        int32_t x = k % 40 * 750, y = 29000 + k / 40 * 58;
        TCompBuffer buf;
        TElem& c = buf.elem();
        InitCompRecord(c);
        c.SetHandleAt(NameSlot, b.AddText(x + 200, y + 20, 2, 0, 1, 21, "U" + std::to_string(k)));
        c.SetHandleAt(ValueSlot, b.AddText(x + 200, y + 30, 2, 0, 1, 22, "74HC00"));
        c.SetHandleAt(PackageSlot, b.AddText(x + 200, y + 30, 0, 0, 1, 22, "SO14"));
        for (int32_t pin = 1; pin <= 5; ++pin)
            SetBuilderPin(c, pin, b.AddPin({x + 100 * (pin - 1), y}, 4, pin));
        AddBuilderBody(c, b.AddLine(x, y - 10, x + 400, y - 10, 2, 21));
        AddBuilderBody(c, b.AddArc(x + 450, y, 10, 1, 2, 21));
        int32_t comp = b.InsertComp(c);
        int32_t pin1 = b.Elem(comp)->HandleAt(PinSlot(1));
        if (previousPin) b.JoinNets(previousPin, pin1);
        previousPin = k % 2 ? 0 : pin1;
    }
    b.Sort();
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
