// Pictures of the view menus, painted offscreen on Qt canvases and compared with reviewed
// images (PCB_UPDATE_GOLDEN=1 rewrites them).
#include "board/base/ModuleReset.h"
#include "platform/qt/QtCanvas.h"
#include "shell/panels/Help.h"
#include "tests/shell/view/MenuViewFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include "tests/support/QtMetricsApplication.h"

#include <QImage>

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

// The innermost open menu as its panel paints it.
QImage InnermostMenu() {
    TMenuPanel& panel = *MenuSyst.OpenMenuChain->Panel;
    TQtCanvas canvas(panel.Width(), panel.Height());
    panel.Paint(canvas);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

class ViewMenusGolden : public ::testing::Test {
protected:
    ViewMenusGolden() {
        QtApp();
        TextMsg.Form = &form;
        TextMsg.Labels = &labels;
        MenuSyst.Metrics = &metrics;
        GraphScreenState.CurrentEditor = &editor;
        form.Window().SetBounds({0, 0, metrics.Width, metrics.Height});
        form.Window().Show();
    }
    ~ViewMenusGolden() override { ResetAllModules(); }

    // Runs Open, pictures the innermost menu once it waits, then closes every menu.
    void Picture(const std::string& golden, const std::function<void()>& open) {
        app.Idle(150);
        app.Then([&] {
            ASSERT_NE(MenuSyst.OpenMenuChain, nullptr);
            ExpectGoldenImage(InnermostMenu(), golden);
            form.Macros().PushKey(CtrlHomeKey);
        });
        open();
        EXPECT_TRUE(app.ScriptDone());
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    }

    TQtMetricsApplication app;
    TPanelMessages sink;
    TKbdForm form{app, sink};
    TRecordingLabels labels{app};
    TFixedMetrics metrics;
    TEditorDouble editor;
};

// Two columns, each layer's swatch beside its visibility, separators below layer 8 and
// layer 14 around the copper layers, and the pair's hot letters A and B.
TEST_F(ViewMenusGolden, LayerColors) {
    ScreenColors.Layers[12].Visible = 1;
    TSubMenu graphics(">Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr);
    form.Macros().PushKey('l');
    Picture("layer_colors", [&] { graphics.Execute(); });
}

// The built-in scales with their hot letters, the current row on 100 %.
TEST_F(ViewMenusGolden, PreferredScales) {
    editor.Zoom = 100;
    int32_t index = 0;
    bool ok = true;
    Picture("preferred_scales", [&] { ChooseScale(index, ok); });
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace pcb::test
