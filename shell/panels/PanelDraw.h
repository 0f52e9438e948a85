// Drawing helpers that the panels and the menu panels share.
#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

namespace pcb {

// The width of the raised bevel around a panel.
constexpr int PanelBevel = 2;

void FillRect(TCanvas& c, const TScreenRect& r, TColor color);
// Width lines of Light on the top and left edges and of Dark on the bottom and right.
void Bevel(TCanvas& c, const TScreenRect& r, TColor light, TColor dark, int width = 1);

} // namespace pcb
