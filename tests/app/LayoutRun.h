// Running the real Layout program on the example board: its environment, the start, the
// end by a termination request, and the back buffer it leaves.
#pragma once

#include "tests/app/ChildProcess.h"
#include "tests/app/ExampleBoard.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace pcb::test {

inline const std::string LayoutProgram = std::string(PCB_PROGRAM_DIR) + "/Layout";
inline const std::string BoardviewProgram = std::string(PCB_PROGRAM_DIR) + "/Boardview";

// The user's configuration folder of a run in Dir, with its trailing '/'.
inline std::string UserConfigDir(const TempDir& dir) {
    return dir / ".config/pcb-layout/";
}
// A macro file whose STARTUP macro types Keys, written as macro key texts ("<RArr>x": a
// plain character stands for itself).
std::string StartupMacroFile(const std::string& keys);
// That file as Layout.Mac in the run's user configuration folder, where it runs unasked.
void WriteStartupMacro(const TempDir& dir, const std::string& keys);

class TLayoutRun {
public:
    // Env: what the run adds to the environment besides its back-buffer file. The program
    // runs in Dir, with a configuration of its defaults there unless Dir holds one.
    TLayoutRun(const TempDir& dir, std::vector<std::string> env,
               const std::string& board = ExampleBoard);
    // The arguments after the program's path; Program: Layout unless named.
    TLayoutRun(const TempDir& dir, std::vector<std::string> env,
               const std::vector<std::string>& arguments,
               const std::string& program = LayoutProgram);
    ~TLayoutRun();

    bool Started() const { return pid_ > 0; }
    // Asks the program to end as closing its window does; its exit status, -1 when it did
    // not end in time. The program takes the request at its next wait for a key: after the
    // start-up macro's keys (a macro that starts another stops there), or at an error panel
    // that shows before them.
    int Close();
    // Waits for the program to end by itself: its exit status, -1 when it did not in time.
    int Wait();
    void Send(int signal) const;
    // Sends Signal and waits until the program has taken it: one sent before that would be
    // merged with it by the system (a signal is pending once at most), not a second request.
    bool SendTaken(int signal) const;
    // Sends Signal, and once it was taken, Signal again GapMs later, as a logout does: the
    // exit status, -1 when the first was not taken or the program did not end in time.
    int SendTwice(int signal, int gapMs);
    // Sends Signal again and again until the program has ended, as a desktop's logout
    // repeats its request: the exit status, -1 when it did not end in time.
    int SendUntilEnded(int signal);
    QImage BackBuffer() const;

private:
    std::filesystem::path backBuffer_;
    pid_t pid_ = -1;
};

} // namespace pcb::test
