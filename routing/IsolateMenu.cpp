/*
 * Answers the gap check's questions from whichever element editor is current, and builds the
 * submenu that starts the checks. A layer command turns its layers into a mask for
 * RunIsolationCheck, which gathers the report lines and shows them in a text window, while the
 * hole check works on a temporary selection. Commands reach the editor through Isolate.Editor, and
 * TCurrentGapEditor passes such calls on to CurrentEditor, so both must be set before a check
 * runs.
 */
#include "routing/IsolateMenu.h"

#include "board/base/Assertions.h"
#include "board/store/Dimens.h"
#include "editing/ElemEdit.h"
#include "shell/app/Config.h"
#include "shell/panels/MenuTable.h"

#include <string>
#include <vector>

namespace pcb {

namespace {

constexpr uint16_t CollisionStatisticsHelp = 412;

bool AnyConductiveLayer() {
    return FirstConductiveLayer <= LastConductiveLayer;
}

// The null test comes first so that the rule is simply false without an editor. The command's
// action reads Isolate.Editor before RunIsolationCheck can test it, and relies on this rule.
bool LayersABConductive() {
    TGapEditor* editor = Isolate.Editor;
    return editor && IsConductive(editor->LayerA()) && IsConductive(editor->LayerB());
}

bool DefaultLayerConductive() {
    return Isolate.Editor && IsConductive(Isolate.Editor->DefaultLayer());
}

// Looked up afresh at each call, so the methods below follow a change of the current editor.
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

// The hole check needs the selection made just before it, which is cleared again afterwards. The
// menus close even when there is no editor.
void CheckHoles() {
    if (TGapEditor* editor = Isolate.Editor) {
        SelectGapItems(*editor);
        CheckHoleGaps(*editor);
        ClearGapSelection(*editor);
    }
    CloseAllMenus();
}

// Built from the last item to the first, because each constructor takes the item that follows it:
// All Layers heads the finished chain and Text to Text ends it.
TSubMenu* NewCheckViolationsMenu(TMenuAction onAction, TMenuEntry* next) {
    auto* textToText = new TMenuChoice(">Text to Text", 411, TextToText, "O>ff|>On", nullptr);
    auto* mode = new TMenuChoice(">Mode", 410, CheckMode,
                                 ">Standard|>Window Only|>Marked Only|>Two Parts", textToText);
    auto* holes = new TMenuCommand(">Holes Distance|", 409, CheckHoles, mode);
    auto* defaultLayer = new TRuled<TMenuCommand>(
        DefaultLayerConductive, ">Default Layer", 408,
        [] { RunIsolationCheck(LayerBit(Isolate.Editor->DefaultLayer())); }, holes);
    auto* layersAB = new TRuled<TMenuCommand>(
        LayersABConductive, ">Layers A and B", 407,
        [] {
            RunIsolationCheck(LayerBit(Isolate.Editor->LayerA()) |
                              LayerBit(Isolate.Editor->LayerB()));
        },
        defaultLayer);
    auto* allLayers = new TRuled<TMenuCommand>(
        AnyConductiveLayer, ">All Layers", 406, [] { RunIsolationCheck(ConductiveLayerMask()); },
        layersAB);
    return new TSubMenu(">Check Violations", 405, std::move(onAction), allLayers, next);
}

void BindIsolateConfigBlocks() {
    BindConfigBlock(cbIsolationMode, ConfigChoice(CheckMode, cmTwoParts + 1));
    BindConfigBlock(cbIsolationTextToText, ConfigChoice(TextToText, 2));
}

} // namespace pcb
