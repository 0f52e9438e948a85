// The store's consistency check as the editor runs it: the findings of a corrupted board
// once each, the misordered element marked, the free pads' pin numbers repaired.
#include "tests/support/editing/EditOpsFixture.h"

#include <algorithm>

namespace pcb::test {
namespace {

using ConsistencyTest = EditOpsTest;

// The damage goes in through raw element setters and flag changes that leave the store's own
// bookkeeping as it was; the check has to notice where the two disagree.
TEST_F(ConsistencyTest, ACorruptedBoardReportsEachFindingOnceAndRepairsFreePads) {
    const int32_t u1 =
        AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}, {2, 200, 100, PinPad}});
    const int32_t u2 = AddComp(board, "U2", 400, 300, {{1, 400, 100, PinPad}});
    const int32_t u3 = AddComp(board, "U3", 700, 300, {{1, 700, 100, PinPad}});
    board.AddLine(100, 500, 200, 500, Thin, 9);
    const int32_t late = board.AddLine(300, 500, 400, 500, Thin, 9);
    const int32_t freePad = board.AddPad(900, 900, ViaPad);
    UndoRecording = false;
    // X drops from 300 to 50 while the position stays, so the line now sits behind one that starts
    // at 100.
    board.Elem(late)->SetX(50); // moved without leaving the index
    board.Elem(freePad)->SetPin(5);
    // Slot 2 of U1 now leads to a pad that calls itself 7, hence "2 <> 7".
    board.Elem(PinHandle(board, u1, 2))->SetPin(7);
    const int32_t valueText = board.Elem(u2)->HandleAt(ValueSlot);
    ChangeFlags(*board.Elem(valueText), FlagOperand(0, efMember));
    // U2 takes a name already in use, so the finding about its value text says U1. With U3's name
    // removed, three components face two names.
    board.Rename(u2, "U1");
    board.RemoveName(u3);

    board.CheckConsistency();
    const std::vector<std::string> expected = {
        "Bad element order in section 0; ii = " + std::to_string(board.PositionOf(late)),
        "Inconsistent number of components (3 <> 2)",
        "Duplicate component name: U1",
        "Inconsistent pin number 2 <> 7",
        "Improper pin numbers in free pads (1 times)",
        "Unflagged element (i = " + std::to_string(valueText) + ") of component U1",
    };
    for (const std::string& text : expected)
        EXPECT_EQ(std::count(Findings.begin(), Findings.end(), text), 1) << text;
    EXPECT_TRUE(Marked(late));
    EXPECT_EQ(board.Elem(freePad)->Pin(), 0);
    EXPECT_EQ(board.Elem(PinHandle(board, u1, 2))->Pin(), 7) << "only free pads are repaired";

    // The second run still has the other faults to report; the free pad's is gone because the
    // first run set its pin to 0.
    Findings.clear();
    board.CheckConsistency();
    EXPECT_EQ(std::count(Findings.begin(), Findings.end(), expected[4]), 0);
}

TEST_F(ConsistencyTest, ASoundBoardHasNoFindings) {
    AddComp(board, "U1", 100, 300, {{1, 100, 100, PinPad}});
    board.AddLine(100, 100, 300, 100, Thin, 9);
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty());
}

} // namespace
} // namespace pcb::test
