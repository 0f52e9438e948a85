// The Qt application of the test program: one for the whole run, never destroyed, as Qt's
// own statics may be gone by the time static destructors run.
#pragma once

#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QCoreApplication>

namespace pcb::test {

// The platform layer's application.
inline TQtApplication& App() {
    static int argc = 1;
    static char name[] = "test_shell_view_qt";
    static char* argv[] = {name, nullptr};
    static TQtApplication* app = new TQtApplication(argc, argv);
    return *app;
}

// A plain Qt application, when none runs yet.
inline void EnsureQt() {
    static int argc = 1;
    static char name[] = "test_shell_view_qt";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

} // namespace pcb::test
