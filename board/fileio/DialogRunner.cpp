/*
 * Keeps the runner that file dialogs go through, with a cancelling one while none is set; the
 * pointer is borrowed, so a runner must be unset before it is destroyed.
 */
#include "board/fileio/DialogRunner.h"

namespace pcb {

namespace {

class CancellingRunner : public TDialogRunner {
public:
    bool RunFileDialog(const TFileDialogRequest&, std::vector<std::string>&) override {
        return false;
    }
};

CancellingRunner cancellingRunner;
TDialogRunner* currentRunner = nullptr;

} // namespace

TDialogRunner* SetDialogRunner(TDialogRunner* runner) {
    TDialogRunner* previous = currentRunner;
    currentRunner = runner;
    return previous;
}

TDialogRunner& CurrentDialogRunner() {
    return currentRunner ? *currentRunner : cancellingRunner;
}

} // namespace pcb
