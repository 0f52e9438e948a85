// The open, save and colour dialogs on Qt. They run Qt's own modal loop, the one place
// besides the About box where the framework loops; Qt's non-native dialogs are used on
// every desktop, so that they behave alike everywhere and in the offscreen tests.
#pragma once

#include "platform/StandardDialog.h"

class QDialog;
class QWidget;

namespace pcb {

// Runs a dialog's modal loop, which Cancel ends from inside as the dialog's Cancel button,
// with every modal loop the dialog runs inside (Qt's own warning or question); when it
// ends, the window the dialog belongs to is activated again. A loop ended so is never
// accepted, whatever the dialog does after its question ends.
class TQtDialogRun {
public:
    bool Accepted(QDialog& dialog);
    void Cancel();

private:
    QDialog* running_ = nullptr;
};

// Ends the modal widgets from the innermost out, each as its Cancel would, up to and
// including Outermost (all of them without one).
void EndQtModalLoops(const QWidget* outermost = nullptr);

class TQtDialogFactory : public TDialogFactory {
public:
    std::unique_ptr<TFileDialog> CreateFileDialog(TWindow* owner) override;
    std::unique_ptr<TColorDialog> CreateColorDialog(TWindow* owner) override;
};

} // namespace pcb
