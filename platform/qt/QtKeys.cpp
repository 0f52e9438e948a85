/*
 * Translates Qt's key codes, modifiers and mouse buttons into virtual keys and shift states. A key
 * is tried first by the keypad flag or its physical place in the digit row, then by name, and at
 * last in the ranges of F keys, letters and digits. The functions keep no state and give 0 for
 * what they do not know.
 */
#include "platform/qt/QtKeys.h"

#include "platform/VirtualKeys.h"

namespace pcb {

namespace {

// The xkb codes run along the digit row, 10 for the 1 key up to 19 for the 0 key, so 0 comes last.
constexpr quint32 XkbDigit1 = 10, XkbDigit0 = 19;

// Gives 0 for keypad keys without a code of their own here, such as Enter; VirtualKeyOf then finds
// them in its general switch.
int KeypadKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Asterisk: return vkMultiply;
    case Qt::Key_Plus: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    case Qt::Key_Slash: return vkDivide;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vkDecimal;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vkNumpad0 + (qtKey - Qt::Key_0);
    return 0;
}

TShiftState ModifierOfKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift: return ssShift;
    case Qt::Key_Control: return ssCtrl;
    case Qt::Key_Alt: return ssAlt;
    }
    return 0;
}

} // namespace

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode) {
    if (modifiers & Qt::KeypadModifier) {
        if (const int vk = KeypadKey(qtKey)) return vk;
    } else if (xkbKeycode >= XkbDigit1 && xkbKeycode <= XkbDigit0) {
        // Code 12 gives vk0 + 1 + 2, the 3 key, whatever character the layout makes of it.
        return xkbKeycode == XkbDigit0 ? vk0 : vk0 + 1 + int(xkbKeycode - XkbDigit1);
    }
    switch (qtKey) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return vkPrior;
    case Qt::Key_PageDown: return vkNext;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Insert: return vkInsert;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Cancel:
    case Qt::Key_Pause: return vkCancel; // Break is Pause with Ctrl
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vkEqual;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return vkF1 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vkA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk0 + (qtKey - Qt::Key_0);
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, int qtKey,
                         bool released) {
    TShiftState shift =
        (modifiers & Qt::ShiftModifier ? ssShift : 0) |
        (modifiers & Qt::ControlModifier ? ssCtrl : 0) | (modifiers & Qt::AltModifier ? ssAlt : 0) |
        (buttons & Qt::LeftButton ? ssLeft : 0) | (buttons & Qt::RightButton ? ssRight : 0) |
        (buttons & Qt::MiddleButton ? ssMiddle : 0);
    // Pressing Shift adds ssShift even if the modifiers lack it yet; releasing it takes ssShift
    // away even if they still hold it.
    if (const TShiftState own = ModifierOfKey(qtKey)) shift = released ? shift & ~own : shift | own;
    return shift;
}

} // namespace pcb
