/*
 * Keeps the numbered list of component libraries, with the board and the library opened by dialog
 * in entries of their own ahead of the list. Loading reads a file through the shared LibraryFile
 * document into a new store, which the entry then owns. File stamps tell Refresh when to read
 * again. The list itself is saved as a count and fixed-size path records. LibraryFile.Store points
 * at a store owned elsewhere, so Unload clears it before that store is destroyed.
 */
#include "board/boardfiles/LibCore.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace pcb {

TLibraryList LibraryList;
const TModuleReset LibraryListReset{LibraryList};

TLibElemList::TLibElemList() : TCompList(ReadElements, ReadComponents) {
    ClearSorted();
}

// Handles run on from the element count without gaps. When the store is full the block is freed
// here and 0 is returned, so the caller must not use it again.
int32_t TLibElemList::PutFree(TElem* block) {
    if (Count() >= Capacity()) {
        Status = lsTooManyElements;
        FreeElem(block);
        return 0;
    }
    const int32_t handle = Count() + 1;
    Assert(!Elem(handle), "LibCore", __LINE__, "Library handle in use");
    return StoreBlock(block, handle);
}

void TLibElemList::Clear() {
    TCompList::Clear();
    ClearSorted();
}

void TLibElemList::ShrinkToFit() {
    Reallocate(Count());
    ReallocateNames(NameCount());
}

