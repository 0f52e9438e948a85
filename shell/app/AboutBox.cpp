/*
 * Builds the About box, paints its icon in memory and opens the product's web page for the WWW
 * button. The constructor lays out fixed-size controls, wires the buttons and starts the timer;
 * FormCreate then sets the colour and the release line. When the timer fires, TimePassed presses
 * OK, so a timed close takes the same path as a user's click.
 */
#include "shell/app/AboutBox.h"

#include "board/fileio/ProgramVariant.h"

#include <string>

namespace pcb {

namespace {

constexpr TFont AboutFont{TFontFace::Sans, 14, false, false};
constexpr TFont ProductFont{TFontFace::Sans, 14, true, false};
constexpr TScreenRect PanelBounds{8, 8, 523, 343};
constexpr int LabelLeft = 212, LabelWidth = 295, LabelHeight = 22;
constexpr TScreenRect WWWBounds{8, 355, 128, 385}, OKBounds{403, 355, 523, 385};

// A green board with gold pads of a chip and tracks to two rows of pins, 36 pixels square.
constexpr int IconPixels = 36;
constexpr std::size_t IconSide = IconPixels;

} // namespace

// A null desktop counts as a failed open, so the WWW button then shows the failure text instead of
// doing nothing.
bool OpenProductWebPage(TDesktop* desktop) {
    return desktop && desktop->OpenWebAddress(ProductWebAddress);
}

std::string WebPageFailureText() {
    return std::string("The web page ") + ProductWebAddress + " could not be opened";
}

TPicture ProgramIcon() {
    constexpr TColor board = RGBColor(20, 110, 50), edge = RGBColor(10, 60, 25);
    constexpr TColor copper = RGBColor(212, 160, 40), chip = RGBColor(30, 30, 30);
    TPicture icon{IconPixels, IconPixels, std::vector<TColor>(IconSide * IconSide, board)};
    // Fills a half-open rectangle: x2 and y2 are left out, so fill(0, 0, 36, 2) paints rows 0 and
    // 1. Nothing is clipped, so the rectangle must lie within the icon.
    const auto fill = [&icon](int x1, int y1, int x2, int y2, TColor c) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                icon.Pixels[std::size_t(y) * IconSide + std::size_t(x)] = c;
    };
    fill(0, 0, IconPixels, 2, edge);
    fill(0, IconPixels - 2, IconPixels, IconPixels, edge);
    fill(0, 0, 2, IconPixels, edge);
    fill(IconPixels - 2, 0, IconPixels, IconPixels, edge);
    // The columns start at x = 8, 14, 20 and 26; the last pad covers x 25 to 29, level with the
    // chip's right edge and clear of the border.
    for (int i = 0; i < 4; ++i) {
        const int x = 8 + 6 * i;
        // A pin of the chip's upper and lower rows, its track and its pad at the edge.
        fill(x, 11, x + 3, 14, copper);
        fill(x, 22, x + 3, 25, copper);
        fill(x + 1, 5, x + 2, 11, copper);
        fill(x + 1, 25, x + 2, 31, copper);
        fill(x - 1, 3, x + 4, 6, copper);
        fill(x - 1, 30, x + 4, 33, copper);
    }
    fill(6, 14, 30, 22, chip);
    return icon;
}

TAboutBox::TAboutBox(TApplication& app, TDesktop* desktop)
    : Form(app.CreateDialogForm()), desktop_(desktop) {
    Form->SetCaption(AboutCaption);
    Form->SetClientSize(AboutClientWidth, AboutClientHeight);
    Form->SetSystemMenu(false);
    Panel = Form->CreatePanel(PanelBounds);
    Bevel = Panel->CreateBevel({4, 4, PanelBounds.Width() - 4, PanelBounds.Height() - 4});
    Icon = Panel->CreateImage({16, 16, 16 + AboutIconSize, 16 + AboutIconSize});
    Icon->SetPicture(ProgramIcon());
    const auto label = [this](int row, const TFont& font, const char* text) {
        const int top = 40 + row * 40;
        std::unique_ptr<TLabel> l =
            Panel->CreateLabel({LabelLeft, top, LabelLeft + LabelWidth, top + LabelHeight}, font);
        l->SetText(text);
        return l;
    };
    ProductName = label(0, ProductFont, "Tavrino 4.40 - PCB Design System");
    Version =
        label(1, AboutFont, ViewerProgram() ? ViewerVersionText : "Program LAYOUT, Version 4.40");
    Comments = label(2, AboutFont, "");
    WWWButton = Form->CreateButton(WWWBounds, "WWW");
    // The handlers capture this, so the box must stay at the address where it was built for as
    // long as they can fire.
    WWWButton->OnClick = [this] { WWWButtonClick(); };
    OKButton = Form->CreateButton(OKBounds, "OK");
    OKButton->SetDefault(true);
    OKButton->SetCancel(true);
    OKButton->ModalResult = TModalResult::Ok;
    Timer = app.CreateTimer();
    Timer->OnTimer = [this] { TimePassed(); };
    Timer->Start(AboutTimerMs);
    FormCreate();
}

void TAboutBox::FormCreate() {
    Form->SetColor(AboutFormColor);
    // Gives "Release P99 C" for release 99. Comments must exist already, which is why the
    // constructor calls FormCreate last.
    Comments->SetText("Release P" + std::to_string(ReleaseNumber) + " " + "C");
}

// Once: the start screen closes, and a box shown later has no timer.
void TAboutBox::TimePassed() {
    Timer->Stop();
    Form->Click(*OKButton);
}

void TAboutBox::WWWButtonClick() {
    if (!OpenProductWebPage(desktop_)) Form->ShowMessage(WebPageFailureText());
}

} // namespace pcb
