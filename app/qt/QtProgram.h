// The programs on the Qt desktop: the command line split between Qt and the program, and
// the desktop's parts for the program body.
#pragma once

#include "app/Program.h"
#include "board/fileio/ProgramVariant.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtProcess.h"
#include "platform/qt/QtToolWindow.h"

#include <memory>
#include <string>

namespace pcb {

// The desktop's parts exist from the application on, and go before it. The file argument
// is the first argument, or the one after "--" whatever its first character; Qt takes its
// options only from the arguments before "--".
class TQtProgramPlatform : public TProgramPlatform {
public:
    TQtProgramPlatform(int argc, char** argv) : argc_(argc), argv_(argv) {}
    ~TQtProgramPlatform() override;
    TQtProgramPlatform(const TQtProgramPlatform&) = delete;
    TQtProgramPlatform& operator=(const TQtProgramPlatform&) = delete;

    TApplication& StartApplication() override;
    std::string FileArgument() const override { return file_; }
    TDialogFactory& Dialogs() override { return parts_->Dialogs; }
    THelpWindow& HelpWindow() override { return parts_->Help; }
    TDesktop& Desktop() override { return parts_->Desktop; }
    TToolWindowKit& ToolWindows() override { return parts_->ToolWindows; }
    TProcessStarter& Processes() override { return parts_->Processes; }
    std::unique_ptr<TPrintDialog> CreatePrintDialog(TWindow* owner) override;
    bool OnAScreen(const TScreenRect& rect) const override { return app_->OnAScreen(rect); }
    std::string WindowCaption(TWindow& window) override;
    bool SaveBackBuffer(TWindow& window, const std::string& file) override;

private:
    struct TParts {
        TQtDialogFactory Dialogs;
        TQtHelpWindow Help{ProgramName()};
        TQtDesktop Desktop;
        TQtToolWindowKit ToolWindows;
        TQtProcessStarter Processes;
    };

    int argc_;
    char** argv_;
    // Qt keeps a reference to the count and takes its options out of the arguments.
    int qtArgc_ = 0;
    std::string file_;
    std::unique_ptr<TQtApplication> app_;
    std::unique_ptr<TParts> parts_;
};

// One run of the program on the Qt desktop.
int RunProgram(int argc, char** argv, TProgramVariant variant);

} // namespace pcb
