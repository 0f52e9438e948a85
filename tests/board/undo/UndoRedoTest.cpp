/*
 * Checks the undo and redo log through a store: what ends up on its stacks, what a restore puts
 * back, draws and reports, and when undo or redo is offered. Edits meant as undo steps run through
 * Key, which sets a step marker before the change, so one Key is one step. Handles survive
 * deletion and restoring, so the tests find an element again by the handle it got on insertion.
 */
#include "board/undo/UndoRedo.h"
#include "board/base/Assertions.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace pcb {
namespace {

using test::Dump;
using test::Pad;
using test::Segment;

class UndoLog : public test::UndoTest {};

TEST_F(UndoLog, StartsWithOneCommandMarkerAndNothingToRestore) {
    EXPECT_EQ(UndoBufferCount(), DefaultUndoBuffers);
    EXPECT_EQ(RedoBufferCount(), 0);
    EXPECT_EQ(TopWord(usUndo), CommandMarker);
    EXPECT_EQ(TopWord(usRedo), EmptyStackWord);
    // The marker alone offers nothing: CanUndoCommand is false below because no records lie above
    // it.
    EXPECT_EQ(UndoTotals(usUndo).CommandCount, 1);
    EXPECT_TRUE(UndoRecording);
    EXPECT_FALSE(CanUndoStep());
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_FALSE(CanRedoStep());
    EXPECT_FALSE(CanRedoCommand());
    EXPECT_FALSE(HasUndoRecords());
    EXPECT_EQ(store.LastRestoredX, -INT32_MAX);
    EXPECT_EQ(store.LastRestoredY, -INT32_MAX);
}

TEST_F(UndoLog, AMovedSegmentComesBackUnderItsHandleAndRedoMovesItAgain) {
    int32_t h = store.Insert(Segment(etHorizontal, 100, 100, 50).elem());
    MarkUndoCommand(store);
    Key([&] { MoveBy(h, 30, 40); });
    // Image, image word, then the handle word on top.
    EXPECT_EQ(TopWord(usUndo), h);
    EXPECT_TRUE(HasUndoRecords());
    ASSERT_TRUE(CanUndoStep());

    Key([&] { UndoStep(); });
    ASSERT_NE(store.Elem(h), nullptr);
    EXPECT_EQ(store.Elem(h)->X(), 100);
    EXPECT_EQ(store.Elem(h)->Y(), 100);
    EXPECT_EQ(store.Count(), 1);
    // X 100 and length 50 give 100 + 25. After the redo to X 130 the same sum gives 155.
    EXPECT_EQ(store.LastRestoredX, 125) << "the segment's midpoint";
    EXPECT_EQ(store.LastRestoredY, 100);
    EXPECT_CONSISTENT(store);
    ASSERT_TRUE(CanRedoStep());

    Key([&] { RedoStep(); });
    EXPECT_EQ(store.Elem(h)->X(), 130);
    EXPECT_EQ(store.Elem(h)->Y(), 140);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.LastRestoredX, 155);
    EXPECT_FALSE(CanRedoStep());
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoLog, TwoInsertingKeysUndoToNeitherAndOneRedoBringsBackTheFirst) {
    int32_t a = 0, b = 0;
    Key([&] { a = store.Insert(Segment(etVertical, 10, 10, 20).elem()); });
    Key([&] { b = store.Insert(Pad(300, 300).elem()); });
    // Holds both elements, and is what the store must equal again after the second redo.
    const std::string first = Dump(store);
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Elem(b), nullptr);
    EXPECT_NE(store.Elem(a), nullptr);
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Count(), 0);
    EXPECT_FALSE(CanUndoStep());

    Key([&] { RedoStep(); });
    EXPECT_EQ(store.Count(), 1);
    ASSERT_NE(store.Elem(a), nullptr);
    EXPECT_EQ(store.Elem(a)->Type(), etVertical);
    EXPECT_TRUE(CanRedoStep());
    Key([&] { RedoStep(); });
    EXPECT_EQ(Dump(store), first);
    // A pad joined to no other links to itself, and the restore has to bring back that ring of
    // one.
    EXPECT_EQ(store.Elem(b)->NextInNet(), b);
    EXPECT_FALSE(CanRedoStep());
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoLog, UndoCommandStopsAtTheLastCommandMarker) {
    int32_t before = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    Key([] {});
    MarkUndoCommand(store); // a menu command enters a mode
    const std::string atCommand = Dump(store);
    // Each Key is a step of its own, so UndoCommand has to take back four steps before the command
    // marker stops it. The segment inserted earlier lies below that marker.
    for (int i = 0; i < 4; ++i)
        Key([&] { store.Insert(Segment(etHorizontal, 100, 20 * i, 10).elem()); });
    ASSERT_TRUE(CanUndoCommand());
    Key([&] { UndoCommand(); });
    EXPECT_EQ(Dump(store), atCommand);
    EXPECT_NE(store.Elem(before), nullptr);
    EXPECT_EQ(TopWord(usUndo), CommandMarker);

    Key([&] { RedoCommand(); });
    EXPECT_EQ(store.Count(), 5) << "the whole command comes back at once";
    EXPECT_FALSE(CanRedoStep());
}

