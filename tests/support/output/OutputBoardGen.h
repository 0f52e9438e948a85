// Boards for the output tests and benchmarks, the same for one seed: lines, quarter arcs,
// texts and drilled pads of three sizes on layers 9 and 14, inside a plot of Width x Height
// board units of 25 micrometres.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "tests/support/board/TestBoard.h"

#include <cstdint>
#include <random>

namespace pcb::test {

// Holes of 0.6, 1.0 and 1.5 mm, as drill tool tables have them.
constexpr uint8_t GenPadSmall = 1, GenPadLarge = 2, GenPadSquare = 3;

inline void DefineGeneratorTables() {
    MetricGrid = 1;
    for (int layer = 0; layer < LayerCount; ++layer)
        LineTypes[1][std::size_t(layer)] = 16;
    DefinePadType(GenPadSmall, {{9, {psRound, 48, 48}}, {14, {psRound, 48, 48}}}, 24);
    DefinePadType(GenPadLarge, {{9, {psRound, 80, 80}}, {14, {psRound, 80, 80}}}, 40);
    DefinePadType(GenPadSquare, {{9, {psSquare, 80, 80}}, {14, {psSquare, 80, 80}}}, 60);
}

// Count elements, a quarter of them pads (all with PadsOnly), none nearer the plot's edges
// than 300 units.
inline void GenerateOutputBoard(TElemList& store, int32_t count, uint32_t seed,
                                int32_t width = 4064, int32_t height = 3048,
                                bool padsOnly = false) {
    DefineGeneratorTables();
    std::mt19937 random(seed);
    auto coord = [&](int32_t lo, int32_t hi) {
        return lo + int32_t(random() % uint32_t(hi - lo + 1));
    };
    store.ClearSorted();
    for (int32_t i = 0; i < count; ++i) {
        const int layer = random() % 2 ? 9 : 14;
        const int32_t x = coord(300, width - 300), y = coord(300, height - 300);
        const int kind = padsOnly ? 0 : int(random() % 8);
        if (kind < 2) {
            store.AddPad(x, y, uint16_t(1 + random() % 3));
        } else if (kind < 6) {
            store.AddLine(x, y, x + coord(-80, 80), y + coord(-80, 80), 1, layer);
        } else if (kind == 6) {
            store.AddArc(x, y, coord(10, 60), int(random() % 4), 1, layer);
        } else {
            store.AddText(x, y, 20, 0, 1, layer, "T" + std::to_string(i % 10));
        }
    }
    store.Sort();
    CalcMaxPadExtent();
}

} // namespace pcb::test
