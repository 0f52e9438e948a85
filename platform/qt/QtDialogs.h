// The open, save and colour dialogs on Qt. They run Qt's own modal loop, the one place
// besides the About box where the framework loops; Qt's non-native dialogs are used on
// every desktop, so that they behave alike everywhere and in the offscreen tests.
#pragma once

#include "platform/StandardDialog.h"

class QDialog;

namespace pcb {

// Runs a dialog's modal loop, which Cancel ends from inside as the dialog's Cancel button;
// when it ends, the window the dialog belongs to is activated again.
class TQtDialogRun {
public:
    bool Accepted(QDialog& dialog);
    void Cancel();

private:
    QDialog* running_ = nullptr;
};

class TQtDialogFactory : public TDialogFactory {
public:
    std::unique_ptr<TFileDialog> CreateFileDialog(TWindow* owner) override;
    std::unique_ptr<TColorDialog> CreateColorDialog(TWindow* owner) override;
};

} // namespace pcb
