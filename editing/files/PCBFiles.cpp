/*
 * Carries out the board-file commands on the one board editor held in PCBFiles, through the
 * document objects BoardFile, GroupFile, NetlistFile and DimensionsFile. A command points the
 * document's Store at the board before reading or writing. The board loads, from the menu or at
 * start-up, then pass their ok and isNew results to AfterBoardLoad, which empties a new board or
 * records an existing one in the recent list, and refreshes the title. Questions about unsaved
 * work come before anything is replaced, so a Cancel leaves the board as it was.
 */
#include "editing/files/PCBFiles.h"

#include "board/base/FileMask.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/ProgramVariant.h"
#include "board/fileio/QuestionPanel.h"
#include "platform/Application.h"
#include "shell/app/Config.h"
#include "shell/panels/TextMsg.h"

#include <sys/stat.h>

namespace pcb {

TPCBFilesState PCBFiles;
const TModuleReset PCBFilesReset{PCBFiles};

namespace {

constexpr std::size_t MaxTitleLength = 100;

TBoardEditor* Board() {
    return PCBFiles.Board;
}

// The extension is given with its dot and compared without regard to case. Only the last dot of
// the name part counts: "a.pcb" matches ".PCB", while "a.pcb.bak" does not, nor does a dot in a
// folder name.
bool HasExtension(const std::string& name, std::string_view ext) {
    std::string dir, file;
    SplitPath(name, dir, file);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.size() - dot != ext.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (UpCaseCp1250(uint8_t(file[dot + i])) != UpCaseCp1250(uint8_t(ext[i]))) return false;
    return true;
}

bool FileExists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A recent entry is a record of 255 bytes: a longer name is refused, never cut.
bool FitsRecord(const std::string& name) {
    if (name.size() <= MaxShortString) return true;
    std::string shown;
    ShortPath(name, 80, shown);
    CurrentErrorPanel().ShowError("Path too long for the recent list: " + shown, 0);
    return false;
}

// A hook that was never filled in counts as a passed question.
bool Ask(const std::function<bool()>& question) {
    return !question || question();
}

// The first Cancel stops; what the earlier questions saved stays saved.
bool AskSaveDocuments() {
    if (!BoardFile.AskSave() || !LibraryFile.AskSave()) return false;
    const TPCBFilesHooks& hooks = PCBFiles.Hooks;
    return Ask(hooks.SavePrinterConfigIfChanged) && Ask(hooks.SaveOutputConfigsIfChanged) &&
           Ask(hooks.SaveMacrosIfChanged);
}

// Dimensions from the first library for a board that starts new.
void NewBoardDimensions(bool ok, bool isNew) {
    if (ok && isNew && PCBFiles.Settings.InitDimsFromLibrary) LoadFirstLibraryDimensions();
}

} // namespace

int32_t RecentEntries() {
    return Limit(PCBFiles.RecentCount, 0, MaxRecentFiles);
}

void BindPCBFilesConfigBlocks() {
    TPCBFilesState& f = PCBFiles;
    const auto bind = BindConfigBlock;
    // The five section choices take consecutive blocks from cbReadFileSections on; changing their
    // order would give a stored choice to another section. Dimensions has six values, 0 to 5, the
    // others two.
    bind(cbReadFileSections, ConfigChoice(f.ReadDimensionsChoice, 6));
    bind(cbReadFileSections + 1, ConfigChoice(f.ReadLayoutChoice, 2));
    bind(cbReadFileSections + 2, ConfigChoice(f.ReadComponentsChoice, 2));
    bind(cbReadFileSections + 3, ConfigChoice(f.ReadNetlistChoice, 2));
    bind(cbReadFileSections + 4, ConfigChoice(f.ReadSetupChoice, 2));
    bind(cbOpenRecentAtStart, ConfigChoice(f.Settings.OpenRecentAtStart, 2));
    bind(cbShowFullPath, ConfigChoice(f.Settings.ShowFullPath, 2));
    bind(cbInitDimsFromLibrary, ConfigChoice(f.Settings.InitDimsFromLibrary, 2));
    bind(cbRecentCount, ConfigInt(f.RecentCount, {0, MaxRecentFiles}));
    bind(cbRecentFiles, ConfigStrings(f.RecentFiles, 256));
}

void LoadBoard() {
    TBoardEditor* board = Board();
    // A Cancel at the save question changes nothing.
    if (!board || !BoardFile.AskSave()) return;
    BoardFile.Store = board;
    bool ok = false, isNew = true;
    BoardFile.Open(ok, isNew);
    NewBoardDimensions(ok, isNew);
    AfterBoardLoad(ok, isNew);
    if (ok) SetNetlistName();
    CloseAllMenus();
}

// Loads a board by name without a file dialog. The menus close even when the read fails, unlike in
// ReadFileSections.
void LoadBoardFile(const std::string& name) {
    TBoardEditor* board = Board();
    if (!board || !BoardFile.AskSave()) return;
    BoardFile.Store = board;
    bool ok = false, isNew = false;
    // A read that fails before its body keeps the name, so Save cannot write over that file.
    BoardFile.ReadNamed(ExpandPath(name), ok, isNew);
    AfterBoardLoad(ok, isNew);
    if (ok) SetNetlistName();
    CloseAllMenus();
}

void LoadNextFile() {
    std::string dir, file;
    SplitPath(ExpandPath(BoardFile.Name), dir, file);
    std::vector<std::string> names;
    ListFolder(dir, TFileMask("*.PCB"), names);
    if (names.empty()) return;
    // With A, B and C in the folder and B open, the index is 2 and C is loaded. With C open it is
    // -1, and a Yes to the question goes round to index 0.
    int32_t next = NextFileIndex(names, file);
    if (next < 0) {
        if (!CurrentQuestionPanel().AskYesNo(" No more files in the directory ",
                                             " Load the first file? ", LoadNextFileHelp))
            return;
        next = 0;
    }
    LoadBoardFile(dir + names[std::size_t(next)]);
}

// Takes the first name that sorts after the current one, so the list must already be sorted. The
// current name need not be in it: after "B.PCB" in a list of "A.PCB" and "C.PCB" comes index 1.
int32_t NextFileIndex(const std::vector<std::string>& names, const std::string& current) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (CaseBlindLess(current, names[i])) return int32_t(i);
    return -1;
}

