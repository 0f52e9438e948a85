#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <sys/stat.h>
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

} // namespace

uint16_t LoadLibraryFile(const std::string& path, TLibraryHandle& handle) {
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
