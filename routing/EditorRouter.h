// The router's editor interface filled with a board editor's operations, so that the
// router takes up copper on the board as the editor's own commands do.
#pragma once

#include "editing/ElemEdit.h"
#include "routing/Router.h"

namespace pcb {

class TEditorRouter : public TRouterEditor {
public:
    explicit TEditorRouter(TElemEditor& editor) : editor_(editor) {}
    void LiftElement(int32_t position) override {
        editor_.LiftElement(editor_.HandleAt(position));
    }
    void EraseFlagged(uint16_t flag, bool join) override { editor_.EraseFlagged(flag, join); }

private:
    TElemEditor& editor_;
};

} // namespace pcb
