// An undo shell for tests and benchmarks: one editor, and no busy text, error panel or
// menus to show.
#pragma once

#include "board/undo/UndoRedo.h"

#include <string>

namespace pcb::test {

class TQuietUndoShell : public TUndoShell {
public:
    explicit TQuietUndoShell(TUndoList& editor) : editor_(editor) {}
    TUndoList& CurrentEditor() override { return editor_; }
    void ShowBusy(const std::string&) override {}
    void ShowError(const std::string&, int32_t) override {}
    void HideMenus() override {}
    void RefreshMenus() override {}

private:
    TUndoList& editor_;
};

} // namespace pcb::test
