// The Check Violations submenu of the Dimensions menu and its commands, run on the editor
// that has the keyboard (Isolate.Editor). The program body hangs the submenu in the
// Dimensions menu and gives it the opening hook that cancels a pending operation.
#pragma once

#include "routing/checks/Isolate.h"
#include "shell/panels/MenuSyst.h"

namespace pcb {

// The check's view of CurrentEditor, whichever editor that is when a command runs (in the
// component editor, its package); the program body points Isolate.Editor at one.
class TCurrentGapEditor : public TGapEditor {
public:
    TElemList& Store() override;
    TBox LastWindow() override;
    void FlagRedraw() override;
    void RedrawNow() override;
    int LayerA() override;
    int LayerB() override;
    int DefaultLayer() override;
};

// The check of a set of layers and the holes, reported in the window "Collision
// Statistics"; then every menu closes.
void RunIsolationCheck(TLayerMask layers);
// The holes alone, without a report window.
void CheckHoles();

// ">Check Violations" (help 405) with its items; OnAction is the submenu's hook.
TSubMenu* NewCheckViolationsMenu(TMenuAction onAction, TMenuEntry* next);

// The check's Mode and Text to Text bound to their configuration blocks.
void BindIsolateConfigBlocks();

} // namespace pcb
