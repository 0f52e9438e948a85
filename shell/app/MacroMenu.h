// The Macros menu: defining, deleting, listing and running the user macros, and loading,
// replacing, adding to and saving the macro file.
#pragma once

#include "shell/keys/Keyboard.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t MacrosMenuHelp = 511, CreateMacroHelp = 512, RedefineMacroHelp = 513,
                   MacroNameHelp = 514, DeleteMacroHelp = 515, DeleteAllMacrosHelp = 516,
                   ViewMacrosHelp = 517, MacroListHelp = 518, LoadMacrosHelp = 519,
                   ReplaceMacrosHelp = 520, AddMacrosHelp = 521, SaveMacrosHelp = 522,
                   RedefinitionHelp = 655;

struct TMacroMenuState {
    // The row Execute chose last, where its list starts next time.
    int32_t LastMacroChoice = 0;

    void Reset() { *this = TMacroMenuState{}; }
};
extern TMacroMenuState MacroMenu;

// No macro plays or records: the first five commands are enabled.
bool MacrosIdle();

void DefineMacro();
void DeleteMacro();
void DeleteAllMacros();
void ListMacros();
void ExecuteMacro();
void LoadMacros();
void ReplaceMacros();
void AddMacros();
void SaveMacros();
// Open of the macro file with the reading flags, then the menus closed after a read.
void LoadMacroFile(bool keepTable, bool overwriteDefined);

// What View shows: one line per user macro (longer ones continued), "(none)" for none.
std::vector<std::string> MacroListLines();
// Execute's rows, and the key of each.
std::vector<std::string> MacroChoiceRows(std::vector<TKeyCode>& keys);

// The question before automatic macros of a macro file outside the trusted folders run:
// Yes runs them, No (also Enter and Esc) does not.
bool AskRunUntrustedMacros();

// ">Macros" for the main menu.
TSubMenu* CreateMacrosMenu(TMenuEntry* next);

} // namespace pcb
