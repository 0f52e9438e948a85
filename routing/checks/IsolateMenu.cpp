/*
 * Builds the submenu that starts the isolation checks and lets them work on whatever CurrentEditor
 * points at. A layer command forms a layer mask and hands it to RunIsolationCheck, which collects
 * the report, shows it in a window and closes the menus; the holes command selects, checks and
 * deselects instead. TCurrentGapEditor looks CurrentEditor up again on each call, so it follows a
 * change of editor.
 */
#include "routing/checks/IsolateMenu.h"

#include "board/base/Assertions.h"
#include "board/store/Dimens.h"
#include "editing/editor/ElemEdit.h"
#include "shell/app/Config.h"
#include "shell/panels/MenuTable.h"

#include <string>
#include <vector>

namespace pcb {

namespace {

constexpr uint16_t CheckViolationsMenuHelp = 405, AllLayersCheckHelp = 406;
constexpr uint16_t LayersABCheckHelp = 407, DefaultLayerCheckHelp = 408, HolesDistanceHelp = 409;
constexpr uint16_t CheckModeHelp = 410, TextToTextHelp = 411, CollisionStatisticsHelp = 412;

bool AnyConductiveLayer() {
    return FirstConductiveLayer <= LastConductiveLayer;
}

// Tests the editor before its layers, since CheckLayersAB, which shares a menu entry with this
// predicate, dereferences Isolate.Editor untested.
bool LayersABConductive() {
    TGapEditor* editor = Isolate.Editor;
    return editor && IsConductive(editor->LayerA()) && IsConductive(editor->LayerB());
}

bool DefaultLayerConductive() {
    return Isolate.Editor && IsConductive(Isolate.Editor->DefaultLayer());
}

void CheckAllLayers() {
    RunIsolationCheck(ConductiveLayerMask());
}

void CheckLayersAB() {
    // With A and B on the same layer the OR leaves that one layer's mask.
    RunIsolationCheck(LayerBit(Isolate.Editor->LayerA()) | LayerBit(Isolate.Editor->LayerB()));
}

void CheckDefaultLayer() {
    RunIsolationCheck(LayerBit(Isolate.Editor->DefaultLayer()));
}

TElemEditor& Current() {
    Assert(CurrentEditor != nullptr, "IsolateMenu", __LINE__);
    return *CurrentEditor;
}

} // namespace

TElemList& TCurrentGapEditor::Store() {
    return Current();
}

TBox TCurrentGapEditor::LastWindow() {
    return Current().LastWindow;
}

void TCurrentGapEditor::FlagRedraw() {
    Current().RedrawPending = true;
}

void TCurrentGapEditor::RedrawNow() {
    Current().RedrawNow();
    RefreshMenus();
}

int TCurrentGapEditor::LayerA() {
    return Current().LayerA;
}

int TCurrentGapEditor::LayerB() {
    return Current().LayerB;
}

int TCurrentGapEditor::DefaultLayer() {
    return Current().DefaultLayer;
}

void RunIsolationCheck(TLayerMask layers) {
    // Without an editor nothing happens at all: no window opens and the menus stay as they are.
    if (!Isolate.Editor) return;
    std::vector<std::string> lines;
    CollectIsolationReport(*Isolate.Editor, layers, lines);
    TTextWindow window("Collision Statistics", CollisionStatisticsHelp);
    for (const std::string& line : lines)
        window.AddLine(line);
    window.Execute();
    window.Done();
    CloseAllMenus();
}

void CheckHoles() {
    // Unlike RunIsolationCheck, a missing editor skips just the check; the menus still close.
    if (TGapEditor* editor = Isolate.Editor) {
        SelectGapItems(*editor);
        CheckHoleGaps(*editor);
        // The selection serves this one check, so it is dropped before the menus close.
        ClearGapSelection(*editor);
    }
    CloseAllMenus();
}

TSubMenu* NewCheckViolationsMenu(TMenuAction onAction, TMenuEntry* next) {
    TMenuEntry* items = BuildMenuItems({
        {">All Layers", AllLayersCheckHelp, Command(CheckAllLayers), AnyConductiveLayer},
        {">Layers A and B", LayersABCheckHelp, Command(CheckLayersAB), LayersABConductive},
        {">Default Layer", DefaultLayerCheckHelp, Command(CheckDefaultLayer),
         DefaultLayerConductive},
        {">Holes Distance|", HolesDistanceHelp, Command(CheckHoles)},
        {">Mode", CheckModeHelp,
         Choice(CheckMode, ">Standard|>Window Only|>Marked Only|>Two Parts")},
        {">Text to Text", TextToTextHelp, Choice(TextToText, "O>ff|>On")},
    });
    return new TSubMenu(">Check Violations", CheckViolationsMenuHelp, std::move(onAction), items,
                        next);
}

void BindIsolateConfigBlocks() {
    // The bound is one past the last mode, so a mode added after cmTwoParts must change it
    // together with the menu's Choice string.
    BindConfigBlock(cbIsolationMode, ConfigChoice(CheckMode, cmTwoParts + 1));
    BindConfigBlock(cbIsolationTextToText, ConfigChoice(TextToText, 2));
}

} // namespace pcb
