// The tool tables of a whole artwork job: for each of the 24 layers the pad and line tools
// from a tool list of 200 apertures, with 100 tool changes on top, and the undefined-tool
// checks. Every pad type has a shape on every layer, so no type is skipped.
#include "output/equipment/AWDriver.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace pcb {
namespace {

constexpr int ApertureCount = 200;
constexpr int ChangeCount = 100;

// Fills the global PadTypes and LineTypes, which outlive the call. The caller's later draws
// continue the same sequence, so a change in the number of draws here alters the apertures and
// tool changes too.
void FillTables(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> size(4, 200);
    const uint8_t shapes[] = {psRound, psSquare, psAnnulus, psThermal};
    for (int t = 0; t < PadTypeCount; ++t) {
        TPadType& type = PadTypes[std::size_t(t)];
        for (TPadLayer& layer : type.Layers)
            layer = {shapes[rng() % 4], size(rng), size(rng)};
        type.Hole = size(rng) / 2;
    }
    // Draws run from 4 to 200, so the division gives widths from 1 to 50 and never zero.
    for (TLineType& type : LineTypes)
        for (int32_t& width : type)
            width = size(rng) / 4;
}

void BM_ToolTables24Layers200Apertures100Changes(benchmark::State& state) {
    std::mt19937 rng(47);
    InitDimensions();
    FillTables(rng);
    TArtworkEquipment eq;
    // One entry more than the count, because the loop below fills 1 to 200 and leaves entry 0
    // blank.
    std::array<TAperture, ApertureCount + 1> table{};
    const uint8_t apertureShapes[] = {ApertureRound, ApertureRectangle, ApertureAnnulus,
                                      ApertureThermal};
    for (int i = 1; i <= ApertureCount; ++i) {
        TAperture& a = table[std::size_t(i)];
        a.Shape = apertureShapes[rng() % 4];
        a.Width = a.Height = int32_t(100 + rng() % 5000);
        a.Usage = uint8_t(1 + rng() % 7);
    }
    eq.Descr.Apertures = table.data();
    eq.Descr.ApertureCount = ApertureCount;
    for (int i = 0; i < ChangeCount; ++i) {
        // The cast comes before the subtraction so that a remainder of 0 becomes -1 and not a huge
        // unsigned value.
        const TToolChange change{uint8_t(rng() % PadTypeCount), int8_t(int(rng() % 25) - 1),
                                 int32_t(rng() % (ApertureCount + 1))};
        // Even steps go to the pad list, odd ones to the line list. The casts give both arms the
        // one base type that the conditional needs.
        TToolChangeList& list = i % 2 ? static_cast<TToolChangeList&>(eq.LineChanges)
                                      : static_cast<TToolChangeList&>(eq.PadChanges);
        // Wraps the type into the chosen list's range: if MaxType() were 19, type 45 would become
        // 5.
        const TToolChange fitted{uint8_t(change.Type % (list.MaxType() + 1)), change.Layer,
                                 change.Tool};
        list.Delete(fitted);
        list.Insert(fitted);
    }
    TPadTypeCounts padUse{};
    padUse.fill(1);
    TLineTypeCounts lineUse{};
    for (auto& row : lineUse)
        row.fill(1);
    TPadToolTable pads;
    TLineToolTable lines;
    for (auto _ : state) {
        // Counts failed checks: two for each of the 24 layers, so at most 48 a pass.
        int undefined = 0;
        for (int layer = 0; layer < LayerCount; ++layer) {
            ApplyPadToolChanges(eq, layer, eq.PadChanges, pads);
            ApplyLineToolChanges(eq, layer, eq.LineChanges, lines);
            undefined += !CheckPadTools(eq, padUse, pads);
            undefined += !CheckLineTools(eq, lineUse, layer, lines);
        }
        benchmark::DoNotOptimize(undefined);
        benchmark::DoNotOptimize(pads.data());
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel("aim under 5 ms");
    // Needed because FillTables wrote to global tables that a later benchmark in this process
    // would share.
    InitDimensions();
}
BENCHMARK(BM_ToolTables24Layers200Apertures100Changes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb
BENCHMARK_MAIN();
