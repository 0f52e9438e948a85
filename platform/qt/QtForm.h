// Dialog forms as QDialog, run by its own modal loop, with push buttons and panels.
#pragma once

#include "platform/Form.h"

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

namespace pcb {

class TQtDialogForm : public TDialogForm {
public:
    TQtDialogForm();
    ~TQtDialogForm() override;

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetClientSize(int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetColor(TColor color) override;
    TColor Color() const override { return color_; }
    void SetSystemMenu(bool on) override;
    bool SystemMenu() const override { return systemMenu_; }
    std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) override;
    std::unique_ptr<TPushButton> CreateButton(const TScreenRect& bounds,
                                              const std::string& caption) override;
    TModalResult ShowModal() override;
    bool Showing() const override;
    void Close(TModalResult result) override;
    void ShowMessage(const std::string& text) override;

    QDialog* Dialog() const { return dialog_; }
    // Esc and the close box.
    void CancelRequested();

    // The live buttons; they go before their form.
    std::vector<TPushButton*> Buttons;

private:
    QPointer<QDialog> dialog_;
    std::string caption_;
    TColor color_ = 0;
    bool systemMenu_ = false;
};

} // namespace pcb
