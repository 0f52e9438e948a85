/*
 * Checks, case by case, the functions that turn Qt's keys, modifiers and buttons into virtual key
 * codes and shift states, including what to do when the Qt key or the modifiers alone would
 * mislead.
 */
#include "platform/qt/QtKeys.h"

#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(QtKeys, VirtualKeysOfQtKeys) {
    const Qt::KeyboardModifiers none, keypad = Qt::KeypadModifier;
    // xkb is the key's native code, which goes by position; rows with 0 there rest on the Qt key
    // and modifiers. An expected vk of 0 means no virtual key.
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 xkb;
        int vk;
    };
    // Code 21 gives vkEqual for both Key_Equal and Key_Plus, so there the position decides. An
    // asterisk gives vkMultiply with the keypad flag and 0 in the row without it.
    for (const Case& c : {
             Case{Qt::Key_Return, none, 36, vkReturn},
             Case{Qt::Key_Enter, keypad, 104, vkReturn},
             Case{Qt::Key_Backtab, Qt::ShiftModifier, 23, vkTab},
             Case{Qt::Key_PageUp, none, 0, vkPrior},
             Case{Qt::Key_Home, keypad, 0, vkHome},
             Case{Qt::Key_F1, none, 0, vkF1},
             Case{Qt::Key_F12, none, 0, vkF12},
             Case{Qt::Key_F13, none, 0, 0},
             Case{Qt::Key_Q, none, 24, 'Q'},
             Case{Qt::Key_5, none, 0, '5'},
             // The digit row by position: Shift and the layout change the Qt key.
             Case{Qt::Key_Exclam, Qt::ShiftModifier, 10, '1'},
             Case{Qt::Key_At, Qt::ShiftModifier, 11, '2'},
             Case{Qt::Key_Eacute, none, 19, '0'},
             Case{Qt::Key_Asterisk, keypad, 63, vkMultiply},
             Case{Qt::Key_Asterisk, Qt::ShiftModifier, 0, 0},
             Case{Qt::Key_Plus, keypad, 86, vkAdd},
             Case{Qt::Key_Minus, keypad, 82, vkSubtract},
             Case{Qt::Key_Slash, keypad, 106, vkDivide},
             Case{Qt::Key_3, keypad, 89, vkNumpad0 + 3},
             Case{Qt::Key_Equal, none, 21, vkEqual},
             Case{Qt::Key_Plus, none, 21, vkEqual},
             Case{Qt::Key_Pause, Qt::ControlModifier, 127, vkCancel},
             Case{Qt::Key_Control, none, 37, vkControl},
             Case{Qt::Key_Alt, none, 64, vkMenu},
             Case{Qt::Key_Space, none, 65, vkSpace},
             Case{Qt::Key_Minus, none, 20, 0},
         })
        EXPECT_EQ(VirtualKeyOf(c.qtKey, c.modifiers, c.xkb), c.vk) << std::hex << c.qtKey;
}

TEST(QtKeys, ShiftStateCountsTheModifierKeyItself) {
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::AltModifier, Qt::LeftButton | Qt::MiddleButton),
              ssShift | ssAlt | ssLeft | ssMiddle);
    // The modifiers do not yet hold the Ctrl being pressed, so it is added from the key.
    EXPECT_EQ(ShiftStateOf({}, {}, Qt::Key_Control), ssCtrl);
    // With true, for a release, Ctrl is still among the modifiers and is taken out, which leaves
    // Shift.
    EXPECT_EQ(ShiftStateOf(Qt::ControlModifier | Qt::ShiftModifier, {}, Qt::Key_Control, true),
              ssShift);
    EXPECT_EQ(ShiftStateOf(Qt::ControlModifier, Qt::RightButton, Qt::Key_A), ssCtrl | ssRight);
}

} // namespace
} // namespace pcb
