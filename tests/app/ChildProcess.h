// Programs of the build and outside tools as child processes: started with an argument
// list and added environment, never through a shell.
#pragma once

#include "tests/support/Wait.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace pcb::test {

// NAME=VALUE pairs added to (or replacing in) this process's environment. OutputFd, when
// not -1, becomes the child's standard output; WorkDir, when not empty, its current
// folder. -1 when the program cannot be started.
pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 int outputFd = -1, const std::string& workDir = {});
// The exit status (128 + signal after a signal), or -1 when the child did not end within
// TimeoutMs; it is then killed.
int WaitChild(pid_t pid, int timeoutMs);
// Runs a tool to its end and returns what it wrote; Status as WaitChild gives it.
std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    int timeoutMs, int& status);
// Waits until the child has a handler for Signal, so that sending it is no kill.
bool WaitForHandler(pid_t pid, int signal, int timeoutMs);
// The program PATH finds, empty when there is none.
std::string FindTool(const std::string& name);

} // namespace pcb::test
