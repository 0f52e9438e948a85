// The wave expansion over the two-layer grid: seeding sources and targets, and a
// cost-ordered search that settles each cell with the direction it was reached from.
#pragma once

#include "board/store/ElemsGeometry.h"
#include "routing/grid/Queue.h"
#include "routing/grid/RBitmap.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pcb {

// Costs per grid step of each direction on layers A and B (0 forbids the direction), the
// via as a track length in board units in the cheapest direction (0 forbids vias), and
// the extras that shape the paths.
struct RouterCosts {
    int32_t HorizA = 0, VertA = 0, DiagA = 0;
    int32_t HorizB = 0, VertB = 0, DiagB = 0;
    int32_t ViaCost = 0;
    int32_t TraceHugging = 0;
    int32_t Spare = 0;
    int32_t Approach90 = 0;
    int32_t Chaining = 0;
};

// Crossing one rippable cell in the rip-up expansion.
constexpr int64_t RipUpCost = 1000000;

struct TGridCell {
    int32_t X = 0, Y = 0;
    int Layer = 0;
    bool operator==(const TGridCell&) const = default;
};

// What one wave reads besides the grid, given by its caller: the cell box it may use (it
// lies inside InnerGridBox), its queue, its costs with their table per step, the cell of
// the target pin, and what SeedFromElement writes.
struct TWaveInput {
    TBox Window;
    TQueue* Queue = nullptr;
    RouterCosts Costs;
    // Indexed Layer * 16 + Dir.
    int64_t StepCost[32] = {};
    int32_t TargetCellX = 0, TargetCellY = 0;
    uint8_t SeedCode = SeedSource;
    // The plain wave first finds, without costs, whether any target can be reached, and
    // searches only then; a wave that fails leaves its cells and its count as it would.
    bool ReachFirst = false;
    // Polled now and then by a long wave: true ends it unfinished.
    bool (*Stop)() = nullptr;
};
// The input of a wave over Window (clipped to InnerGridBox) with Costs and their steps.
TWaveInput WaveInput(const TBox& window, TQueue& queue, const RouterCosts& costs);

// The module's state: the costs the router's waves take, and what the last wave left.
struct TLeeState {
    RouterCosts WorkingCosts;
    // The input of the last expansion, its queue gone.
    TWaveInput LastWave;
    // Expansions run since the last Reset, for benchmarks.
    int64_t Expansions = 0;
    // The cells the last expansion settled, on either layer; -1 when it could not run to
    // its end (out of memory, or stopped).
    int64_t Settled = 0;
    // The cells SeedFromElement wrote as targets since its user emptied the list.
    std::vector<TGridCell> TargetCells;
    // The reach check's cells to visit and the words it wrote, kept from one wave to the
    // next so that their memory is not taken and given back each time.
    std::vector<TGridCell> ReachFront;
    std::vector<std::pair<uint32_t*, uint32_t>> ReachWritten;

    void Reset() { *this = TLeeState{}; }
};
extern TLeeState LeeState;

inline auto& WorkingCosts = LeeState.WorkingCosts;
// The window of the last wave: what the readers of the grid it left keep to.
inline const TBox& RouteWindow = LeeState.LastWave.Window;

// Notes the input of a wave that is starting as the last one.
void RecordWave(const TWaveInput& wave);

// The cost of each step of Costs, indexed Layer * 16 + Dir.
void BuildStepCosts(const RouterCosts& costs, int64_t (&stepCost)[32]);
// Visitor of the copper flood: writes the wave's SeedCode into the cells of the element
// at Position of the router's board and queues source cells.
void SeedFromElement(const TWaveInput& wave, int32_t position);
// True when a target was popped: its cell and the direction of the step that reached it.
// False when the queue ran empty, or out of memory.
bool Expand(const TWaveInput& wave, TGridCell& endCell, int& endDir);
// As Expand, but rippable copper may be crossed at RipUpCost per cell.
bool ExpandWithRipUp(const TWaveInput& wave, TGridCell& endCell, int& endDir);

// After an Expand of Wave that reached no target, on the grid it left: the cells from
// which such a wave could reach one of TargetCells, found backwards from them over the
// steps that Expand takes. While these cells and their neighbours keep their obstacles and the
// seeds stay out of them, the wave fails again. False, with Cells incomplete, when they are more
// than Limit or when the wave reached one of them (it was cut short).
bool CellsReachingTargets(const TWaveInput& wave, std::size_t limit, std::vector<TGridCell>& cells);

} // namespace pcb
