// The library list: files kept once in priority order, loaded into stores of their own,
// reloaded when their file changed, saved in and restored from the configuration.
#include "LibraryTestSupport.h"
#include "board/fileio/DialogRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb::test {
namespace {

// Writes small library files into the test folder, puts their paths on the global LibraryList and
// compares what the list and its catalogue then hold. A refresh loads the stores; the catalogue is
// read as package names with entry numbers, so a wrong priority shows as a wrong number. Entry 0
// is the library opened by dialog, and the listed ones count from 1. LibraryList and LibraryFile
// carry their state from step to step, so the order of calls within a test matters.
class LibraryListTest : public LibraryTest {};

TEST_F(LibraryListTest, SamePackageInTwoLibrariesIsListedForEachByPriority) {
    // R2 stands in both files, so the sort must settle a tie: equal names go by entry number,
    // which is the priority. R10 follows R2, so the digits in a name compare as a number and not
    // character by character.
    LibraryList.Add(Library("a.PCB", {"R10", "R2", "C1"}));
    LibraryList.Add(Library("b.PCB", {"R2", "U1"}));
    EXPECT_EQ(CatalogueOfAll(),
              (std::vector<std::string>{"C1/1", "R2/1", "R2/2", "R10/1", "U1/2"}));
    EXPECT_EQ(LibraryList.CountLoaded(), 2);

    TCatalog c;
    c.AddAllLibraries();
    c.Sort();
    // Find gives the first of equal names. The sorted items are C1/1, R2/1, R2/2, R10/1 and U1/2,
    // so the index is 1, the R2 of the library with the higher priority.
    int32_t i = -1;
    ASSERT_TRUE(c.Find("R2", i));
    EXPECT_EQ(i, 1);
    const TCompList& a = *LibraryList.Entry(1).Store;
    std::string name;
    a.GetName(*a.Elem(c.Items[1].ElemNo), name);
    EXPECT_EQ(name, "R2");
    EXPECT_FALSE(c.Find("r2", i));

    LibraryList.MoveToFront(2);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"b.PCB", "a.PCB"}));
    EXPECT_EQ(CatalogueOfAll(),
              (std::vector<std::string>{"C1/2", "R2/1", "R2/2", "R10/2", "U1/1"}));
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(LibraryListTest, AddKeepsEachFileOnceByExactPathOrIdentity) {
    const std::string a = Library("a.PCB", {"P1"});
    LibraryList.Add(a);
    LibraryList.Add(dir.Path() + "/./a.PCB");
    Library("A.PCB", {"P2"});
    LibraryList.Add(dir / "A.PCB");
    ASSERT_EQ(link(a.c_str(), (dir / "hard.PCB").c_str()), 0);
    LibraryList.Add(dir / "hard.PCB");
    // With no file on disk there is no identity to compare, so the equal path text alone keeps the
    // second one out.
    LibraryList.Add(dir / "missing.PCB");
    LibraryList.Add(dir / "missing.PCB");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"a.PCB", "A.PCB", "missing.PCB"}));
    EXPECT_EQ(LibraryList.Entry(1).Path, a);
    EXPECT_FALSE(LibraryList.Entry(1).Loaded);
}

TEST_F(LibraryListTest, AddRefusesAPathBeyondItsRecordAndA100thFile) {
    const std::string base = dir.Path() + "/";
    // Exactly 255 characters, the most that a 256-byte path record holds after its length byte.
    // One more character is refused with a message and adds no entry.
    const std::string fits = base + std::string(255 - base.size(), 'p');
    LibraryList.Add(fits);
    LibraryList.Add(fits + "q");
    ASSERT_EQ(LibraryList.Count(), 1);
    EXPECT_EQ(LibraryList.Entry(1).Path, fits);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].starts_with("Path too long for the library list: .../"))
        << Messages()[0];

    // The long path already takes entry 1, so L0 becomes entry 2 and L97 entry 99, the last. L98
    // to L119 find the list full and are dropped.
    for (int n = 0; n < 120; ++n)
        LibraryList.Add(dir / ("L" + std::to_string(n) + ".PCB"));
    EXPECT_EQ(LibraryList.Count(), MaxLibraries);
    EXPECT_EQ(LibraryList.Entry(MaxLibraries).Path, dir / "L97.PCB");
}

