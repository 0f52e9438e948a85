// One board side on the printer page: the side's transform, the background of the
// printed window, the side's layers in their print colours (lines and arcs, texts, pads),
// the drill holes of all pads, and a white page outside a printed window.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"

#include <cstdint>

namespace pcb {

// The board's last window when only it is printed and it is valid, else the bounds of all
// elements grown by 80 units.
void GetPrintWindow(TBox& w);
void PrintSide(TLayerMask layerMask, bool sideA, bool& ok);
void PrintSegment(int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The arc of radius R about (X, Y), equipment units, from angle A2 to A1 in degrees.
void PrintArcChords(int32_t x, int32_t y, int32_t r, int32_t wy, int32_t wx, int32_t a1,
                    int32_t a2);
// A quarter arc by its centre and ends in board units.
void PrintArc(int32_t width, int32_t cx, int32_t cy, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2);
void PrintPadShape(int32_t w, int32_t h, uint8_t shape, int32_t x, int32_t y);

} // namespace pcb
