// Small helpers that the units of the Select and Edit menus share.
#pragma once

#include "editing/editor/ElemEdit.h"

namespace pcb {

// The menus' commands run only while an editor is current.
inline TElemEditor& Ed() {
    return *CurrentEditor;
}

} // namespace pcb
