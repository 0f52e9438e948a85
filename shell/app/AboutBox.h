// The About box: the program's name, version and release beside its icon, a button that
// opens the product's web page and the OK button. As the start screen its timer clicks OK
// after 10 seconds; shown from the Help menu it has no timer and a system menu instead.
#pragma once

#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Form.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pcb {

// The product's web page, of the web button and of WWW Pages.
inline constexpr const char* ProductWebAddress = "https://www.example.org/pcb-layout/";
inline constexpr const char* AboutCaption = "About Tavrino";
// The viewer's version line, in place of the editor's.
inline constexpr const char* ViewerVersionText = "Program BOARDVIEW (viewer), Version 4.40";
constexpr int AboutClientWidth = 531, AboutClientHeight = 395;
constexpr TColor AboutFormColor = 0x00D7FF;
constexpr int AboutIconSize = 180;
constexpr int AboutTimerMs = 10000;
constexpr int ReleaseNumber = 99;

// Opens the product's web page through Desktop; false when that failed or there is none.
bool OpenProductWebPage(TDesktop* desktop);
// What a failed open says.
std::string WebPageFailureText();
// The program's icon, drawn here.
TPicture ProgramIcon();

class TAboutBox {
public:
    // The form, its controls and its running timer; FormCreate has run. Desktop may be none.
    TAboutBox(TApplication& app, TDesktop* desktop);

    void FormCreate();
    void TimePassed();
    void WWWButtonClick();

    std::unique_ptr<TDialogForm> Form;
    std::unique_ptr<TPanel> Panel;
    std::unique_ptr<TBevel> Bevel;
    std::unique_ptr<TImage> Icon;
    std::unique_ptr<TLabel> ProductName, Version, Comments;
    // After the form: they go first.
    std::unique_ptr<TPushButton> WWWButton, OKButton;
    std::unique_ptr<TTimer> Timer;

private:
    TDesktop* desktop_;
};

} // namespace pcb
