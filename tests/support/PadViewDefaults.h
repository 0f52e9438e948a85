// Every state the pad-stack preview reads starts and ends on its defaults.
#pragma once

#include "board/store/Dimens.h"
#include "shell/draw/GraphDrv.h"
#include "shell/view/BoardView.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/PadView.h"

namespace pcb::test {

struct TPadViewDefaults {
    // Before runs first, e.g. to start the desktop the preview is made on.
    explicit TPadViewDefaults(void (*before)() = nullptr) {
        if (before) before();
        Reset();
    }
    ~TPadViewDefaults() { Reset(); }
    TPadViewDefaults(const TPadViewDefaults&) = delete;
    TPadViewDefaults& operator=(const TPadViewDefaults&) = delete;
    static void Reset() {
        DimensState.Reset();
        PadViewState.Reset();
        ScrGraphState.Reset();
        GraphDrvState.Reset();
        GrphMenu.Reset();
        ResetBoardViewState();
    }
};

} // namespace pcb::test
