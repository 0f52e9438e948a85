#include "app/MainMenu.h"

#include "app/Information.h"
#include "board/fileio/ErrorPanel.h"
#include "editing/DimMenu.h"
#include "editing/Editors.h"
#include "editing/LibMenu.h"
#include "editing/Options.h"
#include "editing/PCBFiles.h"
#include "editing/Place.h"
#include "editing/Select.h"
#include "editing/Tools.h"
#include "output/AWMenu.h"
#include "output/PovRay.h"
#include "output/PrntMenu.h"
#include "routing/IsolateMenu.h"
#include "routing/Netlist.h"
#include "routing/Routing.h"
#include "shell/app/MacroMenu.h"
#include "shell/app/TextView.h"
#include "shell/panels/Help.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/Layers.h"

#include <iterator>

namespace pcb {

TMainMenuState MainMenuState;

void HelpContents() {
    ShowHelp(HelpFinderContext);
}

void HelpOnHelp() {
    ShowHelp(HelpOnHelpContext);
}

void PreviousHelp() {
    ShowHelp(LastHelpContext());
}

void OpenWebPages() {
    if (MainMenuState.Desktop && !OpenProductWebPage(MainMenuState.Desktop))
        CurrentErrorPanel().ShowError(WebPageFailureText(), WebPagesHelp);
}

// Without its timer, and with a system menu to close it by.
void ShowAbout() {
    TAboutBox* box = MainMenuState.AboutBox;
    if (!box) return;
    box->Timer->Stop();
    box->Form->SetSystemMenu(true);
    box->Form->ShowModal();
}

TMenuEntry* CreateHelpMenu() {
    return new TMenuCommand(
        ">Contents", HelpContentsHelp, HelpContents,
        new TMenuCommand(
            ">Help on Help", HelpOnHelpHelp, HelpOnHelp,
            new TMenuCommand(
                ">Previous Help|", PreviousHelpHelp, PreviousHelp,
                new TMenuCommand(">WWW Pages|", WebPagesHelp, OpenWebPages,
                                 new TMenuCommand(">About", AboutHelp, ShowAbout, nullptr)))));
}

TMenuEntry* CreateUndoMenu() {
    TMenuEntry* items =
        new TMenuNumber(UndoBuffersCaption, UndoBuffersHelp, MainMenuState.UndoBuffers, nullptr);
    for (auto c = std::rbegin(UndoMenuCommands); c != std::rend(UndoMenuCommands); ++c)
        items = new TMenuRuleCommand(c->Caption, c->Help, c->Enabled, c->Proc, items);
    return items;
}

namespace {

// The Files menu with the output menus in their places.
TSubMenu* CreateMainFilesMenu() {
    TFilesMenuParts parts;
    parts.Print = BuildPrintMenu(">Print", PrintMenuHelp, nullptr);
    parts.Artwork = BuildArtworkMenu(">Artwork", ArtworkMenuHelp, nullptr);
    parts.Drill = BuildDrillMenu(">NC Drill", DrillMenuHelp, nullptr);
    parts.ViewTextFile = ViewTextFile;
    return CreateFilesMenu(parts);
}

} // namespace

TMenuEntry* CreateToolsMenu() {
    return CreateToolsItems(NewPovRayItem(nullptr));
}

// Each submenu in its place; a module whose menu is still to come leaves its line out.
TSubMenu* CreateMainMenu() {
    TMenuEntry* items =
        new TSubMenu(">Help", HelpMenuHelp, NoMenuAction, CreateHelpMenu(), nullptr);
    const auto hang = [items](TMenuEntry* item) { items->Link(item); };
    hang(CreateMainFilesMenu());
    hang(CreateLibraryMenu());
    hang(new TSubMenu(">Layers", LayersMenuHelp, NoMenuAction, CreateLayersMenu(), nullptr));
    TSubMenu* boardPlace = CreateBoardPlaceMenu();
    hang(boardPlace);
    hang(CreateJumpToMenu());
    hang(CreateSelectMenu());
    hang(CreateEditMenu());
    hang(new TSubMenu(">Tools", ToolsMenuHelp, NoMenuAction, CreateToolsMenu(), nullptr));
    hang(new TSubMenu(">Undo", UndoMenuHelp, UndoMenuHook, CreateUndoMenu(), nullptr));
    hang(new TSubMenu(">Netlist", NetlistMenuHelp, NoMenuAction, CreateNetlistMenu(), nullptr));
    hang(CreateAutorouterMenu());
    hang(CreateDimensionsMenu(NewCheckViolationsMenu(CancelOnOpenHook, nullptr)));
    hang(new TSubMenu(">Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr));
    hang(new TSubMenu(">Zoom", ZoomMenuHelp, ZoomMenuAction, CreateZoomMenu(), nullptr));
    hang(new TSubMenu(">Options", OptionsMenuHelp, NoMenuAction, CreateOptionsMenu(), nullptr));
    hang(new TMenuCommand(">Information", InformationItemHelp, ShowInformation, nullptr));
    hang(CreateMacrosMenu(nullptr));
    hang(NewQuitItem(nullptr));
    auto* menu = new TSubMenu("Main Menu", 0, NoMenuAction, items, nullptr);
    CheckMenuTree(*menu);
    MainMenuState.ComponentMenu.reset(CreateComponentMenu(*boardPlace));
    Editors.ComponentMenu = MainMenuState.ComponentMenu.get();
    CheckMenuTree(*MainMenuState.ComponentMenu);
    return menu;
}

// Files, Library, Netlist and Autorouter work on the board only.
TSubMenu* CreateComponentMenu(TSubMenu& boardPlace) {
    TMenuEntry* items =
        new TSubMenu(">Help", HelpMenuHelp, NoMenuAction, CreateHelpMenu(), nullptr);
    const auto hang = [items](TMenuEntry* item) { items->Link(item); };
    hang(new TSubMenu(">Layers", LayersMenuHelp, NoMenuAction, CreateLayersMenu(), nullptr));
    hang(CreatePackagePlaceMenu(boardPlace));
    hang(CreateJumpToMenu());
    hang(CreateSelectMenu());
    hang(CreateEditMenu());
    hang(new TSubMenu(">Tools", ToolsMenuHelp, NoMenuAction, CreateToolsMenu(), nullptr));
    hang(new TSubMenu(">Undo", UndoMenuHelp, UndoMenuHook, CreateUndoMenu(), nullptr));
    hang(CreateDimensionsMenu(NewCheckViolationsMenu(CancelOnOpenHook, nullptr)));
    hang(new TSubMenu(">Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr));
    hang(new TSubMenu(">Zoom", ZoomMenuHelp, ZoomMenuAction, CreateZoomMenu(), nullptr));
    hang(new TSubMenu(">Options", OptionsMenuHelp, NoMenuAction, CreateOptionsMenu(), nullptr));
    hang(new TMenuCommand(">Information", InformationItemHelp, ShowInformation, nullptr));
    TSubMenu* macros = CreateMacrosMenu(nullptr);
    macros->CaptionText = ">Macros|";
    hang(macros);
    hang(new TMenuCommand(">Quit & Place", QuitAndPlaceHelp, QuitAndPlace, nullptr));
    hang(new TMenuRuleCommand(">Replace This", ReplaceThisHelp, ReplaceThisEnabled,
                              ReplaceThisComponent, nullptr));
    hang(CreateReplaceMenu());
    return new TSubMenu("Edit Component", 0, NoMenuAction, items, nullptr);
}

} // namespace pcb
