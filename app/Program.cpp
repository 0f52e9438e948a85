#include "app/Program.h"

#include "app/MainMenu.h"
#include "app/StartScreen.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFile.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/files/PCBFiles.h"
#include "editing/library/LibMenu.h"
#include "editing/library/LibViewPick.h"
#include "editing/options/Options.h"
#include "output/equipment/AWDriver.h"
#include "output/equipment/SpecText.h"
#include "output/jobs/AWMenu.h"
#include "output/print/PrntMenu.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/EditorNetlist.h"
#include "routing/checks/IsolateMenu.h"
#include "routing/checks/Netlist.h"
#include "routing/pour/Pouring.h"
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
#include <utility>

namespace pcb {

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

TProgram::TProgram(TProgramPlatform& platform)
    : platform_(platform), undoShell_(std::make_unique<TEditorUndoShell>()),
      boardFileInfo_(std::make_unique<TBoardFileInfo>()),
      messages_(std::make_unique<TPanelMessages>()),
      gapEditor_(std::make_unique<TCurrentGapEditor>()) {}

TProgram::~TProgram() {
    Finalise();
}

int TProgram::Run() {
    InitModules();
    BuildMenus();
    CreateBoard();
    StartApplication();
    CreateForms();
    SetUpBoardView();
    ShowStartScreen();
    if (!PCBFiles.Quitting) ReadConfiguration();
    if (!PCBFiles.Quitting) ShowMainWindow();
    if (!PCBFiles.Quitting) LoadMacros();
    if (!PCBFiles.Quitting) LoadFiles();
    const bool faulted = !PCBFiles.Quitting && !RunEditLoop();
    return EndOfRun(faulted);
}

void TProgram::InitModules() {
    InitDimensions();
}

void TProgram::BuildMenus() {
    mainMenu_.reset(CreateMainMenu());
}

void TProgram::CreateBoard() {
    board_ = std::make_unique<TBoardEditor>(BoardElements, BoardComponents);
    board_->Title = NewBoardTitle;
    board_->EditorMenu = mainMenu_.get();
    SetUndoShell(undoShell_.get());
    fileHost_ = std::make_unique<TEditorFileHost>(*board_);
    RdWrElem.Host = fileHost_.get();
    // The board's own packages form the catalogue of entry -1.
    LibraryList.SetBoard(board_.get());
    InitLibraryFolder();
}

void TProgram::StartApplication() {
    app_ = &platform_.StartApplication();
    fileArgument_ = platform_.FileArgument();
    app_->SetTitle(ViewerProgram() ? ViewerApplicationTitle : ApplicationTitle);
    // The board-file commands on the board, the part list's reports in the netlist windows.
    PCBFiles.Board = board_.get();
    PCBFiles.App = app_;
    PCBFiles.Hooks.InitNetlistReports = [](TCompList& b) { InitNetlistReports(b); };
    PCBFiles.Hooks.ShowNetlistReports = [](TBoardView& b) { ShowNetlistReports(b); };
    PCBFiles.Hooks.ReportLine = NetlistReportLine;
    if (platform_.InstallsCrashHandlers()) InstallCrashHandlers();
    InitElemEdit(*app_);
    AttachOutput();
}

// Quit's questions of the printer and the output equipments, the desktop's print dialog,
// and the editor's pending action ended before an output menu works.
void TProgram::AttachOutput() {
    PCBFiles.Hooks.SavePrinterConfigIfChanged = SavePrinterConfigIfChanged;
    PCBFiles.Hooks.SaveOutputConfigsIfChanged = SaveOutputConfigsIfChanged;
    PrntMenu.CreatePrintDialog = [this](TWindow* owner) {
        return platform_.CreatePrintDialog(owner);
    };
    AWDriver.CancelPendingOperation = [] {
        if (CurrentEditor) CurrentEditor->CancelPendingOperation();
    };
    outputBoard_ = std::make_unique<TEditorOutputBoard>(*board_);
    AWDriver.Board = outputBoard_.get();
    SpecText.BoardFile = boardFileInfo_.get();
}

void TProgram::CreateForms() {
    screen_ = std::make_unique<TGraphScreen>(*app_, *messages_);
    TGraphScreen& screen = *screen_;
    TMacroSystem& macros = screen.Macros();
    // The open, save and colour dialogs of the desktop, through the macro system.
    dialogs_ = std::make_unique<TMacroDialogRunner>(platform_.Dialogs(), &screen.Window(), macros);
    SetDialogRunner(dialogs_.get());
    MenuSyst.Dialogs = dialogs_.get();
    GraphScreenState.QuitProgram = [] { return QuitProgram(); };
    // Macros asks last at Quit; its key waits end when the run or the menus close.
    PCBFiles.Hooks.SaveMacrosIfChanged = SaveMacrosIfChanged;
    macros.RealKeyWaitEnded = [] { return TextMsg.ClosingAll || PCBFiles.Quitting; };
    MacroFileState.AskRunUntrusted = AskRunUntrustedMacros;
    // Every dialog and message of the desktop is cancelled first, innermost first: the close
    // waits for the loop that runs them.
    GraphScreenState.EndOnSecondRequest = [] { SaveAndEndOnTermination(); };
    app_->OnTerminate = [this, &screen] {
        screen.Macros().CancelDialog();
        app_->EndModalLoops();
        screen.RequestTermination();
    };

    surface_ = std::make_unique<TBoardSurface>(screen.Window(), StatusPanelHeight);
    SetDrawWindows(surface_.get(), nullptr, nullptr);
    BoardViewState.Form = &screen;
    AttachPanels(&screen, &screen);
    SetHelpWindow(&platform_.HelpWindow());
    MainMenuState.Desktop = &platform_.Desktop();
    // The package preview, hidden until a pick list of packages shows it.
    componentView_ = std::make_unique<TComponentView>(platform_.ToolWindows());
    componentPreview_ = std::make_unique<TComponentPreview>(*componentView_);
    // Open Library File starts our own program again.
    LibMenu.Starter = &platform_.Processes();
    TextView.Starter = &platform_.Processes();
    // Hidden until a pad-type list shows it beside itself.
    padStackView_ = std::make_unique<TPadStackView>(platform_.ToolWindows());
    AttachEditing();
}

// The commands of the editing and routing modules that work on the board.
void TProgram::AttachEditing() {
    DimMenu.Board = board_.get();
    // The autorouter routes on the board; Route the Rest calls it, Enter in Pour Copper
    // pours on it.
    Routing.Editor = board_.get();
    // A close held while a routing command runs ends the command, then Quit asks.
    Routing.CloseRequested = [this] { return screen_->CloseHeld(); };
    ElemEdit.RouteSingleConnection = RouteSingleConnection;
    ElemEdit.PourCopper = PourCopper;
    // The isolation check runs on whichever editor has the keyboard.
    Isolate.Editor = gapEditor_.get();
    // The netlist commands work on the board, which draws their overlays, and know Quit.
    netlistEditor_ = std::make_unique<TEditorNetlist>(*board_);
    Netlist.Editor = netlistEditor_.get();
    Netlist.Hooks.Quitting = [] { return PCBFiles.Quitting; };
    netlistEditor_->HookEditor();
}

void TProgram::SetUpBoardView() {
    TBoardEditor& board = *board_;
    ElemEdit.Screen = screen_.get();
    board.SetDefaultTypes();
    UseMainWindow();
    board.InitView();
    board.RefreshStatus();
    SetCurrentEditor(&board);
}

void TProgram::ShowStartScreen() {
    aboutBox_ = std::make_unique<TAboutBox>(*app_, &platform_.Desktop());
    MainMenuState.AboutBox = aboutBox_.get();
    pcb::ShowStartScreen(*aboutBox_, *app_, !fileArgument_.empty());
}

void TProgram::ReadConfiguration() {
    BindShellConfigBlocks();
    BindEditorConfigBlocks(*board_);
    BindIsolateConfigBlocks();
    BindPCBFilesConfigBlocks();
    BindPrinterConfigBlocks();
    BindOutputConfigBlocks();
    Config.Screen = screen_.get();
    Config.OnScreen = [this](const TScreenRect& r) { return platform_.OnAScreen(r); };
    ReadConfigAtStart();
}

void TProgram::ShowMainWindow() {
    TWindow& window = screen_->Window();
    window.Show();
    // The keyboard goes to the window, also after the start screen.
    window.Activate();
    // Shown and active before the board's view arrives, so the pointer goes to its cursor.
    app_->Pump(false);
    ShowDeferredConfigError();
    if (!PCBFiles.Quitting && Help.Settings.MenuPromptsOn) LoadPrompts();
}

void TProgram::LoadMacros() {
    TextMsg.ClosingAll = false;
    LoadMacrosAtStart();
}

void TProgram::LoadFiles() {
    if (!LibraryFolder.empty()) LoadLibraryFolder(LibraryFolder);
    if (PCBFiles.Quitting) return;
    if (!fileArgument_.empty())
        LoadCommandLineFile(fileArgument_);
    else
        LoadMostRecentBoard();
    // Drawn once, by the loop's first pass, in the view the file sets.
    board_->RequestRedraw();
}

bool TProgram::RunEditLoop() {
    return RunInCrashFrame([this] { RunEditors(*board_); });
}

int TProgram::EndOfRun(bool faulted) {
    int status = faulted ? EXIT_FAILURE : EXIT_SUCCESS;
    const char* programName = ProgramName();
    if (const char* file = std::getenv("PCB_BACK_BUFFER_FILE")) {
        if (!platform_.SaveBackBuffer(screen_->Window(), file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, file);
            status = EXIT_FAILURE;
        }
    }
    if (const char* file = std::getenv("PCB_STATUS_FILE")) {
        if (!WriteStatusFile(file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, file);
            status = EXIT_FAILURE;
        }
    }
    // After the run's own record of its screen, which the save's busy line would change;
    // it writes only when the configuration was read.
    SaveConfigOnExit();
    Config.Screen = nullptr;
    Config.OnScreen = nullptr;
    if (faulted) SaveOnRuntimeError(EXIT_FAILURE);
    return status;
}

// One line per read-out: its name, "=", its text as shown.
bool TProgram::WriteStatusFile(const std::string& file) {
    TGraphScreen& screen = *screen_;
    std::ofstream out(file, std::ios::binary);
    out << "Caption=" << platform_.WindowCaption(screen.Window()) << '\n';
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

// The modules let go of what the run created, before it goes.
void TProgram::Finalise() {
    Config.Screen = nullptr;
    Config.OnScreen = nullptr;
    if (app_) app_->OnTerminate = nullptr;
    MacroFileState.AskRunUntrusted = nullptr;
    ShutDownHelp();
    LibMenu.Starter = nullptr;
    TextView.Starter = nullptr;
    MainMenuState.AboutBox = nullptr;
    MainMenuState.Desktop = nullptr;
    SetHelpWindow(nullptr);
    AttachPanels(nullptr, nullptr);
    AWDriver.CancelPendingOperation = nullptr;
    PrntMenu.CreatePrintDialog = nullptr;
    AWDriver.Board = nullptr;
    SpecText.BoardFile = nullptr;
    MenuSyst.Dialogs = nullptr;
    SetDialogRunner(nullptr);
    SetCurrentEditor(nullptr);
    ElemEdit.RouteSingleConnection = nullptr;
    ElemEdit.PourCopper = nullptr;
    Routing.Editor = nullptr;
    Routing.CloseRequested = nullptr;
    Isolate.Editor = nullptr;
    ElemEdit.Screen = nullptr;
    GraphScreenState.QuitProgram = nullptr;
    Editors.Reset();
    Netlist.Reset();
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
    LibraryList.SetBoard(nullptr);
    RdWrElem.Host = nullptr;
    PCBFiles.Reset();
    SetUndoShell(nullptr);
}

int RunProgram(TProgramPlatform& platform, TProgramVariant variant) {
    // Every module starts from its defaults, whatever an earlier run in the process left.
    ResetAllModules();
    // Before anything else: every layer asks it from its first step on.
    ProgramVariant.Variant = variant;
    int status = EXIT_FAILURE;
    {
        TProgram program(platform);
        status = program.Run();
    }
    ProgramVariant.Reset();
    return status;
}

} // namespace pcb
