/*
 * Tells which layers an element occupies and tallies pads and line-like elements by type. The
 * tallies reset the caller's table, then walk index positions 1 to Count(), so the order of the
 * index does not matter to them.
 */
#include "board/store/Elems.h"

namespace pcb {

TLayerMask TElemList::LayerMaskOf(int32_t handle) const {
    const TElem* e = Elem(handle);
    if (!e) return 0;
    if (e->Type() == etPad) return PadLayerMasks[e->PadType() & 0xFF];
    if (e->Type() != etComponent) return TLayerMask(1) << e->Layer();
    // A component's mask is the union of its members' masks, found by recursion; zero entries are
    // skipped, and no members gives 0.
    TLayerMask mask = 0;
    for (int32_t i = 0; i < e->Count(); ++i)
        if (int32_t member = e->HandleAt(i)) mask |= LayerMaskOf(member);
    return mask;
}

namespace {

// Pads carrying every flag of Required, per pad type.
void CountPads(const TElemList& store, uint16_t required, TPadTypeCounts& counts) {
    counts.fill(0);
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        // With Required 0 the flag test passes for every pad, which is how CountPadTypes shares
        // this loop.
        if (e.Type() == etPad && (e.Flags() & required) == required) ++counts[e.PadType() & 0xFF];
    }
}

} // namespace

void TElemList::CountPadTypes(TPadTypeCounts& counts) const {
    CountPads(*this, 0, counts);
}

void TElemList::CountMarkedPadTypes(TPadTypeCounts& counts) const {
    CountPads(*this, efMarked, counts);
}

void TElemList::CountLineTypes(TLineTypeCounts& counts) const {
    for (auto& perLayer : counts)
        perLayer.fill(0);
    for (int32_t p = 1; p <= Count(); ++p) {
        const TElem& e = *ElemAt(p);
        int type = e.Type();
        if (IsStraightSegment(type) || (type >= etText && type <= etArc3))
            ++counts[e.LineType()][e.Layer()];
    }
}

} // namespace pcb
