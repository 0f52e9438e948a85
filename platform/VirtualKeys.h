// Virtual-key numbers of key events. Key codes keep them in their low byte, so they follow
// the numbering of the Windows keyboard: letters and digits are their upper-case characters.
#pragma once

namespace pcb {

enum : int {
    vkCancel = 0x03, // Ctrl+Break
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkShift = 0x10,
    vkControl = 0x11,
    vkMenu = 0x12, // Alt
    vkEscape = 0x1B,
    vkSpace = 0x20,
    vkPrior = 0x21, // PgUp
    vkNext = 0x22,  // PgDn
    vkEnd = 0x23,
    vkHome = 0x24,
    vkLeft = 0x25,
    vkUp = 0x26,
    vkRight = 0x27,
    vkDown = 0x28,
    vkInsert = 0x2D,
    vkDelete = 0x2E,
    vk0 = 0x30, // '0'..'9'
    vkA = 0x41, // 'A'..'Z'
    vkNumpad0 = 0x60,
    vkMultiply = 0x6A,
    vkAdd = 0x6B,
    vkSubtract = 0x6D,
    vkDecimal = 0x6E,
    vkDivide = 0x6F,
    vkF1 = 0x70, // F1..F12
    vkF12 = 0x7B,
    vkEqual = 0xBB, // the key that carries '=' and '+'
};

} // namespace pcb
