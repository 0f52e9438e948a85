// The editor program: start-up, the edit loop on the board and the end of the run.
//
// Start-up, as far as the built modules go:
// 1. The modules' defaults: dimension tables, undo buffers; the main menu, its hot letters
//    checked.
// 2. The board editor, titled as a new board; the application and its title, the main
//    window with the key source.
// 3. The board's default types, its view on the main window and its read-outs; the board
//    becomes the current editor; the panels, help and prompts attached; the About box,
//    shown as the start screen without an argument.
// 4. The configuration read with all its blocks; the new board's name beside the board
//    it names; the undo buffers resized.
// 5. The main window shown with the configuration's placement and the keyboard, and the
//    configuration's error, if any, shown on it; the prompts read when Menu Prompts is on;
//    the macro file read.
// 6. An empty library list filled from the lib/ folder beside the program.
// 7. The board or part list named on the command line, else the most recent board.
// 8. The STARTUP macro, then the board's edit loop until Quit; a fault that leaves it is
//    shown and ends the run with the board saved to ".Err".
// 9. The configuration written back when Save on Exit is Yes.
//
// PCB_BACK_BUFFER_FILE names a PNG file that receives the main window's back buffer at the
// end of the run, and PCB_STATUS_FILE a text file that receives the caption and the status
// labels (whole-program tests).
#include "app/MainMenu.h"
#include "app/StartScreen.h"
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "editing/DimMenu.h"
#include "editing/Editors.h"
#include "editing/LibMenu.h"
#include "editing/LibViewPick.h"
#include "editing/Options.h"
#include "editing/PCBFiles.h"
#include "output/AWDriver.h"
#include "output/AWMenu.h"
#include "output/PrntMenu.h"
#include "output/SpecText.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtProcess.h"
#include "platform/qt/QtToolWindow.h"
#include "platform/qt/QtWindow.h"
#include "routing/EditorNetlist.h"
#include "routing/IsolateMenu.h"
#include "routing/Netlist.h"
#include "routing/Pouring.h"
#include "routing/Routing.h"
#include "shell/app/AboutBox.h"
#include "shell/app/Config.h"
#include "shell/app/MacroMenu.h"
#include "shell/app/TextView.h"
#include "shell/draw/ScrGraph.h"
#include "shell/keys/MacroDialogs.h"
#include "shell/keys/MacroFile.h"
#include "shell/panels/Help.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/LibView.h"
#include "shell/view/PadView.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#ifndef PCB_VIEWER
#define PCB_VIEWER 0
#endif

