// Part lists compare values and packages with the board and report the differences; their
// netlists skip what the board lacks. Libraries read only their packages and grid unit.
#include "BoardFileTestSupport.h"
#include "tests/support/board/CompTestSupport.h"

namespace pcb::test {
namespace {

class RecordingHost : public TBoardFileHost {
public:
    // Joins window and line into one string, so a single vector comparison checks the window, the
    // wording and the order of everything reported.
    void ReportLine(const std::string& window, const std::string& line) override {
        lines.push_back(window + ": " + line);
    }
    std::vector<std::string> lines;
};

class PartListTest : public BoardFileTest {
protected:
    // RdWrElem keeps the address of the member host, so the fixture must outlive each load that
    // reports. The board is built here, before any part list is read, because the list is compared
    // with what the store already holds.
    PartListTest() {
        RdWrElem.Host = &host;
        BuildRichBoard(board);
    }
    RecordingHost host;
    TCompList board{TestCapacity, TestComponents};
};

TEST_F(PartListTest, ValuesAreReplacedAndOtherPackagesMarked) {
    // Three kinds of entry: R1 has a new value, U1 names another package, and R9 is a part the
    // board lacks. The bar in "22|k" comes back as a space, and the fourth string of R1 has no
    // effect on the report.
    WriteFile(dir / "parts.PNL", "Components (\r\n"
                                 "  (\"R1\" \"22|k\" \"0805\" \"ignored\")\r\n"
                                 "  (\"U1\" \"74HC00\" \"SO14\")\r\n"
                                 "  (\"R9\" \"\" \"0603\"))\r\n"
                                 "Netlist ((\"X9\" 1 \"R1\" 2 \"U1\" 2))\r\n");
    ASSERT_TRUE(Load(board, dir / "parts.PNL", NetlistFile))
        << ::testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty());
    // The order is part of the check. R1 gets a value line but no package line, U1 only a package
    // line, and R9 appears only under the packages not found.
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{
                  "Differences in Packages and Values: Value of   R1      changed to   22 k",
                  "Differences in Packages and Values: Package of U1      differs from SO14",
                  "Packages not found in the library: 0603    for R9",
              }));
    const TElem& r1 = *board.Elem(FindComp(board, "R1"));
    std::string value;
    board.GetValue(r1, value);
    EXPECT_EQ(value, "22 k");
    // A part named in the list ends up visited, and one whose package differs is marked as well.
    // J1 is not in the list, so it stays unvisited.
    EXPECT_TRUE(r1.Has(efVisited));
    EXPECT_TRUE(board.Elem(FindComp(board, "U1"))->Has(efMarked));
    EXPECT_FALSE(board.Elem(FindComp(board, "J1"))->Has(efVisited));
    // The unknown X9 is left out; R1/2 and U1/2 are joined.
    const std::vector<int32_t> ring = Ring(board, r1.HandleAt(PinSlot(2)));
    // The ring was taken from pin 2 of R1, so finding this handle in it proves that the netlist
    // entry joined the two pins.
    const int32_t u1pin2 = board.Elem(FindComp(board, "U1"))->HandleAt(PinSlot(2));
    EXPECT_NE(std::find(ring.begin(), ring.end(), u1pin2), ring.end());
    EXPECT_CONSISTENT(board);
}

TEST_F(PartListTest, LibrariesReadTheirPackagesAndGridUnit) {
    WriteFile(dir / "lib.PCB", "Setup ((4 40) (20))\r\n"
                               "Dimensions (1 Pads ((7 (9 1 10) 0)))\r\n"
                               "Layout (Lines ((0 0 100 0)))\r\n"
                               "Components (((\"DIP8\" 10 10) (\"\") (\"\") Pins ((1 0 0 4))))\r\n"
                               "Netlist ((\"DIP8\" 1))\r\n");
    TCompList library(1000, 100);
    // The file's own Dimensions section describes pad type 7. The copy taken before the load shows
    // that a library read leaves the shared table alone.
    const TPadType before = PadTypes[7];
    ASSERT_TRUE(Load(library, dir / "lib.PCB", LibraryFile))
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(LibraryFile.GridUnit, 1);
    EXPECT_EQ(library.NameCount(), 1);
    // Five elements fit the component, its three texts and its single pin. The line in the Layout
    // section would have been a sixth.
    EXPECT_EQ(library.Count(), 5);
    EXPECT_EQ(PadTypes[7], before);
    EXPECT_FALSE(RdWrElem.OldFormat);
    // Here the first Setup group holds bare numbers instead of nested lists, which is what turns
    // OldFormat on. The previous read left it false, so the flag must follow the file just read.
    WriteFile(dir / "old.PCB", "Setup (4 1000)\r\nComponents ()");
    ASSERT_TRUE(Load(library, dir / "old.PCB", LibraryFile));
    EXPECT_TRUE(RdWrElem.OldFormat);
}

TEST_F(PartListTest, ReadFileSectionsKeepsTheStoreAndSkipsWhatIsNotLetIn) {
    ASSERT_TRUE(Save(board, dir / "rich.PCB", ffText));
    TCompList target(TestCapacity, TestComponents);
    // This pad is in the store before the read, and a group load has to add to it instead of
    // clearing the store.
    target.AddPad(100, 100, 4);
    GroupFile.Sections = KeywordBit(kwLayout);
    ASSERT_TRUE(Load(target, dir / "rich.PCB", GroupFile)) << ::testing::PrintToString(Messages());
    // With only the Layout section let in, the components of the rich board stay out while its
    // free elements arrive.
    EXPECT_EQ(target.NameCount(), 0);
    EXPECT_GT(target.Count(), 20);
    EXPECT_NE(target.ElemAt(1), nullptr);
    // Only the dimensions of the first library file.
    InitDimensions();
    // The tables were reset just before, so values left over from building the board cannot
    // satisfy the check on pad type 200 below.
    SelectDimensionTypes(1);
    TCompList other(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(other, dir / "rich.PCB", DimensionsFile));
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(PadTypes[200].Hole, 30);
}

} // namespace
} // namespace pcb::test