void ReadFileSections() {
    TBoardEditor* board = Board();
    if (!board) return;
    TKeywordSet sections = 0;
    const std::pair<uint8_t, int> choices[] = {{PCBFiles.ReadDimensionsChoice, kwDimensions},
                                               {PCBFiles.ReadLayoutChoice, kwLayout},
                                               {PCBFiles.ReadComponentsChoice, kwComponents},
                                               {PCBFiles.ReadNetlistChoice, kwNetlist},
                                               {PCBFiles.ReadSetupChoice, kwSetup}};
    // Any nonzero choice lets its section through. With the default choices only the kwDimensions
    // bit is set; which dimensions are taken is settled separately by SelectDimensionTypes.
    for (const auto& [choice, keyword] : choices)
        if (choice != 0) sections |= KeywordBit(keyword);
    GroupFile.Sections = sections;
    SelectDimensionTypes(PCBFiles.ReadDimensionsChoice, board);
    board->CancelPendingOperation();
    // This mark and the one after the read enclose it, so that it forms an undo command of its
    // own.
    MarkUndoCommand(*board);
    // Kept because the read can change the board's grid unit; the comparison afterwards warns the
    // user whether or not the read succeeded.
    const uint8_t metric = MetricGrid;
    GroupFile.Store = board;
    bool ok = false, isNew = false;
    GroupFile.Open(ok, isNew);
    MarkUndoCommand(*board);
    if (MetricGrid != metric)
        CurrentErrorPanel().ShowError(MetricGrid
                                          ? "WARNING: Basic Grid unit changed to 0.025 mm"
                                          : "WARNING: Basic Grid unit changed to 1 mil (0.0254 mm)",
                                      GridUnitWarningHelp);
    if (ok) CloseAllMenus();
}

