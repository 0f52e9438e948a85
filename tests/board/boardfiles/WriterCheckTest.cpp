// A save whose values its own reader would refuse fails before the first byte with one
// message naming the value; the file that was there and its backup stay as they were.
#include "BoardFileTestSupport.h"
#include "board/base/ModuleReset.h"

#include <algorithm>
#include <functional>

namespace pcb::test {
namespace {

class WriterCheckTest : public BoardFileTest {
protected:
    TCompList board{TestCapacity, TestComponents};
};

// One way to make a board unwritable: a label for the trace, the change that spoils the freshly
// built board or a shared table, and the exact message the save must show.
struct TRefusal {
    const char* what;
    std::function<void(TCompList&)> spoil;
    std::string message;
};

// Returns a reference into the store, so a setter called on the result changes the board itself.
// Members of components are passed over, and a missing type throws instead of handing back
// something unusable.
TElem& FirstOfType(TCompList& b, int type) {
    for (int32_t p = 1; p <= b.Count(); ++p)
        if (b.ElemAt(p)->Type() == type && !b.ElemAt(p)->Has(efMember)) return *b.ElemAt(p);
    throw std::logic_error("no element of that type");
}

TEST_F(WriterCheckTest, RefusedValuesLeaveTheOldFileAndItsBackup) {
    const TRefusal cases[] = {
        {"quote in a text", [](TCompList& b) { b.AddText(500, 500, 10, 0, 1, 9, "say \"hi\""); },
         "Text \"say \"hi\"\" at 500, 500 cannot be saved: it holds a character that a file cannot "
         "hold"},
        {"73 characters",
         [](TCompList& b) { b.AddText(5000, 5000, 1, 0, 1, 9, std::string(73, 'x')); },
         "Text \"" + std::string(73, 'x') +
             "\" at 5000, 5000 cannot be saved: it is longer than 72 characters"},
        {"text height 0", [](TCompList& b) { b.AddText(500, 500, 0, 0, 1, 9, "low"); },
         "Text \"low\" at 500, 500 cannot be saved: it has a height out of range"},
        {"text orientation bits", [](TCompList& b) { b.AddText(500, 500, 10, 0x10, 1, 9, "T"); },
         "Text \"T\" at 500, 500 cannot be saved: it has an orientation out of range"},
        {"pad off the board", [](TCompList& b) { FirstOfType(b, etPad).SetX(32001); },
         "Pad at 32001, 2000 cannot be saved: it lies outside the board"},
        {"line type beyond the table",
         [](TCompList& b) { FirstOfType(b, etHorizontal).SetLineType(40); },
         "Line at 100, 100 cannot be saved: it has a layer or line type out of range"},
        {"component flags", [](TCompList& b) { FirstOfType(b, etComponent).SetAttributes(0x40); },
         "Component R1 cannot be saved: it has flags that a file cannot hold"},
        {"two components of one name",
         [](TCompList& b) {
             // Renames U1 through the handle of its name text, which leaves the board with two
             // components called R1.
             const TElem& u1 = *b.Elem(FindComp(b, "U1"));
             b.ReplaceText(u1.HandleAt(NameSlot), "R1");
         },
         "Component R1 cannot be saved: it has the name of another component"},
        {"body text height 0",
         [](TCompList& b) {
             const TElem& r1 = *b.Elem(FindComp(b, "R1"));
             // Reaches the body text "+" through the component's own handles. The expected message
             // therefore names the component first and then the text inside it.
             b.Elem(r1.HandleAt(r1.Count() - 3))->SetHeight(0);
         },
         "Component R1: Text \"+\" at 6400, 6200 cannot be saved: it has a height out of range"},
        {"zoom", [](TCompList&) { BoardSetup.Zoom = 0; }, "Setup value Zoom out of range"},
        {"router margin", [](TCompList&) { BoardSetup.WindowMargin = 2001; },
         "Setup value WindowMargin out of range"},
        {"cost", [](TCompList&) { BoardSetup.SecondCosts.Chaining = 900; },
         "Setup value Chaining out of range"},
        {"hole", [](TCompList&) { PadTypes[3].Hole = 1001; },
         "The hole of Pad type 3 cannot be written"},
        {"line width", [](TCompList&) { LineTypes[2][5] = 5000; },
         "The width of line type 2 on layer 5 cannot be written"},
        {"same as a layer that stands for another",
         [](TCompList&) {
             // Layer 2 is made to refer to layer 10, which is itself only a reference, and such a
             // chain is refused.
             PadTypes[3].Layers[2] = {psSameAs, 10, 0};
         },
         "The reference of Pad type 3 on layer 2 cannot be written"},
        {"gap", [](TCompList&) { LayerGaps[4].LineToLine = 1200; },
         "The gaps of layer 4 cannot be written"},
    };
    // The backup has the same base name with the extension PC$.
    const std::string target = dir / "keep.PCB", backup = dir / "keep.PC$";
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases spoil Setup values or type tables instead of the board, so clearing the store
        // alone would carry the damage into the next case. The reset comes before BuildRichBoard,
        // which then starts from clean tables.
        ResetAllModules();
        board.Clear();
        BuildRichBoard(board);
        // Both files are written anew for each case, so one that was damaged in an earlier case
        // cannot hide or cause a later failure.
        WriteFile(target, "old contents");
        WriteFile(backup, "old backup");
        c.spoil(board);
        // Drops what earlier cases reported; the comparison below expects exactly one message.
        panel.shown.clear();
        EXPECT_FALSE(Save(board, target, ffText));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(ReadFile(target), "old contents");
        EXPECT_EQ(ReadFile(backup), "old backup");
        // The complete listing also shows that a refused save leaves no temporary file behind.
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"keep.PC$", "keep.PCB"}));
    }
}

