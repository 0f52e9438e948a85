/*
 * Checks the list of tool changes, entries of type, layer and tool number, from sorted insertion
 * through its text form to the rows shown for it. The fixture's Write puts a list into a file as
 * one section, and Read takes such text back through the global parser state, so the two chain
 * into a round trip. The lists under test mostly belong to the global equipment objects, which is
 * why the modules are reset after each test.
 */
#include "board/base/ModuleReset.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"

#include "tests/support/output/EquipmentTestSupport.h"

#include <memory>

namespace pcb::test {
namespace {

class ToolChangeTest : public EquipmentTest {
protected:
    // Tool numbers are checked against this count while reading: with 50 here, the record (1 0 51)
    // is refused further down.
    ToolChangeTest() { eq.Descr.ApertureCount = 50; }
    // A destructor body runs before the members are destroyed, so reader and dir still exist
    // during the reset.
    ~ToolChangeTest() override { ResetAllModules(); }

    // The list written as a Pads section, then read back from what was written.
    std::string Write(const TToolChangeList& list) {
        const std::string name = dir / "changes.Cfg";
        TTokenWriter w(name, 64);
        // ASSERT macros return void, so a function that returns a string has to use EXPECT and
        // carry on.
        EXPECT_TRUE(w.Open());
        BeginSection(w, kwPads);
        list.WriteChanges(w);
        EndSection(w);
        EXPECT_TRUE(w.Close());
        return ReadFile(name);
    }
    void Read(TToolChangeList& list, const std::string& text) {
        WriteFile(dir / "in.Cfg", text);
        reader = std::make_unique<TTokenReader>(dir / "in.Cfg", 64, "");
        ASSERT_TRUE(reader->Open());
        // A test may call Read several times and look at ParseFailed after each, so parsing starts
        // from a reset state.
        ParserState.Reset();
        CurrentReader = reader.get();
        // Consumes the section keyword, as ReadChanges expects to start behind it. Line changes
        // are read under the Pads keyword too: the limits come from the list, not from this word.
        ASSERT_EQ(ReadKeyword(TKeywordSet(1u << kwPads)), kwPads);
        list.ReadChanges();
    }

