// The few system calls on which the choice of a save's order turns, called through this
// table so that tests can make them fail as a file system or a user's rights would.
#pragma once

#include <sys/types.h>

namespace pcb {

struct TFileCalls {
    // open with O_CREAT | O_EXCL: a new file of the writer's own.
    int (*CreateNew)(const char* name, int flags, mode_t mode);
    // Swaps the two names in one step (renameat2 with RENAME_EXCHANGE).
    int (*Exchange)(const char* a, const char* b);
    // fchown.
    int (*Chown)(int fd, uid_t owner, gid_t group);

    void Reset();
};

extern TFileCalls FileCalls;

} // namespace pcb