TEST_F(UndoLog, AnyNewChangeClearsRedo) {
    int32_t h = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    // Each half of the in-place change protocol is tried alone, since either must drop the redo
    // steps. The lambdas capture h by reference and so see a handle replaced in the loop.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"insert", [&] { store.Insert(Pad(50, 50).elem()); }},
        {"delete", [&] { store.Delete(store.PositionOf(h)); }},
        {"before change", [&] { store.BeforeChange(h); }},
        {"after change", [&] { store.AfterChange(h); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // An insertion and its undo give each round a redo step to lose.
        Key([&] { store.Insert(Segment(etVertical, 500, 500, 10).elem()); });
        Key([&] { UndoStep(); });
        ASSERT_TRUE(CanRedoStep());
        Key(change);
        EXPECT_FALSE(CanRedoStep());
        EXPECT_FALSE(CanRedoCommand());
        EXPECT_EQ(RedoBufferCount(), 0);
        EXPECT_EQ(TopWord(usRedo), EmptyStackWord);
        // The delete row removes h, and the rows after it need a live element.
        if (!store.Elem(h)) h = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    }
}

TEST_F(UndoLog, MarkersAreNotLoggedWhileRecordingIsOff) {
    // The insertion and both markers made while recording is off leave the log as it started, with
    // one command marker. After StartUndo only the keyed insertion can be undone, so one of two
    // elements remains.
    StopUndo();
    EXPECT_FALSE(UndoRecording);
    store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    MarkUndoStep(store);
    MarkUndoCommand(store);
    EXPECT_EQ(TopWord(usUndo), CommandMarker);
    EXPECT_EQ(UndoTotals(usUndo).CommandCount, 1);
    EXPECT_FALSE(HasUndoRecords());
    StartUndo();
    EXPECT_TRUE(UndoRecording);
    Key([&] { store.Insert(Segment(etHorizontal, 0, 50, 10).elem()); });
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Count(), 1) << "what was loaded stays";
    EXPECT_FALSE(CanUndoStep());
}

TEST_F(UndoLog, ResetUndoLeavesOneCommandMarkerAndNoRedo) {
    Key([&] { store.Insert(Segment(etHorizontal, 0, 0, 10).elem()); });
    Key([&] { store.Insert(Segment(etHorizontal, 0, 10, 10).elem()); });
    // Leaves one step on each stack, so ResetUndo has both to empty.
    Key([&] { UndoStep(); });
    ResetUndo();
    EXPECT_EQ(TopWord(usUndo), CommandMarker);
    EXPECT_EQ(TopWord(usRedo), EmptyStackWord);
    EXPECT_EQ(RedoBufferCount(), 0);
    EXPECT_EQ(UndoTotals(usUndo).CommandCount, 1);
    EXPECT_EQ(UndoTotals(usUndo).StepCount, 0);
    EXPECT_EQ(UndoTotals(usRedo).CommandCount, 0);
    EXPECT_FALSE(CanUndoStep());
    EXPECT_FALSE(CanRedoStep());
}

TEST_F(UndoLog, RestoringDrawsEachElementAndRepairsTheDamage) {
    int32_t h = store.Insert(Segment(etHorizontal, 100, 100, 50).elem());
    Key([&] { MoveBy(h, 0, 10); });
    store.Drawn.clear();
    shell.Calls.clear();
    Key([&] { UndoStep(); });
    // The order matters: damage is cleared first, the old image is erased before the restored one
    // is drawn, and the repair follows both.
    EXPECT_EQ(store.Drawn, (std::vector<std::string>{"clear damage", "erase " + std::to_string(h),
                                                     "draw " + std::to_string(h), "repair damage",
                                                     "window frame"}));
    EXPECT_EQ(shell.Calls, (std::vector<std::string>{"hide menus", "refresh menus"}));
}

TEST_F(UndoLog, RollBackTakesBackTheStepWithoutTheMenusAndLeavesItRedoable) {
    int32_t keep = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    Key([&] {
        for (int i = 0; i < 3; ++i)
            store.Insert(Segment(etVertical, 100 + 10 * i, 0, 10).elem());
    });
    shell.Calls.clear();
    // Called outside Key, so no new step marker comes first and the step just made is the one
    // taken back. Its three insertions go together, and keep stays.
    RollBackStep();
    EXPECT_EQ(store.Count(), 1);
    EXPECT_NE(store.Elem(keep), nullptr);
    EXPECT_TRUE(shell.Calls.empty());
    EXPECT_TRUE(UndoRecording);
    EXPECT_TRUE(CanRedoStep());
}

