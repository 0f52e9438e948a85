// Packages picked from a catalogue onto the cursor, the pick lists, and the part list's
// missing parts placed in rows from the libraries.
#include "editing/library/LibCorePick.h"

#include "board/base/ModuleReset.h"
#include "tests/support/TestFiles.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

// A package of two pins of PinPad, Span apart from (1000, 1000), with a name text on pin 1.
std::string PackageText(const std::string& name, int32_t span) {
    // The second pin's X, so a span of 254 gives 1254. Only pin 1 names its pad type. With its
    // three texts, two pins and one line, a package makes seven elements once the component itself
    // is counted.
    const std::string x2 = std::to_string(1000 + span);
    return "  ((\"" + name + "\" 1000 1000 0 0 1 21) (\"\") (\"\")\r\n" + "   Pins ((1 1000 1000 " +
           std::to_string(PinPad) + ") (2 " + x2 + " 1000))\r\n" + "   Lines ((1000 1010 " + x2 +
           " 1010 2 21)))\r\n";
}

// Packages are written in the order given, not sorted, so a test can pass them out of order to see
// the catalogue sort them. The unit goes into the Dimensions section, where 1 means a metric
// library.
std::string Library(const std::vector<std::pair<std::string, int32_t>>& packages,
                    int gridUnit = 0) {
    std::string text = "Dimensions (" + std::to_string(gridUnit) + ")\r\nComponents (\r\n";
    for (const auto& [name, span] : packages)
        text += PackageText(name, span);
    return text + ")\r\n";
}

// Records what a pick list asks of the preview.
class TRecordingPreview : public TPackagePreview {
public:
    void ListOpened() override { Calls.push_back("opened"); }
    void Show(TSubMenu&, const TCatalogEntry& entry) override {
        // The list itself is ignored; only the name is kept, so the calls compare as one flat
        // sequence that also shows their order.
        Calls.push_back("show " + entry.Name);
    }
    void Hide() override { Calls.push_back("hide"); }
    std::vector<std::string> Calls;
};

// The program's host, its report lines kept.
class TRecordingHost : public TEditorFileHost {
public:
    using TEditorFileHost::TEditorFileHost;
    // The line is stored and not passed on to the base class. Window and text are joined by a
    // colon, which is why the expected reports read as one string.
    void ReportLine(const std::string& window, const std::string& line) override {
        Lines.push_back(window + ": " + line);
    }
    std::vector<std::string> Lines;
};

class LibPickTest : public EditOpsTest {
protected:
    LibPickTest() { LibraryList.SetBoard(&board); }
    // Runs before the scratch folder and the inherited board are destroyed, so the program-wide
    // library list is reset while the board it was given still exists.
    ~LibPickTest() override { ResetAllModules(); }

    // Writes and lists a library; its entry number.
    int32_t AddLibrary(const std::string& name, const std::string& text) {
        WriteFile(dir / name, text);
        LibraryList.Add(dir / name);
        // Entries count from 1 and a new one goes to the end, so the count after adding is the
        // number of this library.
        return LibraryList.Count();
    }
    void Catalogue(TCatalog& c, int32_t a) {
        // The file has to be loaded before its packages can enter the catalogue. ASSERT leaves
        // only this helper: after a failed load the caller goes on with nothing added to its
        // catalogue.
        ASSERT_TRUE(LibraryList.Refresh(a));
        c.AddLibrary(a);
        // The indexes the tests pass to Pick and SelectAndPick are positions in this sorted order,
        // not in the file.
        c.Sort();
    }
    // Each key after a pause, so that the list shows in between.
    void Press(int key) {
        // Keys are queued before the call that opens the list and are consumed while it runs, so a
        // test must press everything a list needs, its closing key included, before opening it.
        app.Idle(200);
        app.Press(window(), key);
    }
    TPoint Pin(const TCompList& store, int32_t comp, int32_t pin) const {
        // Works for the board and for the float group alike, since both are component lists. The
        // component and the pin must exist, as the element is used without a check.
        const TElem& pad = *store.Elem(PinHandle(store, comp, pin));
        return {pad.X(), pad.Y()};
    }
    int32_t Picked() const { return FloatGroup.PickedHandle; }
    std::string Texts(const TCompList& store, int32_t comp) const {
        std::string name, value, package;
        store.GetName(*store.Elem(comp), name);
        store.GetValue(*store.Elem(comp), value);
        store.GetPackage(*store.Elem(comp), package);
        // An empty text reads back as a single blank, so a component with no value gives "R10/
        // /R10".
        return name + "/" + value + "/" + package;
    }
    // The part list's text and its read into Store through Host.
    void ReadPartList(TCompList& store, TRecordingHost& host, const std::string& parts) {
        WriteFile(dir / "parts.PNL", "Components (\r\n" + parts + ")\r\n");
        // Host, store and file name are program-wide settings that the reader works from, so they
        // are set before Read. The two results are dropped; tests judge by what the store and the
        // host hold afterwards.
        RdWrElem.Host = &host;
        NetlistFile.Store = &store;
        NetlistFile.Name = dir / "parts.PNL";
        bool ok = false, isNew = false;
        NetlistFile.Read(ok, isNew);
    }

