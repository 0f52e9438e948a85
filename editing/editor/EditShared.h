// Small helpers that the editor's units share: type sets, layer bits, distances and the
// drawing detail of erasing.
#pragma once

#include "board/store/Comps.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/History.h"

#include <cstdint>

namespace pcb::edit {

constexpr TTypeSet AllTypes = 0xFFFF;
constexpr TTypeSet LineTypesSet = TypeBit(etHorizontal) | TypeBit(etDiagonal45) |
                                  TypeBit(etVertical) | TypeBit(etDiagonal135) |
                                  TypeBit(etFreeRising) | TypeBit(etFreeFalling) | TypeBit(etArc0) |
                                  TypeBit(etArc1) | TypeBit(etArc2) | TypeBit(etArc3);
constexpr TTypeSet CopperTypes = LineTypesSet | TypeBit(etPad);

inline bool IsLineType(int type) {
    return (LineTypesSet & TypeBit(type)) != 0;
}
inline bool IsCopperType(int type) {
    return (CopperTypes & TypeBit(type)) != 0;
}

inline int64_t Dist2(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int64_t dx = int64_t(ax) - bx, dy = int64_t(ay) - by;
    return dx * dx + dy * dy;
}

using pcb::LayerBit;

inline TLayerMask VisibleLayerMask() {
    TLayerMask mask = 0;
    for (int l = 0; l < LayerCount; ++l)
        if (ScreenColors.Layers[l].Visible) mask |= LayerBit(l);
    return mask;
}

inline bool BoxInside(const TBox& inner, const TBox& outer) {
    return inner.X1 >= outer.X1 && inner.X2 <= outer.X2 && inner.Y1 >= outer.Y1 &&
           inner.Y2 <= outer.Y2;
}

// The drawing detail of the scale, in erase mode.
inline void EraseDetail() {
    SetDrawDetail(Scr.Flags);
    Scr.Flags |= dfErase;
}

// What a text may hold: every character but the control characters.
inline TCharSet TextChars() {
    TCharSet chars;
    chars.set();
    for (int c = 0; c < 32; ++c)
        chars.reset(std::size_t(c));
    return chars;
}

} // namespace pcb::edit
