// The pour's choices that no board file carries: the Place menu's Copper submenu edits them,
// the pour reads them, and the configuration keeps them (1 = On). The pour's line type and
// spacings are the board's (BoardSetup).
#pragma once

#include <cstdint>

namespace pcb {

struct TPourSettings {
    uint8_t PourMarkedElements = 1;
    uint8_t PourWholeNet = 1;

    void Reset() { *this = TPourSettings{}; }
};
extern TPourSettings PourSettings;

} // namespace pcb
