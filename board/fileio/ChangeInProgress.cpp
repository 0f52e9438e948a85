#include "board/fileio/ChangeInProgress.h"

#include "board/base/ModuleReset.h"

namespace pcb {

namespace {

struct TChangeInProgressState {
    int Open = 0;

    void Reset() { *this = TChangeInProgressState{}; }
};
TChangeInProgressState ChangeState;
const TModuleReset ChangeStateReset{ChangeState};

} // namespace

TChangeInProgress::TChangeInProgress() {
    ++ChangeState.Open;
}

TChangeInProgress::~TChangeInProgress() {
    // A reset of the modules while a scope was open has already closed it.
    if (ChangeState.Open > 0) --ChangeState.Open;
}

bool ChangeInProgress() {
    return ChangeState.Open > 0;
}

} // namespace pcb
