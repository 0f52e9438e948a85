// Small helpers that the units of the Select and Edit menus share.
#pragma once

#include "editing/ElemEdit.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace pcb {

// The menus' commands run only while an editor is current.
inline TElemEditor& Ed() {
    return *CurrentEditor;
}

inline TMenuEntry* Cmd(std::string_view caption, uint16_t help, TMenuProc proc, TMenuEntry* next) {
    return new TMenuCommand(caption, help, std::move(proc), next);
}

} // namespace pcb
