// Generated two-layer boards for the isolation check: a grid of through and surface pads
// joined by tracks to their neighbours (right on layer 9, up on layer 14, diagonals on
// layer 9, some through a via), arcs, free-angle segments and texts, a few crossings that
// violate the gaps, and a free band across the board; with Hatched the band is filled on
// both layers with long hatch lines joined by their frame, as a pour leaves them.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pcb::test {

constexpr int32_t GapBoardFreeY1 = 13000, GapBoardFreeY2 = 19000;
constexpr int32_t GapBoardLeft = 400, GapBoardRight = 31600;

inline void AddHatch(TElemList& board, int layer, int32_t spacing) {
    constexpr int lineType = 2;
    std::vector<int32_t> rows, columns;
    for (int32_t y = GapBoardFreeY1 + spacing; y < GapBoardFreeY2; y += spacing)
        rows.push_back(y);
    for (int32_t x = GapBoardLeft + spacing; x < GapBoardRight; x += spacing)
        columns.push_back(x);
    for (int32_t y : rows)
        board.AddLine(GapBoardLeft, y, GapBoardRight, y, lineType, layer);
    for (int32_t x : columns)
        board.AddLine(x, GapBoardFreeY1, x, GapBoardFreeY2, lineType, layer);
    // The frame in pieces between the hatch ends, so that every hatch line joins it.
    auto frame = [&](const std::vector<int32_t>& cuts, int32_t from, int32_t to, auto add) {
        int32_t last = from;
        for (int32_t c : cuts)
            add(last, c), last = c;
        add(last, to);
    };
    for (int32_t x : {GapBoardLeft, GapBoardRight})
        frame(rows, GapBoardFreeY1, GapBoardFreeY2,
              [&](int32_t a, int32_t b) { board.AddLine(x, a, x, b, lineType, layer); });
    for (int32_t y : {GapBoardFreeY1, GapBoardFreeY2})
        frame(columns, GapBoardLeft, GapBoardRight,
              [&](int32_t a, int32_t b) { board.AddLine(a, y, b, y, lineType, layer); });
}

// About Elements elements besides the hatch.
inline void BuildGapBoard(TElemList& board, int32_t elements, bool hatched, uint32_t seed = 7) {
    constexpr int Top = 9, Bottom = 14, Track = 2;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    const double area = double(GapBoardRight - GapBoardLeft) *
                        double(32000 - 800 - (GapBoardFreeY2 - GapBoardFreeY1));
    const int32_t pitch = int32_t(std::sqrt(area / (elements / 2.5)));
    std::vector<int32_t> rows;
    for (int32_t y = 400; y + pitch / 2 <= GapBoardFreeY1; y += pitch)
        rows.push_back(y);
    const std::size_t lowRows = rows.size();
    for (int32_t y = GapBoardFreeY2 + pitch / 2; y <= 31600; y += pitch)
        rows.push_back(y);
    board.ClearSorted();
    const uint16_t padTypes[] = {1, 1, 1, 15, 18, 17, 46, 0};
    for (std::size_t j = 0; j < rows.size() && board.Count() < elements; ++j)
        for (int32_t x = GapBoardLeft; x + pitch <= GapBoardRight && board.Count() < elements;
             x += pitch) {
            const int32_t y = rows[j];
            const bool up = j + 1 < rows.size() && j + 1 != lowRows;
            board.AddPad(x, y, padTypes[rng() % 8]);
            if (chance(rng) < 0.5) {
                if (chance(rng) < 0.2) { // through a via on the way
                    const int32_t mid = x + pitch / 2;
                    board.AddLine(x, y, mid, y, Track, Top);
                    board.AddPad(mid, y, 0);
                    board.AddLine(mid, y, x + pitch, y, Track, Top);
                } else {
                    board.AddLine(x, y, x + pitch, y, Track, Top);
                }
            }
            if (!up) continue;
            const int32_t y2 = rows[j + 1];
            if (chance(rng) < 0.5) board.AddLine(x, y, x, y2, Track, Bottom);
            if (chance(rng) < 0.3) board.AddLine(x, y, x + pitch, y2, Track, Top);
            if (chance(rng) < 0.02) board.AddLine(x + pitch, y, x, y2, Track, Top); // may cross
            if (chance(rng) < 0.05) board.AddArc(x, y, pitch / 3, int(rng() % 4), Track, Bottom);
            if (chance(rng) < 0.02) board.AddLine(x, y, x + 2 * pitch, y2, Track, Top);
            if (chance(rng) < 0.01)
                board.AddText(x + pitch / 2, y + pitch / 4, 3, 0, 1, Bottom,
                              "U" + std::to_string(j));
        }
    if (hatched) {
        AddHatch(board, Top, 40);
        AddHatch(board, Bottom, 40);
    }
    board.Sort();
}

} // namespace pcb::test
