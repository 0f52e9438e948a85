// Prompts and help. Every menu item, cursor mode and message carries a number that is at
// once its help context and its index in the prompt file Layout.Prm.
//
// Layout.Prm: the 34-byte header, then a body of at most 1,000,000 bytes that starts with
// a table of 16-bit little-endian offsets by prompt number, each pointing (from the start
// of the body) to a short string: a length byte, then the characters.
//
// Help pages are HTML files in the folder help/ beside the program; help/contexts.map
// names the page of each context, one "number page" pair a line.
#pragma once

#include "platform/HelpWindow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

inline constexpr std::string_view PromptFileSignature{"Tavrino 4.40 Layout Prompt File\r\n\x1A",
                                                      34};
constexpr uint32_t MaxPromptSize = 1000000;
constexpr uint16_t HelpFinderContext = 690;
constexpr uint16_t HelpOnHelpContext = 47;
constexpr uint16_t PromptMemoryHelp = 687;

// Settings that the configuration binds (Options menu).
struct TPromptSettings {
    bool MenuPromptsOn = true;
    bool HintsOn = true;
};

struct THelpState {
    std::vector<uint8_t> PromptText; // the body
    bool Loaded = false;             // PromptText holds a body
    uint32_t PromptSize = 0;
    int64_t LastPromptShown = -1; // body offset of the prompt shown last, -1 for none
    uint16_t LastHelpContext = HelpFinderContext;
    TPromptSettings Settings;
    // Help: the folder of the pages and its map; read on first use.
    std::string HelpFolder;
    bool HelpMapRead = false;
    bool HelpFolderMissingReported = false;
    std::vector<std::pair<uint16_t, std::string>> HelpPages;
    THelpWindow* Window = nullptr;

    void Reset() { *this = THelpState{}; }
};

extern THelpState Help;

// Where prompts and help texts are shown: the shell's message line, error panel and help
// window. Tests record.
class TPromptDisplay {
public:
    virtual ~TPromptDisplay() = default;
    virtual void ShowPromptLine(const std::string& text) = 0; // a kind-4 message
    virtual void ClearMessageLine() = 0;
    virtual void ShowError(const std::string& text, uint16_t helpNumber) = 0;
};
void SetPromptDisplay(TPromptDisplay* display);

// Reads Layout.Prm from the program's folder.
void LoadPrompts();
void LoadPromptsFrom(const std::string& fileName);
bool PromptsLoaded();
// The enabling rule of the options that need prompts.
bool PromptItemEnabled();
// Empty when prompts are not loaded or the number has no text inside the body.
void GetPrompt(uint16_t number, std::string& text);
void ShowPrompt(uint16_t number);
void ClearPrompt();
void FreePrompts();
// Any other message replaced the prompt: the next ShowPrompt shows it again.
void ForgetLastPrompt();

void SetHelpWindow(THelpWindow* window);
// The help folder beside the program unless set otherwise (tests).
void SetHelpFolder(const std::string& folder);
void ShowHelp(uint16_t context);
uint16_t LastHelpContext();
// At the end of the run: a help window opened by the program closes with it.
void ShutDownHelp();

} // namespace pcb
