// Starting another program: an argument list as it is given, never through a shell and
// never searched on PATH, so that no part of an argument can change what runs.
#pragma once

#include <string>
#include <vector>

namespace pcb {

class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    // Arguments[0] is the program's absolute path and the name it sees as its first
    // argument; the program runs on its own in Folder (ours when empty). False with the
    // reason in Error when it did not start.
    virtual bool Start(const std::vector<std::string>& arguments, const std::string& folder,
                       std::string& error) = 0;
};

// The path of the running program as the kernel gives it; empty when it cannot be read.
std::string OwnExecutablePath();

} // namespace pcb
