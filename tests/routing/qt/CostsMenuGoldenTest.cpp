// The Costs & Weights menu of the Autorouter menu in its two columns, painted offscreen and
// compared with a reviewed image (PCB_UPDATE_GOLDEN=1 rewrites it).
#include "board/boardfiles/BoardSetup.h"
#include "routing/Routing.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MenuCapture.h"
#include "tests/support/QtMetricsApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace pcb::test {
namespace {

TSubMenu* FindSubmenu(TSubMenu& menu, std::string_view caption) {
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next)
        if (item->CaptionText == caption) return dynamic_cast<TSubMenu*>(item);
    return nullptr;
}

TEST(CostsMenuGolden, TwoColumnsWithTheDefaultCosts) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    constexpr int Width = 300, Height = 320;

    TQtMetricsApplication app;
    TPanelMessages sink;
    TKbdForm form(app, sink);
    TNoLabels labels;
    ResetTextMsg();
    ResetHistory();
    ResetMenuSyst();
    Help.Reset();
    ResetBoardSetup();
    TextMsg.Form = &form;
    TextMsg.Labels = &labels;
    form.Window().SetBounds({0, 0, Width, Height});
    form.Window().Show();

    // The submenu's items, moved into a menu that paints on a canvas of its own.
    std::unique_ptr<TSubMenu> autorouter(CreateAutorouterMenu());
    TSubMenu* costs = FindSubmenu(*autorouter, "Costs & >Weights");
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(costs->Columns, 2);
    TCapturedMenu menu(costs->CaptionText, costs->Help, NoMenuAction, costs->FirstItem, nullptr);
    costs->FirstItem = nullptr;
    menu.Columns = 2;

    app.Idle(150);
    app.Then([] {}); // its pump paints the panel
    app.Idle(50);
    app.Then([&] { ExpectGoldenImage(OpenMenusImage(Width, Height), "costs_weights"); });
    app.Then([&] { form.Macros().PushKey(CtrlHomeKey); });
    menu.Execute();
    EXPECT_TRUE(app.ScriptDone());

    MenuCanvases.clear();
    ResetMenuSyst();
    ResetTextMsg();
    ResetHistory();
}

} // namespace
} // namespace pcb::test
