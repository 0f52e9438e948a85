// The editor program: start-up, the edit loop on the board and the end of the run.
//
// Start-up, as far as the built modules go:
// 1. The modules' defaults: dimension tables, undo buffers.
// 2. The board editor, titled as a new board; the application and its title, the main
//    window with the key source.
// 3. The board's default types, its view on the main window and its read-outs; the board
//    becomes the current editor; the panels, help and prompts attached.
// 4. The main window shown; the prompts read when Menu Prompts is on.
// 5. An empty library list filled from the lib/ folder beside the program.
// 6. The board named on the command line read, else the example board beside the sources.
// 7. The STARTUP macro, then the board's edit loop until Quit.
//
// Until the macro file is read, PCB_STARTUP_KEYS may hold the STARTUP macro's keys in the
// macro file's key syntax ("<Right><Up>"), PCB_BACK_BUFFER_FILE names a PNG file that
// receives the main window's back buffer at the end of the run, and PCB_STATUS_FILE a text
// file that receives the caption and the status labels (whole-program tests).
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "editing/DimMenu.h"
#include "editing/Editors.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtToolWindow.h"
#include "platform/qt/QtWindow.h"
#include "routing/EditorNetlist.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/Help.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/PadView.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pcb {
namespace {

inline constexpr const char* ApplicationTitle = "PCB Layout Editor";
inline constexpr const char* NewBoardTitle = "  (New Board)";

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
bool QuitProgram() {
    CurrentEditor->CancelPendingOperation();
    TextMsg.ClosingAll = true;
    CurrentEditor->LeaveLoop = true;
    Layout.Quitting = true;
    return true;
}

std::string BoardToOpen(int argc, char** argv) {
    if (argc > 1) return ExpandPath(argv[1]);
    return std::string(PCB_EXAMPLE_BOARD);
}

void ReadBoard(TBoardEditor& board, const std::string& name) {
    BoardFile.Store = &board;
    BoardFile.Name = name;
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    // Drawn once, by the loop's first pass, in the view the file sets.
    board.RedrawPending = true;
}

// One line per read-out: its name, "=", its text as shown.
bool WriteStatusFile(TGraphScreen& screen, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    out << "Caption=" << WindowCaption(screen.Window()) << '\n';
    const std::pair<const char*, const TLabel*> labels[] = {
        {"LayerLbl", screen.LayerLbl.get()},
        {"GridCoordsLbl", screen.GridCoordsLbl.get()},
        {"MouseCoordsLbl", screen.MouseCoordsLbl.get()},
        {"CursorModeLbl", screen.CursorModeLbl.get()},
        {"AdditionalLbl", screen.AdditionalLbl.get()},
        {"ElemTypeLbl", screen.ElemTypeLbl.get()},
        {"ElemDescrLbl", screen.ElemDescrLbl.get()},
        {"ViaTypeLbl", screen.ViaTypeLbl.get()},
        {"ViaDescrLbl", screen.ViaDescrLbl.get()},
        {"AngleLbl", screen.AngleLbl.get()},
        {"BottomLine", screen.BottomLine.get()},
    };
    for (const auto& [name, label] : labels)
        out << name << '=' << label->Text() << '\n';
    return bool(out);
}

int Run(int argc, char** argv) {
    InitDimensions();
    ResetUndoRedo();

    TBoardEditor board(BoardElements, BoardComponents);
    board.Title = NewBoardTitle;
    TEditorUndoShell undoShell;
    SetUndoShell(&undoShell);
    TEditorFileHost fileHost(board);
    RdWrElem.Host = &fileHost;

    TQtApplication app(argc, argv);
    app.SetTitle(ApplicationTitle);
    InitElemEdit(app);
    TPanelMessages messages;
    TGraphScreen screen(app, messages);
    TMacroSystem& macros = screen.Macros();
    GraphScreenState.QuitProgram = [] { return QuitProgram(); };
    app.OnTerminate = [&screen] {
        if (screen.DoCloseQuery()) screen.Window().Hide();
    };

    TBoardSurface surface(screen.Window(), StatusPanelHeight);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &screen;
    AttachPanels(&screen, &screen);
    TQtHelpWindow helpWindow;
    SetHelpWindow(&helpWindow);
    // Hidden until a pad-type list shows it beside itself.
    TQtToolWindowKit toolWindows;
    TPadStackView padStackView(toolWindows);
    DimMenu.Board = &board;

    // The netlist commands work on the board, which draws their overlays, and know Quit.
    TEditorNetlist netlistEditor(board);
    Netlist.Editor = &netlistEditor;
    Netlist.Hooks.Quitting = [] { return Layout.Quitting; };
    netlistEditor.HookEditor();

    ElemEdit.Screen = &screen;
    board.SetDefaultTypes();
    UseMainWindow();
    board.InitView();
    board.RefreshStatus();
    SetCurrentEditor(&board);

    screen.Window().Show();
    // Shown and active before the board's view arrives, so the pointer goes to its cursor.
    app.Pump(false);
    if (Help.Settings.MenuPromptsOn) LoadPrompts();

    if (!Layout.Quitting) {
        std::string programDir;
        ProgramDir(programDir);
        LoadLibraryFolder(programDir + "lib/");
    }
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
    if (const char* file = std::getenv("PCB_STATUS_FILE")) {
        if (!WriteStatusFile(screen, file)) {
            std::fprintf(stderr, "Layout: cannot write %s\n", file);
            status = EXIT_FAILURE;
        }
    }
    app.OnTerminate = nullptr;
    ShutDownHelp();
    SetHelpWindow(nullptr);
    AttachPanels(nullptr, nullptr);
    SetCurrentEditor(nullptr);
    ElemEdit.Screen = nullptr;
    ResetEditors();
    ResetNetlist();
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
