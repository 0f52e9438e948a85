#include "tests/support/QtApp.h"

// The application is never destroyed, as Qt's own statics may be gone by the time static
// destructors run: fontconfig's caches and the widget statics it holds stay until the process
// ends, and the leak checker is told so.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks up
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Widgets.so\n";
}

namespace pcb::test {

TQtApplication& QtApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static TQtApplication* app = new TQtApplication(argc, argv);
    return *app;
}

} // namespace pcb::test
