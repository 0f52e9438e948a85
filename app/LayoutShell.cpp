#include "app/LayoutShell.h"

#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

void TProgramBoard::HandleKey(TKeyCode) {
    BadKeyBell();
}

void TLayoutShell::ShowBusy(const std::string& text) {
    pcb::ShowBusy(text);
}

void TLayoutShell::ShowError(const std::string& text, int32_t help) {
    pcb::ShowError(text, uint16_t(help));
}

void TLayoutShell::ApplySetupView(const TBoardSetup& setup) {
    board_.SetGridStep(setup.GridStep);
    board_.ZoomAt(setup.Zoom, setup.CursorX, setup.CursorY);
    board_.SetCursor(setup.CursorX, setup.CursorY);
}

void TLayoutShell::ShowPromptLine(const std::string& text) {
    ShowMessageLine(mkPrompt, text);
}

void TLayoutShell::ClearMessageLine() {
    pcb::ClearMessageLine();
}

void TLayoutShell::ShowError(const std::string& text, uint16_t helpNumber) {
    pcb::ShowError(text, helpNumber);
}

} // namespace pcb
