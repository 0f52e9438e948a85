/*
 * Defines the program variant state and its module reset object.
 */
#include "board/fileio/ProgramVariant.h"

#include "board/base/ModuleReset.h"

namespace pcb {

TProgramVariantState ProgramVariant;
const TModuleReset ProgramVariantReset{ProgramVariant};

} // namespace pcb
