#include "app/qt/QtProgram.h"

#include "app/Program.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtProcess.h"
#include "platform/qt/QtToolWindow.h"
#include "platform/qt/QtWindow.h"

#include <memory>
#include <string>
#include <string_view>

namespace pcb {

namespace {

// True when "--" is there: the file is the argument after it, and Qt sees those before.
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

// The desktop's parts exist from the application on, and go before it.
class TQtProgramPlatform : public TProgramPlatform {
public:
    TQtProgramPlatform(int argc, char** argv) : argc_(argc), argv_(argv) {}
    ~TQtProgramPlatform() override {
        parts_.reset();
        app_.reset();
    }
    TQtProgramPlatform(const TQtProgramPlatform&) = delete;
    TQtProgramPlatform& operator=(const TQtProgramPlatform&) = delete;

    TApplication& StartApplication() override {
        const bool dashes = FileAfterDashes(argc_, argv_, qtArgc_, file_);
        app_ = std::make_unique<TQtApplication>(qtArgc_, argv_);
        if (!dashes && qtArgc_ > 1) file_ = argv_[1];
        parts_ = std::make_unique<TParts>();
        return *app_;
    }
    std::string FileArgument() const override { return file_; }
    TDialogFactory& Dialogs() override { return parts_->Dialogs; }
    THelpWindow& HelpWindow() override { return parts_->Help; }
    TDesktop& Desktop() override { return parts_->Desktop; }
    TToolWindowKit& ToolWindows() override { return parts_->ToolWindows; }
    TProcessStarter& Processes() override { return parts_->Processes; }
    std::unique_ptr<TPrintDialog> CreatePrintDialog(TWindow* owner) override {
        return std::make_unique<TQtPrintDialog>(owner);
    }
    bool OnAScreen(const TScreenRect& rect) const override { return app_->OnAScreen(rect); }
    std::string WindowCaption(TWindow& window) override { return pcb::WindowCaption(window); }
    bool SaveBackBuffer(TWindow& window, const std::string& file) override {
        return pcb::SaveBackBuffer(window, file);
    }

private:
    struct TParts {
        TQtDialogFactory Dialogs;
        TQtHelpWindow Help;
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

} // namespace

int RunProgram(int argc, char** argv, TProgramVariant variant) {
    TQtProgramPlatform platform(argc, argv);
    return RunProgram(platform, variant);
}

} // namespace pcb
