// A plug-in that passes every check of its file but whose constructor, as soon as the
// loader runs it, ends or holds the process that loads it, for the loader's test: it
// faults, or as HOSTILE_HANG, HOSTILE_SPIN, HOSTILE_EXIT or HOSTILE_ABORT sleeps for ever,
// loops for ever, calls exit(0) or aborts.
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

__attribute__((constructor)) void HoldOnLoad() {
#if defined(HOSTILE_HANG)
    for (;;)
        pause();
#elif defined(HOSTILE_SPIN)
    for (;;)
        asm volatile("");
#elif defined(HOSTILE_EXIT)
    std::exit(0);
#elif defined(HOSTILE_ABORT)
    std::abort();
#else
    std::raise(SIGSEGV);
#endif
}

} // namespace

extern "C" __attribute__((visibility("default"))) void ProcessRoster() {}
