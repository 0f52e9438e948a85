/*
 * Turns, mirrors, moves and flips element records in place. TransformElem reduces the code, stores
 * it with the centre in the shared current transformation and picks the steps for the type; these
 * map points through TransformPoint and then restore the stored form, with the lower left corner
 * or the segment's lower or left end first. Components pass the operation on to their members by
 * handle. PlaceTextBox replaces the same shared state, so a caller must set its own transformation
 * again afterwards.
 */
#include "board/base/ModuleReset.h"
#include "board/store/Elems.h"
#include "board/store/ElemsGeometry.h"

#include <utility>

namespace pcb {

namespace {

struct Transformation {
    int32_t x0 = 0, y0 = 0;
    int code = 0;

    void Reset() { *this = Transformation{}; }
} current;
const TModuleReset TransformationReset{current};

// A component without members has the empty box, which moves and turns with nothing.
bool HasNoBox(const TElem& e) {
    // The empty box holds its limits reversed, so NormalizeBox would swap them into a huge box,
    // and moving them could overflow.
    return e.Type() == etComponent && IsEmptyBox({e.X(), e.Y(), e.X2(), e.Y2()});
}

// Both stored corners transformed, then normalised.
void TransformCorners(TElem& e) {
    TBox box{e.X(), e.Y(), e.X2(), e.Y2()};
    TransformPoint(box.X1, box.Y1);
    TransformPoint(box.X2, box.Y2);
    NormalizeBox(box);
    e.SetX(box.X1);
    e.SetY(box.Y1);
    e.SetX2(box.X2);
    e.SetY2(box.Y2);
}

void TransformSegment(TElem& e, int code) {
    int32_t x = e.X(), y = e.Y();
    TransformPoint(x, y);
    // Direction 0 to 7 after the turns; the mirror maps d to 4 - d. From 4 up the start has become
    // the far end and steps back: X 5 and length 10, half turned about 0, give X -5 and d 4, then
    // X -15 as a horizontal.
    int d = (e.Type() + 2 * (code & 3)) & 7;
    if (code & 4) d = (4 - d) & 7;
    // The start stays the lower (or left) end.
    if (d >= 4) {
        x -= e.Length() * DirDX[d & 3];
        y -= e.Length() * DirDY[d & 3];
    }
    e.SetType(d & 3);
    e.SetX(x);
    e.SetY(y);
}

void TransformArc(TElem& e, int code) {
    int32_t r = e.Radius();
    int32_t x1 = e.X(), y1 = e.Y(), x2 = x1 + r, y2 = y1 + r;
    TransformPoint(x1, y1);
    TransformPoint(x2, y2);
    // The mirror bit adds 4, which the mask removes; the mirror itself then swaps quadrant 0 with
    // 1 and 2 with 3.
    int quadrant = (e.Type() - etArc0 + code) & 3;
    if (code & 4) quadrant ^= 1;
    e.SetType(etArc0 + quadrant);
    e.SetX(x1 < x2 ? x1 : x2);
    e.SetY(y1 < y2 ? y1 : y2);
}

} // namespace

void SetTransform(int32_t x0, int32_t y0, int code) {
    current = {x0, y0, code & 15};
}

// Turns come before mirrors, and the order matters: with code 5 about the origin, (3, 1) becomes
// (-1, 3), then (1, 3).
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
    // A quarter turn applied after a mirror in X counts backwards, which equals two more turns:
    // orientation 4 followed by code 1 gives 3 turns and the mirror, 7.
    if ((orientation & 12) != 0 && (code & 1) != 0) turns += 2;
    int o = ((turns + code) & 3) | ((orientation ^ code) & 12) | (orientation & 0xF0);
    orientation = uint16_t(o);
}

void PlaceTextBox(int32_t cx, int32_t cy, TElem& text) {
    int32_t h = text.Height();
    int32_t d = (3 * int32_t(text.TextLength()) - 1) * h;
    SetTransform(cx, cy, text.Orientation());
    text.SetX(cx - d);
    text.SetY(cy - 3 * h);
    text.SetX2(cx + d);
    text.SetY2(cy + 3 * h);
    TransformCorners(text);
}

// PlaceTextBox builds the box symmetric about its centre, so X + X2 is exactly twice the centre
// and repeated calls do not drift.
void UpdateTextBox(TElem& text) {
    int32_t cx, cy;
    BoxCentre(text, cx, cy);
    PlaceTextBox(cx, cy, text);
}

// The helpers know only the mirror in X, so bit 3 must be folded away first: code 9 becomes 7.
void TElemList::TransformElem(TElem& e, int32_t x0, int32_t y0, int code) {
    // A mirror in Y is two quarter turns and a mirror in X.
    if (code & 8) code ^= 14;
    code &= 7;
    SetTransform(x0, y0, code);
    int type = e.Type();
    if (IsStraightSegment(type)) {
        TransformSegment(e, code);
    } else if (IsArc(type)) {
        TransformArc(e, code);
    } else if (type == etPad) {
        int32_t x = e.X(), y = e.Y();
        TransformPoint(x, y);
        e.SetX(x);
        e.SetY(y);
        if (code & 1) e.SetPadType(e.PadType() ^ PadTurned);
    } else if (type == etText) {
        TransformCorners(e);
        uint16_t orientation = e.Orientation();
        ComposeOrientation(orientation, code);
        e.SetOrientation(orientation);
    } else if (IsFreeSegment(type)) {
        TransformCorners(e);
        // A quarter turn and a mirror each swap rising and falling, so both together cancel out.
        if (((code & 1) != 0) != ((code & 4) != 0))
            e.SetType(type == etFreeRising ? etFreeFalling : etFreeRising);
    } else if (type == etBox) {
        TransformCorners(e);
    } else if (type == etComponent) {
        if (!HasNoBox(e)) TransformCorners(e);
        uint16_t attributes = e.Attributes();
        ComposeOrientation(attributes, code);
        e.SetAttributes(attributes);
        for (int32_t i = 0; i < e.Count(); ++i)
            if (TElem* member = Elem(e.HandleAt(i))) TransformElem(*member, x0, y0, code);
    }
}

void TElemList::MoveElem(TElem& e, int32_t dx, int32_t dy) {
    int type = e.Type();
    if (!HasNoBox(e)) {
        e.SetX(e.X() + dx);
        e.SetY(e.Y() + dy);
        // Segments, arcs and pads keep their length, radius or pin at the offset of X2, which a
        // move must not touch.
        if (type == etText || IsFreeSegment(type) || type == etBox || type == etComponent) {
            e.SetX2(e.X2() + dx);
            e.SetY2(e.Y2() + dy);
        }
    }
    if (type == etComponent)
        for (int32_t i = 0; i < e.Count(); ++i)
            if (TElem* member = Elem(e.HandleAt(i))) MoveElem(*member, dx, dy);
}

void TElemList::FlipElem(TElem& e) {
    switch (e.Type()) {
    case etPad: {
        // The pad-type word covers the layer byte, so pads cannot take the default case; the high
        // byte with PadTurned is kept.
        uint16_t word = e.PadType();
        e.SetPadType(uint16_t((word & ~0xFF) | PadTypes[word & 0xFF].Opposite));
        break;
    }
    case etComponent:
        for (int32_t i = 0; i < e.Count(); ++i)
            if (TElem* member = Elem(e.HandleAt(i))) FlipElem(*member);
        break;
    default: e.SetLayer(uint8_t(LayerCount - 1 - e.Layer())); break;
    }
}

} // namespace pcb
