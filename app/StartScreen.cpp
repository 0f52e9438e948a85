#include "app/StartScreen.h"

#include "editing/files/PCBFiles.h"

#include <utility>

namespace pcb {

void ShowStartScreen(TAboutBox& box, TApplication& app, bool hasArgument) {
    if (hasArgument) return;
    std::function<void()> previous = std::move(app.OnTerminate);
    bool terminated = false;
    app.OnTerminate = [&box, &terminated] {
        terminated = true;
        box.Form->Close(TModalResult::Cancel);
    };
    box.Form->ShowModal();
    app.OnTerminate = std::move(previous);
    // Nothing is loaded yet that Quit would ask about.
    if (terminated) PCBFiles.Quitting = true;
}

} // namespace pcb
