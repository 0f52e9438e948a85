/*
 * Runs a modal form on a QDialog, with buttons that report their clicks to the form. ShowModal
 * blocks in Qt's loop until Close ends it, and the result given to Close is what ShowModal
 * returns. Esc and the close box are turned into a click on the form's cancel button, or into a
 * plain Close when it has none.
 */
#include "platform/qt/QtForm.h"

#include "platform/qt/QtControlOf.h"
#include "platform/qt/QtControls.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace pcb {

namespace {

class TFormDialog : public QDialog {
public:
    explicit TFormDialog(TQtDialogForm& form) : form_(form) {}

protected:
    // Esc and the close box both come here.
    void reject() override { form_.CancelRequested(); }

private:
    TQtDialogForm& form_;
};

class TQtPushButton : public TQtControlOf<TPushButton, QPushButton> {
public:
    TQtPushButton(TQtDialogForm& form, const std::string& caption)
        : TQtControlOf(new QPushButton(ToQt(caption), form.Dialog())), form_(form),
          caption_(caption) {
        // Enter clicks the default button only, wherever the focus is.
        W()->setAutoDefault(false);
        QObject::connect(W(), &QPushButton::clicked, [this] { form_.Click(*this); });
        form_.Buttons.push_back(this);
    }
    // Leaves the list before the widget is deleted, so that CancelRequested never meets a dead
    // button. The form must still exist here, so buttons have to go before it.
    ~TQtPushButton() override { std::erase(form_.Buttons, this); }

    std::string Caption() const override { return caption_; }
    void SetDefault(bool on) override { W()->setDefault(on); }
    bool Default() const override { return W()->isDefault(); }
    // Only a mark for CancelRequested; the Qt widget is not told.
    void SetCancel(bool on) override { cancel_ = on; }
    bool Cancel() const override { return cancel_; }

private:
    TQtDialogForm& form_;
    std::string caption_;
    bool cancel_ = false;
};

} // namespace

TQtDialogForm::TQtDialogForm() : dialog_(new TFormDialog(*this)) {
    SetSystemMenu(false);
}

TQtDialogForm::~TQtDialogForm() {
    // Takes the child widgets along; controls still holding them see their pointers turn null.
    delete dialog_.data();
}

void TQtDialogForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    dialog_->setWindowTitle(ToQt(caption));
}

void TQtDialogForm::SetClientSize(int width, int height) {
    dialog_->setFixedSize(width, height);
}

int TQtDialogForm::ClientWidth() const {
    return dialog_->width();
}

int TQtDialogForm::ClientHeight() const {
    return dialog_->height();
}

void TQtDialogForm::SetColor(TColor color) {
    color_ = color;
    QPalette p = dialog_->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    dialog_->setPalette(p);
    dialog_->setAutoFillBackground(true);
}

void TQtDialogForm::SetSystemMenu(bool on) {
    systemMenu_ = on;
    // With CustomizeWindowHint the window gets only the decorations named here. Changing the flags
    // of a shown window hides it, so this belongs before ShowModal.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (on) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog_->setWindowFlags(flags);
}

std::unique_ptr<TPanel> TQtDialogForm::CreatePanel(const TScreenRect& bounds) {
    return CreateQtPanel(dialog_, bounds);
}

std::unique_ptr<TPushButton> TQtDialogForm::CreateButton(const TScreenRect& bounds,
                                                         const std::string& caption) {
    auto button = std::make_unique<TQtPushButton>(*this, caption);
    button->SetBounds(bounds);
    button->Show();
    return button;
}

TModalResult TQtDialogForm::ShowModal() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Centres by the dialog's present size, so the client size must be set before. On a free area
    // of 1920 by 1040 at the origin the centre is (959, 519), and a 400 by 300 dialog goes to
    // (759, 369).
    if (screen)
        dialog_->move(screen->availableGeometry().center() -
                      QPoint(dialog_->width() / 2, dialog_->height() / 2));
    dialog_->setModal(true);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return TModalResult(dialog_->exec());
}

bool TQtDialogForm::Showing() const {
    return dialog_->isVisible();
}

void TQtDialogForm::Close(TModalResult result) {
    // The number passed to done is what exec returns in ShowModal. On a form not showing this does
    // nothing.
    if (dialog_->isVisible()) dialog_->done(int(result));
}

void TQtDialogForm::CancelRequested() {
    // The first button marked as cancel, in order of creation, gets the click, and no other.
    for (TPushButton* b : Buttons)
        if (b->Cancel()) {
            Click(*b);
            return;
        }
    Close(TModalResult::Cancel);
}

void TQtDialogForm::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, ToQt(caption_), ToQt(text), QMessageBox::Ok, dialog_);
    box.exec();
}

} // namespace pcb
