// The element painter: one element on the current drawing target, in the layer colours,
// with the detail word deciding how much is shown and how it combines with the screen.
#pragma once

#include "board/store/ElemsRecord.h"

namespace pcb {

// Types 0 to 11; hidden elements, components and boxes are skipped.
void DrawElement(const TElem& elem);
// Top view of a pad in the pad-stack window; ShowAllLayers also draws the hidden layers.
void DrawPadStack(const TElem& elem, bool showAllLayers);
// Cross-section of the same pad below it, one row per layer.
void DrawPadStackSide(const TElem& elem);

} // namespace pcb
