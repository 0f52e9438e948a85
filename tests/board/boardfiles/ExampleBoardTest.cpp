// The example board that the editor opens: it reads without a message, holds the circuit
// it describes, and is stable under the clean-up and a save.
#include "BoardFileTestSupport.h"

namespace pcb::test {
namespace {

const std::string ExamplePath = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";

class ExampleBoardTest : public BoardFileTest {
protected:
    TCompList board{TestCapacity, TestComponents};
};

TEST_F(ExampleBoardTest, ReadsTheCircuitItDescribes) {
    ASSERT_TRUE(Load(board, ExamplePath)) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty());
    EXPECT_CONSISTENT(board);
    EXPECT_EQ(board.NameCount(), 4);
    int32_t nets = 0, single = 0, largest = 0;
    board.CountNets(nets, single, largest);
    EXPECT_EQ(nets, 3);
    EXPECT_EQ(largest, 3);
    EXPECT_EQ(PadTypes[101].Hole, 40);
    EXPECT_EQ(PadTypes[101].Layers[9].B, 120);
    // The header's pins are that drilled oval (file number 165), reaching both sides.
    const int32_t header = FindComp(board, "J1");
    for (int32_t pin : {1, 2})
        EXPECT_EQ(board.Elem(board.Elem(header)->HandleAt(PinSlot(pin)))->PadType(), 101) << pin;
    EXPECT_EQ(LineTypes[16][21], 10);
    EXPECT_EQ(BoardSetup.Zoom, 60);
    std::string value;
    board.GetValue(*board.Elem(FindComp(board, "R1")), value);
    EXPECT_EQ(value, "470");
    std::set<int> layers;
    int32_t arcs = 0, vias = 0, texts = 0, segments = 0;
    for (int32_t p = 1; p <= board.Count(); ++p) {
        const TElem& e = *board.ElemAt(p);
        if (e.Has(efMember)) continue;
        if (IsStraightSegment(e.Type())) layers.insert(e.Layer());
        segments += IsStraightSegment(e.Type());
        arcs += IsArc(e.Type());
        vias += e.Type() == etPad;
        texts += e.Type() == etText;
    }
    EXPECT_EQ(layers, (std::set<int>{9, 14, 23}));
    EXPECT_EQ(arcs, 4);
    EXPECT_EQ(vias, 1);
    EXPECT_EQ(texts, 3);
    // As the file has them: the clean-up found nothing to split or join.
    EXPECT_EQ(segments, 14);
}

TEST_F(ExampleBoardTest, SavesAndReadsBackUnchanged) {
    ASSERT_TRUE(Load(board, ExamplePath));
    const std::string first = Dump(board);
    for (TFileFormat format : {ffText, ffBinary}) {
        ASSERT_TRUE(Save(board, dir / "copy.PCB", format));
        TCompList back(TestCapacity, TestComponents);
        ASSERT_TRUE(Load(back, dir / "copy.PCB"));
        EXPECT_EQ(Dump(back), first);
    }
}

} // namespace
} // namespace pcb::test
