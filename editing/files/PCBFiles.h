// The board-file commands of the Files menu: loading, saving and part of a board file read
// into the board, the list of recently used boards, the board's title, the file of the
// command line or the most recent board at start-up, Quit, and the crash save that writes
// the board to ".Err" after an internal error. The document objects do the file work; the
// commands add the questions, the title, the recent list and the undo and redraw
// bookkeeping.
//
// Recent entries are expanded names compared exactly (or as the same file by device and
// inode); a name longer than its record is refused, never cut.
#pragma once

#include "board/boardfiles/RdWrElem.h"
#include "editing/editor/BoardEditor.h"
#include "shell/panels/MenuSyst.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

class TApplication;
class TBoardView;

constexpr int32_t MaxRecentFiles = 18;
constexpr uint16_t FilesMenuHelp = 126, LoadBoardHelp = 127, LoadNextFileHelp = 128,
                   RecentFilesHelp = 129, ReadFileSectionsHelp = 130, ReadFileHelp = 136,
                   SaveBoardHelp = 137, WriteGroupHelp = 138, FileFormatHelp = 139,
                   BackupCopiesHelp = 140, ViewTextFileHelp = 141, QuitHelp = 142,
                   PrintMenuItemHelp = 568, ArtworkMenuItemHelp = 588, DrillMenuItemHelp = 644,
                   RosterItemHelp = 653, GridUnitWarningHelp = 664, CrashSaveHelp = 689;
constexpr const char* NewBoardName = "NewBoard.PCB";

// Options of the Options menu that the commands read; each 1 for On.
struct TPCBFilesSettings {
    // The title shows the board's expanded full name, else its name part.
    uint8_t ShowFullPath = 1;
    // A new board takes the pad, line and gap tables of the first library.
    uint8_t InitDimsFromLibrary = 1;
    // Start-up without an argument opens the newest entry of the recent list.
    uint8_t OpenRecentAtStart = 1;
};

// What later modules fill in; an empty hook does nothing (a question: nothing to ask).
struct TPCBFilesHooks {
    // Quit's questions after the board and the library: false on Cancel.
    std::function<bool()> SavePrinterConfigIfChanged;
    std::function<bool()> SaveOutputConfigsIfChanged;
    std::function<bool()> SaveMacrosIfChanged;
    // Quit in the package editor: the package is placed as by Quit & Place.
    std::function<void()> QuitAndPlace;
    // The part list's report windows, around the read of a part list.
    std::function<void(TCompList& board)> InitNetlistReports;
    std::function<void(TBoardView& board)> ShowNetlistReports;
    // A line for one of those windows.
    std::function<void(const std::string& window, const std::string& line)> ReportLine;
};

struct TPCBFilesState {
    // Newest first; RecentEntries() of them count.
    std::array<std::string, MaxRecentFiles> RecentFiles;
    int32_t RecentCount = 0;
    int32_t RecentPreselect = 0;
    // Read File Sections: Dimensions 0 Off, 1 On, 2 Used Only, 3 Unused Only, 4 Marked Only,
    // 5 Unmarked Only; the others 0 Off, 1 On.
    uint8_t ReadDimensionsChoice = 1;
    uint8_t ReadLayoutChoice = 0, ReadComponentsChoice = 0, ReadNetlistChoice = 0;
    uint8_t ReadSetupChoice = 0;
    TPCBFilesSettings Settings;
    TPCBFilesHooks Hooks;
    // Set once Quit passed every question: the loops and the start-up end.
    bool Quitting = false;
    // Quit came while a package was edited; the main loop runs Quit again on the board.
    bool QuitAfterPackage = false;
    // The board editor and the application whose title follows the board.
    TBoardEditor* Board = nullptr;
    TApplication* App = nullptr;
    // The address of a fault that ended the main loop or of a fatal signal; 0 for none.
    uintptr_t CrashAddress = 0;
    bool CrashSaved = false;

    void Reset() { *this = TPCBFilesState{}; }
};
extern TPCBFilesState PCBFiles;

inline auto& RecentFiles = PCBFiles.RecentFiles;
inline auto& RecentCount = PCBFiles.RecentCount;
inline auto& RecentPreselect = PCBFiles.RecentPreselect;

// The entries in use: RecentCount within 0..18, whatever a configuration gave.
int32_t RecentEntries();
// The recent list, the section choices and the options bound to their configuration blocks.
void BindPCBFilesConfigBlocks();

// The Files menu's commands.
void LoadBoard();
void LoadRecentFile();
void LoadNextFile();
void ReadFileSections();
void SaveBoard();
void WriteGroup();
// True when the program is quitting now.
bool QuitProgram();

void LoadBoardFile(const std::string& name);
void AfterBoardLoad(bool ok, bool isNew);
void AddRecentFile(const TIOFile& document);
void UpdateBoardTitle();
void SetNetlistName();
void LoadFirstLibraryDimensions();
// Start-up: the board or part list named on the command line, else the most recent board.
void LoadCommandLineFile(const std::string& argument);
void LoadMostRecentBoard();

// The recent list's rows: ">" + label + ". " + the entry, shortened for display.
void RecentRows(std::vector<std::string>& rows);
// The window of those rows: a row's label is its hot letter, its path shows as it is.
class TRecentList : public TListMenu {
public:
    explicit TRecentList(const std::vector<std::string>& rows);
    TMenuEntry* CreateRow(std::string_view text, uint16_t help) override;
};
// Load Next File's order: Names sorted case-blind, ties by their bytes; the index of the
// one that follows Current, -1 when none does.
int32_t NextFileIndex(const std::vector<std::string>& names, const std::string& current);

// The crash save: once, the board in text form to ".Err" (the older one to ".Er$") with
// the fault's values in its Setup, then the message with its name. ExitCode is the one the
// program ends with.
void SaveOnRuntimeError(int32_t exitCode);
// The handlers that run it: the assertion handler (the assertion shown first), the
// terminate handler and the handler of the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT), which saves best effort, with the message on stderr, and then ends the program
// with the signal; a second fault during that save ends it at once.
void InstallCrashHandlers();
// Runs the editors' loops (the program's main loop). An exception that leaves them (an
// allocation failure among them) is recorded and shown; the result is then false and the
// run ends with SaveOnRuntimeError.
bool RunInCrashFrame(const std::function<void()>& run);
// Records the caller's address as the fault's.
void RecordCrashAddress();
// A termination request that cannot wait (a second one while Quit asks: the desktop's kill
// comes next): the crash save with its message on stderr, then the run ends at once with
// the status of a termination.
[[noreturn]] void SaveAndEndOnTermination();

// The Files menu; the items of other modules come in as built, or stand disabled in their
// places where one is missing.
struct TFilesMenuParts {
    TSubMenu* Print = nullptr;
    TSubMenu* Artwork = nullptr;
    TSubMenu* Drill = nullptr;
    TMenuProc ViewTextFile;
};
TSubMenu* CreateFilesMenu(const TFilesMenuParts& parts = {});
// ">Quit" for the main menu.
TMenuCommand* NewQuitItem(TMenuEntry* next);

} // namespace pcb
