// Qt's key and mouse events in the terms of our key events.
#pragma once

#include "platform/Window.h"

#include <Qt>
#include <QtGlobal>

namespace pcb {

// The virtual key of a Qt key, 0 for none. XkbKeycode is the event's native scan code on
// platforms that report xkb key codes, else 0; it places the digit row independently of
// Shift and of the keyboard layout.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode);

// Pressing or releasing a modifier key reports the state after the event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, int qtKey = 0,
                         bool released = false);

} // namespace pcb
