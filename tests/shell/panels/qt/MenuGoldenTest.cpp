/*
 * Builds a main menu with commands, number, float, choice and colour entries and a File submenu,
 * and checks how both menus are painted. The paint checks and key presses are queued first and run
 * while Execute waits.
 */
#include "platform/qt/QtCanvas.h"
#include "shell/panels/Help.h"
#include "shell/panels/MenuSyst.h"
#include "tests/support/shell/MenuCapture.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::TCapturedMenu;

// An entry that is permanently disabled, so that the painted menu includes one.
struct TNoEntry : TMenuCommand {
    using TMenuCommand::TMenuCommand;
    bool Enabled() override { return false; }
};

TEST(MenuGolden, AMenuWithASubmenuValuesAndSeparators) {
    test::TMenuDesktop desktop(460, 330);
    test::TQtMetricsApplication& app = desktop.app;
    TKbdForm& form = desktop.form;

    uint8_t hints = 1, units = 0;
    int32_t grid = 25, width = 120;
    // The settings hold the addresses of grid and width, which must live until Execute returns.
    TIntSetting gridSetting{{1, 1000}, &grid}, widthSetting{{0, 32000}, &width};
    TColor background = RGBColor(0, 0, 96);
    // Each entry takes its successor as last argument, so the chain is built from its end and
    // File, the last entry of the main menu, has to exist first.
    TCapturedMenu* file = new TCapturedMenu(
        ">File", 10, NoMenuAction,
        new TMenuCommand(
            ">Open", 11, nullptr,
            new TMenuCommand(">Save|", 12, nullptr,
                             new TMenuCommand(">Recent Files\x07\xBB", 13, nullptr, nullptr))),
        nullptr);
    TCapturedMenu menu(
        "Main Menu", 1, NoMenuAction,
        new TMenuCommand(
            "Edit >Component", 2, nullptr,
            new TMenuCommand(
                ">Ros>ter|", 3, nullptr,
                new TMenuNumber(
                    ">Grid", 4, gridSetting,
                    new TMenuFloat(
                        "Line >Width", 5, widthSetting,
                        new TMenuChoice(
                            ">Hints", 6, hints, "O>ff|>On",
                            new TMenuChoice(">Units", 7, units, ">Mil|M>etric",
                                            new TMenuColor(">Background\x07  ", 8, background,
                                                           new TNoEntry("Print & >Quit", 9, nullptr,
                                                                        file)))))))),
        nullptr);
    // Makes entry 7, Units, the current one before the first painting.
    SetMenuCurrent(menu, 7);

    desktop.ExpectPainted("menu_main");
    // End moves to File, the last entry, and Enter then opens it.
    app.Then([&] { form.Macros().PushKey(EndKey); });
    app.Then([&] { form.Macros().PushKey(EnterKey); });
    desktop.ExpectPainted("menu_file");
    // Closes the submenu and the main menu together, which lets Execute return.
    app.Then([&] { form.Macros().PushKey(CtrlHomeKey); });
    menu.Execute();
    EXPECT_TRUE(app.ScriptDone());
}

} // namespace
} // namespace pcb
