// The router's interfaces filled with an editor's store and operations, so that the
// router reads the editor's board and takes up copper as the editor's own commands do.
#pragma once

#include "editing/editor/ElemEdit.h"
#include "routing/grid/RBitmap.h"
#include "routing/router/Router.h"

namespace pcb {

class TEditorRouter : public TRouterBoard, public TRouterEditor {
public:
    explicit TEditorRouter(TElemEditor& editor) : editor_(editor) {}

    TElemList& Elems() override { return editor_; }
    bool IsConnected(int32_t handle) override { return editor_.IsConnected(handle); }
    void LiftElement(int32_t position) override { editor_.LiftElement(editor_.HandleAt(position)); }
    void EraseFlagged(uint16_t flag, bool join) override { editor_.EraseFlagged(flag, join); }

private:
    TElemEditor& editor_;
};

} // namespace pcb
