// Shared libraries loaded at run time by path: always an absolute path (a relative one is
// taken from the current folder, never searched for), every symbol resolved at once and
// none made visible to later libraries. Symbols are looked up by their exact names.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pcb {

using TLibraryHandle = void*;

enum : uint16_t {
    LibraryLoaded = 0,
    LibraryNoFile = 2,
    LibraryNotLoadable = 8,
    LibraryNoAccess = 13,
};

// LibraryLoaded with Handle set, or the reason with Handle null. A file that is no ELF
// library of the program's class, byte order and machine, or whose segments do not lie
// inside it (a library cut short), is not loadable: the loader never sees it. A library
// that is not loaded yet is first loaded in a child process, which looks up Exports (every
// name the caller may look up): when that ends the child (a damaged relocation or symbol
// table stops the loader, a constructor faults) or does not end within a minute, the file
// is not loadable and the program never runs the load itself. A library loaded twice gives
// the same handle and stays loaded until each load is freed.
uint16_t LoadLibraryFile(const std::string& path, TLibraryHandle& handle,
                         std::span<const char* const> exports = {});
// Null when the library has no such symbol.
void* LibrarySymbol(TLibraryHandle handle, const char* name);
void FreeLibraryFile(TLibraryHandle handle);

} // namespace pcb
