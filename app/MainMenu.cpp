/*
 * Builds the two top menus, "Main Menu" for the board and "Edit Component" for packages, and holds
 * the Help commands. Both menus take their common rows from TopRows and append their own last
 * ones. CreateMainMenu has to build the board's menu first, since the component menu's Place
 * submenu is made from the board's. The caller owns the returned main menu, while MainMenuState
 * owns the component menu.
 */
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

#include <utility>
#include <vector>

namespace pcb {

// Reset frees the component menu held here, and Editors.ComponentMenu only has its address, so
// that pointer must not be used afterwards.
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
    // Without a desktop the command does nothing and reports nothing; the error appears only when
    // a desktop is there and opening the page fails.
    if (MainMenuState.Desktop && !OpenProductWebPage(MainMenuState.Desktop))
        CurrentErrorPanel().ShowError(WebPageFailureText(), WebPagesHelp);
}

// Without its timer, and with a system menu to close it by.
void ShowAbout() {
    // The program sets this pointer just before the start screen and clears it at the end of the
    // run. The same box serves both uses, so its timer and system menu are set again here.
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
    // The rows follow the order of UndoMenuCommands, so a command added to that table appears here
    // too, ahead of the Buffers item.
    for (const TUndoMenuCommand& c : UndoMenuCommands)
        rows.push_back({c.Caption, c.Help, Command(c.Proc), c.Enabled});
    rows.push_back({UndoBuffersCaption, UndoBuffersHelp, Number(MainMenuState.UndoBuffers)});
    return BuildMenuItems(rows);
}

namespace {

// The Files menu with the output menus in their places.
TSubMenu* CreateMainFilesMenu() {
    // The output submenus and the text viewer are handed over as parts, which must be filled in
    // before CreateFilesMenu runs.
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

namespace {

// A row of the board's menu down to Information, and whether the component editor's menu
// has it too. Files, Library, Netlist and Autorouter work on the board only.
struct TTopRow {
    TMenuRow Row;
    // False keeps the row out of "Edit Component"; CreateMainMenu ignores the flag and takes each
    // row.
    bool Shared;
};

// Those rows in the menu's order, each submenu made by its module; Place is each editor's
// own.
std::vector<TTopRow> TopRows(TMenuKind place) {
    // Submenu takes a builder of an item list, such as CreateHelpMenu, while Built takes one that
    // returns a whole TSubMenu, such as CreateMainFilesMenu. Of these 17 rows 13 are shared. Each
    // top menu calls this function for itself, so the row objects are not common to both.
    return {
        {{">Help", HelpMenuHelp, Submenu(CreateHelpMenu)}, true},
        {{">Files", FilesMenuHelp, Built(CreateMainFilesMenu)}, false},
        {{"Li>brary", LibraryMenuHelp, Built(CreateLibraryMenu)}, false},
        {{">Layers", LayersMenuHelp, Submenu(CreateLayersMenu)}, true},
        {{">Place", PlaceMenuHelp, std::move(place)}, true},
        {{">Jump To", JumpToMenuHelp, Built(CreateJumpToMenu)}, true},
        {{">Select", SelectMenuHelp, Built(CreateSelectMenu)}, true},
        {{">Edit", EditMenuHelp, Built(CreateEditMenu)}, true},
        {{">Tools", ToolsMenuHelp, Submenu(CreateToolsMenu)}, true},
        {{">Undo", UndoMenuHelp, Submenu(CreateUndoMenu, UndoMenuHook)}, true},
        {{">Netlist", NetlistMenuHelp, Submenu(CreateNetlistMenu)}, false},
        {{">Autorouter", AutorouterMenuHelp, Built([] { return CreateAutorouterMenu(); })}, false},
        {{">Dimensions", DimensionsMenuHelp, Built(CreateDimensions)}, true},
        {{">Graphics", GraphicsMenuHelp, Submenu(CreateGraphicsMenu)}, true},
        {{">Zoom", ZoomMenuHelp, Submenu(CreateZoomMenu, ZoomMenuAction)}, true},
        {{">Options", OptionsMenuHelp, Submenu(CreateOptionsMenu)}, true},
        {{">Information", InformationItemHelp, Command(ShowInformation)}, true},
    };
}

} // namespace

TSubMenu* CreateMainMenu() {
    TSubMenu* boardPlace = nullptr;
    // Besides building the submenu, this keeps its address for the component menu. It captures a
    // local by reference, so it must not be called after CreateMainMenu returns.
    const auto place = [&boardPlace] { return boardPlace = CreateBoardPlaceMenu(); };
    TMenuTable rows;
    for (TTopRow& row : TopRows(Built(place)))
        rows.push_back(std::move(row.Row));
    // Macros stays out of the shared rows because its caption differs: the component menu's ends
    // in "|".
    rows.push_back({">Macros", MacrosMenuHelp, Built(CreateMacros)});
    rows.push_back({">Quit", QuitHelp, Built([] { return NewQuitItem(nullptr); })});
    auto* menu = new TSubMenu("Main Menu", NoHelp, NoMenuAction, BuildMenuItems(rows), nullptr);
    CheckMenuTree(*menu);
    // The builder above must have run by now, as boardPlace is null until then and is dereferenced
    // here.
    MainMenuState.ComponentMenu.reset(CreateComponentMenu(*boardPlace));
    Editors.ComponentMenu = MainMenuState.ComponentMenu.get();
    CheckMenuTree(*MainMenuState.ComponentMenu);
    return menu;
}

// Expects the Place submenu of a main menu that is already built. Its 13 shared rows and four of
// its own keep the board's order, with the four last.
TSubMenu* CreateComponentMenu(TSubMenu& boardPlace) {
    const auto place = [&boardPlace] { return CreatePackagePlaceMenu(boardPlace); };
    TMenuTable rows;
    for (TTopRow& row : TopRows(Built(place)))
        if (row.Shared) rows.push_back(std::move(row.Row));
    rows.push_back({">Macros|", MacrosMenuHelp, Built(CreateMacros)});
    rows.push_back({">Quit & Place", QuitAndPlaceHelp, Command(QuitAndPlace)});
    rows.push_back(
        {">Replace This", ReplaceThisHelp, Command(ReplaceThisComponent), ReplaceThisEnabled});
    // The letter after ">" is "a" because "Replace This" already has "R". Autorouter uses "A" in
    // the board's menu, so sharing that row would make the two collide here.
    rows.push_back({"Repl>ace", NoHelp, Built(CreateReplaceMenu)});
    return new TSubMenu("Edit Component", NoHelp, NoMenuAction, BuildMenuItems(rows), nullptr);
}

} // namespace pcb
