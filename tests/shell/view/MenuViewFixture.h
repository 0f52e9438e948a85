// The view menus on the test desktop: the view that has the keyboard is an editor double
// with a layer pair and an element under its cursor, the menus run on fixed metrics, and
// every module state the menus touch is reset around each test.
#pragma once

#include "board/store/Dimens.h"
#include "shell/draw/ScrGraph.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/Layers.h"
#include "tests/shell/view/ViewFixture.h"
#include "tests/support/shell/MenuFixture.h"

#include <initializer_list>
#include <vector>

namespace pcb::test {

class TEditorDouble : public TTestView, public TLayerEditor {
public:
    TEditorDouble() : TLayerEditor(layerA, layerB, defaultLayer) {}
    void SetCurrentLayer(int32_t layer) override {
        DefaultLayer = layer;
        CurrentLayers.push_back(layer);
    }
    void ToggleLayer(bool otherSide) override {
        SetCurrentLayer(otherSide ? LayerCount - 1 - DefaultLayer
                                  : (DefaultLayer == LayerA ? LayerB : LayerA));
    }
    const TElem* CursorElement() override { return Elem(CursorHandle); }
    // A redraw asked for at once refreshes the status first.
    void RefreshStatus() override { ++Refreshes; }

    int32_t layerA = 9, layerB = 14, defaultLayer = 9;
    std::vector<int32_t> CurrentLayers; // every SetCurrentLayer
    int Refreshes = 0;
    int32_t CursorHandle = 0;
};

class MenuViewFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        MenuSyst.Metrics = &metrics;
        editor.InitView();
        GraphScreenState.CurrentEditor = &editor;
    }

    void Push(std::initializer_list<TKeyCode> keys) {
        for (TKeyCode k : keys)
            form.Macros().PushKey(k);
    }
    // Runs the items as a menu of their own with Keys queued; whether it executed.
    bool Run(TMenuEntry* items, std::initializer_list<TKeyCode> keys, uint16_t help = 1,
             const TMenuAction& action = NoMenuAction) {
        TSubMenu menu("Menu", help, action, items, nullptr);
        Push(keys);
        return menu.Execute();
    }
    int Bells(TBeepKind kind) const {
        return int(std::count(app.Beeps.begin(), app.Beeps.end(), kind));
    }

    TFixedMetrics metrics;
    TEditorDouble editor;
};

} // namespace pcb::test
