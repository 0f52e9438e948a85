/*
 * Exports the current editor's part list through an entry function that WritePartsList binds anew
 * each time, either from the plug-in or to WritePartsListText. Binding and writing are separate
 * steps joined by PartsListEntry, so the entry must be set before WritePartsListWithEntry runs.
 */
#include "editing/files/RosterCommand.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/boardfiles/Roster.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/QuestionPanel.h"
#include "editing/editor/ElemEdit.h"
#include "editing/files/PCBFiles.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/History.h"

#include <exception>

namespace pcb {

namespace {

constexpr const char* ProcessRosterName = "ProcessRoster";

} // namespace

TRosterCommandState RosterCommand;
const TModuleReset RosterCommandReset{RosterCommand};

void TRosterCommandState::Reset() {
    // Freed first, because the assignment overwrites the handle.
    if (PartsListLibrary) FreeLibraryFile(PartsListLibrary);
    *this = TRosterCommandState{};
}

void LoadPartsListPlugin() {
    // The old entry may point into the library about to be freed, so it is dropped first.
    PartsListEntry = nullptr;
    if (PartsListLibrary) FreeLibraryFile(PartsListLibrary);
    PartsListLibrary = nullptr;
    std::string dir;
    ProgramDir(dir);
    // An absolute path: never the current folder, never the library search path.
    static constexpr const char* Exports[] = {ProcessRosterName};
    if (LoadLibraryFile(dir + "Roster.so", PartsListLibrary, Exports, ServeWhileLoading) ==
        LibraryLoaded)
        PartsListEntry =
            reinterpret_cast<TProcessRoster>(LibrarySymbol(PartsListLibrary, ProcessRosterName));
    // Reached with a null entry both when the library does not load and when the symbol lookup
    // gives null.
    if (!PartsListEntry) PartsListEntry = WritePartsListText;
}

void WritePartsList() {
    LoadPartsListPlugin();
    WritePartsListWithEntry();
}

void WritePartsListWithEntry() {
    TElemEditor& editor = *CurrentEditor;
    editor.CancelPendingOperation();
    // The board's name with another extension is the proposal: AMP.PCB gives AMP.Csv.
    ChangeExt(BoardFile.Name, ".Csv", RosterFile.Name);
    RosterFile.Source = {&editor,         editor.RelZeroOn, editor.RelZeroX,
                         editor.RelZeroY, editor.LayerA,    editor.LayerB};
    RosterFile.Entry = PartsListEntry;
    bool ok = false;
    try {
        RosterFile.SaveAs(ok);
    } catch (const std::exception& error) {
        // Freed unclosed, the new file goes: the previous file and its backup stay.
        RosterFile.Writer.reset();
        // SaveAs may have set ok before it threw; false keeps the menus open.
        ok = false;
        CurrentQuestionPanel().EndBusy();
        InfoBell();
        CurrentErrorPanel().ShowError(error.what(), 0);
    }
    if (ok) CloseAllMenus();
}

TMenuCommand* NewRosterItem(TMenuEntry* next) {
    return new TMenuCommand(">Ros>ter|", RosterItemHelp, WritePartsList, next);
}

} // namespace pcb
