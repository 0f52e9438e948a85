#include "platform/DynamicLibrary.h"
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <poll.h>
#include <spawn.h>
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

// Loading a healthy library takes milliseconds; one that has not answered by then hangs.
constexpr int ProbeMs = 3000;
// How often WhileProbing runs: the window stays responsive.
constexpr int ServeMs = 20;
constexpr const char* ProbeName = "LibraryProbe";

std::string ProbeProgram() {
    const std::string self = OwnExecutablePath();
    return self.empty() ? self : (std::filesystem::path(self).parent_path() / ProbeName).string();
}

enum class TProbeVerdict : uint8_t { Loads, Refused, Cancelled };

// Waits for the probe's verdict on VerdictFd, serving WhileProbing meanwhile. A probe that
// dies closes the pipe unanswered; one that hangs, or that the caller gives up on, is
// killed. The probe is reaped in every case.
TProbeVerdict AwaitVerdict(pid_t probe, int verdictFd, const std::function<bool()>& whileProbing) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProbeMs);
    char verdict = 0;
    bool answered = false, cancelled = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const int slice =
            whileProbing ? std::min<int>(int(left.count()), ServeMs) : int(left.count());
        pollfd ready{verdictFd, POLLIN, 0};
        const int polled = poll(&ready, 1, slice);
        if (polled < 0 && errno == EINTR) continue;
        if (polled != 0) {
            answered = polled == 1 && read(verdictFd, &verdict, 1) == 1;
            break;
        }
        if (whileProbing && !whileProbing()) {
            cancelled = true;
            break;
        }
    }
    if (!answered) kill(probe, SIGKILL);
    int status = 0;
    while (waitpid(probe, &status, 0) < 0 && errno == EINTR) {}
    if (cancelled) return TProbeVerdict::Cancelled;
    const bool loads =
        answered && verdict == LibraryProbeLoaded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return loads ? TProbeVerdict::Loads : TProbeVerdict::Refused;
}

// The probe is a program of its own, started afresh: nothing of this process (its threads,
// its display connection, its signal handlers, its locks) is in it. Its standard input and
// output are null, its standard error is ours; its verdict comes through a pipe, whose write
// end is the only other descriptor it gets. Every signal has its default action there and
// none is blocked.
TProbeVerdict ProbeLibrary(const std::string& path, std::span<const char* const> exports,
                           const std::function<bool()>& whileProbing) {
    const std::string probe = ProbeProgram();
    if (probe.empty() || access(probe.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "The plug-in probe %s is missing: no plug-in can be loaded.\n",
                     probe.empty() ? ProbeName : probe.c_str());
        return TProbeVerdict::Refused;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return TProbeVerdict::Refused;
    // Above the verdict's number, so that the dup2 below always makes a new descriptor.
    const int writeFd = fcntl(pipeFds[1], F_DUPFD_CLOEXEC, LibraryProbeVerdictFd + 1);
    close(pipeFds[1]);
    std::vector<char*> argv{const_cast<char*>(probe.c_str()), const_cast<char*>(path.c_str())};
    for (const char* name : exports)
        argv.push_back(const_cast<char*>(name));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeFd, LibraryProbeVerdictFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, LibraryProbeVerdictFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        writeFd < 0 ? EBADF
                    : posix_spawn(&pid, probe.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (writeFd >= 0) close(writeFd);
    const TProbeVerdict verdict =
        spawned == 0 ? AwaitVerdict(pid, pipeFds[0], whileProbing) : TProbeVerdict::Refused;
    close(pipeFds[0]);
    return verdict;
}

} // namespace

uint16_t LoadLibraryFile(const std::string& path, TLibraryHandle& handle,
                         std::span<const char* const> exports,
                         const std::function<bool()>& whileProbing) {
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
    switch (ProbeLibrary(absolute, exports, whileProbing)) {
    case TProbeVerdict::Loads: break;
    case TProbeVerdict::Refused: return LibraryNotLoadable;
    case TProbeVerdict::Cancelled: return LibraryLoadCancelled;
    }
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