TEST_F(LibraryListTest, DeleteAndMovesKeepTheOtherEntriesInOrder) {
    for (const char* name : {"a.PCB", "b.PCB", "c.PCB", "d.PCB"})
        LibraryList.Add(Library(name, {name}));
    ASSERT_TRUE(LibraryList.Load(2));
    struct Step {
        void (TLibraryList::*op)(int32_t);
        int32_t a;
        std::vector<std::string> paths;
    };
    // The steps work on one list, each starting from the order that the one before left. Numbers
    // that name no listed entry, 0 and 5 of 4, change nothing, and neither does moving the first
    // to the front or the last to the back.
    const Step steps[] = {
        {&TLibraryList::MoveToFront, 3, {"c.PCB", "a.PCB", "b.PCB", "d.PCB"}},
        {&TLibraryList::MoveToBack, 1, {"a.PCB", "b.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::MoveToFront, 1, {"a.PCB", "b.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::MoveToBack, 4, {"a.PCB", "b.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::MoveToFront, 0, {"a.PCB", "b.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::Delete, 5, {"a.PCB", "b.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::Delete, 2, {"a.PCB", "d.PCB", "c.PCB"}},
        {&TLibraryList::Delete, 3, {"a.PCB", "d.PCB"}},
    };
    for (const Step& s : steps) {
        (LibraryList.*s.op)(s.a);
        EXPECT_EQ(Paths(), s.paths);
    }
    // The loaded b went with its store; the library document keeps no pointer to it.
    EXPECT_EQ(LibraryList.CountLoaded(), 0);
    EXPECT_EQ(LibraryFile.Store, nullptr);
    EXPECT_EQ(LibraryList.Entry(3).Path, "");
    LibraryList.Add(dir / "b.PCB");
    // The new entry takes a slot used before and must not inherit a loaded state from it.
    EXPECT_FALSE(LibraryList.Entry(3).Loaded);
}

void SetModified(const std::string& path, int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(LibraryListTest, RefreshSeesARewriteWithinTheSameSecond) {
    constexpr int64_t second = 1700000000;
    struct Rewrite {
        const char* how;
        bool replace;     // a new file renamed over the old, else written in place
        long nanoseconds; // of the rewritten file, in the same second
        const char* listed;
    };
    // OLD1 and NEW1 are equally long, so the size does not give a rewrite away. The first case
    // differs in nanoseconds, 200 against 100, the second in the identity of the file. The third
    // keeps time, size and identity, so the old store stays in use and the rewrite goes unseen.
    const Rewrite cases[] = {
        {"in place, later within the second", false, 200, "NEW1/1"},
        {"replaced, the same time and size", true, 100, "NEW1/1"},
        {"in place, the very same stamp", false, 100, "OLD1/1"},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.how);
        LibraryList.Reset();
        const std::string path = Library("lib.PCB", {"OLD1"});
        SetModified(path, second, 100);
        LibraryList.Add(path);
        ASSERT_EQ(CatalogueOfAll(), std::vector<std::string>{"OLD1/1"});
        // The names would be the same after a reload; the address of the store tells a reload from
        // a reuse.
        const TCompList* loaded = LibraryList.Entry(1).Store;
        // Unchanged: the store stays.
        EXPECT_EQ(CatalogueOfAll(), std::vector<std::string>{"OLD1/1"});
        EXPECT_EQ(LibraryList.Entry(1).Store, loaded);

        if (c.replace) {
            ASSERT_EQ(rename(Library("new.PCB", {"NEW1"}).c_str(), path.c_str()), 0);
        } else {
            WriteFile(path, LibraryText({"NEW1"}));
        }
        // This has to follow the write, which sets the time to the present by itself.
        SetModified(path, second, c.nanoseconds);
        EXPECT_EQ(CatalogueOfAll(), std::vector<std::string>{c.listed});
    }
}

TEST_F(LibraryListTest, ALibraryThatFailsContributesNothingAndIsTriedAgain) {
    // The entry that fails comes first, so that G1 shows the number 2: a failed library keeps its
    // place and the others are not renumbered.
    LibraryList.Add(dir / "missing.PCB");
    LibraryList.Add(Library("good.PCB", {"G1"}));
    WriteFile(dir / "broken.PCB", "Components ((\"B1\" 100 100)");
    LibraryList.Add(dir / "broken.PCB");
    EXPECT_EQ(CatalogueOfAll(), std::vector<std::string>{"G1/2"});
    EXPECT_EQ(LibraryList.CountLoaded(), 1);
    EXPECT_FALSE(LibraryList.Entry(1).Loaded);
    EXPECT_EQ(LibraryList.Entry(3).Store, nullptr);
    EXPECT_EQ(Messages().size(), 2u) << ::testing::PrintToString(Messages());
    EXPECT_EQ(LibraryFile.Store, nullptr);

    Library("missing.PCB", {"M1"});
    Library("broken.PCB", {"B1"});
    EXPECT_EQ(CatalogueOfAll(), (std::vector<std::string>{"B1/3", "G1/2", "M1/1"}));
    // A library that turns bad on disk is dropped at its next refresh.
    WriteFile(dir / "good.PCB", "Components (");
    // G1 is gone although it had been loaded: the old store is not kept in place of a file that no
    // longer reads.
    EXPECT_EQ(CatalogueOfAll(), (std::vector<std::string>{"B1/3", "M1/1"}));
    EXPECT_EQ(LibraryList.CountLoaded(), 2);
    LibraryList.UnloadAll();
    EXPECT_EQ(LibraryList.CountLoaded(), 0);
}

TEST_F(LibraryListTest, LibraryStoresKeepFileOrderAndShrinkAfterTheRead) {
    TLibElemList fresh;
    EXPECT_EQ(fresh.Capacity(), TLibElemList::ReadElements);
    EXPECT_EQ(fresh.ComponentCapacity(), TLibElemList::ReadComponents);
    EXPECT_FALSE(fresh.Sorted());

    LibraryList.Add(Library("lib.PCB", {"Z9", "A1", "M5"}, 1));
    ASSERT_TRUE(LibraryList.Refresh(1));
    EXPECT_EQ(LibraryList.Entry(1).GridUnit, 1);
    TLibElemList& store = *LibraryList.Entry(1).Library;
    EXPECT_EQ(LibraryList.Entry(1).Store, &store);
    EXPECT_FALSE(store.Sorted());
    EXPECT_EQ(store.Count(), 3 * 5);
    // Nothing was sorted, so a position and the handle at it are the same number, and handles
    // follow the order of the read.
    for (int32_t p = 1; p <= store.Count(); ++p)
        EXPECT_EQ(store.HandleAt(p), p);
    EXPECT_EQ(store.Capacity(), store.Count());
    EXPECT_EQ(store.ComponentCapacity(), 3);
    EXPECT_EQ(store.NameCount(), 3);
    EXPECT_CONSISTENT(store);
    // A shrunk store is full.
    EXPECT_EQ(store.Insert(Pad(10, 10).elem()), 0);
    EXPECT_EQ(store.Status, lsTooManyElements);
    store.Status = lsNone;
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.NameCount(), 0);
    EXPECT_FALSE(store.Sorted());

    // A library without packages loads and shrinks to nothing.
    LibraryList.Add(Library("empty.PCB", {}));
    ASSERT_TRUE(LibraryList.Refresh(2));
    EXPECT_EQ(LibraryList.Entry(2).Store->Capacity(), 0);
    EXPECT_EQ(LibraryList.Entry(2).Store->Insert(Pad(10, 10).elem()), 0);
}

// The configuration's bytes of a list: the count, then Records path records.
std::string ListBytes(int32_t count, const std::vector<std::string>& paths, int records) {
    // The count goes out with its lowest byte first: 2 becomes 02 00 00 00. The conversion to
    // unsigned also covers a negative count, -5 as FB FF FF FF.
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[std::size_t(k)] = char(uint32_t(count) >> (8 * k));
    for (int r = 0; r < records; ++r) {
        std::string record(LibraryPathRecord, '\0');
        const std::string path = std::size_t(r) < paths.size() ? paths[std::size_t(r)] : "";
        // A length byte, then the characters. The replace takes out as many zeros as it puts in
        // characters, so the record keeps its size as long as the path has at most 255 of them.
        record[0] = char(path.size());
        record.replace(1, path.size(), path);
        bytes += record;
    }
    return bytes;
}

TEST_F(LibraryListTest, WriteListWritesEveryRecordPaddedWithZeros) {
    LibraryList.Add(Library("first.PCB", {"P1"}));
    LibraryList.Add(dir / "second.PCB");
    LibraryList.Entry(OpenedLibrary).Path = dir / "opened.PCB";
    ASSERT_TRUE(LibraryList.Load(1));
    TFileWriter writer(dir / "list.bin", "");
    ASSERT_TRUE(writer.Open());
    LibraryList.WriteList(writer);
    ASSERT_TRUE(writer.Close());
    const std::string bytes = ReadFile(dir / "list.bin");
    EXPECT_EQ(bytes.size(), LibraryListBytes);
    EXPECT_EQ(LibraryListBytes, 4u + 100u * 256u);
    // The opened library takes the first record but is not in the count, so three paths go with a
    // count of 2.
    EXPECT_EQ(bytes, ListBytes(2, {dir / "opened.PCB", dir / "first.PCB", dir / "second.PCB"},
                               MaxLibraries + 1));

    // Read back: the same paths, nothing loaded, and the same bytes once more.
    LibraryList.Reset();
    TFileReader reader(dir / "list.bin", "");
    ASSERT_TRUE(reader.Open());
    LibraryList.ReadList(reader);
    ASSERT_TRUE(reader.Close());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"first.PCB", "second.PCB"}));
    EXPECT_EQ(LibraryList.CountLoaded(), 0);
    TFileWriter again(dir / "again.bin", "");
    ASSERT_TRUE(again.Open());
    LibraryList.WriteList(again);
    ASSERT_TRUE(again.Close());
    // Equal bytes also show that the opened path came back, which Paths leaves out.
    EXPECT_EQ(ReadFile(dir / "again.bin"), bytes);
}

