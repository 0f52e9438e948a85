// Shared libraries loaded at run time by path: always an absolute path (a relative one is
// taken from the current folder, never searched for), every symbol resolved at once and
// none made visible to later libraries. Symbols are looked up by their exact names.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace pcb {

using TLibraryHandle = void*;

enum : uint16_t {
    LibraryLoaded = 0,
    LibraryNoFile = 2,
    LibraryNotLoadable = 8,
    LibraryNoAccess = 13,
    LibraryLoadCancelled = 1223,
};

// The probe's side: the descriptor it writes its verdict to, and the verdict of a library
// that loaded with every export looked up.
constexpr int LibraryProbeVerdictFd = 3;
constexpr char LibraryProbeLoaded = 'L';

// LibraryLoaded with Handle set, or the reason with Handle null. A file that is no ELF
// library of the program's class, byte order and machine, or whose segments do not lie
// inside it (a library cut short), is not loadable: the loader never sees it. A library
// that is not loaded yet is first loaded by the probe program (LibraryProbe beside the
// running program), in a process of its own that shares nothing of the program's, and
// looks up Exports (every name the caller may look up) there: when that ends the probe (a
// damaged relocation or symbol table stops the loader; a constructor faults, aborts or
// calls exit) or does not answer within a few seconds (a constructor that loops), the file
// is not loadable and the program never runs the load itself. Without the probe nothing
// is loadable (and standard error says why). While the probe runs, WhileProbing, when
// given, is called every few milliseconds: it handles the program's events, and false
// from it ends the probe and the load with LibraryLoadCancelled. A library loaded twice
// gives the same handle and stays loaded until each load is freed.
uint16_t LoadLibraryFile(const std::string& path, TLibraryHandle& handle,
                         std::span<const char* const> exports = {},
                         const std::function<bool()>& whileProbing = {});
// Null when the library has no such symbol.
void* LibrarySymbol(TLibraryHandle handle, const char* name);
void FreeLibraryFile(TLibraryHandle handle);

} // namespace pcb
