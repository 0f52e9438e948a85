// The editor program: start-up, the edit loop on the board and the end of the run.
//
// Start-up, as far as the built modules go:
// 1. The modules' defaults: dimension tables, undo buffers.
// 2. The board, the application and its title, the main window with the key source.
// 3. The board view on the main window; the panels, help and prompts attached.
// 4. The main window shown; the prompts read when Menu Prompts is on.
// 5. The board named on the command line read, else the example board beside the sources.
// 6. The STARTUP macro, then the board's edit loop until Quit.
//
// Until the macro file is read, PCB_STARTUP_KEYS may hold the STARTUP macro's keys in the
// macro file's key syntax ("<Right><Up>"), and PCB_BACK_BUFFER_FILE names a PNG file that
// receives the main window's back buffer at the end of the run (whole-program tests).
#include "app/LayoutShell.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtWindow.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/Help.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pcb {
namespace {

constexpr int32_t BoardElements = 200000, BoardComponents = 16000;
inline constexpr const char* ApplicationTitle = "PCB Layout Editor";

struct TLayoutState {
    bool Quitting = false;
};
TLayoutState Layout;

// Keys in the macro file's syntax: "<Name>" for named keys, a plain character for itself.
std::vector<TKeyCode> ParseKeys(const std::string& text) {
    std::vector<TKeyCode> keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (end == std::string::npos) {
            keys.push_back(TKeyCode(uint8_t(text[i])));
            continue;
        }
        const std::string_view name = std::string_view(text).substr(i + 1, end - i - 1);
        const TKeyCode key = TextToKey(name);
        if (key == InvalidKey)
            std::fprintf(stderr, "Layout: no key is called <%.*s>\n", int(name.size()),
                         name.data());
        else
            keys.push_back(key);
        i = end;
    }
    return keys;
}

void SetStartupMacroFromEnvironment(TMacroSystem& macros) {
    const char* text = std::getenv("PCB_STARTUP_KEYS");
    if (!text) return;
    const int slot = macros.FindMacro(StartupKey);
    if (slot >= 0) macros.SetMacro(slot, "STARTUP", ParseKeys(text));
}

void PushStartupMacro(TMacroSystem& macros) {
    if (!macros.HasMacro(StartupKey)) return;
    macros.FlushKeys();
    macros.PushKey(StartupKey);
}

// Until the board-file commands exist nothing can change the board, so Quit asks nothing.
// A panel that waits for a key when the window closes returns as cancelled.
bool QuitProgram(TProgramBoard& board) {
    TextMsg.ClosingAll = true;
    board.LeaveLoop = true;
    Layout.Quitting = true;
    return true;
}

std::string BoardToOpen(int argc, char** argv) {
    if (argc > 1) return ExpandPath(argv[1]);
    return std::string(PCB_EXAMPLE_BOARD);
}

void ReadBoard(TProgramBoard& board, const std::string& name) {
    BoardFile.Store = &board;
    BoardFile.Name = name;
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    // Drawn once, by the loop's first pass, in the view the file sets.
    board.RedrawPending = true;
}

int Run(int argc, char** argv) {
    InitDimensions();
    ResetUndoRedo();

    TProgramBoard board(BoardElements, BoardComponents);
    TLayoutShell shell(board);
    SetUndoShell(&shell);
    RdWrElem.Host = &shell;

    TQtApplication app(argc, argv);
    app.SetTitle(ApplicationTitle);
    TPanelMessages messages;
    TGraphScreen screen(app, messages);
    TMacroSystem& macros = screen.Macros();
    GraphScreenState.QuitProgram = [&board] { return QuitProgram(board); };
    app.OnTerminate = [&screen] {
        if (screen.DoCloseQuery()) screen.Window().Hide();
    };

    TBoardSurface surface(screen.Window(), StatusPanelHeight);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &screen;
    AttachPanels(&screen, &screen);
    TQtHelpWindow helpWindow;
    SetHelpWindow(&helpWindow);

    UseMainWindow();
    board.InitView();
    GraphScreenState.CurrentEditor = &board;

    screen.Window().Show();
    // Shown and active before the board's view arrives, so the pointer goes to its cursor.
    app.Pump(false);
    if (Help.Settings.MenuPromptsOn) LoadPrompts();

    if (!Layout.Quitting) ReadBoard(board, BoardToOpen(argc, argv));
    if (!Layout.Quitting) {
        SetStartupMacroFromEnvironment(macros);
        TextMsg.ClosingAll = false;
        PushStartupMacro(macros);
        while (!Layout.Quitting)
            board.EditLoop();
    }

    int status = EXIT_SUCCESS;
    if (const char* file = std::getenv("PCB_BACK_BUFFER_FILE")) {
        if (!SaveBackBuffer(screen.Window(), file)) {
            std::fprintf(stderr, "Layout: cannot write %s\n", file);
            status = EXIT_FAILURE;
        }
    }
    app.OnTerminate = nullptr;
    ShutDownHelp();
    SetHelpWindow(nullptr);
    AttachPanels(nullptr, nullptr);
    GraphScreenState.CurrentEditor = nullptr;
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
    RdWrElem.Host = nullptr;
    SetUndoShell(nullptr);
    return status;
}

} // namespace
} // namespace pcb

int main(int argc, char** argv) {
    return pcb::Run(argc, argv);
}