    TempDir dir;
};

TEST_F(LibPickTest, APackageFloatsInTheBoardsUnitWithItsOriginOnTheCursor) {
    // Library unit, board unit, the second pin's distance from the first (254 in the file).
    const struct {
        // Units that differ scale the 254 by 1.016: metric library to inch board gives 254 / 1.016
        // = 250, the other way 254 * 1.016 = 258.06, taken as 258. Equal units leave it alone.
        int library, board;
        int32_t span;
    } cases[] = {{1, 0, 250}, {0, 1, 258}, {0, 0, 254}, {1, 1, 254}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "library " << c.library << ", board " << c.board);
        // Every round starts from an empty list, so the rewritten units.PCB is read anew in this
        // case's unit instead of joining the entry of the round before.
        LibraryList.Reset();
        LibraryList.SetBoard(&board);
        // B2 stands first in the file, so finding A1 at index 0 below proves that the catalogue
        // was sorted.
        const int32_t a = AddLibrary("units.PCB", Library({{"B2", 300}, {"A1", 254}}, c.library));
        MetricGrid = uint8_t(c.board);
        TCatalog catalog;
        Catalogue(catalog, a);
        ASSERT_EQ(catalog.Items[0].Name, "A1");
        PutCursor(5000, 4000);
        Pick(catalog, 0);

        EXPECT_EQ(board.Mode, cmPlaceComponent);
        // Positions in the float group count from 1, and the component is stored last, so the
        // picked handle is the one at position Count.
        ASSERT_EQ(Picked(), FloatGroup.HandleAt(FloatGroup.Count()));
        EXPECT_EQ(FloatGroup.Count(), 7) << "the component after its six members";
        // Pin 1 lies on the package's origin, so it must land exactly on the cursor; the second
        // pin then shows the scaling alone.
        EXPECT_EQ(Pin(FloatGroup, Picked(), 1), Pt(5000, 4000));
        EXPECT_EQ(Pin(FloatGroup, Picked(), 2), Pt(5000 + c.span, 4000));
        for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
            EXPECT_FALSE(FloatGroup.ElemAt(p)->Has(efHidden));

        ASSERT_TRUE(board.PlaceFloatGroup());
        const int32_t placed = FindComp(board, "A1");
        // FindComp returns 0 when no component has the name. The name is the package's own, as no
        // part list supplied another.
        ASSERT_NE(placed, 0) << "in the name index";
        EXPECT_EQ(board.NameCount(), 1);
        EXPECT_FALSE(board.Elem(placed)->Has(efHidden));
        EXPECT_EQ(Pin(board, placed, 2), Pt(5000 + c.span, 4000));
        // Picking was one command.
        board.SetCursorMode(cmMarkElement);
        // A single undo must take the placed component away again with its members, leaving no
        // element behind.
        UndoCommand();
        EXPECT_EQ(board.Count(), 0);
        // The unit is a program-wide variable, so it is put back before the next round builds its
        // library.
        MetricGrid = 0;
    }
}

