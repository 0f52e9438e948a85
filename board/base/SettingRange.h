// The closed range of values a setting accepts. Each setting's range is declared once,
// beside its value; its menu item, the configuration and the board-file reader all check
// against that one declaration.
#pragma once

#include <cstdint>

namespace pcb {

struct TSettingRange {
    int32_t Min = 0, Max = 0;
};

} // namespace pcb
