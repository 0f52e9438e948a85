// A plug-in that passes every check of its file but faults as soon as the loader runs its
// constructor, for the loader's test.
#include <csignal>

namespace {

__attribute__((constructor)) void FaultOnLoad() {
    std::raise(SIGSEGV);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void ProcessRoster() {}
