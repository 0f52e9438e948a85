// The package catalogue: entries of the board and of loaded libraries, grown in steps,
// sorted in natural order, filtered by a mask, each holding its own copy of the name.
#include "LibraryTestSupport.h"
#include "tests/support/board/CompTestSupport.h"

namespace pcb::test {
namespace {

// Fills catalogues from the board and from library files and compares what they list. The board is
// reached through the pointer given to LibraryList.SetBoard, and the libraries are added to
// LibraryList and read by RefreshAll before a catalogue takes their entries. A catalogue is sorted
// only when Sort is called, so the tests do that before they compare. Listed shows an entry as its
// name and library number, with -1 for the board.
class CatalogTest : public LibraryTest {};

TEST_F(CatalogTest, GrowsBy50Then200AtMost) {
    TCompList board(TestCapacity, TestComponents);
    std::vector<int32_t> comps;
    for (int n = 1; n <= 801; ++n)
        comps.push_back(AddComp(board, "P" + std::to_string(n), 100, 100, {{1, 100, 100}}));
    LibraryList.SetBoard(&board);
    // Each pair is a number of entries and the room expected for it. The room starts at 50 and
    // grows by its own length, but by 200 at most: 50, 100, 200, 400, 600.
    const std::pair<int, std::size_t> lengths[] = {{1, 50},    {50, 50},   {51, 100},
                                                   {100, 100}, {101, 200}, {201, 400},
                                                   {401, 600}, {601, 800}, {801, 1000}};
    TCatalog c;
    int added = 0;
    for (const auto& [count, length] : lengths) {
        // The same catalogue grows through all rows, so their counts must rise.
        while (added < count)
            c.AddEntry(BoardLibrary, comps[std::size_t(added++)]);
        EXPECT_EQ(c.Items.size(), length) << count;
        EXPECT_EQ(c.Count, count);
    }
    EXPECT_EQ(c.Items[800].Name, "P801");
}

TEST_F(CatalogTest, TheBoardIsCataloguedInItsUnitWhileItIsThere) {
    TCompList board(TestCapacity, TestComponents);
    AddComp(board, "U10", 300, 300, {{1, 300, 300}});
    AddComp(board, "U2", 100, 100, {{1, 100, 100}});
    board.Sort();
    // With no board set, adding the board's library is accepted and adds nothing.
    TCatalog none;
    none.AddLibrary(BoardLibrary);
    EXPECT_EQ(none.Count, 0);

    LibraryList.SetBoard(&board);
    MetricGrid = 1;
    TCatalog c;
    c.AddLibrary(BoardLibrary);
    EXPECT_EQ(c.Count, 2);
    // Natural order compares digits as numbers, so U2 comes before U10.
    c.Sort();
    EXPECT_EQ(Listed(c), (std::vector<std::string>{"U2/-1", "U10/-1"}));
    EXPECT_EQ(c.GridUnitOf(0), 1);
    EXPECT_EQ(c.Items[0].ElemNo, FindComp(board, "U2"));
    LibraryList.SetBoard(nullptr);
}

TEST_F(CatalogTest, EntriesKeepTheirNamesWhenTheLibrariesAreReleased) {
    LibraryList.Add(Library("lib.PCB", {"LONG-PACKAGE-NAME-OF-31-CHARS-X", "S1"}));
    LibraryList.RefreshAll();
    TCatalog c;
    c.AddAllLibraries();
    LibraryList.UnloadAll();
    // The same file now holds another package, so names still taken from the library would show up
    // as changed.
    Library("lib.PCB", {"OTHER"});
    LibraryList.RefreshAll();
    c.Sort();
    EXPECT_EQ(Listed(c), (std::vector<std::string>{"LONG-PACKAGE-NAME-OF-31-CHARS-X/1", "S1/1"}));
}

TEST_F(CatalogTest, MaskedCatalogueTakesThePackagesThatMatch) {
    LibraryList.Add(Library("a.PCB", {"R10", "R2", "r5", "C0805"}));
    // An octal escape ends after three digits, so the last name is the byte 310 followed by the
    // character 1.
    LibraryList.Add(Library("b.PCB", {"R0805", "L0805", "CR1", "\3101"}));
    LibraryList.RefreshAll();
    struct Case {
        const char* mask;
        std::vector<std::string> listed;
    };
    // Matching ignores case, but sorting puts r5 behind all the names with a capital R. R0805
    // follows R10 because 805 is greater than 10. The unclosed bracket is an invalid mask and
    // matches nothing.
    const Case cases[] = {
        {"R*", {"R2/1", "R10/1", "R0805/2", "r5/1"}},
        {"?0805", {"C0805/1", "L0805/2", "R0805/2"}},
        {"[CR]*", {"C0805/1", "CR1/2", "R2/1", "R10/1", "R0805/2", "r5/1"}},
        {"r?", {"R2/1", "r5/1"}},
        // Octal 310 and 350 are C and c with caron.
        {"\350*", {"\3101/2"}},
        {"*", {"C0805/1", "CR1/2", "L0805/2", "R2/1", "R10/1", "R0805/2", "r5/1", "\3101/2"}},
        {"[", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        TMaskedCatalog c(k.mask);
        // Converted to a string because comparing two char pointers would compare addresses.
        EXPECT_EQ(c.Mask.Valid(), std::string(k.mask) != "[");
        c.AddAllLibraries();
        c.Sort();
        EXPECT_EQ(Listed(c), k.listed);
    }
}

} // namespace
} // namespace pcb::test