TFileStamp FileStamp(const std::string& path) {
    struct stat st;
    // A file that cannot be examined gets the empty stamp, which differs from the stamp of a file
    // that was read, so Refresh tries to load it again.
    if (stat(path.c_str(), &st) != 0) return {};
    return {int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec), int64_t(st.st_size),
            uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

namespace {

// The saved record holds the length in one byte, which limits a path to 255 characters.
bool PathFits(const std::string& path) {
    if (path.size() <= MaxShortString) return true;
    std::string shown;
    ShortPath(path, 80, shown);
    CurrentErrorPanel().ShowError("Path too long for the library list: " + shown, 0);
    return false;
}

} // namespace

TLibraryEntry& TLibraryList::Entry(int32_t a) {
    Assert(a >= BoardLibrary && a <= MaxLibraries, "LibCore", __LINE__, "No such library entry");
    // Numbers start at the board's entry, so they are shifted to begin at slot 0.
    const int32_t slot = a - BoardLibrary;
    return entries_[std::size_t(slot)];
}

const TLibraryEntry& TLibraryList::Entry(int32_t a) const {
    return const_cast<TLibraryList*>(this)->Entry(a);
}

// The board stays owned by the caller: only Store is set, and Library remains empty.
void TLibraryList::SetBoard(TCompList* board) {
    TLibraryEntry& e = Entry(BoardLibrary);
    e.Store = board;
    e.Loaded = board != nullptr;
}

// A full list, a path that is too long or a file already listed leaves the list unchanged.
void TLibraryList::Add(const std::string& path) {
    if (count_ >= MaxLibraries) return;
    const std::string expanded = ExpandPath(path);
    if (!PathFits(expanded)) return;
    for (int32_t a = 1; a <= count_; ++a)
        if (SameFile(Entry(a).Path, expanded)) return;
    ++count_;
    Entry(count_) = TLibraryEntry{};
    Entry(count_).Path = expanded;
}

void TLibraryList::Delete(int32_t a) {
    if (a < 1 || a > count_) return;
    Unload(a);
    // Deleting entry 2 of 4 leaves the order 1, 3, 4, 2, and the last one is then cleared, so the
    // others keep their priority order.
    MoveToBack(a);
    Entry(count_) = TLibraryEntry{};
    --count_;
}

void TLibraryList::MoveToFront(int32_t a) {
    if (a < 1 || a > count_) return;
    auto at = [this](int32_t n) { return entries_.begin() + (n + 1); };
    // Entries 1, 2, 3 become 3, 1, 2 for a = 3. Loaded libraries move along, and their Store
    // pointers stay good because the stores themselves do not move.
    std::rotate(at(1), at(a), at(a + 1));
}

void TLibraryList::MoveToBack(int32_t a) {
    if (a < 1 || a > count_) return;
    auto at = [this](int32_t n) { return entries_.begin() + (n + 1); };
    std::rotate(at(a), at(a + 1), at(count_ + 1));
}

// The entry is unloaded; on success it holds the store read, shrunk to its contents.
bool TLibraryList::ReadLibrary(int32_t a, bool fromDialog) {
    TLibraryEntry& e = Entry(a);
    auto store = std::make_unique<TLibElemList>();
    LibraryFile.Store = store.get();
    LibraryFile.Name = e.Path;
    bool ok = false, isNew = false;
    if (fromDialog)
        LibraryFile.Open(ok, isNew);
    else
        LibraryFile.Read(ok, isNew);
    if (ok && fromDialog) {
        // The dialog may have chosen another file, so its path must pass the length check before
        // it replaces the entry's.
        ok = PathFits(LibraryFile.Name);
        if (ok) e.Path = LibraryFile.Name;
    }
    if (!ok) {
        // The new store is destroyed on return, so the document must let go of it first.
        LibraryFile.Store = nullptr;
        return false;
    }
    store->ShrinkToFit();
    e.GridUnit = LibraryFile.GridUnit;
    e.Library = std::move(store);
    // Store is a plain view of the owned library, so both must be set and cleared together.
    e.Store = e.Library.get();
    e.Loaded = true;
    return true;
}

bool TLibraryList::Load(int32_t a) {
    Assert(a >= OpenedLibrary, "LibCore", __LINE__, "The board is no library file");
    Unload(a);
    // The stamp is taken before reading: if the file changes meanwhile, the next Refresh sees a
    // different stamp and reads it again.
    Entry(a).FileAge = FileStamp(Entry(a).Path);
    return ReadLibrary(a, false);
}

void TLibraryList::Unload(int32_t a) {
    Assert(a >= OpenedLibrary, "LibCore", __LINE__, "The board is no library file");
    TLibraryEntry& e = Entry(a);
    // The library document must not keep a store that is gone.
    if (e.Store && LibraryFile.Store == e.Store) LibraryFile.Store = nullptr;
    e.Library.reset();
    e.Store = nullptr;
    e.Loaded = false;
}

bool TLibraryList::Refresh(int32_t a) {
    TLibraryEntry& e = Entry(a);
    // An entry whose last load failed is not marked as loaded, so it is tried again even if its
    // file has not changed.
    if (e.Loaded && FileStamp(e.Path) == e.FileAge) return true;
    return Load(a);
}

void TLibraryList::RefreshAll() {
    for (int32_t a = 1; a <= count_; ++a)
        Refresh(a);
}

int32_t TLibraryList::CountLoaded() const {
    int32_t n = 0;
    for (int32_t a = 1; a <= count_; ++a)
        n += Entry(a).Loaded;
    return n;
}

void TLibraryList::UnloadAll() {
    for (int32_t a = 1; a <= count_; ++a)
        Unload(a);
}

bool TLibraryList::OpenLibraryFile() {
    Unload(OpenedLibrary);
    return ReadLibrary(OpenedLibrary, true);
}

void TLibraryList::CloseLibraryFile() {
    Unload(OpenedLibrary);
}

void TLibraryList::ReadList(TFileReader& file) {
    for (int32_t a = OpenedLibrary; a <= MaxLibraries; ++a) {
        // Unloading comes first so that the document drops its pointer before the entry is
        // overwritten.
        Unload(a);
        Entry(a) = TLibraryEntry{};
    }
    count_ = 0;
    int32_t stored = 0;
    // Without a readable count the list stays empty.
    if (!file.ReadInt32(stored)) return;
    int32_t records = 0;
    for (; records <= MaxLibraries; ++records) {
        std::array<uint8_t, LibraryPathRecord> record{};
        if (!file.Read(record.data(), record.size())) break;
        Entry(records).Path.assign(reinterpret_cast<const char*>(record.data() + 1), record[0]);
    }
    // A list cut short keeps only the files whose paths are there.
    count_ = Max(0, Min(stored, Min(MaxLibraries, records - 1)));
}

void TLibraryList::WriteList(TFileWriter& file) const {
    const auto count = uint32_t(count_);
    const uint8_t head[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16),
                             uint8_t(count >> 24)};
    file.Write(head, sizeof head);
    // Unused entries are written too, so the list takes the same space whatever its count.
    for (int32_t a = OpenedLibrary; a <= MaxLibraries; ++a) {
        const std::string& path = Entry(a).Path;
        Assert(path.size() <= MaxShortString, "LibCore", __LINE__, "Library path too long");
        // Zeros after the path: nothing of an earlier, longer path or of memory goes out.
        std::array<uint8_t, LibraryPathRecord> record{};
        record[0] = uint8_t(path.size());
        std::memcpy(record.data() + 1, path.data(), path.size());
        file.Write(record.data(), record.size());
    }
}

void TLibraryList::Reset() {
    // The second loop also clears the board's entry, which only forgets the board since the list
    // does not own it.
    for (int32_t a = OpenedLibrary; a <= MaxLibraries; ++a)
        Unload(a);
    for (TLibraryEntry& e : entries_)
        e = TLibraryEntry{};
    count_ = 0;
}

void LoadLibraryFolder(const std::string& folder) {
    // A list that already has libraries is left alone; the folder only fills an empty one.
    if (LibraryList.Count() > 0) return;
    // The order decides the libraries' priority.
    std::vector<std::string> names;
    ListFolder(folder, TFileMask("*.PCB"), names);
    const std::filesystem::path dir(folder);
    for (const std::string& name : names)
        LibraryList.Add((dir / name).string());
}

} // namespace pcb
