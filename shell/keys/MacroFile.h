// The macro file: the user macros of MacroSystem in the keyword token syntax, read at
// start-up and by the Macros menu, written by it and by Quit; and the automatic macros
// STARTUP and EDITCOMP pushed where the board editor and the package editor begin.
#pragma once

#include "board/fileio/IOFile.h"
#include "shell/keys/Keyboard.h"

#include <functional>
#include <string>

namespace pcb {

constexpr std::size_t MacroNameLength = 24;
// Keys of a macro on one line of the file.
constexpr std::size_t MacroKeysPerLine = 6;

class TMacroFile : public TIOFile {
public:
    TMacroFile();

    // Reading keeps the current table; false: the built-in table first.
    bool KeepTable = true;
    // A macro of the file replaces a key's macro; false: keys with a macro are skipped.
    bool OverwriteDefined = true;

    void Reset() override;
    void OpenReader() override;
    bool ReadBody() override;
    void CreateWriter() override;
    bool WriteBody() override;
};

extern TMacroFile MacroFile;

// Whether a macro file in Folder may run its automatic macros unasked: the user's
// configuration folder and the program's folder.
bool TrustedMacroFolder(const std::string& folder);

// The module's state beside MacroFile.
struct TMacroFileState {
    // The automatic macros (STARTUP, EDITCOMP) came from a file outside the trusted
    // folders; set by each read that records one, cleared when one is defined by hand.
    bool StartupUntrusted = false, EditCompUntrusted = false;
    // The run's answer to whether such macros may run: 0 not asked yet, 1 No, 2 Yes.
    int TrustAnswer = 0;
    // Asks whether automatic macros from an untrusted macro file may run; absent: they
    // do not.
    std::function<bool()> AskRunUntrusted;

    void Reset() { *this = TMacroFileState{}; }
};
extern TMacroFileState MacroFileState;

// Key's macro came from a trusted folder or was defined by hand (Trusted), or not.
void MarkAutomaticMacroSource(TKeyCode key, bool trusted);

// Start-up: the macro file read silently where it is found, else the built-in table.
void LoadMacrosAtStart();
// Quit's question: false when the user cancelled.
bool SaveMacrosIfChanged();
// Before the board editor's first key: STARTUP into the emptied key queue.
void PushStartupMacro();
// When package editing begins: EDITCOMP into the key queue as it is.
void PushEditCompMacro();

} // namespace pcb
