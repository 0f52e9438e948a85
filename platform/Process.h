// Running an outside program: by its argument list, found on the path, never through a
// shell, so that no argument is read as a command.
#pragma once

#include <string>
#include <vector>

namespace pcb {

// Runs Args[0] with the rest as its arguments, its input empty and its output dropped,
// and waits for it. True when it started and exited with code 0.
bool RunProgram(const std::vector<std::string>& args);

} // namespace pcb
