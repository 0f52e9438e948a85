#include "tests/support/QtApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The application is never destroyed, as Qt's own statics may be gone by the time static
// destructors run: fontconfig's caches and the widget statics it holds stay until the process
// ends, and the leak checker is told so.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks up
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Widgets.so\n";
}

namespace pcb::test {

namespace {

// Qt's dialogs remember their folders and views in the user's Qt settings: the tests' own
// go to a folder of the process, so that no test reads the user's or leaves its own there.
void OwnQtSettings() {
    static std::string folder =
        (std::filesystem::temp_directory_path() / "pcb-qt-settings-XXXXXX").string();
    if (!mkdtemp(folder.data())) return;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

} // namespace

TQtApplication& QtApp() {
    static const bool settings = (OwnQtSettings(), true);
    (void)settings;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static TQtApplication* app = new TQtApplication(argc, argv);
    return *app;
}

} // namespace pcb::test