TEST_F(LibraryListTest, ReadListClampsTheCountToTheRecordsThere) {
    struct Case {
        int32_t stored;
        int records;
        int32_t count;
    };
    // The first record belongs to the opened library, so a file with 3 records has room for 2
    // listed ones, whatever its count says. 150 is cut to the 99 that the list can hold, and -5
    // becomes 0.
    const Case cases[] = {{150, 100, 99}, {3, 100, 3}, {-5, 100, 0}, {3, 3, 2}, {3, 0, 0}};
    std::vector<std::string> paths;
    for (int r = 0; r <= MaxLibraries; ++r)
        paths.push_back("/lib/L" + std::to_string(r) + ".PCB");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " in " + std::to_string(c.records));
        LibraryList.Add("/old/stale.PCB");
        WriteFile(dir / "list.bin", ListBytes(c.stored, paths, c.records));
        TFileReader reader(dir / "list.bin", "");
        ASSERT_TRUE(reader.Open());
        LibraryList.ReadList(reader);
        reader.Close();
        ASSERT_EQ(LibraryList.Count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(LibraryList.Entry(c.count).Path, paths[std::size_t(c.count)]);
        }
        // With no records the path is emptied and does not stay at what the case before read.
        EXPECT_EQ(LibraryList.Entry(OpenedLibrary).Path, c.records > 0 ? paths[0] : "");
    }
}

