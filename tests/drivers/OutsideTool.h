// Runs an outside checker (Ghostscript, gerbv) with an argument list, never through a
// shell, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

namespace pcb {

struct TToolRun {
    int ExitCode = -1;  // -1 when the program could not be started or did not exit
    std::string Output; // standard output and standard error together
};

bool ToolInstalled(const std::string& program);
TToolRun RunTool(const std::vector<std::string>& args);

// A fresh folder for one test's files, removed with the object.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    std::string File(const std::string& name) const { return Path + "/" + name; }

    std::string Path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace pcb