TEST_F(LibPickTest, ThePickListPreviewsTheHighlightAndPicksThePackageByName) {
    TRecordingPreview preview;
    LibPick.Preview = &preview;
    const int32_t a = AddLibrary("two.PCB", Library({{"R10", 300}, {"R2", 200}}));
    TCatalog catalog;
    Catalogue(catalog, a);
    // The list opens on R2, since the 2 sorts before the 10 as a number. Down moves to R10 and
    // Return takes it, which gives the two show calls between opened and hide.
    Press(vkDown);
    Press(vkReturn);
    SelectAndPick(catalog, 1);
    EXPECT_EQ(preview.Calls, (std::vector<std::string>{"opened", "show R2", "show R10", "hide"}));
    ASSERT_NE(FloatGroup.Elem(Picked()), nullptr);
    EXPECT_EQ(Texts(FloatGroup, Picked()), "R10/ /R10") << "Kind 1 sets the package";
    // The span tells the packages apart by geometry: 300 belongs to R10, while R2 would give 200.
    EXPECT_EQ(Pin(FloatGroup, Picked(), 2).X - Pin(FloatGroup, Picked(), 1).X, 300);

    // Kind 0 leaves the package text; Esc picks nothing.
    Press(vkReturn);
    // The list opens on its first row again, not on the R10 picked before, so Return alone yields
    // R2.
    SelectAndPick(catalog, 0);
    EXPECT_EQ(Texts(FloatGroup, Picked()), "R2/ / ");
    Press(vkEscape);
    // Both results start with values the call would not produce by itself: Esc must turn ok to
    // false and must leave the index at 7.
    bool ok = true;
    int32_t i = 7;
    SelectItem(catalog, 1, PickPackageHelp, ok, i);
    EXPECT_FALSE(ok);
    EXPECT_EQ(i, 7);
}

TEST_F(LibPickTest, TheBoardsCatalogueStartsOnTheComponentUnderTheCursor) {
    AddComp(board, "A1", 1000, 1000, {{1, 1000, 900}});
    const int32_t b1 = AddComp(board, "B1", 2000, 1000, {{1, 2000, 900}});
    AddComp(board, "C1", 3000, 1000, {{1, 3000, 900}});
    board.Sort();
    Point(PinHandle(board, b1, 1), 2000, 900);
    TCatalog catalog;
    catalog.AddLibrary(BoardLibrary);
    catalog.Sort();
    // Return without any arrow key takes the row the list opens on. A list that started at the top
    // would give A1, so B1 can only come from the pin under the cursor.
    Press(vkReturn);
    bool ok = false;
    int32_t i = 0;
    Select(catalog, "Select Component:", PickPackageHelp, ok, i);
    ASSERT_TRUE(ok);
    EXPECT_EQ(catalog.Items[std::size_t(i)].Name, "B1");

    // A hidden component is copied shown, with its members.
    board.ChangeCompFlags(*board.Elem(b1), FlagOperand(efHidden));
    // PickInto fills the float group directly from the catalogue index, with no list and no key
    // press.
    ASSERT_TRUE(PickInto(catalog, i));
    EXPECT_EQ(FloatGroup.Count(), 6);
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
        EXPECT_FALSE(FloatGroup.ElemAt(p)->Has(efHidden));
}

