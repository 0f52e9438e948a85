/*
 * Fills the table of replaceable system calls with the real ones, at constant initialization and
 * again on Reset, so that a replaced call does not outlive a reset.
 */
#include "board/fileio/FileCalls.h"

#include "board/base/ModuleReset.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace pcb {

namespace {

int ExchangeNames(const char* a, const char* b) {
    return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int OpenNew(const char* name, int flags, mode_t mode) {
    return ::open(name, flags | O_CREAT | O_EXCL, mode);
}

} // namespace

constinit TFileCalls FileCalls{OpenNew, ExchangeNames, fchown};
const TModuleReset FileCallsReset{FileCalls};

void TFileCalls::Reset() {
    *this = TFileCalls{OpenNew, ExchangeNames, fchown};
}

} // namespace pcb
