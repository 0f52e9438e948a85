// The Select menu's criteria under their operations on one fixture board, with the inputs
// and lists typed as a user does.
#include "editing/select/Select.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

class SelectTest : public EditOpsTest {
protected:
    // The values sit on the edges of the criteria: d is about 8.49 long against a limit of 8, z
    // has length 0, c1 and c2 are equal, w1 and w2 differ in width alone, and the free texts have
    // heights 0, 1, 10 and 11.
    SelectTest() {
        menu.reset(CreateSelectMenu());
        a = board.AddLine(0, 0, 100, 0, Thin, 9);
        d = board.AddLine(0, 0, 6, 6, Thin, 9);
        z = board.Insert(Segment(etHorizontal, 300, 300, 0).elem());
        c1 = board.AddLine(500, 0, 600, 0, Thin, 9);
        c2 = board.AddLine(500, 0, 600, 0, Thin, 9);
        w1 = board.AddLine(500, 100, 600, 100, Wide, 9);
        w2 = board.AddLine(500, 100, 600, 100, Thin, 9);
        lonePad = board.AddPad(1000, 1000, PinPad);
        t0 = board.AddText(2000, 2000, 0, 0, 1, 21, "T0");
        t1 = board.AddText(2000, 2100, 1, 0, 1, 21, "T1");
        t10 = board.AddText(2000, 2200, 10, 0, 1, 21, "T10");
        t11 = board.AddText(2000, 2300, 11, 0, 1, 21, "T11");
        u1 = AddComp(board, "U1", 3000, 3000,
                     {{1, 3000, 2900, PinPad}, {2, 3100, 2900, PinPad}, {3, 3200, 2900, PinPad}});
    }
    ~SelectTest() override {
        // Members are destroyed after this body, so the menu is dropped by hand to go before the
        // modules are reset.
        menu.reset();
        ResetAllModules();
    }

    // Sorted by handle, because position order follows the board's index and not the handles. A
    // list of expected handles must therefore be sorted too.
    std::vector<int32_t> MarkedHandles() const {
        std::vector<int32_t> marked;
        for (int32_t p = 1; p <= board.Count(); ++p)
            if (board.ElemAt(p)->Has(efMarked)) marked.push_back(board.HandleAt(p));
        std::sort(marked.begin(), marked.end());
        return marked;
    }
    void Mark(const std::vector<int32_t>& handles) {
        for (int32_t h : handles)
            ChangeFlags(*board.Elem(h), FlagOperand(efMarked));
    }
    // Keys for the inputs and lists the command opens, then the command.
    void Run(uint8_t op, const std::function<void()>& command, const std::vector<int>& keys = {},
             const std::string& typed = "") {
        // The input is queued first, since the command reads it while it runs. The operation is
        // stored in SelectState because the criteria take no such argument.
        if (!typed.empty()) app.Type(window(), typed);
        for (int k : keys)
            app.Press(window(), k);
        SelectState.SelectOperation = op;
        // As from a menu: the last command's closing of all menus is over.
        TextMsg.ClosingAll = false;
        command();
    }
    static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // A list of one handle, so that a row can use it directly as its expectation.
    std::vector<int32_t> Slot(int32_t comp, int32_t slot) const {
        return {board.Elem(comp)->HandleAt(slot)};
    }
    std::vector<int32_t> WithMembers(int32_t comp) const {
        std::vector<int32_t> all{comp};
        const TElem& c = *board.Elem(comp);
        // Empty slots hold 0 and are skipped, as no marked element has that handle.
        for (int32_t i = 0; i < c.Count(); ++i)
            if (c.HandleAt(i) != 0) all.push_back(c.HandleAt(i));
        std::sort(all.begin(), all.end());
        return all;
    }

    std::unique_ptr<TSubMenu> menu;
    int32_t a = 0, d = 0, z = 0, c1 = 0, c2 = 0, w1 = 0, w2 = 0, lonePad = 0;
    int32_t t0 = 0, t1 = 0, t10 = 0, t11 = 0, u1 = 0;
};

