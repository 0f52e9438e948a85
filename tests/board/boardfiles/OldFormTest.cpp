// The 4.30 form written for readers of the 16-layer format, the old content read back:
// layer maps, zoom conversion, the old Setup order and the code pages.
#include "BoardFileTestSupport.h"
#include "tests/support/board/CompTestSupport.h"

namespace pcb::test {
namespace {

// Saves boards in the 4.30 form and looks for the converted pieces in the file's text, and loads
// such files, or ones written out by hand, to check the way back. Layers, costs and letters can
// lose something on the way out, so a round trip is compared with what the old form can hold and
// not with the original. Load leaves its result partly in the board and partly in globals,
// BoardSetup and the two conductive layers, which the checks read straight after it.
class OldFormTest : public BoardFileTest {
protected:
    TCompList board{TestCapacity, TestComponents};
};

// Finds a straight segment by its X and Y and gives the layer of the first match in the store, or
// -1 for none. The lines of a test start at different heights, so a point picks out one of them.
int LayerOfLineAt(const TCompList& store, int32_t x, int32_t y) {
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (IsStraightSegment(e.Type()) && e.X() == x && e.Y() == y) return e.Layer();
    }
    return -1;
}

TEST_F(OldFormTest, LayerMapsOutAndIn) {
    // Going out, several layers share an old one: 2, 3 and 4 become 2, and 5, 6 and 7 become 3.
    // Coming in, an old layer becomes a single one of its group: 2 stays 2, but 3 becomes 7. A
    // line on 7 thus survives a round trip, and one on 3 ends on 2.
    const int out[LayerCount] = {0, 1, 2,  2,  2,  3,  3,  3,  4,  5,  6,  7,
                                 8, 9, 10, 11, 12, 12, 12, 13, 13, 13, 14, 15};
    const int in[16] = {0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23};
    for (int l = 0; l < LayerCount; ++l)
        EXPECT_EQ(MapLayerOut(l), out[l]) << l;
    for (int l = 0; l < 16; ++l)
        EXPECT_EQ(MapLayerIn(l), in[l]) << l;
    for (int l = 16; l < LayerCount; ++l)
        EXPECT_EQ(MapLayerIn(l), l);
}

TEST_F(OldFormTest, The430FormKeepsTheOldLayersAndMovesTheOthers) {
    board.AddLine(100, 100, 300, 100, 4, 7);
    board.AddLine(100, 200, 300, 200, 4, 3);
    board.AddText(1000, 1000, 10, 0, 1, 9, "\xC8\x8A\xE1\xB5\x95");
    // More than the form carries: the cost comes back as 99.
    BoardSetup.FirstCosts.ViaCost = 500;
    ASSERT_TRUE(Save(board, dir / "old.PCB", ff430));
    const std::string text = ReadFile(dir / "old.PCB");
    EXPECT_NE(text.find("(4 35 99 0)"), std::string::npos);
    EXPECT_NE(text.find("(100 100 300 100 4 3)"), std::string::npos);
    EXPECT_NE(text.find("(100 200 300 200 4 2)"), std::string::npos);
    EXPECT_NE(text.find(" 99 0 0 2 20)"), std::string::npos);
    // Letters back to Kamenický, the micro sign to 0xE6, the bullet has no counterpart.
    EXPECT_NE(text.find("\"\x80\x9B\xA0\xE6_\""), std::string::npos);
    // Sixteen layers in each table, empty ones too, in the old numbering.
    EXPECT_NE(text.find("(13 (0 0) (1 0) (2 0) (3 0) (4 0) (5 0) \r\n"
                        "      (6 0) (7 0) (8 0) (9 0) (10 2 40) (11 2 40) \r\n"
                        "      (12 0) (13 0) (14 0) (15 0) 0 14) \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("(0 ((0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15) 4))"), std::string::npos);

    TCompList back(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(back, dir / "old.PCB"));
    EXPECT_EQ(LayerOfLineAt(back, 100, 100), 7);
    EXPECT_EQ(LayerOfLineAt(back, 100, 200), 2);
    EXPECT_EQ(BoardSetup.FirstCosts.ViaCost, 99);
    for (int32_t p = 1; p <= back.Count(); ++p)
        if (back.ElemAt(p)->Type() == etText) {
            // The bullet was written as an underscore, and on the way back nothing tells it from a
            // real one.
            EXPECT_EQ(back.ElemAt(p)->Text(), "\xC8\x8A\xE1\xB5_");
        }
}

// The 4.30 form writes component names in the old code page, and its netlist names them
// the same way, so that the file reads back with its nets.
TEST_F(OldFormTest, The430NetlistNamesComponentsAsTheirRecordsDo) {
    // The literal is split because a hex escape takes in all the hex digits that follow it, so the
    // 1 would become part of the escape.
    int32_t a = AddComp(board,
                        "\xC8"
                        "1",
                        1000, 1000, {{1, 1000, 900}});
    int32_t b = AddComp(board, "R2", 2000, 1000, {{1, 2000, 900}});
    board.JoinNets(PinHandle(board, a, 1), PinHandle(board, b, 1));
    board.Sort();
    ASSERT_TRUE(Save(board, dir / "old.PCB", ff430)) << ::testing::PrintToString(Messages());
    TCompList back(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(back, dir / "old.PCB")) << ::testing::PrintToString(Messages());
    // A component name stays in the old code page after loading, unlike the text of a Layout, so
    // the search uses the converted byte.
    int32_t a2 = FindComp(back, "\x80"
                                "1");
    ASSERT_NE(a2, 0);
    // Both pins in one ring show that the netlist found its components by the converted names.
    EXPECT_EQ(Ring(back, PinHandle(back, a2, 1)).size(), 2u);
}

// Two names that the old code page writes alike would give a file that its reader
// refuses: the 4.30 save fails instead, and the other forms still save the board.
TEST_F(OldFormTest, NamesThatTheOldCodePageMakesOneFailThe430Save) {
    // Neither 0xA9 nor 0xAE has a counterpart in the old code page, so both names would be written
    // as _1.
    AddComp(board,
            "\xA9"
            "1",
            1000, 1000, {{1, 1000, 900}});
    AddComp(board,
            "\xAE"
            "1",
            2000, 1000, {{1, 2000, 900}});
    board.Sort();
    // Written first, to show that the refused save leaves the file under that name untouched.
    WriteFile(dir / "old.PCB", "old contents");
    EXPECT_FALSE(Save(board, dir / "old.PCB", ff430));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_NE(panel.shown[0].text.find(
                  " cannot be saved: it has a name that the 4.30 form writes like another one"),
              std::string::npos)
        << panel.shown[0].text;
    EXPECT_EQ(ReadFile(dir / "old.PCB"), "old contents");
    EXPECT_TRUE(Save(board, dir / "new.PCB", ffText));
}

TEST_F(OldFormTest, KamenickyToWindows1250ByteByByte) {
    const uint8_t upper[0x30] = {0xC8, 0xFC, 0xE9, 0xEF, 0xE4, 0xCF, 0x8D, 0xE8, 0xEC, 0xCC,
                                 0xC5, 0xCD, 0xBE, 0xE5, 0xC4, 0xC1, 0xC9, 0x9E, 0x8E, 0xF4,
                                 0xF6, 0xD3, 0xF9, 0xDA, 0xFD, 0xD6, 0xDC, 0x8A, 0xBC, 0xDD,
                                 0xD8, 0x9D, 0xE1, 0xED, 0xF3, 0xFA, 0xF2, 0xD2, 0xD9, 0xD4,
                                 0x9A, 0xF8, 0xE0, 0xC0, 0xAC, 0xA7, 0xAB, 0xBB};
    for (int b = 0; b < 256; ++b) {
        std::string s(1, char(b));
        KamenickyToWin1250(s);
        // A byte keeps its value unless it lies in 0x80 to 0xAF, where the table applies with 0x80
        // at entry 0, or is one of the two single exceptions, 0xB1 and 0xE6.
        int want = b;
        if (b >= 0x80 && b < 0xB0) want = upper[b - 0x80];
        if (b == 0xB1) want = 0x95;
        if (b == 0xE6) want = 0xB5;
        EXPECT_EQ(uint8_t(s[0]), want) << b;
    }
}

TEST_F(OldFormTest, Windows1250ToKamenickyByteByByte) {
    for (int b = 0; b < 256; ++b) {
        std::string s(1, char(b));
        Win1250ToKamenicky(s);
        uint8_t got = uint8_t(s[0]);
        if (b < 0x80) {
            EXPECT_EQ(got, b);
        } else if (got != '_') {
            // Every converted byte comes back as itself.
            std::string back(1, char(got));
            KamenickyToWin1250(back);
            EXPECT_EQ(uint8_t(back[0]), b) << b;
        }
    }
    // The way out is not a full inverse of the way in: 0xA7 and 0x95 can come in, from 0xAD and
    // 0xB1, but go out as underscores.
    std::string kept = "\xAC\xB5\xA7\xB0\x95";
    Win1250ToKamenicky(kept);
    EXPECT_EQ(kept, "\xAC\xE6___");
}

TEST_F(OldFormTest, OldSetupOrderAndOldLayers) {
    // Zoom stored as 100 div zoom; layers in the 16-layer numbering; trace hugging 3 is
    // taken as 2.
    WriteFile(dir / "old.PCB",
              "Setup (4 1000 1100 10 20 3000 3100 5 10 5 10 10 4 2 6 25 40"
              " 11 12 13 14 15 16 300 3 5 6 0 1 150 0 1)\r\n"
              "Layout (Lines ((100 100 300 100 4 3)) Text ((\"\x80\xE6\" 500 500 10)))\r\n");
    ASSERT_TRUE(Load(board, dir / "old.PCB")) << ::testing::PrintToString(Messages());
    // The stored zoom of 4 gives 100 div 4 = 25. Layers 5 and 10 of the file become 9 and 14.
    const TBoardSetup& s = BoardSetup;
    EXPECT_EQ(s.Zoom, 25);
    EXPECT_EQ(s.CursorX, 1000);
    EXPECT_EQ(s.CursorY, 1100);
    EXPECT_EQ(s.WindowX1, 10);
    EXPECT_EQ(s.WindowY2, 3100);
    EXPECT_EQ(FirstConductiveLayer, 9);
    EXPECT_EQ(LastConductiveLayer, 14);
    EXPECT_EQ(s.LayerA, 9);
    EXPECT_EQ(s.LayerB, 14);
    EXPECT_EQ(s.DefaultLayer, 14);
    EXPECT_EQ(s.PadType, 4);
    EXPECT_EQ(s.ViaType, 2);
    EXPECT_EQ(s.LineType, 6);
    EXPECT_EQ(s.GridStep, 25);
    EXPECT_EQ(s.RouterGridStep, 40);
    // After the first six costs the file holds 300 3 5 6: the 3 is taken as 2, and the 0 before 5
    // and 6 has no number in the file.
    EXPECT_EQ(s.FirstCosts, (TSetupCosts{11, 12, 13, 14, 15, 16, 300, 2, 0, 5, 6}));
    EXPECT_EQ(s.EndpointsWindow, 0);
    EXPECT_EQ(s.RoutingInWindow, 1);
    EXPECT_EQ(s.WindowMargin, 150);
    EXPECT_EQ(s.RetryImmediately, 0);
    EXPECT_EQ(s.ViasAtPads, 1);
    EXPECT_EQ(LayerOfLineAt(board, 100, 100), 7);
    for (int32_t p = 1; p <= board.Count(); ++p)
        if (board.ElemAt(p)->Type() == etText) {
            EXPECT_EQ(board.ElemAt(p)->Text(), "\xC8\xB5");
        }
}

TEST_F(OldFormTest, MinorBelow30StoresTheZoomAsItsInverse) {
    const std::string view = " 0 0 0 0 0 0 0 0 9 14 9 14 9 50 4 2 4 1 96 0 50)";
    // The same stored 4 is read on both sides of the limit: minor 20 gives 100 div 4 = 25, minor
    // 40 gives 4 itself.
    WriteFile(dir / "z.PCB", "Setup ((4 20) (4" + view + ")");
    ASSERT_TRUE(Load(board, dir / "z.PCB"));
    EXPECT_EQ(BoardSetup.Zoom, 25);
    WriteFile(dir / "z.PCB", "Setup ((4 40) (4" + view + ")");
    ASSERT_TRUE(Load(board, dir / "z.PCB"));
    EXPECT_EQ(BoardSetup.Zoom, 4);
    // Without the optional pour line type it is the line type just read.
    EXPECT_EQ(BoardSetup.PourLineType, 4);
}

TEST_F(OldFormTest, SectionsBeforeSetupAreNotConverted) {
    // Sections are read in file order and the Setup decides the conversion, so layer 3 stays 3 in
    // the Layout before it and becomes 7 in the one after. An old file needs its Setup first for
    // its layers to be converted throughout.
    WriteFile(dir / "o.PCB",
              "Layout (Lines ((100 100 300 100 4 3)))\r\n"
              "Setup ((4 30) (20 0 0 0 0 0 0 0 0 5 10 5 10 5 50 4 2 4 1 96 0 50))\r\n"
              "Layout (Lines ((100 200 300 200 4 3)))\r\n");
    ASSERT_TRUE(Load(board, dir / "o.PCB"));
    EXPECT_EQ(LayerOfLineAt(board, 100, 100), 3);
    EXPECT_EQ(LayerOfLineAt(board, 100, 200), 7);
    EXPECT_EQ(FirstConductiveLayer, 9);
}

} // namespace
} // namespace pcb::test