TEST_F(LibPickTest, CataloguesAreLaidOutInTwoToSixColumns) {
    const struct {
        // Widths below 8 are raised to 8 and six columns is the most, so 0 and 8 lay out alike.
        // Wider entries get fewer columns, but 40 still keeps two.
        int32_t width, columns, columnWidth;
    } cases[] = {{0, 6, 8}, {8, 6, 8}, {12, 5, 12}, {21, 3, 21}, {31, 2, 31}, {40, 2, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TListMenu menu("Select Package:", PickPackageHelp, NoMenuAction, nullptr, nullptr);
        SetCatalogColumns(menu, c.width);
        EXPECT_EQ(menu.Columns, c.columns);
        EXPECT_EQ(menu.MinColumnWidth, c.columnWidth);
        EXPECT_EQ(menu.MinRows, 2);
        EXPECT_EQ(menu.MaxRows, 25);
    }
}

TEST_F(LibPickTest, TheLibraryListStartsOnThePreviousChoice) {
    int32_t a = 0;
    // No key is waiting here, so the call has to return by itself when there is nothing to list.
    EXPECT_FALSE(SelectLibraryFile("Select Library File:", a)) << "no library";
    for (const char* name : {"a.PCB", "b.PCB", "c.PCB"})
        AddLibrary(name, Library({{"P1", 100}}));
    Press(vkDown);
    Press(vkDown);
    Press(vkReturn);
    ASSERT_TRUE(SelectLibraryFile("Select Library File:", a));
    EXPECT_EQ(a, 3);
    // One step up from the third row gives 2. Had the list opened on its first row, this key could
    // not have led there.
    Press(vkUp);
    Press(vkReturn);
    ASSERT_TRUE(SelectLibraryFile("Select Library File:", a));
    EXPECT_EQ(a, 2);
    Press(vkEscape);
    // Zeroed so that the cancelled call is seen to leave the caller's number untouched, not to
    // return the last choice.
    a = 0;
    EXPECT_FALSE(SelectLibraryFile("Select Library File:", a));
    EXPECT_EQ(a, 0);
}

TEST_F(LibPickTest, APartListPlacesTheMissingPartsFromTheExampleLibrary) {
    LibraryList.Add(std::string(PCB_SOURCE_DIR) + "/examples/lib/Packages.PCB");
    // R1 is on the board before the list is read, with the same package, so it must be recognised
    // and not placed a second time.
    AddComp(board, "R1", 1000, 20000, {{1, 1000, 20000}}, "R0.4");
    board.Sort();
    TRecordingHost host(board);
    ReadPartList(board, host,
                 "  (\"R1\" \"1k\" \"R0.4\")\r\n"
                 "  (\"R2\" \"10k\" \"R0.4\")\r\n"
                 "  (\"C1\" \"100|n\" \"C0.2\")\r\n"
                 "  (\"Q1\" \"BC547\" \"TO92\")\r\n"
                 "  (\"U1\" \"NE555\" \"DIP8\")\r\n"
                 "  (\"U2\" \"\" \"SOIC8\")\r\n"
                 "  (\"J1\" \"\" \"HDR1X4\")\r\n");
    EXPECT_EQ(host.Lines, (std::vector<std::string>{
                              "Packages not found in the library: TO92    for Q1",
                          }));
    // R1 from before plus the five parts placed from the library. Q1 is missing because its
    // package was not found, and that does not stop the parts listed after it.
    EXPECT_EQ(board.NameCount(), 6);
    // Left to right from the start of the row, each in the list.
    int32_t lastX2 = 0;
    for (const char* name : {"R2", "C1", "U1", "U2", "J1"}) {
        SCOPED_TRACE(name);
        const int32_t comp = FindComp(board, name);
        ASSERT_NE(comp, 0);
        const TElem& c = *board.Elem(comp);
        EXPECT_TRUE(c.Has(efVisited));
        // A part may not begin left of the previous one's right edge, so the boxes do not overlap.
        // The Y range below keeps the five parts in the first row.
        EXPECT_GE(c.X(), lastX2);
        EXPECT_GE(c.Y(), 50);
        EXPECT_LT(c.Y(), 150);
        lastX2 = c.X2();
    }
    EXPECT_EQ(Texts(board, FindComp(board, "R2")), "R2/10k/R0.4");
    // The bar in the file's "100|n" becomes a blank in the value.
    EXPECT_EQ(Texts(board, FindComp(board, "C1")), "C1/100 n/C0.2");
    EXPECT_EQ(Texts(board, FindComp(board, "U2")), "U2/ /SOIC8");
    EXPECT_EQ(FloatGroup.Count(), 0);
    // Checks the board's internal structure after the placing and lists what it finds in Findings,
    // which must stay empty.
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty()) << testing::PrintToString(Findings);
}