TEST_F(SelectTest, EachCriterionUnderItsOperationMarksExactlyItsElements) {
    // Of two equal segments the later in the sorted index is covered.
    const int32_t laterCopy = board.PositionOf(c1) > board.PositionOf(c2) ? c1 : c2;
    const auto pins = [this](int32_t pin) { return Slot(u1, PinSlot(pin)); };
    struct TRow {
        // The fields follow the order of the work: marked is set before the command, keys and
        // typed feed its inputs, and expected is the whole set of marks afterwards, not just the
        // new ones.
        const char* name;
        uint8_t op;
        std::vector<int32_t> marked;
        std::function<void()> command;
        std::vector<int> keys;
        std::string typed;
        std::vector<int32_t> expected;
    };
    // Typed sizes are six times the stored height: 60 reaches height 10 and leaves out 11, and 66
    // means exactly 11. In the Invert row t11 matches and loses its mark, while t1 does not match
    // and keeps it. In the Intersect row the pins match too but stay unmarked, as they had no mark
    // before. The improper mask takes a second Enter to close the error panel.
    const std::vector<TRow> rows = {
        {"Qualify with Pads > All keeps only the marked pads",
         soIntersect,
         {a, lonePad, t1},
         [] { ApplySelect(kinds::Pads, [](const TElem&) { return true; }); },
         {},
         "",
         {lonePad}},
        {"Short with limit 0: only the segment of length 0",
         soAdd,
         {},
         SelectShort,
         {vkReturn},
         "0",
         {z}},
        {"Short with limit 8: (0,0)-(6,6) is longer", soAdd, {}, SelectShort, {vkReturn}, "8", {z}},
        {"Small 60: heights 1 to 10, never 0",
         soAdd,
         {},
         [] { SelectTextSize(true); },
         {vkReturn},
         "60",
         Sorted(
             {t1, t10, Slot(u1, NameSlot)[0], Slot(u1, ValueSlot)[0], Slot(u1, PackageSlot)[0]})},
        {"Covered: the later of two equal, the narrower of two widths",
         soAdd,
         {},
         SelectCovered,
         {},
         "",
         {std::min(laterCopy, w2), std::max(laterCopy, w2)}},
        {"Names", soAdd, {}, [] { SelectComponentSlots(NameSlot); }, {}, "", Slot(u1, NameSlot)},
        {"Values", soAdd, {}, [] { SelectComponentSlots(ValueSlot); }, {}, "", Slot(u1, ValueSlot)},
        {"Packages",
         soAdd,
         {},
         [] { SelectComponentSlots(PackageSlot); },
         {},
         "",
         Slot(u1, PackageSlot)},
        {"Pin 3", soAdd, {}, SelectPinNumberSlots, {vkReturn}, "3", pins(3)},
        {"Subtract pads from marked pins", soSubtract, {a}, SelectPins, {}, "", {a}},
        {"Invert the texts of one size",
         soInvert,
         {t1, t11},
         [] { SelectTextSize(false); },
         {vkReturn},
         "66",
         {t1}},
        {"Component mask U*: the component with its members",
         soAdd,
         {},
         SelectMaskedComponents,
         {vkReturn},
         "U*",
         WithMembers(u1)},
        {"Text mask T1*", soAdd, {}, SelectMaskedTexts, {vkReturn}, "T1*", {t1, t10, t11}},
        {"An improper text mask marks nothing",
         soAdd,
         {},
         SelectMaskedTexts,
         {vkReturn, vkReturn},
         "[",
         {}},
        {"Esc in an input changes nothing", soAdd, {a}, SelectShort, {vkEscape}, "", {a}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the visited flag along with the mark, so that nothing an earlier row's criterion
        // left behind can sway the next.
        board.ChangeAllFlags(FlagOperand(0, efMarked | efVisited));
        Mark(row.marked);
        Run(row.op, row.command, row.keys, row.typed);
        EXPECT_EQ(MarkedHandles(), row.expected);
        // Fails when a command opened fewer inputs than the row expects, and so keeps a spare key
        // from reaching the next row.
        EXPECT_TRUE(app.ScriptDone()) << "keys left";
    }
}

TEST_F(SelectTest, AnImproperMaskIsReportedAndEscInAListChangesNothing) {
    // The error panel rings and waits for its key.
    Run(soAdd, SelectMaskedComponents, {vkReturn, vkReturn}, "[");
    // Exactly one bell, so the fault is reported once and not again when the panel closes.
    EXPECT_EQ(std::count(app.Beeps.begin(), app.Beeps.end(), TBeepKind::Information), 1);
    // The refused text stays in the state although it marked nothing.
    EXPECT_EQ(SelectState.ComponentMask, "[");
    // The interval command lists the components through LibraryList, which therefore has to know
    // the board.
    LibraryList.SetBoard(&board);
    Run(soAdd, SelectComponentInterval, {vkEscape});
    Run(soAdd, [] { SelectOneWidth(kinds::Segments); }, {vkEscape});
    EXPECT_TRUE(MarkedHandles().empty());
    // Detached again, so that the list does not keep the address of a board that dies with the
    // fixture.
    LibraryList.SetBoard(nullptr);
}

TEST_F(SelectTest, OffGridTakesTheGridOffsetAndTruncatingRemainders) {
    // A coordinate counts as on the grid when its remainder by 50 equals the offset. For X with
    // offset 10, 60 leaves 10 and is on, 50 leaves 0 and is off, and -40 leaves -40 and is marked
    // although it lies one step left of 10.
    GridStep = 50;
    TBoardEditor other(100, 10);
    other.GridOffsetX = 10;
    SetCurrentEditor(&other);
    const int32_t on = other.AddPad(60, 100, PinPad), off = other.AddPad(50, 100, PinPad);
    const int32_t negative = other.AddPad(-40, 100, PinPad); // -40 mod 50 is -40
    const int32_t line = other.AddLine(10, 0, 110, 0, Thin, 9);
    // X fits at both ends, but Y = 120 leaves 20 instead of 0, so one coordinate of one end is
    // enough to mark the line.
    const int32_t offLine = other.AddLine(10, 0, 10, 120, Thin, 9);
    SelectOffGrid();
    for (auto [h, marked] :
         {std::pair{on, false}, {off, true}, {negative, true}, {line, false}, {offLine, true}})
        EXPECT_EQ(other.Elem(h)->Has(efMarked), marked) << h;
    // The other editor is local to this test, so the fixture's board must be current again before
    // it goes.
    SetCurrentEditor(&board);
}

TEST_F(SelectTest, UnboundCountsEveryTouchingElementBeyondAThousand) {
    TBoardEditor other(5000, 10);
    SetCurrentEditor(&other);
    // 1200 segments meet in the crowded pad. The search around a pad must not stop at a fixed
    // number of neighbours, or the pad could pass for unbound.
    const int32_t crowded = other.AddPad(0, 0, PinPad), lone = other.AddPad(9000, 9000, PinPad);
    std::vector<int32_t> spokes;
    for (int32_t i = 1; i <= 1200; ++i)
        spokes.push_back(other.AddLine(0, 0, 10 * i, 5000, Thin, 9));
    // Ends on two pads: bound at both.
    const int32_t between = other.AddLine(9000, 9000, 9000, 8000, Thin, 9);
    other.AddPad(9000, 8000, PinPad);
    SelectUnboundPads();
    EXPECT_FALSE(other.Elem(crowded)->Has(efMarked));
    EXPECT_FALSE(other.Elem(lone)->Has(efMarked)) << "the segment touches it";
    // The second criterion adds to the marks, so those of the pads are taken off first.
    other.ChangeAllFlags(FlagOperand(0, efMarked));
    SelectUnboundLines(kinds::Segments);
    // The spoke is held by the pad at (0, 0), yet its end at (10, 5000) touches nothing; one free
    // end is enough.
    EXPECT_TRUE(other.Elem(spokes[0])->Has(efMarked)) << "its far end is free";
    EXPECT_FALSE(other.Elem(between)->Has(efMarked));
    SetCurrentEditor(&board);
}

TEST_F(SelectTest, PinsInRatsNestMarksBothPinsOfEveryMissingLink) {
    const int32_t u2 = AddComp(board, "U2", 4000, 3000, {{1, 4000, 2900, PinPad}});
    board.ConnectPins(*board.Elem(u1), *board.Elem(u2), 1, 1);
    // The netlist check's hook, as it gives the pins of the one missing link.
    int asked = 0;
    // The command gets its pins through this hook, so the test needs no netlist check. The
    // function refers to locals of the test and must not be called after it ends.
    BoardEditorState.MissingLinkPins = [&](std::vector<int32_t>& pins) {
        ++asked;
        // Given with U2 first, whereas the comparison is made on sorted handles, so the order of
        // the pins in the hook does not matter.
        pins.push_back(PinHandle(board, u2, 1));
        pins.push_back(PinHandle(board, u1, 1));
    };
    SelectPinsInRatsNest();
    std::vector<int32_t> expected{PinHandle(board, u1, 1), PinHandle(board, u2, 1)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MarkedHandles(), expected);
    // One call has to supply all pins; asking once per link would count higher.
    EXPECT_EQ(asked, 1);
}

TEST_F(SelectTest, IntervalTakesTheCatalogueFromFirstToLastAndNothingBackwards) {
    const int32_t u2 = AddComp(board, "U2", 4000, 3000, {{1, 4000, 2900, PinPad}});
    const int32_t u3 = AddComp(board, "U3", 5000, 3000, {{1, 5000, 2900, PinPad}});
    LibraryList.SetBoard(&board);
    // U1 U2 U3 by name; the list opens on the first row.
    Run(soAdd, SelectComponentInterval, {vkDown, vkDown, vkReturn, vkDown, vkReturn});
    // Two Downs and Enter choose U3 as the first, then one Down and Enter choose U2 as the last.
    // That interval runs backwards and is taken as empty rather than turned round.
    EXPECT_TRUE(MarkedHandles().empty()) << "the last before the first";
    // Enter takes U1 from the opening row, and Down with Enter takes U2, so both ends belong to
    // the interval.
    Run(soAdd, SelectComponentInterval, {vkReturn, vkDown, vkReturn});
    std::vector<int32_t> expected = WithMembers(u1);
    for (int32_t h : WithMembers(u2))
        expected.push_back(h);
    // Two sorted lists put one after the other need not be sorted as a whole.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MarkedHandles(), expected);
    EXPECT_FALSE(board.Elem(u3)->Has(efMarked));
    LibraryList.SetBoard(nullptr);
}

// A board editor that poses as the component editor.
class TPosingEditor : public TBoardEditor {
public:
    using TBoardEditor::TBoardEditor;
    // The answer to this question is the one difference from a board editor, so what the test
    // below sees depends on it alone.
    bool IsComponentEditor() const override { return true; }
};

TEST_F(SelectTest, AllElementsInTheComponentEditorLeavesTheComponentRecordUnmarked) {
    TPosingEditor package(100, 10);
    const int32_t comp = AddComp(package, "U9", 0, 0, {{1, 0, 100, PinPad}});
    SetCurrentEditor(&package);
    ApplySelect(kinds::All, [](const TElem&) { return true; });
    // Members must be marked and the record itself must not, although the criterion accepts every
    // element.
    for (int32_t p = 1; p <= package.Count(); ++p)
        EXPECT_EQ(package.ElemAt(p)->Has(efMarked), package.HandleAt(p) != comp);
    EXPECT_TRUE(package.RedrawPending);
    SetCurrentEditor(&board);
}

TEST_F(SelectTest, ACriterionThatClearsTheVisitedFlagsLeavesAPickedGroupWhole) {
    Mark({a});
    // Order matters: the mark, the pick mode and the cursor at (0, 0) have to be set before the
    // change to cmMoveGroupPlace, which takes up the group.
    board.Mode = cmMoveGroupPick;
    PutCursor(0, 0);
    board.SetCursorMode(cmMoveGroupPlace);
    // Runs between picking and placing. A group that were known by its visited flags alone would
    // be lost here, and the segment would stay at Y = 0.
    SelectComponentSlots(NameSlot);
    const int32_t dy = 400;
    PutCursor(0, dy);
    board.TrackCursor(0, dy);
    ASSERT_TRUE(board.PlaceGroup());
    // The cursor went from 0 to 400, and the picked segment moves by just that, while the unpicked
    // c1 stays.
    EXPECT_EQ(board.Elem(a)->Y(), dy);
    EXPECT_EQ(board.Elem(c1)->Y(), 0);
}

TEST_F(SelectTest, TheCriteriaMenuTakesTheOperationsTitle) {
    for (uint8_t op : {soAdd, soIntersect, soSubtract, soInvert}) {
        // Esc is queued beforehand, so the menu closes as soon as it opens and the call returns;
        // the title and operation can be read afterwards.
        app.Press(window(), vkEscape);
        RunCriteriaMenu(op);
        EXPECT_EQ(SelectState.SelectOperation, op);
        EXPECT_EQ(SelectState.CriteriaMenu->CaptionText, OperationTitle(op));
    }
    EXPECT_EQ(std::string(OperationTitle(soIntersect)), "Intersect");
    EXPECT_NO_THROW(CheckMenuTree(*menu));
}

} // namespace
} // namespace pcb::test