TEST_F(UndoLog, ARefusedImageStaysOnItsStackAndTheElementIsNotLost) {
    int32_t h = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    Key([&] { store.Delete(store.PositionOf(h)); });
    // With this status set the store refuses the insertion that undoing a deletion needs. The
    // image must then stay on the undo stack, or the second undo would have nothing to restore.
    store.Status = lsTooManyElements; // an insertion of this key failed
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Elem(h), nullptr);
    EXPECT_EQ(TopWord(usUndo), h | ImageWordBit);
    EXPECT_TRUE(UndoRecording);
    store.Status = lsNone; // reported and reset by the editor
    Key([&] { UndoStep(); });
    ASSERT_NE(store.Elem(h), nullptr);
    EXPECT_EQ(store.Elem(h)->X(), 0);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoLog, RestoredElementsLoseTheHiddenFlag) {
    int32_t h = store.Insert(Segment(etHorizontal, 0, 0, 10).elem());
    Key([&] {
        store.BeforeChange(h);
        ChangeFlags(*store.Elem(h), FlagOperand(efHidden));
        store.AfterChange(h);
    });
    // A separate key, so the undo takes back only the deletion. The element was deleted while
    // efHidden was set, and the restore must clear the flag.
    Key([&] { store.DeleteHidden(); });
    EXPECT_EQ(store.Count(), 0);
    Key([&] { UndoStep(); });
    ASSERT_NE(store.Elem(h), nullptr);
    EXPECT_FALSE(store.Elem(h)->Has(efHidden));
}

TEST_F(UndoLog, ACorruptBufferStopsTheProgramWithTheLogsAssertion) {
    ThrowingAssertions throwing;
    int32_t h = store.Insert(test::Boxed(etText, 0, 0, 50, 10, "abc").elem());
    Key([&] { store.Delete(store.PositionOf(h)); });
    TUndoBuffer& newest = *UndoRedo.Buffers[0];
    ASSERT_EQ(TopWord(usUndo), h | ImageWordBit);
    // The top word takes 4 bytes from Free on and the image follows, so this hits the text's
    // length byte: it now claims 255 characters where "abc" has 3.
    newest.Data[newest.Free + 4 + rec::TextLength] = 255; // the image now runs past the end
    try {
        Key([&] { UndoStep(); });
        FAIL() << "no assertion";
    } catch (const AssertionFailure& failure) {
        EXPECT_STREQ(failure.module(), "UndoRedo");
        EXPECT_EQ(failure.line(), 188);
    }
    // The assertion has to come before the damaged image reaches the store.
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(UndoLog, TheMenuOffersFourCommandsAndTheBufferCount) {
    const char* captions[] = {">Undo One Step", "Undo >Command|", ">Redo One Step",
                              "Re>do Command|"};
    const uint16_t helps[] = {338, 339, 340, 341};
    void (*procs[])() = {UndoStep, UndoCommand, RedoStep, RedoCommand};
    bool (*enablers[])() = {CanUndoStep, CanUndoCommand, CanRedoStep, CanRedoCommand};
    // The arrays run in the order of the menu table, so entry i must match in all four.
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(UndoMenuCommands[i].Caption, captions[i]);
        EXPECT_EQ(UndoMenuCommands[i].Help, helps[i]);
        EXPECT_EQ(UndoMenuCommands[i].Proc, procs[i]);
        EXPECT_EQ(UndoMenuCommands[i].Enabled, enablers[i]);
    }
    EXPECT_STREQ(UndoBuffersCaption, ">Buffers");
    EXPECT_EQ(UndoBuffersHelp, 342);
    EXPECT_EQ(UndoMenuHelp, 337);
    EXPECT_EQ(MinUndoBuffers, 10);
    EXPECT_EQ(MaxUndoBuffers, 500);
}

TEST_F(UndoLog, TheMenuHookCancelsThePendingOperationAndAppliesTheBufferSetting) {
    // Argument 0 cancels what is pending and here leaves the setting at the default; 1 resizes the
    // log to the setting, 20 in this test, and refreshes the menus; 2 leaves the buffer count
    // alone.
    UndoMenuHook(0);
    EXPECT_EQ(store.Drawn, std::vector<std::string>{"cancel"});
    EXPECT_EQ(UndoBufferSetting, DefaultUndoBuffers);
    UndoBufferSetting = 20;
    shell.Calls.clear();
    UndoMenuHook(1);
    EXPECT_EQ(UndoBufferCount(), 20);
    EXPECT_EQ(UndoBufferSetting, 20);
    EXPECT_EQ(shell.Calls, std::vector<std::string>{"refresh menus"});
    UndoMenuHook(2);
    EXPECT_EQ(UndoBufferCount(), 20);
}

} // namespace
} // namespace pcb
