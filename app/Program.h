// The body of both programs, the editor Layout and the viewer Boardview: the start-up in its
// order, the editors' main loop, and the end of the run. The desktop's parts come from a
// TProgramPlatform, so that the same body runs on Qt and on the test platform.
//
// Start-up:
// 1. The modules' defaults: dimension tables, undo buffers.
// 2. The main menu, its hot letters checked.
// 3. The board editor, titled as a new board.
// 4. The application and its title.
// 5. The main window with the key source, the package and pad-stack previews.
// 6. The board's default types, its view on the main window and its read-outs; the board
//    becomes the current editor.
// 7. The About box, shown as the start screen without an argument.
// 8. The configuration read with all its blocks; the new board's name beside the board it
//    names; the undo buffers resized; the configuration's save at the end of the run due.
// 9. The main window shown with the configuration's placement and the keyboard; the
//    prompts read when Menu Prompts is on.
// 10. The macro file read.
// 11. An empty library list filled from the lib/ folder beside the program; the board or
//     part list named on the command line, else the most recent board.
// 12. The editors' main loop until Quit: the STARTUP macro, the board's edit loop, and the
//     component editor's whenever a package is edited.
// After the start screen, each step runs only while the program is not quitting: a
// termination request or the window's close button can end the run from then on.
//
// End of the run: the configuration written when it was read and Save on Exit is Yes, then
// the board saved to ".Err" when a fault left the main loop, then the modules finalised.
//
// PCB_BACK_BUFFER_FILE names a PNG file that receives the main window's back buffer at the
// end of the run, and PCB_STATUS_FILE a text file that receives the caption and the status
// labels (whole-program tests).
#pragma once

#include "board/fileio/ProgramVariant.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/HelpWindow.h"
#include "platform/Printer.h"
#include "platform/Process.h"
#include "platform/StandardDialog.h"
#include "platform/ToolWindow.h"
#include "platform/Window.h"

#include <memory>
#include <string>

namespace pcb {

inline constexpr const char* ApplicationTitle = "PCB Layout Editor";
inline constexpr const char* ViewerApplicationTitle = "Boardview";
inline constexpr const char* NewBoardTitle = "  (New Board)";

// The desktop the program runs on. Only StartApplication may be called before the
// application exists; the other parts are asked for after it.
class TProgramPlatform {
public:
    virtual ~TProgramPlatform() = default;
    virtual TApplication& StartApplication() = 0;
    // The file named on the command line, empty when none; the application has taken its
    // own options out by then.
    virtual std::string FileArgument() const = 0;
    virtual TDialogFactory& Dialogs() = 0;
    virtual THelpWindow& HelpWindow() = 0;
    virtual TDesktop& Desktop() = 0;
    virtual TToolWindowKit& ToolWindows() = 0;
    virtual TProcessStarter& Processes() = 0;
    virtual std::unique_ptr<TPrintDialog> CreatePrintDialog(TWindow* owner) = 0;
    // Whether a window placed there would show on one of the screens.
    virtual bool OnAScreen(const TScreenRect& rect) const = 0;
    // The caption as the desktop shows it, and the window's back buffer as a PNG file.
    virtual std::string WindowCaption(TWindow& window) = 0;
    virtual bool SaveBackBuffer(TWindow& window, const std::string& file) = 0;
    // Fatal signals, failed assertions and terminations save the board before the process
    // ends; a test run keeps its test program's own handlers.
    virtual bool InstallsCrashHandlers() const { return true; }
};

class TAboutBox;
class TBoardEditor;
class TBoardFileInfo;
class TBoardSurface;
class TComponentPreview;
class TComponentView;
class TCurrentGapEditor;
class TEditorFileHost;
class TEditorNetlist;
class TEditorOutputBoard;
class TEditorUndoShell;
class TGraphScreen;
class TMacroDialogRunner;
class TPadStackView;
class TPanelMessages;
class TSubMenu;

// One run: the steps in their order, each creating what it names; what they create lives
// until the program goes, in the reverse order. Run takes every step; a benchmark of the
// start-up takes them one by one.
class TProgram {
public:
    explicit TProgram(TProgramPlatform& platform);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // The steps, then the end of the run; its exit status.
    int Run();

    void InitModules();
    void BuildMenus();
    void CreateBoard();
    void StartApplication();
    void CreateForms();
    void SetUpBoardView();
    void ShowStartScreen();
    void ReadConfiguration();
    void ShowMainWindow();
    void LoadMacros();
    void LoadFiles();
    // False when a fault left the loop.
    bool RunEditLoop();
    // The status of a run that ended as Faulted says.
    int EndOfRun(bool faulted);

    TBoardEditor& Board() { return *board_; }

private:
    void AttachOutput();
    void AttachEditing();
    bool WriteStatusFile(const std::string& file);
    void Finalise();

    TProgramPlatform& platform_;
    std::string fileArgument_;
    std::unique_ptr<TSubMenu> mainMenu_;
    std::unique_ptr<TBoardEditor> board_;
    std::unique_ptr<TEditorUndoShell> undoShell_;
    std::unique_ptr<TEditorFileHost> fileHost_;
    TApplication* app_ = nullptr;
    std::unique_ptr<TEditorOutputBoard> outputBoard_;
    std::unique_ptr<TBoardFileInfo> boardFileInfo_;
    std::unique_ptr<TPanelMessages> messages_;
    std::unique_ptr<TGraphScreen> screen_;
    std::unique_ptr<TMacroDialogRunner> dialogs_;
    std::unique_ptr<TBoardSurface> surface_;
    std::unique_ptr<TComponentView> componentView_;
    std::unique_ptr<TComponentPreview> componentPreview_;
    std::unique_ptr<TPadStackView> padStackView_;
    std::unique_ptr<TCurrentGapEditor> gapEditor_;
    std::unique_ptr<TEditorNetlist> netlistEditor_;
    std::unique_ptr<TAboutBox> aboutBox_;
};

// One run of the program as the variant. The exit status: failure when a fault left the
// edit loop or a test record could not be written.
int RunProgram(TProgramPlatform& platform, TProgramVariant variant);

} // namespace pcb