void SaveBoard() {
    TBoardEditor* board = Board();
    if (!board) return;
    board->CancelPendingOperation();
    BoardFile.Store = board;
    bool ok = false;
    BoardFile.SaveAs(ok);
    if (!ok) return;
    // SaveAs can give the board another name, so the recent list and the title follow it, but only
    // after a successful save.
    AddRecentFile(BoardFile);
    CloseAllMenus();
    UpdateBoardTitle();
}

void WriteGroup() {
    TBoardEditor* board = Board();
    if (!board) return;
    board->CancelPendingOperation();
    GroupFile.Store = board;
    bool ok = false;
    GroupFile.SaveAs(ok);
    if (ok) CloseAllMenus();
}

bool QuitProgram() {
    TElemEditor* editor = CurrentEditor;
    // A package being edited is placed first and the quit is put off: the result is false, and
    // QuitAfterPackage asks the main loop to come back.
    if (editor && editor->IsComponentEditor()) {
        if (PCBFiles.Hooks.QuitAndPlace) PCBFiles.Hooks.QuitAndPlace();
        PCBFiles.QuitAfterPackage = true;
        return false;
    }
    if (editor) editor->CancelPendingOperation();
    BoardFile.Store = Board();
    // The viewer asks nothing: it could save nothing, and a Yes would keep it running.
    if (!ViewerProgram() && !AskSaveDocuments()) return false;
    CloseAllMenus();
    // Reached only when no question was cancelled; until then neither the editor's loop nor the
    // program has been told to end.
    if (editor) editor->LeaveLoop = true;
    PCBFiles.Quitting = true;
    return true;
}

// Finishes a load in one of three ways: a new board is emptied, an existing one enters the recent
// list, and a failed read changes only the cursor mode and the title.
void AfterBoardLoad(bool ok, bool isNew) {
    TBoardEditor* board = Board();
    if (!board) return;
    board->SetCursorMode(cmMarkElement);
    if (ok && isNew) {
        // Undo is stopped while the board is emptied, so the clearing cannot be undone as if it
        // were an edit. The modified flag is reset after the clearing, so a new board starts out
        // unmodified.
        StopUndo();
        board->Clear();
        board->ClearSorted();
        BoardFile.ModifiedFlag = false;
        board->RequestRedraw();
        StartUndo();
    } else if (ok) {
        AddRecentFile(BoardFile);
    }
    UpdateBoardTitle();
}

// Puts the document at the front of the list without duplicates. Adding B to A, B, C first closes
// the gap to A, C, then shifts these up by one and writes B at the front, giving B, A, C.
void AddRecentFile(const TIOFile& document) {
    const std::string name = ExpandPath(document.Name);
    if (!FitsRecord(name)) return;
    auto& files = PCBFiles.RecentFiles;
    int32_t count = 0;
    for (int32_t i = 0; i < RecentEntries(); ++i) {
        std::string& entry = files[std::size_t(i)];
        if (entry == name || SameFile(entry, name)) continue;
        // Entries that stay in place are not moved, which avoids moving a string onto itself.
        if (count != i) files[std::size_t(count)] = std::move(entry);
        ++count;
    }
    // Leaves room for the new name: a full list of 18 without a match is cut to 17, and the oldest
    // entry drops out.
    count = Min(count, MaxRecentFiles - 1);
    // Runs from the end down, so no entry is overwritten before it has moved.
    for (int32_t i = count; i > 0; --i)
        files[std::size_t(i)] = std::move(files[std::size_t(i - 1)]);
    files[0] = name;
    PCBFiles.RecentCount = count + 1;
    for (std::size_t i = std::size_t(PCBFiles.RecentCount); i < files.size(); ++i)
        files[i].clear();
    PCBFiles.RecentPreselect = 1;
}

