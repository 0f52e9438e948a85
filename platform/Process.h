// Outside programs, always by their argument lists and never through a shell, so that no
// argument is read as a command: one run to its end (found on the path), and one started on
// its own by its absolute path.
#pragma once

#include <string>
#include <vector>

namespace pcb {

// Runs Args[0] with the rest as its arguments, its input empty and its output dropped,
// and waits for it. True when it started and exited with code 0.
bool RunProgram(const std::vector<std::string>& args);

class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    // Arguments[0] is the program's absolute path and the name it sees as its first
    // argument; it is never looked up on the path. The program runs on its own in Folder
    // (ours when empty). False with the reason in Error when it did not start.
    virtual bool Start(const std::vector<std::string>& arguments, const std::string& folder,
                       std::string& error) = 0;
};

// The path of the running program as the kernel gives it; empty when it cannot be read.
std::string OwnExecutablePath();

} // namespace pcb
