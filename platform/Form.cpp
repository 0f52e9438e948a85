/*
 * ModalResult is read after OnClick, so a handler can still change it.
 */
#include "platform/Form.h"

namespace pcb {

void TDialogForm::Click(TPushButton& button) {
    if (button.OnClick) button.OnClick();
    if (button.ModalResult != TModalResult::None) Close(button.ModalResult);
}

} // namespace pcb
