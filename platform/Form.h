// A dialog form of framework controls, run modally by the framework: push buttons and a
// panel with labels and an image. Enter clicks the default button; Esc and the close box
// click the cancel button, or close the form with the cancel result when it has none. A
// click runs the button's OnClick, then closes the form with the button's result unless
// that is None. Texts are in the single-byte code page.
#pragma once

#include "platform/Controls.h"

#include <functional>
#include <memory>
#include <string>

namespace pcb {

enum class TModalResult : uint8_t { None, Ok, Cancel };

class TPushButton : public TControl {
public:
    virtual std::string Caption() const = 0;
    virtual void SetDefault(bool on) = 0;
    virtual bool Default() const = 0;
    virtual void SetCancel(bool on) = 0;
    virtual bool Cancel() const = 0;

    TModalResult ModalResult = TModalResult::None;
    std::function<void()> OnClick;
};

class TDialogForm {
public:
    virtual ~TDialogForm() = default;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    // The client area; the form keeps that size, the user cannot change it.
    virtual void SetClientSize(int width, int height) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void SetColor(TColor color) = 0;
    virtual TColor Color() const = 0;
    // The title bar's system menu with its close box; without it the border has no icons.
    virtual void SetSystemMenu(bool on) = 0;
    virtual bool SystemMenu() const = 0;
    virtual std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) = 0;
    virtual std::unique_ptr<TPushButton> CreateButton(const TScreenRect& bounds,
                                                      const std::string& caption) = 0;
    // Centred on the screen and active, until a button or the user closes it: the result
    // it closed with. Timers and the application's other events go on meanwhile.
    virtual TModalResult ShowModal() = 0;
    virtual bool Showing() const = 0;
    // Ends ShowModal with Result; nothing when the form is not shown.
    virtual void Close(TModalResult result) = 0;
    // A message box over the form, until the user closes it.
    virtual void ShowMessage(const std::string& text) = 0;

    // As the user's click on Button.
    void Click(TPushButton& button);
};

} // namespace pcb
