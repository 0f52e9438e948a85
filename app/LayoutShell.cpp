/*
 * Forwards the lower modules' messages to the panels, rings the bell for keys and restores a saved
 * view.
 */
#include "app/LayoutShell.h"

#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

void TProgramBoard::HandleKey(TKeyCode) {
    BadKeyBell();
}

void TLayoutShell::ShowBusy(const std::string& text) {
    // The qualifier picks the free function; without it the method would call itself.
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

} // namespace pcb
