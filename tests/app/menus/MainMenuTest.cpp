// The program body's top menu: its submenus in their order, the Help menu's commands on a
// recording help window and desktop, and the Undo menu built from the undo log's data.
#include "app/MainMenu.h"

#include "board/undo/UndoRedo.h"
#include "editing/component/Editors.h"
#include "editing/place/Place.h"
#include "platform/VirtualKeys.h"
#include "shell/panels/Help.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/TestFiles.h"
#include "tests/support/shell/MenuFixture.h"
#include "tests/support/shell/RecordingHelpWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace pcb::test {
namespace {

struct TItemRow {
    std::string caption;
    uint16_t help;
    bool enabled;
};

std::vector<TItemRow> Rows(TSubMenu& menu) {
    std::vector<TItemRow> rows;
    for (TMenuEntry* e = menu.FirstItem; e; e = e->Next)
        rows.push_back({std::string(e->CaptionText), e->Help, e->Enabled()});
    return rows;
}

TSubMenu& Submenu(TSubMenu& menu, int index) {
    TMenuEntry* e = menu.FirstItem;
    for (int i = 0; i < index; ++i)
        e = e->Next;
    return dynamic_cast<TSubMenu&>(*e);
}

class MainMenuTest : public MenuTest {
protected:
    MainMenuTest() {
        MainMenuState.Desktop = &desktop;
        const std::filesystem::path pages = dir / "help";
        std::filesystem::create_directories(pages);
        std::ofstream(pages / "contexts.map") << "690 index.html\n47 helponhelp.html\n"
                                                 "338 undo.html\n";
        for (const char* page : {"index.html", "helponhelp.html", "undo.html"})
            std::ofstream(pages / page) << "<p>" << page << "</p>";
        SetHelpWindow(&help);
        SetHelpFolder(pages.string());
    }
    ~MainMenuTest() override { SetHelpWindow(nullptr); }
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const auto& [page, notice] : help.shown)
            pages.push_back(page);
        return pages;
    }

    TempDir dir;
    RecordingHelpWindow help;
    TRecordingDesktop desktop;
    std::unique_ptr<TSubMenu> main{CreateMainMenu()};
};

TEST_F(MainMenuTest, HoldsTheBuiltSubmenusInTheMenusOrderAndQuitLast) {
    EXPECT_EQ(main->CaptionText, "Main Menu");
    EXPECT_EQ(main->Help, 0);
    const std::vector<std::pair<std::string, uint16_t>> expected = {
        {">Help", 119},        {">Files", 126},    {"Li>brary", 146}, {">Layers", 153},
        {">Place", 162},       {">Jump To", 223},  {">Select", 235},  {">Edit", 303},
        {">Tools", 0},         {">Undo", 337},     {">Netlist", 343}, {">Autorouter", 525},
        {">Dimensions", 361},  {">Graphics", 413}, {">Zoom", 447},    {">Options", 460},
        {">Information", 509}, {">Macros", 511},   {">Quit", 142},
    };
    std::vector<std::pair<std::string, uint16_t>> shown;
    for (const TItemRow& row : Rows(*main)) {
        shown.emplace_back(row.caption, row.help);
        EXPECT_TRUE(row.enabled) << row.caption;
    }
    EXPECT_EQ(shown, expected);
    // Information and Quit are commands, every other item a submenu.
    for (TMenuEntry* e = main->FirstItem; e; e = e->Next)
        EXPECT_EQ(dynamic_cast<TSubMenu*>(e) != nullptr,
                  e->CaptionText != ">Information" && e->CaptionText != ">Quit")
            << e->CaptionText;
    // Every menu of the tree passes the start-up check of hot letters.
    EXPECT_NO_THROW(CheckMenuTree(*main));
}

// "Edit Component" comes with the main menu: the submenus a package editing uses, its own
// Place menu, and the three commands that end the editing.
TEST_F(MainMenuTest, TheComponentMenuHoldsThePackageEditorsSubmenusAndEndsInItsCommands) {
    const std::unique_ptr<TSubMenu> built(CreateComponentMenu(Submenu(*main, 4)));
    TSubMenu& menu = *built;
    EXPECT_EQ(menu.CaptionText, "Edit Component");
    EXPECT_EQ(menu.Help, 0);
    const std::vector<std::pair<std::string, uint16_t>> expected = {
        {">Help", 119},        {">Layers", 153},   {">Place", 162},        {">Jump To", 223},
        {">Select", 235},      {">Edit", 303},     {">Tools", 0},          {">Undo", 337},
        {">Dimensions", 361},  {">Graphics", 413}, {">Zoom", 447},         {">Options", 460},
        {">Information", 509}, {">Macros|", 511},  {">Quit & Place", 170}, {">Replace This", 172},
        {"Repl>ace", 0},
    };
    std::vector<std::pair<std::string, uint16_t>> shown;
    for (const TItemRow& row : Rows(menu))
        shown.emplace_back(row.caption, row.help);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Submenu(menu, 2).FirstItem->CaptionText, "Comp. >Name");
    // Replace This needs an edited board component.
    Editors.EditedPackageHandle = 0;
    EXPECT_FALSE(Rows(menu)[15].enabled);
    Editors.EditedPackageHandle = 7;
    EXPECT_TRUE(Rows(menu)[15].enabled);
    Editors.EditedPackageHandle = 0;
    EXPECT_NO_THROW(CheckMenuTree(menu));
}

