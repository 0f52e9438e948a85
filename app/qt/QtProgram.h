// The programs on the Qt desktop: the command line split between Qt and the program, and
// the desktop's parts for the program body.
#pragma once

#include "board/fileio/ProgramVariant.h"

namespace pcb {

// The file argument is the first argument, or the one after "--" whatever its first
// character; Qt takes its options only from the arguments before "--".
int RunProgram(int argc, char** argv, TProgramVariant variant);

} // namespace pcb
