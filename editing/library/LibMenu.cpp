/*
 * Runs the Library menu's commands on LibraryList, whose entries count from 1. Commands that act
 * on one file go through WithLibraryFile, which lets the user pick an entry and runs the command
 * just when one was chosen. LibMenu carries the dialog's preset name from start-up to Add File(s)
 * and from one use to the next, and holds the process starter and error display that the commands
 * call.
 */
#include "editing/library/LibMenu.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/fileio/DialogRunner.h"
#include "board/fileio/FileIO.h"
#include "editing/files/PCBFiles.h"
#include "editing/library/LibCorePick.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

TLibMenuState LibMenu;
const TModuleReset LibMenuReset{LibMenu};

namespace {

void Error(const std::string& text, uint16_t help) {
    if (LibMenu.ShowError)
        LibMenu.ShowError(text, help);
    else
        ShowError(text, help);
}

bool AnyLibrary() {
    return LibraryList.Count() > 0;
}

// The library file the user picks from the list under Prompt, then Fn of its entry.
template <class Fn> void WithLibraryFile(std::string_view prompt, Fn fn) {
    int32_t a = 0;
    // Cancelling the list does nothing and shows no message; otherwise fn gets the entry's number,
    // from 1 up.
    if (SelectLibraryFile(prompt, a)) fn(a);
}

} // namespace

void AddLibraryFiles() {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Title = "Add File(s) to Library";
    request.Filter = "PCB Files (*.PCB)|*.PCB|Any Files (*.*)|*.*";
    request.DefaultExt = "PCB";
    request.FileName = LibraryMask;
    request.MustExist = true;
    request.MultiSelect = true;
    std::vector<std::string> files;
    if (!CurrentDialogRunner().RunFileDialog(request, files) || files.empty()) return;
    // The last file chosen becomes the preset of the next dialog, replacing the mask from
    // start-up. A cancelled dialog returns before this and keeps the old preset.
    LibraryMask = files.back();
    int32_t refused = 0;
    for (const std::string& file : files) {
        // The count is read again for each file because Add changes it. With 97 libraries listed
        // and five new files chosen, the first two go in and three are refused.
        if (LibraryList.Count() >= MaxLibraries)
            ++refused;
        else
            LibraryList.Add(file);
    }
    // The list takes 99 files; the rest would be dropped without a word.
    if (refused > 0)
        Error("The library list holds " + std::to_string(MaxLibraries) +
                  " files: " + std::to_string(refused) +
                  (refused == 1 ? " file was" : " files were") + " not added.",
              AddLibraryFilesHelp);
}

void DeleteLibraryFile() {
    WithLibraryFile("Select Library File:", [](int32_t a) { LibraryList.Delete(a); });
}

void RaiseLibraryPriority() {
    WithLibraryFile("Select Library File:", [](int32_t a) { LibraryList.MoveToFront(a); });
}

void LowerLibraryPriority() {
    WithLibraryFile("Select Library File:", [](int32_t a) { LibraryList.MoveToBack(a); });
}

void LibraryListLines(std::vector<std::string>& lines) {
    lines.clear();
    for (int32_t a = 1; a <= LibraryList.Count(); ++a) {
        const TLibraryEntry& e = LibraryList.Entry(a);
        lines.push_back(PathText(e.Path));
        // A library that is not loaded shows its path alone; it is not loaded just to be counted.
        if (!e.Loaded || !e.Store) continue;
        // Gives a second line such as "  Metric, 12 packages, 340 elements"; the indent sets it
        // off from the paths.
        lines.push_back(std::string(e.GridUnit ? "  Metric, " : "  Imperial, ") +
                        std::to_string(e.Store->NameCount()) + " packages, " +
                        std::to_string(e.Store->Count()) + " elements");
    }
}

void ViewLibraryList() {
    std::vector<std::string> lines;
    LibraryListLines(lines);
    // Paths may hold '>' and '|', which a caption would take as marks.
    TLiteralTextWindow window("Library Files:", ViewLibraryListHelp);
    for (const std::string& line : lines)
        window.AddLine(line);
    window.Execute();
    window.Done();
}

void LoadLibraryAsBoard() {
    WithLibraryFile("Load Library File:", [](int32_t a) {
        // A copy: loading the board may change the list.
        LoadBoardFile(std::string(LibraryList.Entry(a).Path));
    });
}

std::vector<std::string> SecondInstanceArguments(const std::string& library) {
    // By the usual convention "--" ends the options, so a path that starts with a dash is still
    // taken as a file.
    return {OwnExecutablePath(), "--", library};
}

void OpenLibraryInNewWindow() {
    WithLibraryFile("Open Library File:", [](int32_t a) {
        const std::vector<std::string> arguments =
            SecondInstanceArguments(LibraryList.Entry(a).Path);
        // This text stands when no starter is set; otherwise Start receives the string to put its
        // own reason there.
        std::string error = "No program can be started here.";
        // Started in our current folder; a start that fails says why.
        if (LibMenu.Starter && LibMenu.Starter->Start(arguments, "", error)) return;
        Error("Cannot open the library in a new window: " + error, 0);
    });
}

void ReleaseLibraries() {
    LibraryList.UnloadAll();
}

void InitLibraryFolder() {
    std::string dir;
    ProgramDir(dir);
    // ProgramDir has to end in a separator, since "lib/" is appended directly.
    LibraryFolder = dir + "lib/";
    std::vector<std::string> names;
    ListFolder(LibraryFolder, TFileMask("*.PCB"), names);
    if (names.empty()) LibraryFolder.clear();
    LibraryMask = LibraryFolder + "*.PCB";
}

TSubMenu* CreateLibraryMenu() {
    // The conditions match what the commands need: adding requires a free place, picking an entry
    // requires a library in the list, and releasing requires one that is loaded. Thus the
    // selection list does not open empty from this menu.
    TMenuEntry* items = BuildMenuItems({
        {">Add File(s)", AddLibraryFilesHelp, Command(AddLibraryFiles),
         [] { return LibraryList.Count() < MaxLibraries; }},
        {">Delete File\x07\xBB", DeleteLibraryFileHelp, Command(DeleteLibraryFile), AnyLibrary},
        {">Highest Priority\x07\xBB", RaiseLibraryPriorityHelp, Command(RaiseLibraryPriority),
         AnyLibrary},
        {">Lowest Priority|\x07\xBB", LowerLibraryPriorityHelp, Command(LowerLibraryPriority),
         AnyLibrary},
        {">View File List", ViewLibraryListHelp, Command(ViewLibraryList), AnyLibrary},
        {"Load Library >File\x07\xBB", NoHelp, Command(LoadLibraryAsBoard), AnyLibrary},
        {">Open Library File|\x07\xBB", NoHelp, Command(OpenLibraryInNewWindow), AnyLibrary},
        {">Release Memory", ReleaseLibrariesHelp, Command(ReleaseLibraries),
         [] { return LibraryList.CountLoaded() > 0; }},
    });
    return new TSubMenu("Li>brary", LibraryMenuHelp, NoMenuAction, items, nullptr);
}

} // namespace pcb
