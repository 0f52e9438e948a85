/*
 * Defines the default scroll bar here because Window.h only forward-declares TScrollBar.
 */
#include "platform/Window.h"

#include "platform/ScrollBar.h"

namespace pcb {

std::unique_ptr<TScrollBar> TSurface::CreateScrollBar() {
    return std::make_unique<TScrollBar>();
}

} // namespace pcb
