// Running the real Layout program on the example board: its environment, the start, the
// end by a termination request, and the back buffer it leaves.
#pragma once

#include "tests/app/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace pcb::test {

inline const std::string LayoutProgram = std::string(PCB_PROGRAM_DIR) + "/Layout";
inline const std::string ExampleBoard = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";

class TLayoutRun {
public:
    // Env: what the run adds to the environment besides its back-buffer file. The program
    // runs in Dir, with a configuration of its defaults there unless Dir holds one.
    TLayoutRun(const TempDir& dir, std::vector<std::string> env,
               const std::string& board = ExampleBoard);
    ~TLayoutRun();

    bool Started() const { return pid_ > 0; }
    // Asks the program to end as closing its window does; its exit status, -1 when it did
    // not end in time.
    int Close();
    // Waits for the program to end by itself: its exit status, -1 when it did not in time.
    int Wait();
    QImage BackBuffer() const;

private:
    std::filesystem::path backBuffer_;
    pid_t pid_ = -1;
};

} // namespace pcb::test
