/*
 * Defines the shared pour choices and ties them to module reset.
 */
#include "editing/editor/PourSettings.h"

#include "board/base/ModuleReset.h"

namespace pcb {

TPourSettings PourSettings;
const TModuleReset PourSettingsReset{PourSettings};

} // namespace pcb
