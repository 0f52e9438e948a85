// The generated board of the file benchmarks: 102,000 elements, written and read as a
// user's board would be.
#pragma once

#include "board/boardfiles/RdWrElem.h"

#include <cstdint>
#include <string>

namespace pcb {

// Free segments, vias, arcs and texts in bands of their own, then components of three
// texts, five pins and a body of two, each pin 1 joined with the next component's.
inline void BuildBoard(TCompList& b) {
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

} // namespace pcb
