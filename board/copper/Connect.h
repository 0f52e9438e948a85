// Copper connectivity: which elements touch a point, which are joined by copper, which
// track runs through an element; and the clean-up that keeps drawn copper exact (segments
// split at junctions, duplicates removed, collinear pieces joined). Copper is connected
// only where end points and pad centres coincide exactly.
#pragma once

#include "board/store/Elems.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pcb {

// Positions in the sorted index, filled by the collectors; they grow as needed.
using TNeighbours = std::vector<int32_t>;
using TVisitor = std::function<void(int32_t position)>;

// Positions of the first pad whose centre is exactly (X, Y), 0 when none; restricted to
// pads with a shape on Layer, to component pins, or to free pads and vias.
int32_t FindPadAt(TElemList& store, int32_t x, int32_t y);
int32_t FindPadOnLayerAt(TElemList& store, int32_t x, int32_t y, int layer);
int32_t FindPinAt(TElemList& store, int32_t x, int32_t y);
int32_t FindFreePadAt(TElemList& store, int32_t x, int32_t y);

// Appends every element with a point exactly at (X, Y) on a layer of Mask: pads, then
// segments by type, then free-angle segments and arcs. Hidden elements count too.
void CollectTouching(TElemList& store, int32_t x, int32_t y, TLayerMask mask, TNeighbours& list);
void CollectTouchingAt(TElemList& store, const TPoint& p, TLayerMask mask, TNeighbours& list);
// How many elements CollectTouching would give, counted only up to Limit + 1.
int32_t CountTouching(TElemList& store, int32_t x, int32_t y, TLayerMask mask, int32_t limit);
// What touches a line's or arc's ends (FirstCount of them at the first end) or a pad's
// centre on the copper layers; the element itself is among them.
void CollectNeighbours(TElemList& store, const TElem& e, TNeighbours& list, int32_t& firstCount);

// A free pad that some other element touches.
bool IsConnectedPad(TElemList& store, const TElem& e);
// The via joins copper on fewer than two layers.
bool IsViaRedundant(TElemList& store, int32_t position);
TLayerMask CopperLayersOf(const TElemList& store, const TElem& e);

// Marks (visited flag) and reports once every element joined by copper to Start, breadth
// first; pads with a thermal on a copper layer reach every pad with a thermal there.
void FloodConnected(TElemList& store, int32_t start, const TVisitor& visitor, bool throughNets);
void NullVisitor(int32_t position);
// Marks and reports the track through an element, stopping at junctions and pins.
void WalkTrack(TElemList& store, int32_t start, const TVisitor& visitor);
// Handle of a pin in a net reached by copper from what touches the point (the last one
// reached), 0 when none.
int32_t FindNetPinAt(TElemList& store, const TPoint& p, TLayerMask mask);

// The changes go through the store's change protocol, so undo and drawing follow them.
int32_t SplitSegment(TElemList& store, int32_t position, int32_t dist);
// Splits the free straight segments of Mask's layers that pass through (X, Y) between
// their ends.
void SplitSegmentsAt(TElemList& store, int32_t x, int32_t y, TLayerMask mask);
void SplitAtJunctions(TElemList& store, const TBox& window);
void RemoveDuplicates(TElemList& store, const TBox& window);
void JoinSegments(TElemList& store, const TBox& window);
void CleanupCopper(TElemList& store, const TBox& window);
// Cuts the free segments of Mask's layers where they cross the window's edges.
void SplitAtWindow(TElemList& store, const TBox& window, TLayerMask mask);

} // namespace pcb
