/*
 * Splits the command line between Qt and the program and runs the program body on the Qt desktop.
 * StartApplication fills the file name, the application and the parts, so it comes before the
 * calls that reach them.
 */
#include "app/qt/QtProgram.h"

#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtWindow.h"

#include <string_view>

namespace pcb {

namespace {

// True when "--" is there: the file is the argument after it, and Qt sees those before.
bool FileAfterDashes(int argc, char** argv, int& qtArgc, std::string& file) {
    qtArgc = argc;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--") {
            // With x, -- and -a.PCB after the program name, i is 2: Qt gets a count of 2 and the
            // file is -a.PCB.
            qtArgc = i;
            file = i + 1 < argc ? argv[i + 1] : "";
            return true;
        }
    return false;
}

} // namespace

TQtProgramPlatform::~TQtProgramPlatform() {
    parts_.reset();
    app_.reset();
}

TApplication& TQtProgramPlatform::StartApplication() {
    const bool dashes = FileAfterDashes(argc_, argv_, qtArgc_, file_);
    app_ = std::make_unique<TQtApplication>(qtArgc_, argv_);
    // Read only after the constructor, when Qt's own options are out of argv_ and qtArgc_ is
    // lowered.
    if (!dashes && qtArgc_ > 1) file_ = argv_[1];
    parts_ = std::make_unique<TParts>();
    return *app_;
}

std::unique_ptr<TPrintDialog> TQtProgramPlatform::CreatePrintDialog(TWindow* owner) {
    return std::make_unique<TQtPrintDialog>(owner);
}

std::string TQtProgramPlatform::WindowCaption(TWindow& window) {
    // Unqualified, the name would find this member again and recurse without end.
    return pcb::WindowCaption(window);
}

bool TQtProgramPlatform::SaveBackBuffer(TWindow& window, const std::string& file) {
    return pcb::SaveBackBuffer(window, file);
}

int RunProgram(int argc, char** argv, TProgramVariant variant) {
    TQtProgramPlatform platform(argc, argv);
    return RunProgram(platform, variant);
}

} // namespace pcb
