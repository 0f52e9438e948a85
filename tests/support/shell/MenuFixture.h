// Menus on the test desktop: a main window of fixed metrics with the panels plugged in,
// a pointer that may refuse to be moved, and the module state reset when a test ends.
#pragma once

#include "board/base/ModuleReset.h"
#include "shell/panels/Help.h"
#include "shell/panels/MenuSyst.h"
#include "tests/support/shell/PanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace pcb::test {

class TFixedMetrics : public TMenuMetrics {
public:
    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    int TopPanelHeight() const override { return Top; }
    int Width = 800, Height = 600, Top = DefaultTopPanelHeight;
};

// A desktop that may refuse pointer warping, as some do.
class TWarpApplication : public TTestApplication {
public:
    void SetPointerPos(const TScreenPoint& p) override {
        if (RefuseWarp)
            ++PointerMoves;
        else
            TTestApplication::SetPointerPos(p);
    }
    bool RefuseWarp = false;
};

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        TextMsg.Form = &form;
        TextMsg.Labels = &labels;
        MenuSyst.Metrics = &metrics;
        window.SetBounds({0, 0, 800, 600});
        window.Show();
    }
    ~MenuTest() override { ResetAllModules(); }

    void Push(std::initializer_list<TKeyCode> keys) {
        for (TKeyCode k : keys)
            this->keys.PushKey(k);
    }
    void Type(const std::string& text) {
        for (char c : text)
            keys.PushKey(TKeyCode(uint8_t(c)));
    }
    // Keys that arrive one by one after the menu had time to show.
    void Later(std::initializer_list<TKeyCode> keys) {
        app.Idle(150);
        for (TKeyCode k : keys)
            app.Then([this, k] { this->keys.PushKey(k); });
    }
    int Bells(TBeepKind kind) const {
        return int(std::count(app.Beeps.begin(), app.Beeps.end(), kind));
    }
    static TTestSurface& SurfaceOf(const TSubMenu& menu) {
        return static_cast<TTestSurface&>(menu.Panel->Surface());
    }

    TWarpApplication app;
    TPanelMessages sink;
    TKbdForm form{app, sink};
    pcb::TTestWindow& window = static_cast<pcb::TTestWindow&>(form.Window());
    TMacroSystem& keys = form.Macros();
    TRecordingLabels labels{app};
    TFixedMetrics metrics;
};

// A command that records the state of its menu when it runs.
struct TRun {
    int item;
    int32_t firstRow;
    bool painted;
};

inline TMenuEntry* Recorders(std::vector<std::string>& captions, std::vector<TRun>& runs,
                             TSubMenu*& menu) {
    TMenuEntry* first = nullptr;
    for (int i = int(captions.size()) - 1; i >= 0; --i)
        first = new TMenuCommand(
            captions[std::size_t(i)], uint16_t(100 + i),
            [i, &runs, &menu] {
                runs.push_back({i, menu->FirstRow,
                                static_cast<TTestSurface&>(menu->Panel->Surface()).Paints() > 0});
            },
            first);
    return first;
}

} // namespace pcb::test
