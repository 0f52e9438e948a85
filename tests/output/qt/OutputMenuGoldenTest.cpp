// The Print menu's Options, painted offscreen and compared with a reviewed image
// (PCB_UPDATE_GOLDEN=1 rewrites it): the micro sign of its units is one glyph.
#include "tests/support/output/PrintTestSupport.h"
#include "tests/support/shell/MenuCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pcb::test {
namespace {

TEST(OutputMenuGolden, PrintOptionsShowTheirUnitsInMicrometres) {
    TMenuDesktop desktop(300, 330);

    // The submenu's items, moved into a menu that paints on a canvas of its own.
    std::unique_ptr<TSubMenu> print(BuildPrintMenu(">Print", PrintMenuHelp, nullptr));
    TSubMenu* options = nullptr;
    for (TMenuEntry* item = print->FirstItem; item && !options; item = item->Next)
        if (item->CaptionText == ">Options") options = dynamic_cast<TSubMenu*>(item);
    ASSERT_NE(options, nullptr);
    TCapturedMenu menu(options->CaptionText, options->Help, NoMenuAction, options->FirstItem,
                       nullptr);
    options->FirstItem = nullptr;

    desktop.ExpectPainted("print_options");
    desktop.app.Then([&] { desktop.form.Macros().PushKey(CtrlHomeKey); });
    menu.Execute();
    EXPECT_TRUE(desktop.app.ScriptDone());
}

} // namespace
} // namespace pcb::test
