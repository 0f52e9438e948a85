// The fast path of the netlist check: the same results as the literal path from tables by
// handle (owner pins, positions, the current net's pins), a grid of cells for the nearest
// pin in another island and a priority queue for the joins. Every entry does nothing in
// the literal mode.
#pragma once

#include "board/store/Comps.h"

#include <cstdint>

namespace pcb::NetlistFast {

// The tables of one comparison; the outermost instance builds them and frees them again.
class TTables {
public:
    TTables(const TCompList& store, bool enabled);
    ~TTables();
    TTables(const TTables&) = delete;
    TTables& operator=(const TTables&) = delete;

private:
    bool built_ = false;
};

bool IsNumberedPin(int32_t handle);
int32_t PositionOf(int32_t handle);
// After the ring is collected: its pins by handle.
void BeginNet();
int32_t PinListIndex(int32_t handle);
bool InRingRest(int32_t handle);
// Before each flood, and for each own pin it reaches.
void BeginIsland();
void Assigned(int32_t index);
void ResolveShorts(TCompList& store, bool markShorts,
                   void (*wrongSide)(TCompList& store, int32_t handle, bool markShorts));
void JoinIslands(const TCompList& store);

} // namespace pcb::NetlistFast
