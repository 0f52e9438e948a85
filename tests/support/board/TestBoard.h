// Test boards: pad types of a test's own, and a small board with every element type, pad
// shape and painter case, 400 x 300 units.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"

#include <initializer_list>
#include <utility>

namespace pcb::test {

// Makes pad type T a fresh, empty, undrilled type, its own opposite.
inline TPadType& FreshPadType(uint8_t t) {
    PadTypes[t] = TPadType{};
    PadTypes[t].Opposite = t;
    return PadTypes[t];
}

// A fresh pad type T with the given layer definitions and hole; the masks and the search
// margin follow it.
inline uint8_t DefinePadType(uint8_t t, std::initializer_list<std::pair<int, TPadLayer>> layers,
                             int32_t hole = 0) {
    TPadType& type = FreshPadType(t);
    for (const auto& [layer, definition] : layers)
        type.Layers[std::size_t(layer)] = definition;
    type.Hole = hole;
    CalcPadLayerMasks();
    CalcMaxPadExtent();
    return t;
}

// Pad types the defaults lack; resetting the dimensions removes them again.
constexpr uint8_t AnnulusPad = 200, ThermalPad = 201, HiddenCopperPad = 202, OvalPad = 203,
                  SameAsHiddenPad = 204;

inline void AddFixturePadTypes() {
    DefinePadType(AnnulusPad, {{9, {psAnnulus, 40, 14}}, {14, {psAnnulus, 30, 20}}}, 28);
    DefinePadType(ThermalPad, {{9, {psThermal, 60, 12}}}, 36);
    // Copper on hidden layers only.
    DefinePadType(HiddenCopperPad, {{8, {psSquare, 50, 50}}, {15, {psRound, 44, 44}}}, 24);
    // Layer 10 stands for hidden layer 8, which then shows in layer 10's colour.
    DefinePadType(SameAsHiddenPad, {{8, {psSquare, 50, 30}}, {10, {psSameAs, 8, 0}}});
    DefinePadType(OvalPad, {{9, {psRound, 60, 28}}, {14, {psSameAs, 9, 0}}}, 20);
}

inline void BuildBoardFixture(TElemList& board) {
    AddFixturePadTypes();
    // Straight segments in the four directions, two widths, one marked.
    board.AddLine(20, 280, 120, 280, 4, 9);
    board.AddLine(20, 200, 80, 260, 8, 9);
    board.AddLine(140, 200, 140, 280, 6, 14);
    board.AddLine(230, 200, 170, 260, 4, 14);
    int32_t marked = board.AddLine(20, 180, 120, 180, 6, 9);
    board.Elem(marked)->SetFlags(board.Elem(marked)->Flags() | efMarked);
    int32_t hidden = board.AddLine(20, 170, 120, 160, 6, 9);
    board.Elem(hidden)->SetFlags(board.Elem(hidden)->Flags() | efHidden);
    // Free-angle segments, rising and falling.
    board.AddLine(250, 200, 330, 230, 5, 3);
    board.AddLine(250, 280, 330, 250, 2, 3);
    // Quarter arcs: a thick circle of four and thin ones.
    for (int q = 0; q < 4; ++q) {
        board.AddArc(360, 250, 28, q, 6, 10);
        board.AddArc(360, 250, 10 + 4 * q, q, 0, 21);
    }
    // Texts: plain, turned and mirrored, and one too small to be drawn as strokes.
    board.AddText(95, 155, 4, 0, 1, 0, "PCB-01");
    board.AddText(215, 140, 3, 1, 0, 3, "R12");
    board.AddText(80, 125, 3, 4, 1, 21, "Mirror");
    board.AddText(350, 180, 1, 0, 0, 0, "tiny");
    // Pads of every shape, turned, marked, numbered and with hidden copper.
    board.AddPin({30, 80}, 0, 1);
    board.AddPin({80, 80}, 15, 2);
    board.AddPin({130, 80}, 17, 3);
    board.AddPin({180, 80}, 17 | PadTurned, 4);
    board.AddPin({228, 80}, OvalPad, 5);
    board.AddPin({285, 80}, AnnulusPad, 6);
    board.AddPin({357, 80}, ThermalPad, 7);
    int32_t pad = board.AddPin({30, 25}, 3, 12);
    board.Elem(pad)->SetFlags(board.Elem(pad)->Flags() | efMarked);
    board.AddPad(80, 25, 14);
    board.AddPad(130, 25, 13);
    board.AddPad(180, 25, OvalPad | PadTurned);
    board.AddPad(235, 25, SameAsHiddenPad);
    board.AddPin({295, 25}, HiddenCopperPad, 8);
    board.AddPad(355, 25, 47);
}

} // namespace pcb::test
