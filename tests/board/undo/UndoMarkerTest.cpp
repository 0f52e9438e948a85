/*
 * Checks the markers that divide the undo log into steps and commands, and the barrier that
 * separates the component editor's history from the board's. A marker is pushed at the start of a
 * key, and markers that meet on top of the stack merge into the higher one. Undo and redo work on
 * the editor that the shell names, so the component editor tests switch the shell between the
 * package and the board. The barrier must be set before package editing and purged after it.
 */
#include "board/undo/UndoRedo.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::Pad;
using test::Segment;

class UndoMarkers : public test::UndoTest {};

TEST_F(UndoMarkers, AHigherMarkerOnTopSwallowsALowerOneReplacesIt) {
    struct Case {
        // Barriers rank above command markers, and these above step markers. The totals follow the
        // marker that survives: a step marker counts one step, a command marker raises the
        // commands from 1 to 2, and a barrier adds to neither.
        TUndoWord top, pushed, result;
        int32_t steps, commands; // totals after the push
    };
    const TUndoWord none = 0; // an element record on top
    const Case cases[] = {
        {none, StepMarker, StepMarker, 1, 1},
        {none, CommandMarker, CommandMarker, 0, 2},
        {StepMarker, StepMarker, StepMarker, 1, 1},
        {StepMarker, CommandMarker, CommandMarker, 0, 2},
        {CommandMarker, StepMarker, CommandMarker, 0, 2},
        {CommandMarker, CommandMarker, CommandMarker, 0, 2},
        {UndoBarrier, StepMarker, UndoBarrier, 0, 1},
        {UndoBarrier, CommandMarker, UndoBarrier, 0, 1},
        {StepMarker, UndoBarrier, UndoBarrier, 0, 1},
        {CommandMarker, UndoBarrier, UndoBarrier, 0, 1},
        {UndoBarrier, UndoBarrier, UndoBarrier, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top << " then " << c.pushed);
        ResetUndo();
        // Puts an element record on top first. Otherwise the pushed marker would meet whatever the
        // reset left there instead of the one under test.
        store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
        if (c.top != none) PushMarker(usUndo, c.top);
        PushMarker(usUndo, c.pushed);
        EXPECT_EQ(TopWord(usUndo), c.result);
        EXPECT_EQ(UndoTotals(usUndo).StepCount, c.steps);
        EXPECT_EQ(UndoTotals(usUndo).CommandCount, c.commands);
        // Empties the store so that the next case inserts its segment into the same state.
        store.Clear();
    }
}

TEST_F(UndoMarkers, EveryKeyIsOneStepAndEmptyKeysLeaveNoStep) {
    Key([&] { store.Insert(Segment(etHorizontal, 0, 0, 10).elem()); });
    Key([] {});
    Key([] {});
    Key([&] { store.Insert(Segment(etHorizontal, 0, 10, 10).elem()); });
    // The markers pushed by the two empty keys and the last key merge into one, so a single step
    // marker lies between the two insertions.
    EXPECT_EQ(UndoTotals(usUndo).StepCount, 1);
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Count(), 1);
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(UndoMarkers, TheImagesAboveTheNewestMarkerAreTheElementsAsTheyWere) {
    const int32_t a = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    const int32_t b = store.Insert(Segment(etVertical, 50, 0, 20).elem());
    Key([&] { store.Insert(Segment(etHorizontal, 0, 40, 10).elem()); });
    Key([&] {
        // Logs an image of the segment at (0, 0), before the move, which is what the visit has to
        // show.
        MoveBy(a, 5, 5);
        store.Delete(store.PositionOf(b));
        store.Insert(Segment(etHorizontal, 0, 80, 10).elem());
    });
    std::vector<std::vector<int32_t>> seen;
    VisitImagesToMarker(store, [&](const TElem& e) {
        seen.push_back({e.Type(), e.X(), e.Y(), e.Length()});
    });
    // The newest record comes first, so the deleted segment precedes the moved one. The insertion
    // has no earlier state and therefore gives no image.
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{etVertical, 50, 0, 20},
                                                       {etHorizontal, 0, 0, 10}}));
}

