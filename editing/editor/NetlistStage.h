// The netlist check's stage over the board, which the board editor keeps and the check
// sets.
#pragma once

#include <cstdint>

namespace pcb {

enum TNetlistStage : uint8_t { nsStale = 0, nsCompared = 1, nsRatsNest = 2, nsHistogram = 3 };

} // namespace pcb