TEST_F(WriterCheckTest, AGoodSaveKeepsTheBackup) {
    BuildRichBoard(board);
    WriteFile(dir / "keep.PCB", "old contents");
    ASSERT_TRUE(Save(board, dir / "keep.PCB", ffBinary));
    // The previous contents become the backup, the counterpart to the refused saves, where the old
    // backup stays.
    EXPECT_EQ(ReadFile(dir / "keep.PC$"), "old contents");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WriterCheckTest, AGroupIsCheckedOnlyForWhatItWrites) {
    BuildRichBoard(board);
    // A text of height 0 makes a full board save fail, as the table above shows. It stays unmarked
    // here, so the group does not write it and must not complain about it.
    board.AddText(500, 500, 0, 0, 1, 9, "low");
    int32_t line = board.AddLine(100, 3000, 200, 3000, 4, 9);
    // The line is the marked element, and it alone decides whether this group can be saved.
    ChangeFlags(*board.Elem(line), FlagOperand(efMarked));
    EXPECT_TRUE(Save(board, dir / "g.PCB", ffText, GroupFile))
        << ::testing::PrintToString(Messages());
}

// A text without a written height takes the previous one, at first TextSize div 6, which
// is 0 below 6: it gets the smallest height its kind accepts, so the board saves as read.
TEST_F(WriterCheckTest, ABoardReadWithoutMessageCanBeSaved) {
    // Integer division gives 0 for both 0 and 5, which must be raised to 1, while 96 gives 16.
    for (const int32_t textSize : {0, 5, 96}) {
        SCOPED_TRACE(textSize);
        ResetAllModules();
        // Has to follow the reset, which would undo it, and come before the load, which takes its
        // first height from it. The file has no Setup section to replace the value.
        BoardSetup.TextSize = textSize;
        board.Clear();
        panel.shown.clear();
        ASSERT_TRUE(LoadBytes(board, "Layout (\r\n  Text (\r\n    (\"A\" 1500 1500)\r\n"
                                     "    (\"B\" 1600 1600)\r\n  )\r\n)\r\n"));
        // The save is the real check: a height of 0 taken over without a message would be refused
        // here.
        EXPECT_TRUE(Save(board, dir / "again.PCB", ffText)) << ::testing::PrintToString(Messages());
        ASSERT_EQ(board.Count(), 2);
        // B has no height either and takes the one given to A, so both texts must show the same
        // value.
        for (int32_t p = 1; p <= board.Count(); ++p)
            EXPECT_EQ(board.ElemAt(p)->Height(), std::max(textSize / 6, 1));
    }
}

} // namespace
} // namespace pcb::test
