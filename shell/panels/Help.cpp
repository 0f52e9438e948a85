/*
 * Serves two lookups by number from the shared Help state: prompt texts, held in memory as one
 * block, and help pages, found through a map of contexts. LoadPromptsFrom fills the block, and
 * PromptOffset checks every number against its bounds before GetPrompt or ShowPrompt uses it.
 * ShowHelp reads the map when it first needs it and passes the page's path to the help window.
 * Without a display or a window the calls still keep their state but show nothing.
 */
#include "shell/panels/Help.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/BinFile.h"
#include "board/fileio/FileIO.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pcb {

THelpState Help;
const TModuleReset HelpReset{Help};

namespace {

// Kept outside THelpState, so Help.Reset() leaves it set. It may be null, so each use tests it
// first.
TPromptDisplay* display = nullptr;

// Body offset of the text of Number, or -1 when its entry or its text lies outside.
int64_t PromptOffset(uint16_t number) {
    // The entry must lie inside the body before its two bytes are read, and the length byte before
    // the text is measured. Number 3 reads bytes 6 and 7; the values 0x10 and 0x02 give offset
    // 0x210, or 528.
    const std::vector<uint8_t>& body = Help.PromptText;
    const std::size_t entry = std::size_t(number) * 2;
    if (!Help.Loaded || entry + 2 > body.size()) return -1;
    const std::size_t offset = body[entry] | std::size_t(body[entry + 1]) << 8;
    if (offset >= body.size() || offset + 1 + body[offset] > body.size()) return -1;
    return int64_t(offset);
}

void ReadHelpMap() {
    // Set before the file is opened, so a missing map is not tried again at each help call.
    Help.HelpMapRead = true;
    if (Help.HelpFolder.empty()) {
        ProgramDir(Help.HelpFolder);
        Help.HelpFolder += "help/";
    }
    std::ifstream map(Help.HelpFolder + "contexts.map");
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream fields(line);
        unsigned context = 0;
        std::string page;
        // A context above 0xFFFF is skipped because the cast would wrap it: 65537 would become 1.
        if (line.empty() || line[0] == '#' || !(fields >> context >> page) || context > 0xFFFF)
            continue;
        Help.HelpPages.emplace_back(uint16_t(context), page);
    }
}

// The first line wins when a context is listed twice. The pointer goes into Help.HelpPages and
// ends with the next change of that list.
const std::string* PageOf(uint16_t context) {
    for (const auto& [number, page] : Help.HelpPages)
        if (number == context) return &page;
    return nullptr;
}

} // namespace

void SetPromptDisplay(TPromptDisplay* d) {
    display = d;
}

void LoadPrompts() {
    std::string dir;
    ProgramDir(dir);
    LoadPromptsFrom(dir + "Layout.Prm");
}

void LoadPromptsFrom(const std::string& fileName) {
    TFileReader file(fileName, std::string(PromptFileSignature));
    if (!file.Open()) return; // missing, unreadable or another header: silently none
    const int64_t size = file.Size() - int64_t(PromptFileSignature.size());
    if (size > int64_t(MaxPromptSize)) {
        file.Close();
        if (display) display->ShowError("Not enough memory to load prompts", PromptMemoryHelp);
        return;
    }
    // A size below zero becomes an empty body, in which every number has no text.
    Help.PromptSize = uint32_t(size > 0 ? size : 0);
    Help.PromptText.assign(Help.PromptSize, 0);
    // Set before the read because FreePrompts, which drops a half-read body, clears the message
    // line only while Loaded is true.
    Help.Loaded = true;
    if (!file.Read(Help.PromptText.data(), Help.PromptSize)) FreePrompts();
    file.Close();
}

bool PromptsLoaded() {
    return Help.Loaded;
}

bool PromptItemEnabled() {
    return PromptsLoaded();
}

void GetPrompt(uint16_t number, std::string& text) {
    const int64_t offset = PromptOffset(number);
    if (offset < 0) {
        text.clear();
        return;
    }
    const uint8_t* p = Help.PromptText.data() + offset;
    text.assign(reinterpret_cast<const char*>(p + 1), *p);
}

void ShowPrompt(uint16_t number) {
    if (!Help.Loaded || !Help.Settings.MenuPromptsOn) return;
    const int64_t offset = PromptOffset(number);
    // Offsets are compared, not numbers, so two numbers that share a text do not redraw it. A
    // number without text has -1: after a prompt it shows an empty line, after none it does
    // nothing.
    if (offset == Help.LastPromptShown) return;
    std::string text;
    GetPrompt(number, text);
    if (display) display->ShowPromptLine(text);
    Help.LastPromptShown = offset;
}

void ClearPrompt() {
    if (Help.Loaded && display) display->ClearMessageLine();
}

void FreePrompts() {
    // Must come first, as ClearPrompt does nothing once Loaded is false.
    ClearPrompt();
    Help.PromptText.clear();
    Help.PromptText.shrink_to_fit();
    Help.Loaded = false;
    Help.PromptSize = 0;
    Help.LastPromptShown = -1;
}

void ForgetLastPrompt() {
    Help.LastPromptShown = -1;
}

void SetHelpWindow(THelpWindow* window) {
    Help.Window = window;
}

void SetHelpFolder(const std::string& folder) {
    // An empty folder stays empty, which makes ReadHelpMap choose the one beside the program. The
    // old pages are dropped because reading a map appends.
    Help.HelpFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    Help.HelpMapRead = false;
    Help.HelpPages.clear();
}

void ShowHelp(uint16_t context) {
    // Recorded even when there is no window to show the page.
    Help.LastHelpContext = context;
    if (!Help.Window) return;
    if (!Help.HelpMapRead) ReadHelpMap();
    const std::string* contents = PageOf(HelpFinderContext);
    // The contents page stands for the whole folder: without it no topic is shown, and the error
    // is reported only once. With it, a topic lacking a page falls back to the contents with a
    // notice.
    if (!contents || !std::filesystem::exists(Help.HelpFolder + *contents)) {
        if (!Help.HelpFolderMissingReported && display) {
            std::string folder;
            ShortPath(Help.HelpFolder, 60, folder);
            display->ShowError("The help pages are missing from " + folder, 0);
        }
        Help.HelpFolderMissingReported = true;
        return;
    }
    const std::string* page = PageOf(context);
    std::string notice;
    if (!page || !std::filesystem::exists(Help.HelpFolder + *page)) {
        notice = "There is no help page for topic " + std::to_string(context) +
                 "; the contents are shown.";
        page = contents;
    }
    Help.Window->ShowPage(Help.HelpFolder + *page, notice);
}

uint16_t LastHelpContext() {
    return Help.LastHelpContext;
}

void ShutDownHelp() {
    if (Help.Window && Help.Window->IsVisible()) Help.Window->Close();
}

} // namespace pcb
