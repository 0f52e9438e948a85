// The text-file viewer: View Text File shows a chosen file in the desktop's default program
// for plain text (by its MIME associations, with the file as its one argument, no shell)
// or in a literal text window of the menu system, at most 29999 of its lines.
#pragma once

#include "platform/Process.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string>

namespace pcb {

constexpr uint16_t ViewTextHelp = 141, TextFileErrorHelp = 654;
constexpr uint32_t TextFileBufferSize = 120000;
constexpr int32_t MaxTextFileLines = 29999;
inline constexpr const char* TextFileFilter =
    "Configuration Files (*.Cfg)|*.Cfg|Netlist Files (*.PNL)|*.PNL|PCB Files (*.PCB)|*.PCB|"
    "Any Files (*.*)|*.*";
inline constexpr const char* TruncatedRow = "\xBB\xBB\xBB File has been truncated.";
inline constexpr const char* EmptyFileRow = "\xBB\xBB\xBB File is empty.";

struct TTextViewState {
    uint8_t UseNotepad = 1;
    std::string TextFileName;
    // Starts the desktop's program; none: it cannot be started.
    TProcessStarter* Starter = nullptr;

    void Reset() { *this = TTextViewState{}; }
};
extern TTextViewState TextView;

// The View Text File command.
void ViewTextFile();
// The file's lines as the window's rows: at most MaxTextFileLines, then TruncatedRow; a file
// without lines gives EmptyFileRow. False with the file error's text when reading failed.
bool ReadTextWindow(TTextWindow& window, const std::string& name, std::string& error);
// The window's caption for a file.
std::string TextWindowCaption(const std::string& name);

} // namespace pcb
