/*
 * Defines the shared board settings and registers their return to defaults.
 */
#include "board/boardfiles/BoardSetup.h"

#include "board/base/ModuleReset.h"

namespace pcb {

TBoardSetup BoardSetup;
const TModuleReset BoardSetupReset{BoardSetup};

} // namespace pcb
