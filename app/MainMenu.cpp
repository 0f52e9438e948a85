#include "app/MainMenu.h"

#include "app/Information.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "editing/component/Editors.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/files/PCBFiles.h"
#include "editing/library/LibMenu.h"
#include "editing/options/Options.h"
#include "editing/place/Place.h"
#include "editing/select/Select.h"
#include "editing/tools/Tools.h"
#include "output/jobs/AWMenu.h"
#include "output/print/PrntMenu.h"
#include "output/scene/PovRay.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/IsolateMenu.h"
#include "routing/checks/Netlist.h"
#include "shell/app/MacroMenu.h"
#include "shell/app/TextView.h"
#include "shell/panels/Help.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/Layers.h"

namespace pcb {

TMainMenuState MainMenuState;
const TModuleReset MainMenuStateReset{MainMenuState};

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
    return BuildMenuItems({
        {">Contents", HelpContentsHelp, Command(HelpContents)},
        {">Help on Help", HelpOnHelpHelp, Command(HelpOnHelp)},
        {">Previous Help|", PreviousHelpHelp, Command(PreviousHelp)},
        {">WWW Pages|", WebPagesHelp, Command(OpenWebPages)},
        {">About", AboutHelp, Command(ShowAbout)},
    });
}

TMenuEntry* CreateUndoMenu() {
    TMenuTable rows;
    for (const TUndoMenuCommand& c : UndoMenuCommands)
        rows.push_back({c.Caption, c.Help, Command(c.Proc), c.Enabled});
    rows.push_back({UndoBuffersCaption, UndoBuffersHelp, Number(MainMenuState.UndoBuffers)});
    return BuildMenuItems(rows);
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

TSubMenu* CreateDimensions() {
    return CreateDimensionsMenu(NewCheckViolationsMenu(CancelOnOpenHook, nullptr));
}

TSubMenu* CreateMacros() {
    return CreateMacrosMenu(nullptr);
}

} // namespace

TMenuEntry* CreateToolsMenu() {
    return CreateToolsItems(NewPovRayItem(nullptr));
}

// The submenus in the menu's order, each made by its module.
TSubMenu* CreateMainMenu() {
    TSubMenu* boardPlace = nullptr;
    const auto place = [&boardPlace] { return boardPlace = CreateBoardPlaceMenu(); };
    TMenuEntry* items = BuildMenuItems({
        {">Help", HelpMenuHelp, Submenu(CreateHelpMenu)},
        {">Files", FilesMenuHelp, Built(CreateMainFilesMenu)},
        {"Li>brary", LibraryMenuHelp, Built(CreateLibraryMenu)},
        {">Layers", LayersMenuHelp, Submenu(CreateLayersMenu)},
        {">Place", PlaceMenuHelp, Built(place)},
        {">Jump To", JumpToMenuHelp, Built(CreateJumpToMenu)},
        {">Select", SelectMenuHelp, Built(CreateSelectMenu)},
        {">Edit", EditMenuHelp, Built(CreateEditMenu)},
        {">Tools", ToolsMenuHelp, Submenu(CreateToolsMenu)},
        {">Undo", UndoMenuHelp, Submenu(CreateUndoMenu, UndoMenuHook)},
        {">Netlist", NetlistMenuHelp, Submenu(CreateNetlistMenu)},
        {">Autorouter", AutorouterMenuHelp, Built([] { return CreateAutorouterMenu(); })},
        {">Dimensions", DimensionsMenuHelp, Built(CreateDimensions)},
        {">Graphics", GraphicsMenuHelp, Submenu(CreateGraphicsMenu)},
        {">Zoom", ZoomMenuHelp, Submenu(CreateZoomMenu, ZoomMenuAction)},
        {">Options", OptionsMenuHelp, Submenu(CreateOptionsMenu)},
        {">Information", InformationItemHelp, Command(ShowInformation)},
        {">Macros", MacrosMenuHelp, Built(CreateMacros)},
        {">Quit", QuitHelp, Built([] { return NewQuitItem(nullptr); })},
    });
    auto* menu = new TSubMenu("Main Menu", NoHelp, NoMenuAction, items, nullptr);
    CheckMenuTree(*menu);
    MainMenuState.ComponentMenu.reset(CreateComponentMenu(*boardPlace));
    Editors.ComponentMenu = MainMenuState.ComponentMenu.get();
    CheckMenuTree(*MainMenuState.ComponentMenu);
    return menu;
}

// Files, Library, Netlist and Autorouter work on the board only.
TSubMenu* CreateComponentMenu(TSubMenu& boardPlace) {
    const auto place = [&boardPlace] { return CreatePackagePlaceMenu(boardPlace); };
    TMenuEntry* items = BuildMenuItems({
        {">Help", HelpMenuHelp, Submenu(CreateHelpMenu)},
        {">Layers", LayersMenuHelp, Submenu(CreateLayersMenu)},
        {">Place", PlaceMenuHelp, Built(place)},
        {">Jump To", JumpToMenuHelp, Built(CreateJumpToMenu)},
        {">Select", SelectMenuHelp, Built(CreateSelectMenu)},
        {">Edit", EditMenuHelp, Built(CreateEditMenu)},
        {">Tools", ToolsMenuHelp, Submenu(CreateToolsMenu)},
        {">Undo", UndoMenuHelp, Submenu(CreateUndoMenu, UndoMenuHook)},
        {">Dimensions", DimensionsMenuHelp, Built(CreateDimensions)},
        {">Graphics", GraphicsMenuHelp, Submenu(CreateGraphicsMenu)},
        {">Zoom", ZoomMenuHelp, Submenu(CreateZoomMenu, ZoomMenuAction)},
        {">Options", OptionsMenuHelp, Submenu(CreateOptionsMenu)},
        {">Information", InformationItemHelp, Command(ShowInformation)},
        {">Macros|", MacrosMenuHelp, Built(CreateMacros)},
        {">Quit & Place", QuitAndPlaceHelp, Command(QuitAndPlace)},
        {">Replace This", ReplaceThisHelp, Command(ReplaceThisComponent), ReplaceThisEnabled},
        {"Repl>ace", NoHelp, Built(CreateReplaceMenu)},
    });
    return new TSubMenu("Edit Component", NoHelp, NoMenuAction, items, nullptr);
}

} // namespace pcb
