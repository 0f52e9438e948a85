// A board saved in either form reads back to the same elements, components, nets, tables
// and Setup values; text and binary copies of one board convert into each other exactly.
#include "BoardFileTestSupport.h"
#include "board/base/ModuleReset.h"

namespace pcb::test {
namespace {

// Holds the rich board and a text dump of it. The dump is a plain string, so it stays valid as the
// reference after the modules are reset.
class RoundTripTest : public BoardFileTest {
protected:
    void SetUp() override {
        BuildRichBoard(board);
        // Taken before any save or reset, while the type tables still hold what BuildRichBoard put
        // there.
        original = Dump(board);
    }
    TCompList board{TestCapacity, TestComponents};
    std::string original;
};

TEST_F(RoundTripTest, BothFormsReadBackToTheSameBoard) {
    for (TFileFormat format : {ffBinary, ffText}) {
        SCOPED_TRACE(format == ffBinary ? "binary" : "text");
        ASSERT_TRUE(Save(board, dir / "rich.PCB", format)) << ::testing::PrintToString(Messages());
        // Clears the tables and settings that the save used. Without this, values missing from the
        // file could still be found in memory and the comparison would pass.
        ResetAllModules();
        TCompList back(TestCapacity, TestComponents);
        ASSERT_TRUE(Load(back, dir / "rich.PCB")) << ::testing::PrintToString(Messages());
        EXPECT_EQ(Dump(back), original);
        EXPECT_CONSISTENT(back);
        EXPECT_EQ(back.NameCount(), 5);
        // A read can succeed and still report something, so the empty message list is checked
        // apart from the result.
        EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
        EXPECT_EQ(BoardFile.Name, dir / "rich.PCB");
    }
}

TEST_F(RoundTripTest, BinaryFilesStartWithTheSignatureAndTextFilesWithSetup) {
    ASSERT_TRUE(Save(board, dir / "b.PCB", ffBinary));
    ASSERT_TRUE(Save(board, dir / "t.PCB", ffText));
    // The signature fills the first 30 bytes, and the comparison covers it completely.
    EXPECT_EQ(ReadFile(dir / "b.PCB").substr(0, 30), std::string(BoardSignature));
    EXPECT_EQ(ReadFile(dir / "b.PCB").back(), '\xFF');
    EXPECT_EQ(ReadFile(dir / "t.PCB").substr(0, 9), "Setup (\r\n");
    // The two forms end differently: a binary file with the byte FF, a text file with 1A, the old
    // Ctrl-Z end-of-file character.
    EXPECT_EQ(ReadFile(dir / "t.PCB").back(), '\x1A');
}

TEST_F(RoundTripTest, TextToBinaryToTextIsByteIdentical) {
    ASSERT_TRUE(Save(board, dir / "first.PCB", ffText));
    const std::string first = ReadFile(dir / "first.PCB");
    // Each step starts from reset modules, so the tables and Setup values have to travel inside
    // the file just written.
    ResetAllModules();
    TCompList viaText(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(viaText, dir / "first.PCB"));
    ASSERT_TRUE(Save(viaText, dir / "second.PCB", ffBinary));
    ResetAllModules();
    TCompList viaBinary(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(viaBinary, dir / "second.PCB"));
    ASSERT_TRUE(Save(viaBinary, dir / "third.PCB", ffText));
    // Comparing bytes is stricter than comparing dumps: the order of elements, the number formats
    // and the spacing must also survive the way through binary.
    EXPECT_EQ(ReadFile(dir / "third.PCB"), first);
}

TEST_F(RoundTripTest, GroupFilesCarryTheMarkedElementsAndTheirTypes) {
    // The turned component and one free pad.
    int32_t u1 = FindComp(board, "U1");
    // Marks the component through the store, whereas the free pad below is marked directly on its
    // element. Pad type 130 is what picks that pad out.
    board.ChangeCompFlags(*board.Elem(u1), FlagOperand(efMarked));
    for (int32_t p = 1; p <= board.Count(); ++p) {
        TElem& e = *board.ElemAt(p);
        if (e.Type() == etPad && e.PadType() == 130) ChangeFlags(e, FlagOperand(efMarked));
    }
    ASSERT_TRUE(Save(board, dir / "group.PCB", ffText, GroupFile));
    const std::string text = ReadFile(dir / "group.PCB");
    // A group carries elements and the types they use, but no settings, nets or layer gaps.
    EXPECT_EQ(text.find("Setup"), std::string::npos);
    EXPECT_EQ(text.find("Netlist"), std::string::npos);
    EXPECT_EQ(text.find("Gaps"), std::string::npos);

    TCompList target(TestCapacity, TestComponents);
    ASSERT_TRUE(Load(target, dir / "group.PCB", GroupFile)) << ::testing::PrintToString(Messages());
    EXPECT_EQ(target.NameCount(), 1);
    EXPECT_NE(FindComp(target, "U1"), 0);
    int32_t pads = 0;
    // Pins are pads too but carry efMember, so leaving members out counts only the free pad.
    for (int32_t p = 1; p <= target.Count(); ++p)
        if (target.ElemAt(p)->Type() == etPad && !target.ElemAt(p)->Has(efMember)) ++pads;
    EXPECT_EQ(pads, 1);
    EXPECT_CONSISTENT(target);
}

TEST_F(RoundTripTest, CheckedInCopiesOfBothFormsReadToTheSameBoard) {
    // These stored files catch what a round trip cannot: a change made to writer and reader
    // together would still agree with itself but no longer read existing files.
    for (const char* name : {"rich_text.PCB", "rich_binary.PCB"}) {
        SCOPED_TRACE(name);
        ResetAllModules();
        TCompList back(TestCapacity, TestComponents);
        ASSERT_TRUE(Load(back, FixturePath(name)));
        EXPECT_EQ(Dump(back), original);
    }
}

} // namespace
} // namespace pcb::test
