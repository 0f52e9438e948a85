// The board editor with the routing commands and the netlist editor hooked up, the
// router grid at 25 on the whole board, and the errors and busy lines the commands show.
#pragma once

#include "board/base/ModuleReset.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/EditorNetlist.h"
#include "routing/grid/RBitmap.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <string>
#include <vector>

namespace pcb::test {

class AutorouterFixture : public EditOpsTest {
protected:
    AutorouterFixture() {
        Routing.Editor = &board;
        // A change makes the comparison stale, as in the program.
        Netlist.Editor = &netlistEditor;
        netlistEditor.HookEditor();
        Routing.Hooks.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back({text, help});
        };
        Routing.Hooks.ShowBusy = [this](const std::string& text) { Busy.push_back(text); };
        Routing.Hooks.EndBusy = [] {};
        Netlist.Hooks.ShowBusy = [](const std::string&) {};
        Netlist.Hooks.EndBusy = [] {};
        Netlist.Hooks.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back({text, help});
        };
        BoardSetup.RouterGridStep = 25;
        BoardSetup.SetToCursorGrid = 0;
        BoardSetup.RoutingInWindow = 0;
    }
    ~AutorouterFixture() override { ResetAllModules(); }

    TEditorNetlist netlistEditor{board};
    std::vector<TShown> Errors;
    std::vector<std::string> Busy;
};

} // namespace pcb::test
