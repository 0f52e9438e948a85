// A generated board for the benchmarks of the view and the editor.
#pragma once

#include "board/store/ElemsRecord.h"

#include <cstdint>
#include <random>

namespace pcb {

// Tracks of every direction on both copper sides, pads, arcs, texts and free segments.
inline TElemBuffer RandomElem(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> coord(100, 31000), len(20, 600), kind(0, 9);
    std::uniform_int_distribution<int> lineType(0, 6);
    TElemBuffer b;
    TElem& e = b.elem();
    const int32_t x = coord(rng), y = coord(rng);
    e.SetX(x), e.SetY(y);
    e.SetLayer(rng() % 2 ? 9 : 14), e.SetLineType(uint8_t(lineType(rng)));
    switch (int k = kind(rng)) {
    case 0:
    case 1:
    case 2:
    case 3: e.SetType(k), e.SetLength(len(rng)); break;
    case 4:
    case 5:
    case 6: e.SetType(etPad), e.SetPadType(uint16_t(1 + rng() % 3)); break;
    case 7: e.SetType(etArc0 + int(rng() % 4)), e.SetRadius(len(rng)); break;
    case 8:
        e.SetType(etText), e.SetLayer(21), e.SetX2(x + 200), e.SetY2(y + 60), e.SetHeight(10);
        e.SetText("R12");
        break;
    default: e.SetType(etFreeRising), e.SetX2(x + len(rng)), e.SetY2(y + len(rng)); break;
    }
    return b;
}

} // namespace pcb
