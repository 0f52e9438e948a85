// The exact bytes of a small board, a hand-written file with the shorthand forms, the
// pad-type numbering of files, and the type selections of the Dimensions section.
#include "BoardFileTestSupport.h"
#include "board/base/ModuleReset.h"
#include "tests/support/Golden.h"

namespace pcb::test {
namespace {

// Checks how boards and type tables are written to files and read back. The pad and line types
// live in global tables outside the board, so the tests set or dump those tables directly. To
// prove that a file carries them, a test saves, calls ResetAllModules and loads again; without the
// reset the old values would still be there and hide a loss. Expected text is either a golden
// file, a dump of the store or a fragment searched for in the saved file.
class FormatTest : public BoardFileTest {
protected:
    TCompList board{TestCapacity, TestComponents};
};

// Members come first and the component last: texts and pins are added to the store, their handles
// are entered in the builder record, and InsertComp then makes the component from it.
void BuildSmallBoard(TCompList& b) {
    PadTypes[120] = TPadType{};
    PadTypes[120].Layers[9] = {psSquare, 70, 50};
    // For a layer that stands for another, the first number is that layer and not a size: layer 14
    // has the 70 by 50 square of layer 9.
    PadTypes[120].Layers[14] = {psSameAs, 9, 0};
    PadTypes[120].Hole = 30;
    PadTypes[120].Opposite = 120;
    b.AddLine(100, 100, 500, 100, 4, 9);
    b.AddLine(500, 100, 700, 300, 4, 9);
    b.AddLine(700, 300, 700, 600, 6, 14);
    b.AddPad(700, 600, 2);
    b.AddArc(1000, 1000, 200, 1, 4, 9);
    b.AddText(1500, 1500, 10, 0, 1, 21, "Small");
    TCompBuffer buf;
    TElem& c = buf.elem();
    // The record is set up before any slot is filled, as the slots are entered into it one by one.
    InitCompRecord(c);
    c.SetAttributes(1);
    c.SetHandleAt(NameSlot, b.AddText(2000, 2300, 8, 1, 1, 21, "R1"));
    c.SetHandleAt(ValueSlot, b.AddText(2000, 2400, 6, 1, 1, 21, "1k"));
    c.SetHandleAt(PackageSlot, b.AddText(2000, 2400, 0, 1, 1, 21, "0805"));
    SetBuilderPin(c, 1, b.AddPin({2000, 2000}, 120, 1));
    SetBuilderPin(c, 2, b.AddPin({2000, 2200}, 120 | PadTurned, 2));
    AddBuilderBody(c, b.AddLine(1950, 2050, 1950, 2150, 2, 21));
    int32_t r1 = b.InsertComp(c);
    // The handles are read from the inserted component, not from the builder record.
    b.JoinNets(b.Elem(r1)->HandleAt(PinSlot(1)), b.Elem(r1)->HandleAt(PinSlot(2)));
}

TEST_F(FormatTest, SmallBoardMatchesTheGoldenFile) {
    BuildSmallBoard(board);
    ASSERT_TRUE(Save(board, dir / "small.PCB", ffText));
    ExpectGolden("small.PCB", ReadFile(dir / "small.PCB"));
}

// Pin n lies in slot n + 2, behind the three texts. The component has pins 1 and 3 only, yet it
// counts three, and the slot of pin 2 stays empty.
TEST_F(FormatTest, ShorthandRecordsTakeThePreviousValues) {
    ASSERT_TRUE(Load(board, FixturePath("shorthand.PCB"))) << ::testing::PrintToString(Messages());
    EXPECT_CONSISTENT(board);
    // Without a Setup section the editor's current types fill in: pad type 4, line type
    // 4 on layer 9, texts of line type 1 and height 96 / 6. File number 70 is pad type 6
    // turned (0x106 = 262).
    const std::vector<std::string> expected = {
        "comp a0 pins 3\n"
        "  [0] t5 2940,2900 l14 lt1 to 3060,3100 h20 o1 \"Q1\"\n"
        "  [1] t5 3040,2820 l14 lt1 to 3160,3380 h20 o1 \"BC547\"\n"
        "  [2] t5 3100,3100 l14 lt1 to 3100,3100 h0 o1 \" \"\n"
        "  [3] t4 3000,2900 pad 262 pin 1\n"
        "  [4] none\n"
        "  [5] t4 3200,2900 pad 15 pin 3",
        "t0 100,100 l14 lt3 len 100",
        "t1 200,200 l14 lt3 len 100",
        "t10 950,950 l14 lt3 r 50",
        "t2 200,100 l14 lt3 len 100",
        "t4 500,500 pad 4 pin 0",
        "t4 600,500 pad 262 pin 0",
        "t4 700,500 pad 262 pin 0",
        "t5 1968,1952 l14 lt1 to 2032,2048 h16 o0 \"A\"",
        "t5 2040,1960 l14 lt1 to 2160,2040 h20 o1 \"B\"",
        "t8 1000,1000 l14 lt3 r 50",
    };
    std::string dump = DumpStore(board);
    std::string want;
    for (const std::string& line : expected)
        want += line + "\n";
    EXPECT_EQ(dump, want);
}

// In memory the turned bit is 0x100. In files the types come in blocks, each followed by its
// turned twin: 0 to 63, then 64 to 127, then 128 to 255. Type 64 is therefore 128 in a file, and
// 64 turned is 192.
TEST_F(FormatTest, PadTypeNumbersInFiles) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},       {63, 63},     {0x100, 64}, {0x13F, 127}, {64, 128},    {127, 191},
        {0x140, 192}, {0x17F, 255}, {128, 256},  {255, 383},   {0x180, 384}, {0x1FF, 511},
    };
    for (auto [word, number] : cases) {
        EXPECT_EQ(PadTypeToFile(word), number) << word;
        EXPECT_EQ(PadTypeFromFile(number), word) << number;
    }
    // Every number from 0 to 511 comes back as itself, so no two numbers share a pad type.
    for (int32_t n = 0; n < 512; ++n)
        EXPECT_EQ(PadTypeToFile(PadTypeFromFile(n)), n);
}

