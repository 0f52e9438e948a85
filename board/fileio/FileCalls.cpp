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

} // namespace

constinit TFileCalls FileCalls{ExchangeNames, fchown};
const TModuleReset FileCallsReset{FileCalls};

void TFileCalls::Reset() {
    *this = TFileCalls{ExchangeNames, fchown};
}

} // namespace pcb
