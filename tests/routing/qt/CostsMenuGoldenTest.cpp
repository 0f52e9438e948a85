// The Costs & Weights menu of the Autorouter menu in its two columns, painted offscreen and
// compared with a reviewed image (PCB_UPDATE_GOLDEN=1 rewrites it).
#include "board/boardfiles/BoardSetup.h"
#include "routing/autorouter/Routing.h"
#include "tests/support/shell/MenuCapture.h"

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
    TMenuDesktop desktop(300, 320);

    // The submenu's items, moved into a menu that paints on a canvas of its own.
    std::unique_ptr<TSubMenu> autorouter(CreateAutorouterMenu());
    TSubMenu* costs = FindSubmenu(*autorouter, "Costs & >Weights");
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(costs->Columns, 2);
    TCapturedMenu menu(costs->CaptionText, costs->Help, NoMenuAction, costs->FirstItem, nullptr);
    costs->FirstItem = nullptr;
    menu.Columns = 2;

    desktop.ExpectPainted("costs_weights");
    desktop.app.Then([&] { desktop.form.Macros().PushKey(CtrlHomeKey); });
    menu.Execute();
    EXPECT_TRUE(desktop.app.ScriptDone());
}

} // namespace
} // namespace pcb::test
