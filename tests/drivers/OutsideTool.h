// Runs an outside checker (Ghostscript, gerbv) with an argument list, never through a
// shell, and keeps what it printed.
#pragma once

#include <array>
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

// Ghostscript runs the page to its end without a word; its output in Output.
bool PageRunsCleanly(const std::string& page, std::string& output);
// Ghostscript's high-resolution bounding box of a page (x0, y0, x1, y1 in points); false
// with its output in Output when it ran without one.
bool PageBoundingBox(const std::string& page, std::array<double, 4>& box, std::string& output);
// Tool diameter and position in micrometres of every hole gerbv's ISEL export lists,
// sorted.
std::vector<std::array<int, 3>> GerbvHoles(const std::string& isel);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace pcb