TEST_F(LibPickTest, PartsGoIntoRowsThatWrapPastTwelveThousand) {
    // The origin (pin 1) 30 off the 50 grid; the box from 990 to 6030 in X (pads count by
    // their centres) and from 1000 to 1010 in Y.
    AddLibrary("wide.PCB", "Components (((\"WIDE\" 1030 1000 0 0 1 21) (\"\") (\"\")\r\n"
                           "  Pins ((1 1030 1000 60) (2 6030 1000))\r\n"
                           "  Lines ((990 1010 6030 1010 2 21))))\r\n");
    TRecordingHost host(board);
    ReadPartList(board, host,
                 "  (\"W1\" \"\" \"WIDE\") (\"W2\" \"\" \"WIDE\")\r\n"
                 "  (\"W3\" \"\" \"WIDE\") (\"W4\" \"\" \"WIDE\")\r\n");
    // Pins 1 and 2 are 5000 apart. W3 starts at 10560, before the limit, and may reach to 15560;
    // only then is X past 12000, so W4 opens the second row at 160 again.
    std::vector<TPoint> origins;
    for (const char* name : {"W1", "W2", "W3", "W4"})
        origins.push_back(Pin(board, FindComp(board, name), 1));
    // Each box starts 100 past the row's X rounded, the row wraps once X passes 12000 and
    // the next one starts above the highest box.
    EXPECT_EQ(origins, (std::vector<TPoint>{{160, 100}, {5360, 100}, {10560, 100}, {160, 250}}));
    EXPECT_TRUE(host.Lines.empty());
}

TEST_F(LibPickTest, APartFromAMetricLibraryTakesTheBoardsUnit) {
    AddLibrary("metric.PCB", Library({{"M1", 254}}, 1));
    TRecordingHost host(board);
    ReadPartList(board, host, "  (\"X1\" \"\" \"M1\")\r\n");
    const int32_t comp = FindComp(board, "X1");
    ASSERT_NE(comp, 0);
    // The same 254 / 1.016 = 250 as for a picked package, here on the path that places parts from
    // a list. The component is named X1 by the list, not M1 by its package.
    EXPECT_EQ(Pin(board, comp, 2).X - Pin(board, comp, 1).X, 250);
}

TEST_F(LibPickTest, ABoardTooFullForAPartReportsItsStatusAndGetsNothingOfIt) {
    AddLibrary("two.PCB", Library({{"P2", 100}}));
    // A part is seven elements: room for one component, or for ten elements.
    const struct {
        int32_t elements, components;
        uint16_t help; // of the status message shown
    } cases[] = {{20, 1, 668}, {10, 5, 667}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        TBoardEditor small(c.elements, c.components);
        TRecordingHost host(small);
        // Prompts collects across rounds, so without clearing it a number from the first case
        // could satisfy the search in the second.
        Prompts.clear();
        // The queued Return answers the status message that appears while the list is being read.
        Press(vkReturn);
        ReadPartList(small, host,
                     "  (\"X1\" \"\" \"P2\") (\"X2\" \"\" \"P2\") (\"X3\" \"\" \"P2\")\r\n");
        EXPECT_EQ(small.NameCount(), 1);
        // Exactly one whole part. With room for ten elements, three of the second part would have
        // fitted, so 7 shows that a part goes in complete or not at all.
        EXPECT_EQ(small.Count(), 7);
        EXPECT_NE(FindComp(small, "X1"), 0);
        EXPECT_EQ(small.Status, lsNone) << "reported and reset";
        EXPECT_NE(std::find(Prompts.begin(), Prompts.end(), c.help), Prompts.end())
            << testing::PrintToString(Prompts);
        EXPECT_TRUE(host.Lines.empty()) << "found, only not placed";
        EXPECT_EQ(FloatGroup.Count(), 0);
    }
}

} // namespace
} // namespace pcb::test
