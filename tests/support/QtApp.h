// The Qt application of a test program: the platform layer's, made on first use and kept
// for the whole run. Tests that need only Qt (widgets, fonts, printers) start it too.
#pragma once

#include "platform/qt/QtApplication.h"

namespace pcb::test {

TQtApplication& QtApp();

} // namespace pcb::test
