// A command that leaves a document half changed until it returns (a read running, a part
// list's nets cleared until the read has put them back) opens a TChangeInProgress for that
// time. While one is open a close of the program is not acted on: the shell holds it, ends
// the command's waits for a key at once, so that the command finishes or puts the board
// back, and acts on the close after the last scope has ended. Scopes nest.
#pragma once

namespace pcb {

class TChangeInProgress {
public:
    TChangeInProgress();
    ~TChangeInProgress();
    TChangeInProgress(const TChangeInProgress&) = delete;
    TChangeInProgress& operator=(const TChangeInProgress&) = delete;
};

// True while a scope is open.
bool ChangeInProgress();

} // namespace pcb
