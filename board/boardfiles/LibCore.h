// Component libraries: the list of library files in priority order, each loaded on demand
// into a store of its own and reloaded when its file changed, and the catalogue of the
// packages of loaded libraries (or of the board) sorted by name for the pick lists. The
// pick list, the preview and picking onto the cursor are operations of the editor on a
// catalogue.
#pragma once

#include "board/base/FileMask.h"
#include "board/fileio/BinFile.h"
#include "board/store/Comps.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// A library file's store: never sorted, elements appended in file order, so that an
// element's handle is its position. Large capacities while a file is read; a read that
// succeeded shrinks them to what it holds.
class TLibElemList : public TCompList {
public:
    static constexpr int32_t ReadElements = 200000, ReadComponents = 10000;

    TLibElemList();
    // Appends as handle Count + 1; a full store takes nothing (too many elements).
    int32_t PutFree(TElem* block) override;
    void Clear() override;
    void ShrinkToFit();
};

// Tells a rewritten file from the one that was loaded: the modification time to the
// nanosecond, the size and the file's identity, so that a save within the same second
// and a file replaced by another both count. A missing file has the empty stamp.
struct TFileStamp {
    int64_t Seconds = 0, Nanoseconds = 0, Size = -1;
    uint64_t Device = 0, Inode = 0;
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStamp(const std::string& path);

constexpr int32_t BoardLibrary = -1, OpenedLibrary = 0, MaxLibraries = 99;
// One path of the configuration's library list: a length byte, then the path, padded.
constexpr std::size_t LibraryPathRecord = 256;
constexpr std::size_t LibraryListBytes = 4 + (MaxLibraries + 1) * LibraryPathRecord;

struct TLibraryEntry {
    std::string Path; // expanded, at most 255 bytes
    TFileStamp FileAge;
    bool Loaded = false;
    // The board for the board's entry, else Library.
    TCompList* Store = nullptr;
    std::unique_ptr<TLibElemList> Library;
    uint8_t GridUnit = 0; // 0: 1 mil, 1: 0.025 mm
};

// Entry -1 is the board, 0 the library file opened from outside the list, 1..Count the
// library files, the first the one of highest priority.
class TLibraryList {
public:
    int32_t Count() const { return count_; }
    TLibraryEntry& Entry(int32_t a);
    const TLibraryEntry& Entry(int32_t a) const;
    // The board's store; it counts as loaded while it is there.
    void SetBoard(TCompList* board);

    // Appends the expanded path unless 99 files are listed or one of them is the same file.
    // A path longer than its record is refused with a message.
    void Add(const std::string& path);
    void Delete(int32_t a);
    void MoveToFront(int32_t a);
    void MoveToBack(int32_t a);
    // Entries 0..99. A file that cannot be read shows the reader's message and leaves the
    // entry unloaded. The results say whether the entry is loaded.
    bool Load(int32_t a);
    void Unload(int32_t a);
    // Reloads a file that changed and tries again one that failed before.
    bool Refresh(int32_t a);
    void RefreshAll();
    int32_t CountLoaded() const;
    void UnloadAll();
    // Entry 0 from the Open dialog of the library document; false when cancelled or failed.
    bool OpenLibraryFile();
    void CloseLibraryFile();
    // The configuration's list: a 32-bit count, then the path records of entries 0..99.
    // Reading stops at the first record that is not there; no entry is loaded.
    void ReadList(TFileReader& file);
    void WriteList(TFileWriter& file) const;

    void Reset();

private:
    bool ReadLibrary(int32_t a, bool fromDialog);

    std::array<TLibraryEntry, MaxLibraries + 2> entries_;
    int32_t count_ = 0;
};

extern TLibraryList LibraryList;

// At start-up, when the list is empty: the "*.PCB" files of Folder (any case), sorted by
// name case-blind with ties by their bytes, at most 99.
void LoadLibraryFolder(const std::string& folder);

struct TCatalogEntry {
    int32_t LibIndex = 0;
    // A copy: a reload or a release of the library leaves the catalogue's names intact.
    std::string Name;
    int32_t ElemNo = 0; // the component's handle in its library's store
};

// Packages of the loaded libraries by entry number; built, sorted and used for one pick.
class TCatalog {
public:
    virtual ~TCatalog() = default;

    // The array's length is its size; the first Count entries are in use.
    std::vector<TCatalogEntry> Items;
    int32_t Count = 0;

    virtual bool Accept(const std::string& name) const;
    void AddEntry(int32_t libIndex, int32_t elemNo);
    // Nothing for an entry that is not loaded; the board's entry takes the board's unit.
    void AddLibrary(int32_t libIndex);
    void AddAllLibraries();
    // By name in natural order, equal names by entry number.
    void Sort();
    // The first entry of exactly that name.
    bool Find(const std::string& name, int32_t& i) const;
    uint8_t GridUnitOf(int32_t i) const;
};

// The packages whose names match a mask; an improper mask accepts none.
class TMaskedCatalog : public TCatalog {
public:
    explicit TMaskedCatalog(std::string_view maskText) : Mask(maskText) {}
    bool Accept(const std::string& name) const override;

    TFileMask Mask;
};

} // namespace pcb
