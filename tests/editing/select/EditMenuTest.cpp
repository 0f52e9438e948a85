// The Edit menu's bulk changes on marked elements, each one undo command back to the dump
// before it; Explode, Truncate, Group Erase and Collect with the faults they mend.
#include "editing/select/Select.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// Differs from PinPad and is made its opposite in the constructor, so both Swap Layers and Pad
// Type have a second type to change to.
constexpr uint8_t OtherPad = 62;

class EditMenuTest : public EditOpsTest {
public:
    // The starting values are what the rows below count from: the pad carries the PadTurned bit
    // beside its type, the free text has height 10, orientation 2 and layer 21, and U1's pins lie
    // at (1000, 900) and (1200, 900). Begin comes last, so a test that alters the board first has
    // to call it again before its undo check.
    EditMenuTest() {
        DefinePadType(OtherPad, {{9, {psSquare, 40, 40}}}, 20);
        PadTypes[PinPad].Opposite = OtherPad;
        seg = board.AddLine(100, 100, 300, 100, Thin, 9);
        pad = board.AddPad(500, 500, uint16_t(PinPad | PadTurned));
        text = board.AddText(800, 800, 10, 2, 1, 21, "FREE");
        u1 = AddComp(board, "U1", 1000, 1000, {{1, 1000, 900, PinPad}, {2, 1200, 900, PinPad}});
        Begin();
    }

    void MarkAll() {
        // Positions run from 1 to Count inclusive. The flags go on component members as well as on
        // free elements.
        for (int32_t p = 1; p <= board.Count(); ++p)
            ChangeFlags(*board.ElemAt(p), FlagOperand(efMarked));
    }
    // Queues the input before the command runs, because the command reads it from inside its own
    // input line or list. The typed text goes in ahead of the keys that confirm it. ClosingAll is
    // cleared since an earlier command may have left it set.
    void Keys(const std::vector<int>& keys, const std::string& typed = "") {
        if (!typed.empty()) app.Type(window(), typed);
        for (int k : keys)
            app.Press(window(), k);
        TextMsg.ClosingAll = false;
    }
    // Needs a living U1: once the component is exploded or erased, Elem gives null here, so a test
    // reads the handles it wants beforehand.
    int32_t Member(int32_t slot) const { return board.Elem(u1)->HandleAt(slot); }
    const TElem& E(int32_t h) const { return *board.Elem(h); }

    int32_t seg = 0, pad = 0, text = 0, u1 = 0;
};

