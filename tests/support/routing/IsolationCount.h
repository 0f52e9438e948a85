// The violations that the isolation check finds on a store (a board editor's board, or a
// plain store): every conductive layer, then the holes, in the standard mode.
#pragma once

#include "routing/checks/Isolate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::test {

// The standard mode reads no window and no layers of an editor.
class TCheckedStore : public TGapEditor {
public:
    explicit TCheckedStore(TElemList& store) : store_(store) {}
    TElemList& Store() override { return store_; }
    TBox LastWindow() override { return {}; }
    void FlagRedraw() override {}
    void RedrawNow() override {}
    int LayerA() override { return FirstConductiveLayer; }
    int LayerB() override { return LastConductiveLayer; }
    int DefaultLayer() override { return FirstConductiveLayer; }

private:
    TElemList& store_;
};

inline int32_t Violations(TElemList& store) {
    TCheckedStore checked(store);
    Isolate.Reset();
    std::vector<std::string> lines;
    CollectIsolationReport(checked, ConductiveLayerMask(), lines);
    int32_t n = 0;
    for (int c = 0; c < GapClassCount; ++c)
        n += Isolate.Current.Count[std::size_t(c)];
    SelectGapItems(checked);
    CheckHoleGaps(checked);
    ClearGapSelection(checked);
    return n + Isolate.Current.Count[gcHoleToHole];
}

} // namespace pcb::test
