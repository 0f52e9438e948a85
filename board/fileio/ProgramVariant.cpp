#include "board/fileio/ProgramVariant.h"

namespace pcb {

TProgramVariantState ProgramVariant;

} // namespace pcb
