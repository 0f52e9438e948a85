/*
 * Turns end points, centres and strings into element records and puts them in the store. The Add
 * functions come down to filling a local buffer and passing it to the virtual Insert, so a derived
 * store's refinements apply to them too. ReplaceText and ReplaceRecord go around Insert and swap
 * the block behind an existing handle, leaving the index to the caller.
 */
#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/store/Elems.h"

#include <cstring>

namespace pcb {

namespace {

TElemBuffer Record(int type) {
    TElemBuffer b;
    b.elem().SetType(type);
    return b;
}

} // namespace

bool SegmentRecord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TElem& e) {
    // Taken before the ends are swapped. A swap negates both differences, so the tests for zero,
    // dy == dx and dy == -dx still hold, but lengths must come from the swapped coordinates to be
    // positive.
    int32_t dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return false;
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        SwapInt(x1, x2);
        SwapInt(y1, y2);
    }
    // Now the first point is the left one, or the lower one of a vertical line.
    if (dy == 0 || dy == dx || dx == 0) {
        e.SetType(dy == 0 ? etHorizontal : dx == 0 ? etVertical : etDiagonal45);
        e.SetX(x1);
        e.SetY(y1);
        e.SetLength(dx == 0 ? y2 - y1 : x2 - x1);
    } else if (dy == -dx) {
        e.SetType(etDiagonal135);
        // The anchor is the lower end, here the right one: (0,10) to (10,0) is stored as X 10, Y
        // 0, length 10.
        e.SetX(x2);
        e.SetY(y2);
        e.SetLength(x2 - x1);
    } else {
        // X, Y and X2, Y2 are the low and high corners of the box, and the type alone tells which
        // diagonal is meant: (0,8) to (20,3) is falling with Y 3 and Y2 8.
        bool rising = y1 < y2;
        e.SetType(rising ? etFreeRising : etFreeFalling);
        e.SetX(x1);
        e.SetX2(x2);
        e.SetY(rising ? y1 : y2);
        e.SetY2(rising ? y2 : y1);
    }
    return true;
}

int32_t TElemList::AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int lineType,
                           int layer) {
    Assert(unsigned(layer) < LayerCount, "Elems", 1006);
    Assert(unsigned(lineType) < LineTypeCount, "Elems", 1007);
    TElemBuffer b;
    TElem& e = b.elem();
    if (!SegmentRecord(x1, y1, x2, y2, e)) return 0;
    e.SetLayer(uint8_t(layer));
    e.SetLineType(uint8_t(lineType));
    return Insert(e);
}

int32_t TElemList::AddLineXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t layerType) {
    // 0x0203 means line type 2 on layer 3.
    return AddLine(x1, y1, x2, y2, layerType >> 8, layerType & 0xFF);
}

int32_t TElemList::AddLinePts(const TPoint& p1, const TPoint& p2, uint16_t layerType) {
    return AddLineXY(p1.X, p1.Y, p2.X, p2.Y, layerType);
}

int32_t TElemList::AddLineLT(const TPoint& p1, const TPoint& p2, int lineType, int layer) {
    return AddLine(p1.X, p1.Y, p2.X, p2.Y, lineType, layer);
}

int32_t TElemList::AddPad(int32_t x, int32_t y, uint16_t padTypeWord) {
    return AddPin({x, y}, padTypeWord, 0);
}

int32_t TElemList::AddPadPt(const TPoint& p, uint16_t padTypeWord) {
    return AddPin(p, padTypeWord, 0);
}

int32_t TElemList::AddPin(const TPoint& p, uint16_t padTypeWord, int32_t pinNumber) {
    TElemBuffer b = Record(etPad);
    TElem& e = b.elem();
    e.SetPadType(padTypeWord);
    e.SetX(p.X);
    e.SetY(p.Y);
    e.SetPin(pinNumber);
    return Insert(e);
}

int32_t TElemList::AddArc(int32_t cx, int32_t cy, int32_t radius, int quadrant, int lineType,
                          int layer) {
    quadrant &= 3;
    int32_t r = radius;
    bool fits = false;
    // Only the two sides towards which the quarter extends are tested: quadrant 1 reaches left and
    // up, so cx - r must not be negative and cy + r must not pass BoardMax.
    switch (quadrant) {
    case 0: fits = cx + r <= BoardMax && cy + r <= BoardMax; break;
    case 1: fits = cx >= r && cy + r <= BoardMax; break;
    case 2: fits = cx >= r && cy >= r; break;
    default: fits = cx + r <= BoardMax && cy >= r; break;
    }
    if (r == 0 || !fits) return 0;
    TElemBuffer b = Record(etArc0 + quadrant);
    TElem& e = b.elem();
    // The record holds the low corner of the quarter's box, not the centre: cx 100 with radius 30
    // in quadrant 1 gives X 70.
    e.SetX(quadrant == 1 || quadrant == 2 ? cx - r : cx);
    e.SetY(quadrant >= 2 ? cy - r : cy);
    e.SetRadius(r);
    e.SetLayer(uint8_t(layer));
    e.SetLineType(uint8_t(lineType));
    return Insert(e);
}

int32_t TElemList::AddText(int32_t cx, int32_t cy, int32_t height, uint16_t orientation,
                           int lineType, int layer, const std::string& s) {
    if (s.empty()) return 0;
    // A mirror in Y is kept as two more quarter turns and a mirror in X.
    if (orientation & 8) orientation ^= 14;
    TElemBuffer b = Record(etText);
    TElem& e = b.elem();
    e.SetLayer(uint8_t(layer));
    e.SetLineType(uint8_t(lineType));
    e.SetHeight(height);
    // Only the low byte is an orientation.
    e.SetOrientation(orientation & 0xFF);
    e.SetText(s);
    PlaceTextBox(cx, cy, e);
    return Insert(e);
}

int32_t TElemList::AddTextLike(const TElem& text, const std::string& s) {
    int32_t cx, cy;
    BoxCentre(text, cx, cy);
    return AddText(cx, cy, text.Height(), text.Orientation(), text.LineType(), text.Layer(), s);
}

void TElemList::ReplaceText(int32_t handle, const std::string& s) {
    TElemBuffer b;
    // Copies just the fixed part before the characters. The handle must be in use, as the result
    // of Elem is not tested.
    std::memcpy(b.bytes, Elem(handle)->Bytes(), rec::TextChars);
    b.elem().SetText(s);
    UpdateTextBox(b.elem());
    ReplaceRecord(handle, b.elem());
}

bool TElemList::ReplaceRecord(int32_t handle, const TElem& e) {
    TElem*& slot = handles_[std::size_t(handle)];
    TElem* block = AllocElem(ElemSize(e));
    if (!block) {
        // The old record stays as it was.
        Status = lsMemoryExhausted;
        return false;
    }
    // Copying comes before freeing, so E may be the very record being replaced.
    CopyElem(e, *block);
    FreeElem(slot);
    slot = block;
    NoteVisited(handle);
    return true;
}

} // namespace pcb
