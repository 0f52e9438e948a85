// System calls of the file layer made to fail as a file system or the user's rights would
// make them fail, for as long as a ForcedCalls lives.
#pragma once

#include "board/fileio/FileCalls.h"

#include <cerrno>

namespace pcb::test {

struct ForcedCalls {
    ForcedCalls() = default;
    ForcedCalls(const ForcedCalls&) = delete;
    ForcedCalls& operator=(const ForcedCalls&) = delete;
    ~ForcedCalls() { FileCalls.Reset(); }

    // A folder that takes no new file, whoever the process runs as.
    void NoNewFiles() {
        FileCalls.CreateNew = [](const char*, int, mode_t) {
            errno = EACCES;
            return -1;
        };
    }
    // A file system that cannot swap two names.
    void NoExchange() {
        FileCalls.Exchange = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
    }
    // A process that may not give a file to another owner or group.
    void NoChown() {
        FileCalls.Chown = [](int, uid_t, gid_t) {
            errno = EPERM;
            return -1;
        };
    }
};

} // namespace pcb::test