    TArtworkEquipment& eq = ArtworkEquipment;
    TempDir dir;
    // CurrentReader is a plain pointer to this object, so the reader must outlive Read, and
    // CurrentReader must be set again whenever a new one is made.
    std::unique_ptr<TTokenReader> reader;
};

TEST_F(ToolChangeTest, KeptSortedByTypeThenLayerWithAllLayersFirst) {
    TToolChangeList& list = eq.PadChanges;
    for (const TToolChange& c : std::vector<TToolChange>{
             {7, 3, 1}, {2, 9, 2}, {7, AllLayers, 3}, {2, 0, 4}, {200, 23, 5}, {7, 0, 6}})
        list.Insert(c);
    // AllLayers is -1 in the file form, so {7, AllLayers, 3} sorts ahead of layers 0 and 3 of the
    // same type.
    EXPECT_EQ(Entries(list),
              (std::vector<TToolChange>{
                  {2, 0, 4}, {2, 9, 2}, {7, AllLayers, 3}, {7, 0, 6}, {7, 3, 1}, {200, 23, 5}}));
    EXPECT_TRUE(list.Find(2, 9));
    EXPECT_FALSE(list.Find(2, 8));
    EXPECT_TRUE(list.Find(7, 12)); // through the all-layer change
    // Type and layer alone are the key: the entry holds tool 3 but is deleted with tool 0 given.
    EXPECT_TRUE(list.Delete({7, AllLayers, 0}));
    EXPECT_FALSE(list.Delete({7, AllLayers, 0}));
    // Type 7 still has layers 0 and 3, but nothing that covers layer 12.
    EXPECT_FALSE(list.Find(7, 12));
    EXPECT_EQ(list.Count, 5);
}

TEST_F(ToolChangeTest, WrittenOneRecordALineAndReadBackByteForByte) {
    TToolChangeList& list = eq.PadChanges;
    list.Insert({3, AllLayers, 3});
    list.Insert({3, 9, 5});
    list.Insert({255, 23, 0});
    const std::string written = Write(list);
    EXPECT_EQ(written, "Pads (\r\n  (3 -1 3) \r\n  (3 9 5) \r\n  (255 23 0) \r\n) \r\n");
    TPadChangeList copy(eq);
    Read(copy, written);
    EXPECT_FALSE(ParseFailed);
    EXPECT_EQ(Entries(copy), Entries(list));
    // The second Write reuses the same file name; written is a string of its own and is not
    // affected.
    EXPECT_EQ(Write(copy), written);
}

TEST_F(ToolChangeTest, ReadingReplacesEqualKeysAndRefusesWhatDoesNotFit) {
    TToolChangeList& pads = eq.PadChanges;
    pads.Insert({1, 1, 1});
    Read(pads, "Pads (\r\n (4 2 7) (4 2 9) (0 -1 1)\r\n)\r\n");
    EXPECT_FALSE(ParseFailed);
    // The old {1, 1, 1} is gone because reading empties the list first. Of the two records for
    // type 4 on layer 2 the later one wins, and type 0 is sorted to the front.
    EXPECT_EQ(Entries(pads), (std::vector<TToolChange>{{0, AllLayers, 1}, {4, 2, 9}}));

    struct Case {
        const char* text;
        const char* message;
        // Entries left after the failure. Records before the bad one stay: (2 0 1) is stored, then
        // layer -2 stops the reading, which leaves 1.
        int32_t kept;
    };
    const Case cases[] = {
        {"Pads ( (1 24 1) )", "Value out of range", 0},
        {"Pads ( (2 0 1) (1 -2 1) )", "Value out of range", 1},
        {"Pads ( (256 0 1) )", "Value out of range", 0},
        {"Pads ( (1 0 51) )", "Value out of range", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errors.shown.clear();
        Read(pads, c.text);
        EXPECT_TRUE(ParseFailed);
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_NE(errors.shown[0].text.find(c.message), std::string::npos) << errors.shown[0].text;
        EXPECT_EQ(pads.Count, c.kept);
    }
    // Line types end at 31.
    errors.shown.clear();
    Read(eq.LineChanges, "Pads ( (32 0 1) )");
    EXPECT_TRUE(ParseFailed);
    Read(eq.LineChanges, "Pads ( (31 0 1) )");
    EXPECT_FALSE(ParseFailed);
}

TEST_F(ToolChangeTest, AHundredAndFirstRecordIsTooMany) {
    std::string text = "Pads (\r\n";
    // Types 0 to 99 fill the list. The closing parenthesis is left off so that the same text can
    // be ended at once or after one more record.
    for (int i = 0; i < MaxToolChanges; ++i)
        text += " (" + std::to_string(i) + " -1 1)\r\n";
    Read(eq.PadChanges, text + ")\r\n");
    EXPECT_FALSE(ParseFailed);
    EXPECT_EQ(eq.PadChanges.Count, MaxToolChanges);
    Read(eq.PadChanges, text + " (200 -1 1)\r\n)\r\n");
    EXPECT_TRUE(ParseFailed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_NE(errors.shown[0].text.find("Too many tool changes"), std::string::npos);
    EXPECT_EQ(eq.PadChanges.Count, MaxToolChanges);
}

TEST_F(ToolChangeTest, TheDrillAnswersALinesSectionWithAnError) {
    WriteFile(dir / "in.Cfg", "Lines ( (1 -1 1) )");
    // The fixture's Read accepts a Pads section alone, so the reader is set up by hand here.
    reader = std::make_unique<TTokenReader>(dir / "in.Cfg", 64, "");
    ASSERT_TRUE(reader->Open());
    CurrentReader = reader.get();
    ReadKeyword(TKeywordSet(1u << kwLines));
    DrillEquipment.ReadLineChanges();
    EXPECT_TRUE(ParseFailed);
    EXPECT_NE(ErrorTexts().at(0).find("Line tool changes not allowed here"), std::string::npos);
}

TEST_F(ToolChangeTest, TheArtworkWritesPadsAndLinesTheDrillPads) {
    eq.PadChanges.Insert({5, 9, 2});
    eq.LineChanges.Insert({1, AllLayers, 0});
    const std::string name = dir / "both.Cfg";
    {
        TTokenWriter w(name, 64);
        ASSERT_TRUE(w.Open());
        eq.WriteChanges(w);
        DrillEquipment.WriteChanges(w);
        ASSERT_TRUE(w.Close());
    }
    // Both equipments write to one file in turn. The drill's empty list still produces a section,
    // with no records in it.
    EXPECT_EQ(ReadFile(name), "Pads (\r\n  (5 9 2) \r\n) \r\nLines (\r\n  (1 -1 0) \r\n) \r\n"
                              "Pads (\r\n) \r\n");
}

TEST_F(ToolChangeTest, RowTextsOfPadAndLineChanges) {
    std::array<TAperture, 2> table{};
    table[0].Name.Assign("- >Rejected -");
    table[1].Name.Assign("Round 500");
    // Descr holds just the address of the local table, which must therefore stay alive while the
    // row texts are built.
    eq.Descr.Apertures = table.data();
    eq.Descr.ApertureCount = 1;
    eq.PadChanges.Insert({5, AllLayers, 0});
    eq.PadChanges.Insert({120, 9, 1});
    eq.LineChanges.Insert({3, AllLayers, 0});
    eq.LineChanges.Insert({3, 14, 0});
    std::string text;
    eq.PadChanges.RowText(0, text);
    EXPECT_EQ(text, "Pad  5   All Layers  C 1.524          1.016   - >Rejected -");
    eq.PadChanges.RowText(1, text);
    // Columns keep their width when there is no shape or hole to show, so the tool name starts at
    // the same position as in the row above.
    EXPECT_EQ(text, "Pad 120  Layer  9    N (None)                 Round 500");
    eq.LineChanges.RowText(0, text);
    EXPECT_EQ(text, "Line  3   All Layers   0.254   - >Rejected -");
    eq.LineChanges.RowText(1, text);
    EXPECT_EQ(text, "Line  3   Layer 14     0.254   - >Rejected -");
    // The number takes three characters: one digit is centred, two are followed by a blank, three
    // fill the field.
    EXPECT_EQ(TypeNumberText(7), " 7 ");
    EXPECT_EQ(TypeNumberText(99), "99 ");
    EXPECT_EQ(TypeNumberText(100), "100");
}

} // namespace
} // namespace pcb::test
