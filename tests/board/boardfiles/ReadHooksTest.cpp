// What a board read asks of the levels above the store: the pending operation cancelled,
// the undo log cleared with nothing logged while the file is read, a full redraw, and
// the Setup values handed to the view.
#include "BoardFileTestSupport.h"

namespace pcb::test {
namespace {

// Counts the two calls a read makes upwards. The test wants exactly one cancel but accepts more
// than one redraw.
class ViewBoard : public TUndoList {
public:
    using TUndoList::TUndoList;
    void CancelPendingOperation() override { ++cancels; }
    void RedrawAll() override { ++redraws; }
    int cancels = 0, redraws = 0;
};

// Stores one zoom per call, so an empty vector also proves that the view was never handed a setup.
class ViewHost : public TBoardFileHost {
public:
    void ApplySetupView(const TBoardSetup& setup) override { zooms.push_back(setup.Zoom); }
    std::vector<int32_t> zooms;
};

class ReadHooksTest : public BoardFileTest {
protected:
    ReadHooksTest() { RdWrElem.Host = &host; }
    ViewHost host;
};

TEST_F(ReadHooksTest, ABoardReadLeavesNothingToUndo) {
    ViewBoard board(TestCapacity, TestComponents);
    // Opens a step and logs one added pad, so that the log has something to lose. The assertion on
    // HasUndoRecords confirms this before the load.
    MarkUndoStep(board);
    board.AddPad(100, 100, 4);
    ASSERT_TRUE(HasUndoRecords());
    ASSERT_TRUE(LoadBytes(board,
                          "Setup ((4 40) (77 0 0 0 0 0 0 0 0 9 14 9 14 9 50 4 2 4 1 96 0 50))\r\n"
                          "Layout (Pads ((200 200) (300 300)))"));
    EXPECT_FALSE(HasUndoRecords());
    EXPECT_FALSE(CanUndoStep());
    // Recording is on again after the read, although the two pads from the file left no record.
    EXPECT_TRUE(UndoRecording);
    EXPECT_EQ(board.cancels, 1);
    EXPECT_GE(board.redraws, 1);
    EXPECT_EQ(host.zooms, std::vector<int32_t>{77});
    // The file's two pads replace the one added earlier; a read that kept the old store would give
    // 3.
    EXPECT_EQ(board.Count(), 2);
    EXPECT_FALSE(BoardFile.Modified());
}

TEST_F(ReadHooksTest, TheMarkedWindowIsNormalised) {
    TCompList board(TestCapacity, TestComponents);
    ASSERT_TRUE(LoadBytes(
        board, "Setup ((4 40) (20 0 0 0 0 500 600 100 50 9 14 9 14 9 50 4 2 4 1 96 0 50))"));
    // The file gives the corners as 500, 600 and 100, 50, larger one first. Each axis is ordered
    // by itself: X becomes 100 to 500 and Y becomes 50 to 600.
    EXPECT_EQ(BoardSetup.WindowX1, 100);
    EXPECT_EQ(BoardSetup.WindowY1, 50);
    EXPECT_EQ(BoardSetup.WindowX2, 500);
    EXPECT_EQ(BoardSetup.WindowY2, 600);
}

TEST_F(ReadHooksTest, ASetupSectionWithAnErrorChangesNoSetting) {
    TCompList board(TestCapacity, TestComponents);
    // Only the last number, 5000, is refused. The zoom of 77 stands well before it, so the section
    // must be read completely before any value takes effect.
    EXPECT_FALSE(
        LoadBytes(board, "Setup ((4 40) (77 0 0 0 0 0 0 0 0 9 14 9 14 9 50 4 2 4 1 96 0 5000))"));
    EXPECT_TRUE(host.zooms.empty());
    EXPECT_EQ(BoardSetup, TBoardSetup{});
}

TEST_F(ReadHooksTest, DimensionsFromAGroupMarkTheBoardModified) {
    TCompList board(TestCapacity, TestComponents);
    // Cleared first, so that the true value below can only come from the load.
    BoardFile.ModifiedFlag = false;
    GroupFile.Sections = KeywordBit(kwDimensions);
    SelectDimensionTypes(1);
    ASSERT_TRUE(LoadBytes(board, "Dimensions (0 Lines ((3 (9 77))))", "g.PCB", GroupFile));
    // The entry reads as line type 3, layer 9, width 77.
    EXPECT_EQ(LineTypes[3][9], 77);
    EXPECT_TRUE(BoardFile.ModifiedFlag);
    BoardFile.ModifiedFlag = false;
}

} // namespace
} // namespace pcb::test
