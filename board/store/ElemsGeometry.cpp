/*
 * Derives boxes, end points and arc centres from packed element records, and combines boxes in
 * place. A box whose low side exceeds its high side is empty, which lets a union start from the
 * empty box without a special case. ElemBox, ElemEnds and ArcCentre each choose fields by element
 * type, so they must agree on which point X, Y stands for.
 */
#include "board/store/ElemsGeometry.h"

#include "board/base/IntMath.h"

namespace pcb {

void UnionBox(TBox& box, const TBox& other) {
    box.X1 = Min(box.X1, other.X1);
    box.Y1 = Min(box.Y1, other.Y1);
    box.X2 = Max(box.X2, other.X2);
    box.Y2 = Max(box.Y2, other.Y2);
}

// Boxes that do not meet leave X1 > X2 or Y1 > Y2, which IsEmptyBox reports; NormalizeBox would
// turn that result into a real box.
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
    // X, Y is the lower right end here, so the box reaches left: X 100 and length 30 span 70 to
    // 100.
    case etDiagonal135: box = {x - e.Length(), y, x, y + e.Length()}; break;
    case etPad: box = {x, y, x, y}; break;
    case etArc0:
    case etArc1:
    case etArc2:
    case etArc3: box = {x, y, x + e.Radius(), y + e.Radius()}; break;
    default: box = {x, y, e.X2(), e.Y2()}; break; // texts, free segments, components, boxes
    }
}

void ElemEnds(const TElem& e, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    int type = e.Type();
    int32_t x = e.X(), y = e.Y();
    if (IsStraightSegment(type)) {
        x1 = x, y1 = y;
        x2 = x + e.Length() * DirDX[type];
        y2 = y + e.Length() * DirDY[type];
    } else if (IsArc(type)) {
        int32_t r = e.Radius();
        switch (type - etArc0) {
        case 0: x1 = x + r, y1 = y, x2 = x, y2 = y + r; break;
        // From 90 to 180 degrees: X 100, Y 200 and radius 50 put the centre at (150, 200), the
        // start at (150, 250) and the end at (100, 200).
        case 1: x1 = x + r, y1 = y + r, x2 = x, y2 = y; break;
        case 2: x1 = x, y1 = y + r, x2 = x + r, y2 = y; break;
        default: x1 = x, y1 = y, x2 = x + r, y2 = y + r; break;
        }
    } else if (type == etPad) {
        x1 = x2 = x;
        y1 = y2 = y;
    } else if (type == etText || type == etFreeRising) {
        x1 = x, y1 = y, x2 = e.X2(), y2 = e.Y2();
    } else if (type == etFreeFalling) {
        x1 = e.X2(), y1 = y, x2 = x, y2 = e.Y2();
    }
}

void ArcCentre(const TElem& e, int32_t& x, int32_t& y) {
    int quadrant = e.Type() - etArc0;
    x = e.X() + (quadrant == 1 || quadrant == 2 ? e.Radius() : 0);
    y = e.Y() + (quadrant >= 2 ? e.Radius() : 0);
}

} // namespace pcb
