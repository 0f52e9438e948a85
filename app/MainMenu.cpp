#include "app/MainMenu.h"

#include "editing/DimMenu.h"
#include "editing/LibMenu.h"
#include "editing/Options.h"
#include "editing/PCBFiles.h"
#include "editing/Tools.h"
#include "output/AWMenu.h"
#include "output/PovRay.h"
#include "output/PrntMenu.h"
#include "routing/IsolateMenu.h"
#include "routing/Netlist.h"
#include "routing/Routing.h"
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
    if (MainMenuState.Desktop) MainMenuState.Desktop->OpenWebAddress(WebPagesAddress);
}

TMenuEntry* CreateHelpMenu() {
    return new TMenuCommand(
        ">Contents", HelpContentsHelp, HelpContents,
        new TMenuCommand(
            ">Help on Help", HelpOnHelpHelp, HelpOnHelp,
            new TMenuCommand(">Previous Help|", PreviousHelpHelp, PreviousHelp,
                             new TMenuCommand(">WWW Pages|", WebPagesHelp, OpenWebPages,
                                              // Greyed out until the About box exists.
                                              new TMenuRuleCommand(
                                                  ">About", AboutHelp, [] { return false; },
                                                  nullptr, nullptr)))));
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
    // ">Place" (162), ">Jump To" (223), ">Select" (235), ">Edit" (303)
    hang(new TSubMenu(">Tools", ToolsMenuHelp, NoMenuAction, CreateToolsMenu(), nullptr));
    hang(new TSubMenu(">Undo", UndoMenuHelp, UndoMenuHook, CreateUndoMenu(), nullptr));
    hang(new TSubMenu(">Netlist", NetlistMenuHelp, NoMenuAction, CreateNetlistMenu(), nullptr));
    hang(CreateAutorouterMenu());
    hang(CreateDimensionsMenu(NewCheckViolationsMenu(CancelOnOpenHook, nullptr)));
    hang(new TSubMenu(">Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr));
    hang(new TSubMenu(">Zoom", ZoomMenuHelp, ZoomMenuAction, CreateZoomMenu(), nullptr));
    hang(new TSubMenu(">Options", OptionsMenuHelp, NoMenuAction, CreateOptionsMenu(), nullptr));
    // ">Information" (509), ">Macros" (511)
    hang(NewQuitItem(nullptr));
    auto* menu = new TSubMenu("Main Menu", 0, NoMenuAction, items, nullptr);
    CheckMenuTree(*menu);
    return menu;
}

} // namespace pcb