// Answers every file dialog with one name, or cancels it when the name is empty.
class OneAnswer : public TDialogRunner {
public:
    // Installs itself on construction and keeps the runner it displaces, which the destructor puts
    // back. Instances that overlap must therefore end in the reverse order of their creation.
    explicit OneAnswer(std::string name)
        : name_(std::move(name)), previous_(SetDialogRunner(this)) {}
    ~OneAnswer() override { SetDialogRunner(previous_); }
    bool RunFileDialog(const TFileDialogRequest&, std::vector<std::string>& files) override {
        files = {name_};
        return !name_.empty();
    }

private:
    std::string name_;
    TDialogRunner* previous_;
};

TEST_F(LibraryListTest, OpenLibraryFileLoadsTheChosenFileAsEntryZero) {
    const std::string path = Library("outside.PCB", {"X2", "X1"}, 1);
    {
        OneAnswer chosen(path);
        ASSERT_TRUE(LibraryList.OpenLibraryFile());
    }
    // A reference to the entry and not a copy, so the checks after closing see its new state.
    const TLibraryEntry& e = LibraryList.Entry(OpenedLibrary);
    EXPECT_TRUE(e.Loaded);
    EXPECT_EQ(e.Path, path);
    EXPECT_EQ(e.GridUnit, 1);
    EXPECT_EQ(LibraryFile.Store, e.Store);
    TCatalog c;
    c.AddLibrary(OpenedLibrary);
    c.Sort();
    EXPECT_EQ(Listed(c), (std::vector<std::string>{"X1/0", "X2/0"}));
    EXPECT_EQ(c.GridUnitOf(0), 1);
    // The opened library is loaded, yet the count covers the listed entries only.
    EXPECT_EQ(LibraryList.CountLoaded(), 0);

    LibraryList.CloseLibraryFile();
    EXPECT_FALSE(e.Loaded);
    EXPECT_EQ(LibraryFile.Store, nullptr);
    OneAnswer cancelled("");
    EXPECT_FALSE(LibraryList.OpenLibraryFile());
    EXPECT_FALSE(e.Loaded);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(LibraryListTest, LibraryFolderJoinsSortedByNameCaseBlind) {
    for (const char* name : {"b.PCB", "a.PCB", "B.Pcb", "A.pcb", "notes.txt", "PCB"})
        WriteFile(dir / name, "");
    std::filesystem::create_directory(dir / "folder.PCB");
    // The slash at the end must not be doubled in the joined paths: Paths cuts off the folder and
    // one slash, so a second one would show in the names.
    LoadLibraryFolder(dir.Path() + "/");
    // Names that differ only in case go capitals first. Plain byte order would put B.Pcb before
    // a.PCB.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"A.pcb", "a.PCB", "B.Pcb", "b.PCB"}));
    EXPECT_EQ(LibraryList.CountLoaded(), 0);

    // Only an empty list is filled.
    TempDir other;
    WriteFile(other / "c.PCB", "");
    LoadLibraryFolder(other.Path());
    EXPECT_EQ(LibraryList.Count(), 4);

    LibraryList.Reset();
    LoadLibraryFolder(dir / "none");
    EXPECT_EQ(LibraryList.Count(), 0);
    // Four digits make the order of the names that of the numbers. The folder also holds c.PCB,
    // which comes first, so L1000 is entry 2 and L1097 entry 99; the files after it are left out.
    for (int n = 0; n < 105; ++n)
        WriteFile(other / ("L" + std::to_string(1000 + n) + ".PCB"), "");
    LoadLibraryFolder(other.Path());
    ASSERT_EQ(LibraryList.Count(), MaxLibraries);
    EXPECT_EQ(LibraryList.Entry(MaxLibraries).Path, other / "L1097.PCB");
}

} // namespace
} // namespace pcb::test
