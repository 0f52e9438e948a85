/*
 * Works on boxes held as two corners and on element orientation codes. ElemBox derives a box from
 * an element's type, and the other box functions combine or enlarge boxes in place. SetTransform
 * stores a centre and a code that TransformPoint then applies to each point, so it must be called
 * first. ComposeOrientation takes its code as an argument and does not touch that stored state.
 */
#include "board/ElemsGeometry.h"

#include "board/IntMath.h"

#include <utility>

namespace pcb {

namespace {

// Code bits 0-1 count quarter turns, bit 2 negates x and bit 3 negates y, both about (x0, y0).
struct Transformation {
    int32_t x0 = 0, y0 = 0;
    int code = 0;
} current;

} // namespace

void UnionBox(TBox& box, const TBox& other) {
    box.X1 = Min(box.X1, other.X1);
    box.Y1 = Min(box.Y1, other.Y1);
    box.X2 = Max(box.X2, other.X2);
    box.Y2 = Max(box.Y2, other.Y2);
}

// Boxes that do not meet give crossed corners: 0..10 with 20..30 leaves X1 = 20 and X2 = 10. Test
// for that before NormalizeBox, which would turn the gap into a box.
void IntersectBox(TBox& box, const TBox& other) {
    box.X1 = Max(box.X1, other.X1);
    box.Y1 = Max(box.Y1, other.Y1);
    box.X2 = Min(box.X2, other.X2);
    box.Y2 = Min(box.Y2, other.Y2);
}

void NormalizeBox(TBox& box) {
    if (box.X1 > box.X2) SwapInt(box.X1, box.X2);
    if (box.Y1 > box.Y2) SwapInt(box.Y1, box.Y2);
}

void GrowBox(TBox& box, int32_t d) {
    box.X1 = Limit(box.X1 - d, BoardMin, BoardMax);
    box.Y1 = Limit(box.Y1 - d, BoardMin, BoardMax);
    box.X2 = Limit(box.X2 + d, BoardMin, BoardMax);
    box.Y2 = Limit(box.Y2 + d, BoardMin, BoardMax);
}

void ExtendBox(TBox& box, int32_t x, int32_t y) {
    box.X1 = Min(box.X1, x);
    box.Y1 = Min(box.Y1, y);
    box.X2 = Max(box.X2, x);
    box.Y2 = Max(box.Y2, y);
}

void ElemBox(const TElem& e, TBox& box) {
    int32_t x = e.X(), y = e.Y();
    switch (e.Type()) {
    case etHorizontal: box = {x, y, x + e.Length(), y}; break;
    case etDiagonal45: box = {x, y, x + e.Length(), y + e.Length()}; break;
    case etVertical: box = {x, y, x, y + e.Length()}; break;
    // This diagonal runs towards smaller x as y grows, so the element's own x is the right edge.
    case etDiagonal135: box = {x - e.Length(), y, x, y + e.Length()}; break;
    case etPad: box = {x, y, x, y}; break;
    case etArc0:
    case etArc1:
    case etArc2:
    case etArc3: box = {x, y, x + e.Radius(), y + e.Radius()}; break;
    default: box = {x, y, e.X2(), e.Y2()}; break; // texts, free segments, components, boxes
    }
}

void SetTransform(int32_t x0, int32_t y0, int code) {
    current = {x0, y0, code & 15};
}

// The turn comes before the mirrors, and swapping them changes the result. With code 1 an offset
// of (3, 1) becomes (-1, 3); with code 5 the x mirror then makes it (1, 3).
void TransformPoint(int32_t& x, int32_t& y) {
    int32_t dx = x - current.x0, dy = y - current.y0;
    switch (current.code & 3) {
    case 1: std::swap(dx, dy), dx = -dx; break;
    case 2: dx = -dx, dy = -dy; break;
    case 3: std::swap(dx, dy), dy = -dy; break;
    default: break;
    }
    if (current.code & 4) dx = -dx;
    if (current.code & 8) dy = -dy;
    x = dx + current.x0;
    y = dy + current.y0;
}

void ComposeOrientation(uint16_t& orientation, int code) {
    int turns = orientation & 3;
    // A quarter turn applied after a single mirror counts backwards once it is moved in front of
    // it, and two extra turns make +1 into -1 modulo 4. Orientation 4 with code 1 gives 3 turns
    // and the x mirror, so 7.
    if ((orientation & 12) != 0 && (code & 1) != 0) turns += 2;
    int o = ((turns + code) & 3) | ((orientation ^ code) & 12) | (orientation & 0xF0);
    orientation = uint16_t(o);
}

} // namespace pcb
