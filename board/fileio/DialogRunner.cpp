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
TDialogRunner* current = nullptr;

} // namespace

TDialogRunner* SetDialogRunner(TDialogRunner* runner) {
    TDialogRunner* previous = current;
    current = runner;
    return previous;
}

TDialogRunner& CurrentDialogRunner() {
    return current ? *current : cancellingRunner;
}

} // namespace pcb
