/*
 * Defines the shared placing settings and ties them to module reset.
 */
#include "editing/editor/PlaceSettings.h"

#include "board/base/ModuleReset.h"

namespace pcb {

TPlaceSettings PlaceSettings;
const TModuleReset PlaceSettingsReset{PlaceSettings};

} // namespace pcb