TEST_F(EditMenuTest, EachChangeDoesItsPartAndOneUndoCommandTakesItBack) {
    struct TRow {
        const char* name;
        std::function<void()> command;
        std::function<void(EditMenuTest&)> check;
    };
    // All rows share one board, so each relies on the row before it being undone completely.
    // Commands that open an input or list queue their keys themselves; the others are called bare.
    const std::vector<TRow> rows = {
        {"Text Size 0: free texts 1, component texts 0",
         [this] {
             Keys({vkReturn}, "0");
             ChangeTextSize();
         },
         [](EditMenuTest& t) {
             // The same typed 0 gives two results: a free text stops at height 1, while the name
             // and value of a component really become 0.
             EXPECT_EQ(t.E(t.text).Height(), 1);
             EXPECT_EQ(t.E(t.Member(NameSlot)).Height(), 0);
             EXPECT_EQ(t.E(t.Member(ValueSlot)).Height(), 0);
         }},
        {"Text Direction maps 2 to 0", TextDirection,
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.text).Orientation(), 0); }},
        {"Rotate Text", RotateText,
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.text).Orientation(), 3); }},
        {"Mirror Text", MirrorText,
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.text).Orientation(), 6); }},
        {"Swap Layers: the opposite pad type, 0x100 kept", SwapLayers,
         [](EditMenuTest& t) {
             // Only the type part changes to the opposite; the PadTurned bit is carried over. The
             // segment goes from layer 9 to 14 and the text from 21 to 2, both pairs adding up to
             // 23.
             EXPECT_EQ(t.E(t.pad).PadType(), OtherPad | PadTurned);
             EXPECT_EQ(t.E(t.seg).Layer(), 14);
             EXPECT_EQ(t.E(t.text).Layer(), 2);
         }},
        {"Layer leaves pads alone",
         [this] {
             // Enter alone accepts what the list offers, which is the setting stored on the next
             // line, so the segment ends on layer 5.
             Keys({vkReturn});
             SelectState.SelectLayerSetting = 5;
             ChangeLayer();
         },
         [](EditMenuTest& t) {
             EXPECT_EQ(t.E(t.seg).Layer(), 5);
             EXPECT_EQ(t.E(t.pad).PadType(), PinPad | PadTurned);
         }},
        {"Pad Type keeps 0x100",
         [this] {
             Keys({vkReturn});
             SelectState.SelectPadTypeSetting = OtherPad;
             ChangePadType();
         },
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.pad).PadType(), OtherPad | PadTurned); }},
        {"Line Width",
         [this] {
             Keys({vkReturn});
             SelectState.SelectLineTypeSetting = Wide;
             ChangeLineWidth();
         },
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.seg).LineType(), Wide); }},
        {"Fix Components", [] { FixComponents(true); },
         [](EditMenuTest& t) { EXPECT_NE(t.E(t.u1).Attributes() & CompFixed, 0); }},
        {"Center Names: on the pins' centre", CenterNames,
         [](EditMenuTest& t) {
             int32_t cx = 0, cy = 0;
             // The middle between the pins is (1000 + 1200) / 2 = 1100 across and 900 up.
             BoxCentre(t.E(t.Member(NameSlot)), cx, cy);
             EXPECT_EQ((TPoint{cx, cy}), (TPoint{1100, 900}));
         }},
        {"Align Names: along a body wider than high", AlignNames,
         [](EditMenuTest& t) { EXPECT_EQ(t.E(t.Member(NameSlot)).Orientation() & 1, 0); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        MarkAll();
        // Taken after marking, so the marks belong to the state that undo must restore.
        Begin();
        row.command();
        row.check(*this);
        // A key left in the queue would be eaten by the next row's command and blur which row is
        // at fault.
        EXPECT_TRUE(app.ScriptDone());
        board.CheckConsistency();
        EXPECT_TRUE(Findings.empty());
        ExpectUndoneToBefore();
    }
}

TEST_F(EditMenuTest, RotatingFourTimesAndMirroringTwiceComeBackAndDirectionKeepsZeroAndOne) {
    MarkAll();
    // RotateText and MirrorText find their text by its mark, set once before the loop, so the
    // marks must outlast the commands. Clearing bit 1 turns 2, 3, 6 and 7 into 0, 1, 4 and 5 and
    // leaves the other four alone.
    for (uint16_t o : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(o);
        board.Elem(text)->SetOrientation(o);
        for (int i = 0; i < 4; ++i)
            RotateText();
        EXPECT_EQ(E(text).Orientation(), o);
        MirrorText();
        MirrorText();
        EXPECT_EQ(E(text).Orientation(), o);
        TextDirection();
        EXPECT_EQ(E(text).Orientation(), o & ~2);
    }
}