void UpdateBoardTitle() {
    TBoardEditor* board = Board();
    if (!board) return;
    std::string dir, file;
    SplitPath(BoardFile.Name, dir, file);
    std::string application = file;
    // The 4 is the length of ".PCB"; a name with another extension keeps it in the application's
    // title.
    if (HasExtension(file, ".PCB")) application.resize(file.size() - 4);
    if (PCBFiles.App) PCBFiles.App->SetTitle(PathText(application));
    const std::string shown = PCBFiles.Settings.ShowFullPath ? ExpandPath(BoardFile.Name) : file;
    // A long name is shortened, not cut, so the title keeps its closing bracket.
    std::string fitted;
    // The 5 characters held back are the " - [" before the name and the "]" after it, which leaves
    // 95 for the name.
    ShortPath(shown, MaxTitleLength - 5, fitted);
    board->Title = " - [" + fitted + "]";
    board->RefreshStatus();
}

void SetNetlistName() {
    ChangeExt(BoardFile.Name, ".PNL", NetlistFile.Name);
}

void LoadFirstLibraryDimensions() {
    if (LibraryList.Count() == 0 || !Board()) return;
    DimensionsFile.Name = LibraryList.Entry(1).Path;
    SelectDimensionTypes(1, Board());
    DimensionsFile.Store = Board();
    bool ok = false, isNew = true;
    DimensionsFile.Read(ok, isNew);
}

// Accepts a board or a part list. "X" becomes "X.PCB" and is read as a board; "X.PNL" becomes the
// part list's name, and "X.PCB" is loaded before the list is read into it.
void LoadCommandLineFile(const std::string& argument) {
    TBoardEditor* board = Board();
    if (!board) return;
    TextMsg.ClosingAll = false;
    std::string name = ExpandPath(argument);
    AddDefaultExt(name, ".PCB");
    const bool partList = HasExtension(name, ".PNL");
    if (partList) {
        NetlistFile.Name = name;
        ChangeExt(NetlistFile.Name, ".PCB", name);
    }
    BoardFile.Store = board;
    bool ok = false, isNew = true;
    BoardFile.ReadNamed(name, ok, isNew);
    NewBoardDimensions(ok, isNew);
    AfterBoardLoad(ok, isNew);
    if (!partList) {
        SetNetlistName();
    } else if (ok) {
        const TPCBFilesHooks& hooks = PCBFiles.Hooks;
        MarkUndoCommand(*board);
        // Must be made before ClearNets, since it holds the nets that PutBack restores when the
        // part list cannot be read.
        TNetsBeforeRead kept(*board);
        board->ClearNets();
        if (hooks.InitNetlistReports) hooks.InitNetlistReports(*board);
        NetlistFile.Store = board;
        bool read = false, missing = false;
        NetlistFile.Read(read, missing);
        if (!read) kept.PutBack();
        if (read && hooks.ShowNetlistReports) hooks.ShowNetlistReports(*board);
        MarkUndoCommand(*board);
    }
    board->RequestRedraw();
}

void LoadMostRecentBoard() {
    TBoardEditor* board = Board();
    if (!board || !PCBFiles.Settings.OpenRecentAtStart || RecentEntries() == 0) return;
    const std::string name = PCBFiles.RecentFiles[0];
    // A recent board that no longer exists as a regular file is passed over without a message, and
    // its entry stays in the list.
    if (!FileExists(name)) return;
    TextMsg.ClosingAll = false;
    BoardFile.Store = board;
    bool ok = false, isNew = false;
    BoardFile.ReadNamed(name, ok, isNew);
    AfterBoardLoad(ok, isNew);
}

void RecentRows(std::vector<std::string>& rows) {
    rows.clear();
    for (int32_t i = 0; i < RecentEntries(); ++i) {
        // Labels run from 0 to 9 and then from A: entry 10 gets A, and the last possible one,
        // entry 17, gets H.
        const char label = i < 10 ? char('0' + i) : char('A' + i - 10);
        std::string relative, shortened;
        RelativePath(PCBFiles.RecentFiles[std::size_t(i)], relative);
        ShortPath(relative, 73, shortened);
        std::string row = std::string(">") + label + ". " + shortened;
        // The prefix of 4 characters and a path of 73 make exactly 77, so this cuts only when the
        // shortened path is still longer than asked.
        if (row.size() > 77) row.resize(77);
        rows.push_back(std::move(row));
    }
}

} // namespace pcb