TEST_F(UndoMarkers, TheBarrierKeepsTheBoardHistoryOutOfReach) {
    Key([&] { store.Insert(Segment(etHorizontal, 0, 0, 10).elem()); });
    Key([&] { store.Insert(Segment(etHorizontal, 0, 10, 10).elem()); });
    // Leaves one step to redo, so that the check after the barrier has something to lose.
    Key([&] { UndoStep(); });
    ASSERT_TRUE(CanRedoStep());
    // Switched off on purpose, to show that setting the barrier turns recording on.
    UndoRecording = false;
    SetUndoBarrier();
    EXPECT_TRUE(UndoRecording);
    EXPECT_FALSE(CanRedoStep()) << "the barrier clears redo";
    EXPECT_EQ(TopWord(usUndo), UndoBarrier);
    EXPECT_FALSE(CanUndoStep());
    EXPECT_FALSE(CanUndoCommand());

    Key([&] { store.Insert(Pad(100, 100).elem()); });
    Key([&] { store.Insert(Pad(200, 100).elem()); });
    ASSERT_TRUE(CanUndoCommand());
    // No command marker separates the two pads, so both go at once. The one element left is the
    // first segment, as the second was undone before the barrier was set.
    Key([&] { UndoCommand(); });
    EXPECT_EQ(store.Count(), 1) << "the command stops at the barrier";
    EXPECT_EQ(TopWord(usUndo), UndoBarrier);
    EXPECT_FALSE(CanUndoStep());
    RollBackStep();
    EXPECT_EQ(store.Count(), 1) << "nothing below the barrier is restored";
}

// Puts the board in the state it has while a package is edited: the board's own deletion lies
// below the barrier, and the shell names the package as the editor, so undo acts there.
class ComponentEditorUndo : public test::UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        segment = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
        Key([&] { store.Delete(store.PositionOf(segment)); }); // the board's history
        SetUndoBarrier();
        package.ComponentEditor = true;
        shell.Editor = &package;
    }
    // Starts a step marked for the package before running the change, in place of Key, which
    // belongs to the board's store.
    template <class Fn> void PackageKey(Fn fn) {
        MarkUndoStep(package);
        fn();
    }
    test::RecordingUndoList package{3002, 1};
    int32_t segment = 0;
};

TEST_F(ComponentEditorUndo, PartWordsTravelWithImagesAndComeBackAsTheCurrentPart) {
    // The part set next is logged with the image of the deleted pad. Setting it to 0 before the
    // undo proves that the 3 found afterwards came from the log.
    int32_t pin = package.Insert(Pad(100, 100).elem());
    package.LoggedPart = PinSlot(3);
    PackageKey([&] { package.Delete(package.PositionOf(pin)); });
    package.LoggedPart = 0;
    PackageKey([&] { UndoStep(); });
    ASSERT_NE(package.Elem(pin), nullptr);
    EXPECT_EQ(package.LoggedPart, PinSlot(3));
    EXPECT_EQ(package.CurrentParts, std::vector<int32_t>{pin});

    // Redo deletes through the store's own Delete, which names the part to log.
    package.LoggedPart = PinSlot(4);
    // The redo logs a new image under the part that is current now, so the following undo must
    // bring back slot 4 and not the 3 of the first deletion.
    PackageKey([&] { RedoStep(); });
    EXPECT_EQ(package.Elem(pin), nullptr);
    package.LoggedPart = 0;
    PackageKey([&] { UndoStep(); });
    EXPECT_EQ(package.LoggedPart, PinSlot(4));
    EXPECT_CONSISTENT(package);
}

TEST_F(ComponentEditorUndo, PurgeDropsThePackageHistoryAndBringsBackTheBoards) {
    int32_t pad = package.Insert(Pad(100, 100).elem());
    PackageKey([&] {
        package.BeforeChange(pad);
        package.Elem(pad)->SetPadType(2);
        package.AfterChange(pad);
    });
    PackageKey([&] { package.Delete(package.PositionOf(pad)); });
    PackageKey([&] { package.Insert(Segment(etVertical, 40, 40, 10).elem()); });
    // Leaves a step in redo, so that the purge has both sides to clear.
    PackageKey([&] { UndoStep(); });
    ASSERT_TRUE(CanRedoStep());
    PurgeUndoLog();
    EXPECT_FALSE(UndoRecording);
    EXPECT_FALSE(CanRedoStep());
    // The package's records and the barrier are gone, and a command marker closes the board's
    // history in their place.
    EXPECT_EQ(TopWord(usUndo), CommandMarker);

    // Package editing ends; the board has the keyboard and its recording again.
    shell.Editor = &store;
    // The purge left recording off, and the board needs it on again before its next key.
    UndoRecording = true;
    ASSERT_TRUE(CanUndoStep());
    // The oldest record in play, the deletion made in SetUp, is on top again and restores the
    // segment under its former handle.
    Key([&] { UndoStep(); });
    EXPECT_NE(store.Elem(segment), nullptr) << "the board's deletion is undone";
    EXPECT_CONSISTENT(store);
}

} // namespace
} // namespace pcb
