#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program's own ELF header, placed by the linker: a library must share its class, byte
// order and machine.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the linker gives it
extern "C" __attribute__((visibility("hidden"))) const ElfW(Ehdr) __ehdr_start;

namespace pcb {

namespace {

bool ReadAt(int fd, void* buffer, std::size_t n, uint64_t offset) {
    return pread(fd, buffer, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
}

bool Inside(uint64_t offset, uint64_t length, uint64_t fileSize) {
    return offset <= fileSize && length <= fileSize - offset;
}

// The loader maps every loadable segment from the file and faults on a page that lies past
// its end, so a library cut short would end the program: each segment's file bytes must lie
// inside the file. What a segment holds beyond them (.bss) the loader fills with zero pages
// of its own; section headers it never reads.
bool MappableLibrary(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    ElfW(Ehdr) header{};
    bool sound = fstat(fd, &st) == 0 && ReadAt(fd, &header, sizeof header, 0);
    const ElfW(Ehdr)& own = __ehdr_start;
    sound = sound && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
            header.e_ident[EI_CLASS] == own.e_ident[EI_CLASS] &&
            header.e_ident[EI_DATA] == own.e_ident[EI_DATA] && header.e_machine == own.e_machine &&
            header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phnum != PN_XNUM;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    std::vector<ElfW(Phdr)> segments(sound ? header.e_phnum : 0);
    const std::size_t tableSize = segments.size() * sizeof(ElfW(Phdr));
    sound = sound && Inside(header.e_phoff, tableSize, fileSize) &&
            ReadAt(fd, segments.data(), tableSize, header.e_phoff);
    ::close(fd);
    return sound && std::all_of(segments.begin(), segments.end(), [&](const ElfW(Phdr) & s) {
               return s.p_type != PT_LOAD || s.p_filesz == 0 ||
                      Inside(s.p_offset, s.p_filesz, fileSize);
           });
}

constexpr int ProbeMs = 60000;

// The child is a copy of the program: none of the program's signal handlers may run in it
// (a fault would write the crash save), it leaves no core file, and it ends by _exit, so
// nothing of the program's is flushed or finalised there.
[[noreturn]] void ProbeInChild(const std::string& path, std::span<const char* const> exports,
                               int verdictFd) {
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &plain, nullptr);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library)
        for (const char* name : exports)
            (void)dlsym(library, name);
    const char verdict = library ? 1 : 0;
    [[maybe_unused]] const ssize_t n = write(verdictFd, &verdict, 1);
    _exit(0);
}

// True when the child loaded the library and looked up every export. A child that dies
// closes the pipe unanswered; one that hangs (a loop in a damaged table, a loader lock that
// another thread held at the fork) is killed when the time is up.
bool LoadsInChild(const std::string& path, std::span<const char* const> exports) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child == 0) ProbeInChild(path, exports, pipeFds[1]);
    close(pipeFds[1]);
    char verdict = 0;
    bool answered = false;
    if (child > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProbeMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{pipeFds[0], POLLIN, 0};
            const int polled = poll(&ready, 1, int(std::max<int64_t>(left.count(), 0)));
            if (polled < 0 && errno == EINTR) continue;
            answered = polled == 1 && read(pipeFds[0], &verdict, 1) == 1;
            break;
        }
        if (!answered) kill(child, SIGKILL);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        answered = answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    return answered && verdict == 1;
}

} // namespace

uint16_t LoadLibraryFile(const std::string& path, TLibraryHandle& handle,
                         std::span<const char* const> exports) {
    handle = nullptr;
    std::error_code ec;
    // A name without a '/' would make the loader search its own folders.
    const std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec || path.empty()) return LibraryNoFile;
    struct stat st {};
    if (stat(absolute.c_str(), &st) != 0) return errno == EACCES ? LibraryNoAccess : LibraryNoFile;
    if (!S_ISREG(st.st_mode)) return LibraryNotLoadable;
    if (access(absolute.c_str(), R_OK) != 0) return LibraryNoAccess;
    if (!MappableLibrary(absolute)) return LibraryNotLoadable;
    handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle) return LibraryLoaded;
    if (!LoadsInChild(absolute, exports)) return LibraryNotLoadable;
    handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? LibraryLoaded : LibraryNotLoadable;
}

void* LibrarySymbol(TLibraryHandle handle, const char* name) {
    return handle ? dlsym(handle, name) : nullptr;
}

void FreeLibraryFile(TLibraryHandle handle) {
    if (handle) dlclose(handle);
}

} // namespace pcb