TEST_F(EditMenuTest, ExplodeAfterTextSizeZeroDeletesOnlyTheDissolvedComponentsZeroTexts) {
    // A free text of height 0 from before is no part of the components dissolved.
    const int32_t old = board.AddText(2000, 2000, 0, 0, 1, 21, "OLD");
    MarkAll();
    // Without its mark the old text keeps height 0 through ChangeTextSize; a marked free text
    // would be raised to 1 and no longer test the deletion.
    ChangeFlags(*board.Elem(old), FlagOperand(0, efMarked));
    Keys({vkReturn}, "0");
    ChangeTextSize();
    // Begins anew after the size change, so the undo check below covers the explosion alone.
    Begin();
    const int32_t name = Member(NameSlot), pin1 = Member(PinSlot(1));
    Keys({vkReturn});
    ExplodeMarked();
    EXPECT_EQ(board.Elem(u1), nullptr);
    EXPECT_EQ(board.NameCount(), 0);
    EXPECT_EQ(board.Elem(name), nullptr) << "its zero-height name went";
    EXPECT_NE(board.Elem(old), nullptr) << "the older free text stays";
    EXPECT_FALSE(E(pin1).Has(efMember));
    // A freed pin becomes an ordinary pad: it loses both the member flag and its pin number.
    EXPECT_EQ(E(pin1).Pin(), 0);
    ExpectUndoneToBefore();
    // No changes nothing.
    MarkAll();
    Begin();
    // Esc answers the question with No, and the dump must then equal the one just taken.
    Keys({vkEscape});
    ExplodeMarked();
    EXPECT_EQ(BoardDump(), before);
}

TEST_F(EditMenuTest, GroupEraseKeepsAMarkedFixedComponent) {
    MarkAll();
    // SetFixed takes a position, not a handle. The component is already marked here, so it is
    // being fixed that saves it, together with its marked members.
    board.SetFixed(board.PositionOf(u1));
    Begin();
    EraseMarkedGroup();
    EXPECT_EQ(board.Elem(seg), nullptr);
    EXPECT_EQ(board.Elem(pad), nullptr);
    EXPECT_EQ(board.Elem(text), nullptr);
    ASSERT_NE(board.Elem(u1), nullptr);
    EXPECT_NE(board.Elem(Member(PinSlot(1))), nullptr);
    ExpectUndoneToBefore();
}

TEST_F(EditMenuTest, TruncateSnapsEverythingThroughTheChangeProtocolAndUndoesWhole) {
    GridStep = 50;
    // Both ends snap to (2000, 2000), leaving a segment without length.
    const int32_t meets = board.AddLine(2010, 2010, 2020, 2020, Thin, 9);
    // A 45-degree line whose ends snap to (3000, 3050) and (3100, 3100).
    const int32_t diagonal = board.AddLine(3020, 3030, 3090, 3100, Thin, 9);
    // The centre snaps from 4010 to 4000 and the radius separately from 95 to 100. The next arc's
    // radius 20 goes to 0, so that arc vanishes.
    const int32_t arc = board.AddArc(4010, 4010, 95, 1, Thin, 9);
    const int32_t tiny = board.AddArc(5000, 5000, 20, 0, Thin, 9);
    // The part texts move off their box: a stale component box would lose them.
    board.MoveElem(*board.Elem(pad), 7, 7);
    MarkAll();
    Begin();
    TruncateMarked();
    EXPECT_EQ(CountOfType(etDiagonal45), 0) << "the segment whose ends meet vanished";
    EXPECT_EQ(board.Elem(meets), nullptr);
    EXPECT_EQ(board.Elem(tiny), nullptr);
    EXPECT_EQ(CountOfType(etFreeRising), 1) << "the diagonal became free";
    // Snapped, the line is 100 wide and 50 high and so no longer at 45 degrees. Its replacement is
    // a new element, and the old handle leads nowhere.
    EXPECT_EQ(board.Elem(diagonal), nullptr);
    EXPECT_EQ(E(pad).X() % 50, 0);
    int32_t cx = 0, cy = 0;
    ArcCentre(E(arc), cx, cy);
    EXPECT_EQ((TPoint{cx % 50, cy % 50}), (TPoint{0, 0}));
    EXPECT_EQ(E(arc).Radius(), 100);
    BoxCentre(E(text), cx, cy);
    EXPECT_EQ((TPoint{cx % 50, cy % 50}), (TPoint{0, 0}));
    for (int32_t slot : {NameSlot, ValueSlot, PackageSlot}) {
        int32_t comp = 0, index = 0;
        board.FindOwner(Member(slot), comp, index);
        EXPECT_EQ(comp, u1) << "the component's box holds its moved texts";
    }
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty());
    ExpectUndoneToBefore();
    // Asked again after undo, since the box has to return along with the texts.
    for (int32_t slot : {NameSlot, ValueSlot, PackageSlot}) {
        int32_t comp = 0, index = 0;
        board.FindOwner(Member(slot), comp, index);
        EXPECT_EQ(comp, u1);
    }
    // 40000 is already a multiple of 50, so it is the limit of 32000 that changes it, alike on
    // both sides of zero.
    EXPECT_EQ(SnapLimited(40000, 50), 32000);
    EXPECT_EQ(SnapLimited(-40000, 50), -32000);
}

