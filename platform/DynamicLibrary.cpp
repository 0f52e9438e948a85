#include "platform/DynamicLibrary.h"

#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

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