namespace pcb {
namespace {

inline constexpr const char* ApplicationTitle = "PCB Layout Editor";
inline constexpr const char* NewBoardTitle = "  (New Board)";
// The viewer prints and writes no output.
inline constexpr bool ViewerBuild = PCB_VIEWER != 0;

// The board-file commands on the board, the part list's reports in the netlist windows.
void AttachBoardFiles(TBoardEditor& board, TApplication& app) {
    PCBFiles.Board = &board;
    PCBFiles.App = &app;
    PCBFiles.Hooks.InitNetlistReports = [](TCompList& b) { InitNetlistReports(b); };
    PCBFiles.Hooks.ShowNetlistReports = [](TBoardView& b) { ShowNetlistReports(b); };
    PCBFiles.Hooks.ReportLine = NetlistReportLine;
    InstallCrashHandlers();
}

// Quit's questions of the printer and the output equipments, the desktop's print dialog,
// and the editor's pending action ended before an output menu works.
void AttachOutput() {
    PCBFiles.Hooks.SavePrinterConfigIfChanged = SavePrinterConfigIfChanged;
    PCBFiles.Hooks.SaveOutputConfigsIfChanged = SaveOutputConfigsIfChanged;
    PrntMenu.CreatePrintDialog = [](TWindow* owner) -> std::unique_ptr<TPrintDialog> {
        return std::make_unique<TQtPrintDialog>(owner);
    };
    PrntMenu.Viewer = AWMenu.Viewer = ViewerBuild;
    AWDriver.CancelPendingOperation = [] {
        if (CurrentEditor) CurrentEditor->CancelPendingOperation();
    };
}

void DetachOutput() {
    AWDriver.CancelPendingOperation = nullptr;
    PrntMenu.CreatePrintDialog = nullptr;
}

// The board that the output equipments and the printer read: the board editor's store,
// its view's last window and its layer.
class TEditorOutputBoard : public TOutputBoard {
public:
    explicit TEditorOutputBoard(TBoardEditor& board) : board_(board) {}
    const TElemList& Store() const override { return board_; }
    TBox Window() const override { return board_.LastWindow; }
    int CurrentLayer() const override { return board_.DefaultLayer; }

private:
    TBoardEditor& board_;
};

// The board file as the output texts, the target names and the print job's title see it.
class TBoardFileInfo : public TDocumentInfo {
public:
    std::string Path() const override { return BoardFile.Name; }
    bool Modified() const override { return BoardFile.Modified(); }
};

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

// The file after "--" is the file whatever its first character, and Qt never sees it; Qt
// takes its options from the arguments before. True when "--" is there.
bool FileAfterDashes(int argc, char** argv, int& qtArgc, std::string& file) {
    qtArgc = argc;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--") {
            qtArgc = i;
            file = i + 1 < argc ? argv[i + 1] : "";
            return true;
        }
    return false;
}

int Run(int argc, char** argv) {
    InitDimensions();
    ResetUndoRedo();
    const std::unique_ptr<TSubMenu> mainMenu(CreateMainMenu());

    TBoardEditor board(BoardElements, BoardComponents);
    board.Title = NewBoardTitle;
    board.EditorMenu = mainMenu.get();
    TEditorUndoShell undoShell;
    SetUndoShell(&undoShell);
    TEditorFileHost fileHost(board);
    RdWrElem.Host = &fileHost;
    // The board's own packages form the catalogue of entry -1.
    LibraryList.SetBoard(&board);
    InitLibraryFolder();

    int qtArgc = argc;
    std::string fileArgument;
    const bool dashes = FileAfterDashes(argc, argv, qtArgc, fileArgument);
    TQtApplication app(qtArgc, argv);
    if (!dashes && qtArgc > 1) fileArgument = argv[1];
    app.SetTitle(ApplicationTitle);
    AttachBoardFiles(board, app);
    InitElemEdit(app);
    // The output equipments start from their defaults: the layers' sides and extensions.
    ResetAWDriver();
    AttachOutput();
    TEditorOutputBoard outputBoard(board);
    AWDriver.Board = &outputBoard;
    TBoardFileInfo boardFileInfo;
    SpecText.BoardFile = &boardFileInfo;
    TPanelMessages messages;
    TGraphScreen screen(app, messages);
    TMacroSystem& macros = screen.Macros();
    // The open, save and colour dialogs of the desktop, through the macro system.
    TQtDialogFactory dialogFactory;
    TMacroDialogRunner dialogs(dialogFactory, &screen.Window(), macros);
    SetDialogRunner(&dialogs);
    MenuSyst.Dialogs = &dialogs;
    GraphScreenState.QuitProgram = [] { return QuitProgram(); };
    // Macros asks last at Quit; its key waits end when the run or the menus close.
    PCBFiles.Hooks.SaveMacrosIfChanged = SaveMacrosIfChanged;
    macros.RealKeyWaitEnded = [] { return TextMsg.ClosingAll || PCBFiles.Quitting; };
    MacroFileState.AskRunUntrusted = AskRunUntrustedMacros;
    app.OnTerminate = [&screen] {
        if (screen.DoCloseQuery()) screen.Window().Hide();
    };

    TBoardSurface surface(screen.Window(), StatusPanelHeight);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &screen;
    AttachPanels(&screen, &screen);
    TQtHelpWindow helpWindow;
    SetHelpWindow(&helpWindow);
    TQtDesktop desktop;
    MainMenuState.Desktop = &desktop;
    // Hidden until a pad-type list shows it beside itself.
    TQtToolWindowKit toolWindows;
    // The package preview, hidden until a pick list of packages shows it.
    TComponentView componentView(toolWindows);
    TComponentPreview componentPreview(componentView);
    // Open Library File starts our own program again.
    TQtProcessStarter processStarter;
    LibMenu.Starter = &processStarter;
    TextView.Starter = &processStarter;
    TPadStackView padStackView(toolWindows);
    DimMenu.Board = &board;
    // The autorouter routes on the board; Route the Rest calls it, Enter in Pour Copper
    // pours on it.
    Routing.Editor = &board;
    ElemEdit.RouteSingleConnection = RouteSingleConnection;
    ElemEdit.PourCopper = PourCopper;
    // The isolation check runs on whichever editor has the keyboard.
    TCurrentGapEditor gapEditor;
    Isolate.Editor = &gapEditor;

    // The netlist commands work on the board, which draws their overlays, and know Quit.
    TEditorNetlist netlistEditor(board);
    Netlist.Editor = &netlistEditor;
    Netlist.Hooks.Quitting = [] { return PCBFiles.Quitting; };
    netlistEditor.HookEditor();

    ElemEdit.Screen = &screen;
    board.SetDefaultTypes();
    UseMainWindow();
    board.InitView();
    board.RefreshStatus();
    SetCurrentEditor(&board);

    BindShellConfigBlocks();
    BindEditorConfigBlocks(board);
    BindIsolateConfigBlocks();
    BindPCBFilesConfigBlocks();
    BindPrinterConfigBlocks();
    BindOutputConfigBlocks();
    Config.Screen = &screen;
    Config.OnScreen = [&app](const TScreenRect& r) { return app.OnAScreen(r); };
    TAboutBox aboutBox(app, &desktop);
    MainMenuState.AboutBox = &aboutBox;
    ShowStartScreen(aboutBox, app, !fileArgument.empty());
    if (!PCBFiles.Quitting) ReadConfigAtStart();

    if (!PCBFiles.Quitting) {
        screen.Window().Show();
        // The keyboard goes to the window, also after the start screen.
        screen.Window().Activate();
    }
    // Shown and active before the board's view arrives, so the pointer goes to its cursor.
    app.Pump(false);
    ShowDeferredConfigError();
    if (!PCBFiles.Quitting && Help.Settings.MenuPromptsOn) LoadPrompts();
    if (!PCBFiles.Quitting) {
        TextMsg.ClosingAll = false;
        LoadMacrosAtStart();
    }

    if (!PCBFiles.Quitting && !LibraryFolder.empty()) LoadLibraryFolder(LibraryFolder);
    if (!PCBFiles.Quitting) {
        if (!fileArgument.empty())
            LoadCommandLineFile(fileArgument);
        else
            LoadMostRecentBoard();
        // Drawn once, by the loop's first pass, in the view the file sets.
        board.RequestRedraw();
    }
    bool faulted = false;
    if (!PCBFiles.Quitting) {
        faulted = !RunInCrashFrame([&board] { RunEditors(board); });
    }
    int status = faulted ? EXIT_FAILURE : EXIT_SUCCESS;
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
    // After the run's own record of its screen, which the save's busy line would change.
    SaveConfigOnExit();
    Config.Screen = nullptr;
    Config.OnScreen = nullptr;
    if (faulted) SaveOnRuntimeError(EXIT_FAILURE);
    app.OnTerminate = nullptr;
    MacroFileState.AskRunUntrusted = nullptr;
    ShutDownHelp();
    LibMenu.Starter = nullptr;
    TextView.Starter = nullptr;
    MainMenuState.AboutBox = nullptr;
    MainMenuState.Desktop = nullptr;
    SetHelpWindow(nullptr);
    AttachPanels(nullptr, nullptr);
    DetachOutput();
    AWDriver.Board = nullptr;
    SpecText.BoardFile = nullptr;
    MenuSyst.Dialogs = nullptr;
    SetDialogRunner(nullptr);
    SetCurrentEditor(nullptr);
    ElemEdit.RouteSingleConnection = nullptr;
    ElemEdit.PourCopper = nullptr;
    Routing.Editor = nullptr;
    Isolate.Editor = nullptr;
    ElemEdit.Screen = nullptr;
    ResetEditors();
    ResetNetlist();
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
    LibraryList.SetBoard(nullptr);
    RdWrElem.Host = nullptr;
    PCBFiles.Reset();
    SetUndoShell(nullptr);
    return status;
}

} // namespace
} // namespace pcb

int main(int argc, char** argv) {
    return pcb::Run(argc, argv);
}
