// The viewer's variant for the length of a test, the editor's again after it.
#pragma once

#include "board/fileio/ProgramVariant.h"

namespace pcb::test {

struct TViewerRun {
    TViewerRun() { ProgramVariant.Variant = TProgramVariant::Viewer; }
    ~TViewerRun() { ProgramVariant.Reset(); }
    TViewerRun(const TViewerRun&) = delete;
    TViewerRun& operator=(const TViewerRun&) = delete;
};

} // namespace pcb::test