// The output menus stand enabled in their places of the Files menu; Tools ends in its export,
// the geometric tools before it.
TEST_F(MainMenuTest, TheFilesMenuHoldsTheOutputMenusAndToolsTheSceneExport) {
    std::vector<std::string> submenus;
    for (TMenuEntry* e = Submenu(*main, 1).FirstItem; e; e = e->Next)
        if (dynamic_cast<TSubMenu*>(e) && e->Enabled()) submenus.emplace_back(e->CaptionText);
    EXPECT_EQ(submenus, (std::vector<std::string>{"Read File S>ections|", ">Print", ">Artwork",
                                                  ">NC Drill"}));
    TMenuEntry* view = Submenu(*main, 1).FirstItem;
    while (view && view->CaptionText != ">View Text File|")
        view = view->Next;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Enabled());
    const std::vector<TItemRow> tools = Rows(Submenu(*main, 8));
    ASSERT_EQ(tools.size(), 12u);
    EXPECT_EQ(tools.front().caption, "User >Flags|");
    EXPECT_EQ(tools.back().caption, ">POV-Ray Export");
    for (const TItemRow& row : tools) {
        EXPECT_EQ(row.help, 0) << row.caption;
        EXPECT_TRUE(row.enabled) << row.caption;
    }
}

TEST_F(MainMenuTest, TheHelpMenuOpensContentsHelpOnHelpAndThePreviousContext) {
    TSubMenu& helpMenu = Submenu(*main, 0);
    std::vector<std::string> captions;
    std::vector<uint16_t> helps;
    std::vector<bool> enabled;
    for (const TItemRow& row : Rows(helpMenu)) {
        captions.push_back(row.caption);
        helps.push_back(row.help);
        enabled.push_back(row.enabled);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{">Contents", ">Help on Help", ">Previous Help|",
                                                  ">WWW Pages|", ">About"}));
    EXPECT_EQ(helps, (std::vector<uint16_t>{120, 121, 122, 123, 125}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, true}));

    // At start-up Previous Help shows the contents; later the last context shown.
    Push({'h', 'p', 'h', 'p', 'c', EscKey, EscKey});
    main->Execute();
    ShowHelp(338);
    Push({'h', 'p', EscKey, EscKey});
    main->Execute();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"index.html", "helponhelp.html", "helponhelp.html",
                                                 "index.html", "undo.html", "undo.html"}));
    EXPECT_EQ(LastHelpContext(), 338);
}

TEST_F(MainMenuTest, WwwPagesOpensTheProductPageThroughTheDesktopAndReportsAFailure) {
    RecordingPanel errors;
    Push({'h', 'w', EscKey, EscKey});
    main->Execute();
    EXPECT_EQ(desktop.Opened, (std::vector<std::string>{ProductWebAddress}));
    EXPECT_TRUE(errors.shown.empty());
    desktop.Refuse = true;
    Push({'h', 'w', EscKey, EscKey});
    main->Execute();
    EXPECT_EQ(desktop.Opened.size(), 2u);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text,
              "The web page https://www.example.org/pcb-layout/ could not be opened");
    EXPECT_EQ(errors.shown[0].help, 123);
    EXPECT_TRUE(help.shown.empty());
}

// About shows the box with a system menu and without its timer: it stays until Esc.
TEST_F(MainMenuTest, AboutShowsTheBoxWithoutItsTimer) {
    TAboutBox box(app, &desktop);
    MainMenuState.AboutBox = &box;
    TTestDialogForm& form = *app.DialogForms.back();
    app.Idle(15000);
    app.Then([&form] { form.Press(vkEscape); });
    Push({'h', 'a', EscKey, EscKey});
    main->Execute();
    EXPECT_EQ(form.ShownAt, (std::vector<int64_t>{0}));
    EXPECT_EQ(form.ClosedAt, (std::vector<int64_t>{15010}));
    EXPECT_TRUE(form.SystemMenu());
    EXPECT_FALSE(box.Timer->IsActive());
    MainMenuState.AboutBox = nullptr;
}

TEST_F(MainMenuTest, TheUndoMenuFollowsTheUndoLogsDataAndItsBuffersItemKeepsTheRange) {
    TSubMenu& undo = Submenu(*main, 9);
    EXPECT_EQ(undo.CaptionText, ">Undo");
    std::vector<std::string> captions;
    for (const TItemRow& row : Rows(undo))
        captions.push_back(row.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{">Undo One Step", "Undo >Command|",
                                                  ">Redo One Step", "Re>do Command|", ">Buffers"}));
    int i = 0;
    for (TMenuEntry* e = undo.FirstItem; e && i < 4; e = e->Next, ++i) {
        EXPECT_EQ(e->Help, UndoMenuCommands[i].Help);
        EXPECT_EQ(e->Enabled(), UndoMenuCommands[i].Enabled()) << e->CaptionText;
    }
    TMenuEntry* buffers = undo.FirstItem->Next->Next->Next->Next;
    EXPECT_EQ(typeid(*buffers), typeid(TMenuNumber));
    EXPECT_EQ(buffers->Help, UndoBuffersHelp);
    EXPECT_EQ(buffers->GetValue(), UndoBufferSetting);
    buffers->SetMax();
    EXPECT_EQ(UndoBufferSetting, MaxUndoBuffers);
    buffers->SetMin();
    EXPECT_EQ(UndoBufferSetting, MinUndoBuffers);
}

// The isolation check's items fill the Dimensions menu's last slot.
TEST_F(MainMenuTest, TheDimensionsMenuEndsInTheIsolationChecksItems) {
    TMenuEntry* last = Submenu(*main, 12).FirstItem;
    while (last->Next)
        last = last->Next;
    auto* checks = dynamic_cast<TSubMenu*>(last);
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->CaptionText, ">Check Violations");
    EXPECT_EQ(checks->Help, 405);
    std::vector<uint16_t> helps;
    for (const TItemRow& row : Rows(*checks))
        helps.push_back(row.help);
    EXPECT_EQ(helps, (std::vector<uint16_t>{406, 407, 408, 409, 410, 411}));
}

} // namespace
} // namespace pcb::test
