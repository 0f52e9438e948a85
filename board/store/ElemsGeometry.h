// Boxes, points and the quarter-turn and mirror transformation of elements.
#pragma once

#include "board/store/ElemsRecord.h"

#include <climits>
#include <cstdint>

namespace pcb {

constexpr int32_t BoardMin = 0;
constexpr int32_t BoardMax = 32000;

struct TPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Left, bottom, right, top; the borders belong to the box.
struct TBox {
    int32_t X1 = INT32_MAX, Y1 = INT32_MAX, X2 = -INT32_MAX, Y2 = -INT32_MAX;
    bool operator==(const TBox&) const = default;
};

inline void MakeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TBox& box) {
    box = TBox{x1, y1, x2, y2};
}
// The empty box, which any union replaces.
inline void EmptyBox(TBox& box) {
    box = TBox{};
}
inline bool IsEmptyBox(const TBox& box) {
    return box.X1 > box.X2 || box.Y1 > box.Y2;
}
void UnionBox(TBox& box, const TBox& other);
void IntersectBox(TBox& box, const TBox& other);
void NormalizeBox(TBox& box);
// Each side moved out by D and clipped to the board.
void GrowBox(TBox& box, int32_t d);
void ExtendBox(TBox& box, int32_t x, int32_t y);
inline bool XYInBox(int32_t x, int32_t y, const TBox& box) {
    return x >= box.X1 && x <= box.X2 && y >= box.Y1 && y <= box.Y2;
}
inline bool PtInBox(const TPoint& p, const TBox& box) {
    return XYInBox(p.X, p.Y, box);
}
inline bool BoxesMeet(const TBox& a, const TBox& b) {
    return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

// The element's box without line width.
void ElemBox(const TElem& e, TBox& box);
inline bool ElemMeetsBox(const TElem& e, const TBox& box) {
    TBox b;
    ElemBox(e, b);
    return BoxesMeet(b, box);
}
// Centre of the stored box (texts, components).
inline void BoxCentre(const TElem& e, int32_t& x, int32_t& y) {
    x = (e.X() + e.X2()) / 2;
    y = (e.Y() + e.Y2()) / 2;
}

// End points: segments their two ends, pads the centre twice, arcs counter-clockwise from
// the quadrant's start angle. Components and boxes have none and leave the outputs alone.
void ElemEnds(const TElem& e, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
inline void ElemEndPoints(const TElem& e, TPoint& p1, TPoint& p2) {
    ElemEnds(e, p1.X, p1.Y, p2.X, p2.Y);
}
void ArcCentre(const TElem& e, int32_t& x, int32_t& y);

// Direction vectors of the eight 45-degree directions, counter-clockwise from east.
constexpr int DirDX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int DirDY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Transformation code: bits 0-1 quarter turns counter-clockwise, bit 2 mirror in X
// (x becomes -x), bit 3 mirror in Y. Texts and components keep their orientation in the
// same bits. There is one current transformation, set by SetTransform.
void SetTransform(int32_t x0, int32_t y0, int code);
void TransformPoint(int32_t& x, int32_t& y);
void ComposeOrientation(uint16_t& orientation, int code);

// The box of a text centred on (CX, CY), turned and mirrored by its orientation. Both
// overwrite the current transformation.
void PlaceTextBox(int32_t cx, int32_t cy, TElem& text);
void UpdateTextBox(TElem& text);

} // namespace pcb
