// The plug-in probe: loads one library in a process of its own before the program loads
// it, so that a library whose loading ends or hangs the process (a damaged table stops the
// loader; a constructor faults, calls exit or loops) ends or hangs only this one. Started
// by LoadLibraryFile as
//   LibraryProbe PATH EXPORT...
// it loads PATH as the program does, looks up every EXPORT and then writes one verdict byte
// to the verdict descriptor. It ends by _exit, so none of the library's finalisers runs.
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // A constructor that faults leaves no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) _exit(1);
    for (int i = 2; i < argc; ++i)
        (void)dlsym(library, argv[i]);
    const char verdict = pcb::LibraryProbeLoaded;
    _exit(write(pcb::LibraryProbeVerdictFd, &verdict, 1) == 1 ? 0 : 1);
}
