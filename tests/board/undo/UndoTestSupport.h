// A logging store that records what restoring draws, a shell that records what the log
// asks of it, and a canonical dump of a store for comparing states byte for byte.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/undo/UndoRedo.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/StoreDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {

class RecordingUndoList : public TUndoList {
public:
    using TUndoList::TUndoList;
    bool ComponentEditor = false;
    std::vector<std::string> Drawn;
    std::vector<int32_t> CurrentParts;

    bool IsComponentEditor() const override { return ComponentEditor; }
    void SetCurrentPart(int32_t handle) override { CurrentParts.push_back(handle); }
    void ShowElement(int32_t h) override { Drawn.push_back("draw " + std::to_string(h)); }
    void HideElement(int32_t h) override { Drawn.push_back("erase " + std::to_string(h)); }
    void ClearDamage() override { Drawn.push_back("clear damage"); }
    void RepairDamage() override { Drawn.push_back("repair damage"); }
    void RedrawAll() override {
        Drawn.push_back(std::string("redraw all") + (Sorted() ? "" : " unsorted"));
    }
    void ShowWindowFrame() override { Drawn.push_back("window frame"); }
    void CancelPendingOperation() override { Drawn.push_back("cancel"); }
};

class RecordingUndoShell : public TUndoShell {
public:
    TUndoList* Editor = nullptr;
    std::vector<std::string> Calls;

    TUndoList& CurrentEditor() override { return *Editor; }
    void ShowBusy(const std::string& text) override { Calls.push_back("busy " + text); }
    void ShowError(const std::string& text, int32_t help) override {
        Calls.push_back("error " + text + " " + std::to_string(help));
    }
    void HideMenus() override { Calls.push_back("hide menus"); }
    void RefreshMenus() override { Calls.push_back("refresh menus"); }
};

// A fresh log with the default buffers before and after every test, and a shell whose
// current editor is Store.
class UndoTest : public testing::Test {
protected:
    explicit UndoTest(int32_t capacity = 2000, int32_t components = 100)
        : store(capacity, components) {}
    void SetUp() override {
        shell.Editor = &store;
        SetUndoShell(&shell);
    }
    void TearDown() override { ResetAllModules(); }

    // One key of the editor: a step marker, then what the key does.
    template <class Fn> void Key(Fn fn) {
        MarkUndoStep(store);
        fn();
    }
    // The in-place change protocol around a move.
    void MoveBy(int32_t handle, int32_t dx, int32_t dy) {
        store.BeforeChange(handle);
        store.IndexRemove(store.PositionOf(handle));
        store.MoveElem(*store.Elem(handle), dx, dy);
        store.IndexAdd(handle);
        store.AfterChange(handle);
    }

    RecordingUndoList store;
    RecordingUndoShell shell;
};

} // namespace pcb::test
