// A main window on the test desktop with the panels plugged in: recorded message labels,
// help and prompt calls, and the module state reset when a test ends.
#pragma once

#include "board/base/ModuleReset.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {

// The key that clears an input line.
constexpr TKeyCode CtrlY = CtrlBit | 'Y';

class TRecordingLabels : public TMessageLabels {
public:
    struct TShown {
        int64_t At;
        std::string Text;
        TColor Color;
        bool Italic;
    };

    explicit TRecordingLabels(const TTestApplication& app) : app_(app) {}
    void ShowBottomLine(const std::string& text, TColor color, bool italic) override {
        Bottom.push_back({app_.Now(), text, color, italic});
        Visible = true;
    }
    void HideBottomLine() override { Visible = false; }
    bool BottomLineVisible() const override { return Visible; }
    void RepaintBottomLine() override { ++Repaints; }
    void ShowMacroLine(const std::string& text, TColor color) override {
        Macro = text;
        MacroColor = color;
    }

    std::vector<TShown> Bottom;
    bool Visible = false;
    int Repaints = 0;
    std::string Macro;
    TColor MacroColor = 0;

private:
    const TTestApplication& app_;
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        TextMsg.Form = &form;
        TextMsg.Labels = &labels;
        TextMsg.Hooks.ShowHelp = [this](uint16_t help) { Helps.push_back(help); };
        TextMsg.Hooks.ShowPrompt = [this](uint16_t help) { Prompts.push_back(help); };
        TextMsg.Hooks.ClearPrompt = [this] { ++PromptClears; };
        window.Show();
    }
    ~PanelTest() override { ResetAllModules(); }

    // The panel surfaces alive now: children of the main window.
    std::vector<TTestSurface*> Panels() const {
        std::vector<TTestSurface*> out;
        for (TSurface* s : app.Surfaces)
            if (auto* t = dynamic_cast<TTestSurface*>(s); t && t->Parent() == &window)
                out.push_back(t);
        return out;
    }
    // Runs Action when the next panel surface is shown.
    void WhenShown(const std::function<void(TTestSurface& panel)>& action) {
        app.Then([this, action] {
            auto panels = Panels();
            ASSERT_FALSE(panels.empty());
            action(*panels.back());
        });
    }

    TTestApplication app;
    TPanelMessages sink;
    TKbdForm form{app, sink};
    pcb::TTestWindow& window = static_cast<pcb::TTestWindow&>(form.Window());
    TMacroSystem& keys = form.Macros();
    TRecordingLabels labels{app};
    std::vector<uint16_t> Helps, Prompts;
    int PromptClears = 0;
};

} // namespace pcb::test