TEST_F(EditMenuTest, CollectFloatsTheMarkedComponentAndRefusesTwo) {
    const int32_t u2 = AddComp(board, "U2", 3000, 3000, {{1, 3000, 2900, PinPad}});
    MarkAll();
    Begin();
    Keys({vkReturn});
    CollectMarked();
    EXPECT_EQ(BoardDump(), before) << "More components marked: nothing changed";
    EXPECT_EQ(board.Mode, cmMarkElement);
    // Takes U2 out as a whole; a pin or text of it still marked would push the count of nine below
    // too high.
    board.ChangeCompFlags(*board.Elem(u2), FlagOperand(0, efMarked));
    CollectMarked();
    ASSERT_EQ(board.Mode, cmPlaceComponent);
    const TElem& comp = *FloatGroup.Elem(FloatGroup.PickedHandle);
    EXPECT_EQ(comp.Type(), etComponent);
    // The component record comes last in the floating group, after its members.
    EXPECT_EQ(FloatGroup.HandleAt(FloatGroup.Count()), FloatGroup.PickedHandle);
    // The free pad joins as a body element and does not count as a pin.
    EXPECT_EQ(comp.PinCount(), 2);
    // Name, value, package, two pins, the body segment, and the segment, pad and text.
    EXPECT_EQ(comp.Count(), 9);
    for (int32_t i = 0; i < comp.Count(); ++i) {
        const TElem* m = FloatGroup.Elem(comp.HandleAt(i));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_TRUE(m->Has(efMember));
        // The marks are cleared on the copies alone; the originals keep theirs, as the last check
        // shows.
        EXPECT_FALSE(m->Has(efMarked));
    }
    EXPECT_TRUE(board.Elem(seg)->Has(efMarked)) << "the board's elements stay";
}

TEST_F(EditMenuTest, CollectWithoutAComponentAddsABlankNameAndWarnsOfWhatDidNotFit) {
    TBoardEditor big(4000, 10);
    SetCurrentEditor(&big);
    // The spacing of 2 keeps the 2100 segments distinct.
    for (int32_t i = 0; i < 2100; ++i)
        big.AddLine(0, 2 * i, 10, 2 * i, Thin, 9);
    big.ChangeAllFlags(FlagOperand(efMarked));
    big.Mode = cmMarkElement;
    CollectMarked();
    // Switched back before the first ASSERT, which may leave the test early: big dies with the
    // test and must not stay the current editor.
    SetCurrentEditor(&board);
    ASSERT_NE(FloatGroup.Elem(FloatGroup.PickedHandle), nullptr);
    const TElem& comp = *FloatGroup.Elem(FloatGroup.PickedHandle);
    // Three of the 1999 places go to the name, value and package slots, so 1996 segments fit and
    // 2100 - 1996 = 104 are left out.
    EXPECT_EQ(comp.Count(), 1999);
    EXPECT_EQ(SelectState.LeftOut, 2100 - 1996);
    EXPECT_NE(screen.BottomLine->Text().find("104 marked elements left out"), std::string::npos)
        << screen.BottomLine->Text();
    const TElem* name = FloatGroup.Elem(comp.HandleAt(NameSlot));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), " ");
    EXPECT_EQ(name->Layer(), 21);
    EXPECT_EQ(FloatGroup.HandleAt(FloatGroup.Count()), FloatGroup.PickedHandle);
}

} // namespace
} // namespace pcb::test
