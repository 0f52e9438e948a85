// The two exports: the 3-D scene of a generated board of 10^5 elements (tracks, pads,
// arcs, free segments and silkscreen texts), and the part list of 10^4 components through
// the built-in writer; both written to a scratch file each time.
#include "bench/support/BenchBoard.h"
#include "board/boardfiles/Roster.h"
#include "output/scene/PovRay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace pcb {
namespace {

std::string ScratchName(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_PovRayScene(benchmark::State& state) {
    DimensState.Reset();
    TElemList board(int32_t(state.range(0)) + 1);
    std::mt19937 rng(5);
    for (int64_t i = 0; i < state.range(0); ++i) {
        TElemBuffer b = RandomElem(rng);
        if (b.elem().Type() == etText) b.elem().SetLayer(23);
        board.Insert(b.elem());
    }
    board.Sort();
    const std::string name = ScratchName("bench_scene.pov");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteScene(board, name));
    std::remove(name.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PovRayScene)->Arg(100000)->Unit(benchmark::kMillisecond);

// Components of two pins with name, value and package texts, spread over the board.
void AddBenchComponent(TCompList& store, int32_t n) {
    const int32_t x = 100 + n % 100 * 300, y = 100 + n / 100 * 300;
    auto text = [&](int32_t dy, const std::string& s) {
        return store.AddText(x + 20, y + dy, 20, 0, 0, 21, s);
    };
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    TElem& b = builder.elem();
    b.SetHandleAt(NameSlot, text(60, "U" + std::to_string(n + 1)));
    b.SetHandleAt(ValueSlot, text(90, "10 uF"));
    b.SetHandleAt(PackageSlot, text(120, "SO 8"));
    for (int32_t pin = 1; pin <= 2; ++pin) {
        TElemBuffer pad;
        pad.elem().SetType(etPad);
        pad.elem().SetX(x + 100 * pin), pad.elem().SetY(y), pad.elem().SetPadType(1);
        pad.elem().SetPin(pin);
        SetBuilderPin(b, pin, store.Insert(pad.elem()));
    }
    store.InsertComp(b);
}

void BM_PartsList(benchmark::State& state) {
    DimensState.Reset();
    const auto count = int32_t(state.range(0));
    TCompList board(8 * count, count + 1);
    for (int32_t n = 0; n < count; ++n)
        AddBenchComponent(board, n);
    RosterFile.Name = ScratchName("bench_parts.Csv");
    RosterFile.Source = {&board, true, 1000, 1000, 9, 14};
    RosterFile.Backup = false;
    for (auto _ : state) {
        bool ok = false;
        RosterFile.Write(ok);
        benchmark::DoNotOptimize(ok);
    }
    std::remove(RosterFile.Name.c_str());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PartsList)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