TEST_F(FormatTest, DimensionTypeSelections) {
    // The pad is turned, yet it must select plain type 7, as the tables have no entries for turned
    // types.
    board.AddPad(10, 10, 7 | PadTurned);
    int32_t line = board.AddLine(10, 10, 100, 10, 5, 9);
    // Only the line is marked, which separates the kinds that go by marks from those that go by
    // use.
    ChangeFlags(*board.Elem(line), FlagOperand(efMarked));
    board.AddText(500, 500, 10, 0, 9, 9, "T");
    // The selection looks at the elements of this store, so it must be set before the types are
    // selected.
    RdWrElem.ReadTarget = &board;
    struct TCase {
        int kind;
        std::size_t pads, lines;
        bool pad7, line5, gaps;
    };
    // Kind 1 takes all types, 2 those in use and 4 those of marked elements; 3 and 5 are the
    // complements of 2 and 4. The board uses line types 5 and 9, so kind 2 has 2 and kind 3 the
    // other 30 of 32. Gaps go with kinds 1, 2 and 4.
    const TCase cases[] = {
        {0, 0, 0, false, false, false}, {1, 256, 32, true, true, true},
        {2, 1, 2, true, true, true},    {3, 255, 30, false, false, false},
        {4, 0, 1, false, true, true},   {5, 256, 31, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SelectDimensionTypes(c.kind);
        EXPECT_EQ(RdWrElem.PadTypeSet.count(), c.pads);
        EXPECT_EQ(RdWrElem.LineTypeSet.count(), c.lines);
        EXPECT_EQ(RdWrElem.PadTypeSet[7], c.pad7);
        EXPECT_EQ(RdWrElem.LineTypeSet[5], c.line5);
        EXPECT_EQ(RdWrElem.WithGaps, c.gaps);
    }
}

TEST_F(FormatTest, SamePadLayersAreWrittenAsOneGroup) {
    PadTypes[90] = TPadType{};
    PadTypes[90].Layers[0] = {psRound, 40, 60};
    // Both layers refer to layer 0, so the three share one group in the file.
    PadTypes[90].Layers[9] = PadTypes[90].Layers[14] = {psSameAs, 0, 0};
    PadTypes[90].Opposite = 90;
    ASSERT_TRUE(Save(board, dir / "p.PCB", ffText));
    EXPECT_NE(ReadFile(dir / "p.PCB").find("(90 ((0 9 14) 1 40 60) 0 90)"), std::string::npos);
}

// The first layer of a list holds the definition and the others stand for it: a layer
// named twice keeps its definition, and a layer that stood for one that now stands for
// another follows it there, so that no reference leads to a reference or to itself.
TEST_F(FormatTest, PadLayerListsLeaveEveryReferenceOnADefinition) {
    // In type 8 layer 9 first follows layer 0. The second list then makes 14 the definition and 0
    // its follower, so 9 has to move on to 14 as well.
    ASSERT_TRUE(LoadBytes(board, "Dimensions (0 Pads (\r\n"
                                 "  (7 ((9 9 14) 1 50) 0)\r\n"
                                 "  (8 ((0 9) 2 40) ((14 0) 1 60) 0)))"))
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(PadTypes[7].Layers[9].Shape, psRound);
    EXPECT_EQ(PadTypes[7].Layers[9].A, 50);
    EXPECT_EQ(PadTypes[7].Layers[14].Shape, psSameAs);
    EXPECT_EQ(PadTypes[7].Layers[14].A, 9);
    for (int l : {0, 9}) {
        SCOPED_TRACE(l);
        EXPECT_EQ(PadTypes[8].Layers[std::size_t(l)].Shape, psSameAs);
        EXPECT_EQ(PadTypes[8].Layers[std::size_t(l)].A, 14);
    }
    TPadLayer shape;
    // Following the reference from layer 9 must give the round pad of 60 from layer 14, not the 40
    // that was read first.
    GetPadLayer(8, 9, shape);
    EXPECT_EQ(shape.Shape, psRound);
    EXPECT_EQ(shape.A, 60);
}

// A list need not start with its lowest layer; the table it gave is saved as it was read.
TEST_F(FormatTest, ALayerStandingForALaterOneIsSavedInThatOnesGroup) {
    ASSERT_TRUE(LoadBytes(board, "Dimensions (0 Pads ((9 ((14 0 9) 1 60) 0)))"))
        << ::testing::PrintToString(Messages());
    const std::string tables = DumpTables();
    ASSERT_TRUE(Save(board, dir / "p.PCB", ffText)) << ::testing::PrintToString(Messages());
    // The group opens with 14, the layer that holds the definition. The last 9 is the opposite
    // type, which the input left out.
    EXPECT_NE(ReadFile(dir / "p.PCB").find("(9 ((14 0 9) 1 60) 0 9)"), std::string::npos);
    ResetAllModules();
    ASSERT_TRUE(Load(board, dir / "p.PCB"));
    EXPECT_EQ(DumpTables(), tables);
}

// Sizes given to a layer without pad are not kept: the table reads back as it was saved.
TEST_F(FormatTest, ALayerWithoutPadTakesNoSizes) {
    // Shape 0 means no pad, so the 40 and 56 given for layer 14 are dropped.
    ASSERT_TRUE(LoadBytes(board, "Dimensions (0 Pads ((17 (9 1 30) (14 0 40 56) 0)))"))
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(PadTypes[17].Layers[14], (TPadLayer{psNone, 0, 0}));
    const std::string tables = DumpTables();
    ASSERT_TRUE(Save(board, dir / "p.PCB", ffBinary)) << ::testing::PrintToString(Messages());
    ResetAllModules();
    ASSERT_TRUE(Load(board, dir / "p.PCB"));
    EXPECT_EQ(DumpTables(), tables);
}

TEST_F(FormatTest, LongTableEntriesAreWrittenOnSeveralLines) {
    PadTypes[91] = TPadType{};
    // Fills every layer with its own three-digit values, so that no two layers can share a group
    // and the entries become as long as possible here.
    for (int l = 0; l < LayerCount; ++l) {
        LineTypes[30][std::size_t(l)] = 900 + l;
        PadTypes[91].Layers[std::size_t(l)] = {psSquare, 900 + l, 990 - l};
    }
    PadTypes[91].Hole = 1000;
    const std::string tables = DumpTables();
    for (TFileFormat format : {ffText, ff430}) {
        ASSERT_TRUE(Save(board, dir / "wide.PCB", format)) << ::testing::PrintToString(Messages());
        const std::string text = ReadFile(dir / "wide.PCB");
        // Measures each line without its line end; text behind the last line end is not measured.
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            EXPECT_LE(end - start, TokenLineLimit);
    }
    // The loop left the file in its last format, so the text form is saved again before it is read
    // back.
    ASSERT_TRUE(Save(board, dir / "wide.PCB", ffText));
    ResetAllModules();
    ASSERT_TRUE(Load(board, dir / "wide.PCB"));
    EXPECT_EQ(DumpTables(), tables);
}

// No reset stands between the two loads, so the second load itself must bring back the range 9 to
// 14 when its file has no Setup section.
TEST_F(FormatTest, ReadingAgainNeverKeepsTheCopperRangeOfTheBoardBefore) {
    WriteFile(dir / "setup.PCB",
              "Setup ((4 40) (20 0 0 0 0 0 0 0 0 8 15 8 15 8 50 4 2 4 1 96 0 50))");
    ASSERT_TRUE(Load(board, dir / "setup.PCB"));
    EXPECT_EQ(FirstConductiveLayer, 8);
    EXPECT_EQ(LastConductiveLayer, 15);
    WriteFile(dir / "plain.PCB", "Layout ()");
    ASSERT_TRUE(Load(board, dir / "plain.PCB"));
    EXPECT_EQ(FirstConductiveLayer, 9);
    EXPECT_EQ(LastConductiveLayer, 14);
}

} // namespace
} // namespace pcb::test
