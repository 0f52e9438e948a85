// The function keys as the key loop codes them.
#pragma once

#include "platform/VirtualKeys.h"
#include "shell/keys/Keyboard.h"

namespace pcb::test {

// Function key n with modifiers; F(n) alone is the plain key.
constexpr TKeyCode FKey(int n) {
    return vkF1 + n - 1;
}
constexpr TKeyCode F(int n) {
    return SpecialBit | FKey(n);
}

} // namespace pcb::test
