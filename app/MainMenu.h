// The top menu that the program body builds itself: "Main Menu", the board editor's
// editor menu (Space), with the Help and Undo submenus made here and the submenus that
// their modules build, in the menu's fixed order.
#pragma once

#include "board/undo/UndoRedo.h"
#include "platform/Desktop.h"
#include "shell/app/AboutBox.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <memory>

namespace pcb {

constexpr uint16_t HelpMenuHelp = 119, HelpContentsHelp = 120, HelpOnHelpHelp = 121;
constexpr uint16_t PreviousHelpHelp = 122, WebPagesHelp = 123, AboutHelp = 125;
constexpr uint16_t ToolsMenuHelp = 0;

struct TMainMenuState {
    // Where WWW Pages sends the address; none in tests that do not look.
    TDesktop* Desktop = nullptr;
    // What About shows; none: About does nothing.
    TAboutBox* AboutBox = nullptr;
    // The Buffers item of the Undo menu.
    TIntSetting UndoBuffers{{MinUndoBuffers, MaxUndoBuffers}, &UndoBufferSetting};
    // "Edit Component", built beside "Main Menu" and the component editor's top menu.
    std::unique_ptr<TSubMenu> ComponentMenu;

    void Reset() { *this = TMainMenuState{}; }
};
extern TMainMenuState MainMenuState;

// The Help menu's commands.
void HelpContents();
void HelpOnHelp();
void PreviousHelp();
void OpenWebPages();
void ShowAbout();

// The items of the Help and Undo menus, for a top menu to hang in.
TMenuEntry* CreateHelpMenu();
TMenuEntry* CreateUndoMenu();
// The Tools menu: the geometric tools, then the scene export.
TMenuEntry* CreateToolsMenu();
// "Main Menu" with every submenu built so far, its hot letters checked; then "Edit
// Component" beside it (kept in MainMenuState and the component editor's menu), checked too.
TSubMenu* CreateMainMenu();
// "Edit Component": the submenus a package editing can use, its Place menu sharing the
// board's items, then Quit & Place, Replace This and Replace.
TSubMenu* CreateComponentMenu(TSubMenu& boardPlace);

} // namespace pcb
