// The Library menu: the list of library files added to, removed from and reordered, shown
// with what each loaded library holds, a library loaded as the board or opened in a second
// instance of the program, and the loaded libraries released. The library folder beside
// the program is fixed at start-up.
#pragma once

#include "platform/Process.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t LibraryMenuHelp = 146, AddLibraryFilesHelp = 147, DeleteLibraryFileHelp = 148,
                   RaiseLibraryPriorityHelp = 149, LowerLibraryPriorityHelp = 150,
                   ViewLibraryListHelp = 151, ReleaseLibrariesHelp = 152;

struct TLibMenuState {
    // "<program folder>lib/" when it holds a library file, else empty.
    std::string LibraryFolder;
    // The Add File(s) dialog's preset name: the folder and "*.PCB", or "*.PCB" alone.
    std::string LibraryMask = "*.PCB";
    // Starts the second instance; none reports that nothing can be started.
    TProcessStarter* Starter = nullptr;
    // The error panel; the shell's when empty.
    std::function<void(const std::string& text, uint16_t help)> ShowError;

    void Reset() { *this = TLibMenuState{}; }
};
extern TLibMenuState LibMenu;

inline auto& LibraryFolder = LibMenu.LibraryFolder;
inline auto& LibraryMask = LibMenu.LibraryMask;

void AddLibraryFiles();
void DeleteLibraryFile();
void RaiseLibraryPriority();
void LowerLibraryPriority();
void ViewLibraryList();
void LoadLibraryAsBoard();
void OpenLibraryInNewWindow();
void ReleaseLibraries();
// Start-up: the folder "lib/" beside the program counts when it holds a file ending in
// ".PCB" in any case.
void InitLibraryFolder();

// The lines of View File List: each path as it is and, for a loaded library, its unit and
// what it holds.
void LibraryListLines(std::vector<std::string>& lines);
// The second instance's argument list: our own executable, "--" and the library's path.
std::vector<std::string> SecondInstanceArguments(const std::string& library);

// "Li>brary", for the main menu.
TSubMenu* CreateLibraryMenu();

} // namespace pcb
