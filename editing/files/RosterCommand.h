// The Files menu's part-list export: the plug-in Roster.so from the program's folder, or
// the built-in writer, fed with the current editor's components.
#pragma once

#include "board/boardfiles/RosterRecord.h"
#include "platform/DynamicLibrary.h"
#include "shell/panels/MenuSyst.h"

namespace pcb {

// The plug-in loaded by the last export, kept until the next one, and the entry to call.
struct TRosterCommandState {
    TLibraryHandle PartsListLibrary = nullptr;
    TProcessRoster PartsListEntry = nullptr;
    // Frees the plug-in.
    void Reset();
};
extern TRosterCommandState RosterCommand;

inline TLibraryHandle& PartsListLibrary = RosterCommand.PartsListLibrary;
inline TProcessRoster& PartsListEntry = RosterCommand.PartsListEntry;

// Frees the plug-in of the previous export and binds ProcessRoster of the program folder's
// Roster.so, else the built-in writer.
void LoadPartsListPlugin();
void WritePartsList();
// WritePartsList after the binding: the current editor's parts through PartsListEntry into
// the file the Save As dialog accepts. An error while building closes nothing: the new file
// is dropped, so the previous file and its backup stay; the bell rings and the error shows.
void WritePartsListWithEntry();
// ">Ros>ter|", for the Files menu.
TMenuCommand* NewRosterItem(TMenuEntry* next);

} // namespace pcb
