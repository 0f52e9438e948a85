/*
 * Checks what the undo log does when its buffers run out, shrink, grow or cannot be allocated.
 * Undo and redo share one set of buffers: new records push out the oldest ones, and the other side
 * gives up room as one side grows. Most tests move a few texts by one unit per key, so the X
 * positions alone tell how many keys are in effect. They then undo and redo as far as possible and
 * compare that number with the steps taken.
 */
#include "board/base/Assertions.h"
#include "board/undo/UndoRedo.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <new>

namespace pcb {
namespace {

using test::Boxed;
using test::Dump;

class UndoCapacity : public test::UndoTest {
protected:
    UndoCapacity() : UndoTest(20000, 10) {}

    // AllocUndoBuffers reads the setting, so it has to be stored first. The call also writes the
    // count it arrived at back into the setting.
    void SetBuffers(int32_t count) {
        UndoBufferSetting = count;
        AllocUndoBuffers();
    }
    // Texts of different lengths, so that records of many sizes meet the buffer ends,
    // loaded as a board is: not undoable.
    void AddTexts(int count) {
        StopUndo();
        for (int j = 0; j < count; ++j)
            texts.push_back(store.Insert(
                Boxed(etText, 100, 1000 * j, 200, 1000 * j + 60, std::string(1 + 7 * j, 'T'))
                    .elem()));
        StartUndo();
    }
    // Key i moves text i mod Count one unit to the right.
    void MoveKeys(int keys) {
        // Going round the texts in turn makes neighbouring records differ in size, since each text
        // has its own length.
        for (int i = 0; i < keys; ++i)
            Key([&] { MoveBy(texts[std::size_t(i) % texts.size()], 1, 0); });
    }
    // The number of keys whose moves the texts show.
    int32_t KeysShown() const {
        // Texts start at X = 100 and each key adds one to one of them, so the sum of the shifts is
        // the number of keys.
        int32_t keys = 0;
        for (int32_t h : texts)
            keys += store.Elem(h)->X() - 100;
        return keys;
    }
    void ExpectShowsKeys(int32_t keys) const {
        const int32_t n = int32_t(texts.size());
        // Text j was moved by keys j, j + n, j + 2n and so on, which is (keys - j) / n rounded up.
        // With 7 keys and 5 texts, texts 0 and 1 have moved twice and texts 2 to 4 once. A total
        // alone would miss a move restored to the wrong text.
        for (int32_t j = 0; j < n; ++j)
            EXPECT_EQ(store.Elem(texts[std::size_t(j)])->X(), 100 + (keys - j + n - 1) / n) << j;
    }
    // Each buffer of the undo stack parses from its Free offset into whole records that end
    // exactly at its end.
    static void ExpectWholeRecords() {
        // The redo side holds the last RedoBufferCount buffers, so the undo stack is what comes
        // before them.
        for (int32_t i = 0; i < UndoBufferCount() - RedoBufferCount(); ++i) {
            const TUndoBuffer& b = *UndoRedo.Buffers[std::size_t(i)];
            int32_t offset = b.Free;
            while (offset < UndoBufferBytes) {
                TUndoWord w;
                std::memcpy(&w, b.Data + offset, 4);
                offset += 4;
                // Words in this range are followed by an element image, whose size depends on the
                // element. Markers and other words stand alone with their four bytes.
                if (w >= ImageWordBit && w < StepMarker)
                    offset += int32_t(ElemSize(*reinterpret_cast<const TElem*>(b.Data + offset)));
            }
            // A record cut at the buffer's end would carry the offset past it.
            EXPECT_EQ(offset, UndoBufferBytes) << "buffer " << i;
        }
    }
    // Each undo runs in a key of its own, as it would for a user, and the loop ends where the
    // history does. The result is the number of steps that were still kept.
    int UndoAll() {
        int steps = 0;
        for (; CanUndoStep(); ++steps)
            Key([&] { UndoStep(); });
        return steps;
    }
    int RedoAll() {
        int steps = 0;
        for (; CanRedoStep(); ++steps)
            Key([&] { RedoStep(); });
        return steps;
    }

    std::vector<int32_t> texts;
};

TEST_F(UndoCapacity, TheBufferSettingIsClampedToItsRange) {
    // Pairs of the requested and the resulting count: values below 10, zero and negatives
    // included, become 10, and those above 500 become 500.
    const std::pair<int32_t, int32_t> cases[] = {{5, 10},  {10, 10},   {0, 10},    {-3, 10},
                                                 {77, 77}, {500, 500}, {1000, 500}};
    for (auto [setting, count] : cases) {
        SCOPED_TRACE(setting);
        SetBuffers(setting);
        EXPECT_EQ(UndoBufferCount(), count);
        EXPECT_EQ(UndoBufferSetting, count);
    }
}

TEST_F(UndoCapacity, TheOldestHistoryGoesInWholeRecordsAndUndoStopsCleanly) {
    ThrowingAssertions throwing;
    SetBuffers(MinUndoBuffers);
    AddTexts(5);
    const int keys = 40000; // about five times what eight buffers hold
    MoveKeys(keys);
    ExpectWholeRecords();
    EXPECT_EQ(TopWord(usRedo), EmptyStackWord) << "the last two buffers stay for redo";

    const int undone = UndoAll();
    EXPECT_GT(undone, 5000);
    EXPECT_LT(undone, keys / 2);
    // The records of the oldest keys are gone, so their moves stay on the board for good and undo
    // takes back only the newest ones.
    EXPECT_EQ(KeysShown(), keys - undone);
    ExpectShowsKeys(keys - undone);
    EXPECT_CONSISTENT(store);

    EXPECT_EQ(RedoAll(), undone);
    EXPECT_EQ(KeysShown(), keys);
    ExpectShowsKeys(keys);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoCapacity, AFullRedoSideReusesItsOldestBufferAndRedoStopsCleanly) {
    ThrowingAssertions throwing;
    SetBuffers(MinUndoBuffers);
    // Each key inserts one long text: four bytes to undo, some 240 bytes to redo.
    const int keys = 3000;
    std::vector<int32_t> inserted;
    for (int i = 0; i < keys; ++i) {
        Key([&] {
            inserted.push_back(
                store.Insert(Boxed(etText, 10 * (i % 100), 10 * (i / 100), 10 * (i % 100) + 5,
                                   10 * (i / 100) + 5, std::string(200, char('a' + i % 26)))
                                 .elem()));
        });
    }
    EXPECT_EQ(UndoAll(), keys);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_GE(UndoBufferCount() - RedoBufferCount(), 1) << "the undo side keeps a buffer";

    int redone = 0;
    // Undo ran from the newest key to the oldest, so the records lost first from the redo side
    // belong to the newest insertions. Redo starts with the very first text, and each must return
    // under its old handle with its own letter.
    for (; CanRedoStep(); ++redone) {
        Key([&] { RedoStep(); });
        ASSERT_EQ(store.Count(), redone + 1);
        const TElem* text = store.Elem(inserted[std::size_t(redone)]);
        ASSERT_NE(text, nullptr) << redone;
        ASSERT_EQ(text->Text(), std::string(200, char('a' + redone % 26)));
    }
    EXPECT_GT(redone, 1000);
    EXPECT_LT(redone, keys) << "the newest changes went with the redo side's oldest buffer";
    EXPECT_CONSISTENT(store);

    // Logging goes on as usual afterwards.
    Key([&] { store.Insert(Boxed(etBox, 0, 0, 5, 5).elem()); });
    Key([&] { UndoStep(); });
    EXPECT_EQ(store.Count(), redone);
}

TEST_F(UndoCapacity, ShrinkingDropsTheOldestHistoryAndKeepsRoomForRedo) {
    ThrowingAssertions throwing;
    // Forty buffers hold the whole history of 30,000 keys, so whatever is missing later was
    // dropped by the shrinking.
    SetBuffers(40);
    AddTexts(3);
    const int keys = 30000; // some 25 buffers
    MoveKeys(keys);
    SetBuffers(MinUndoBuffers);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
    ExpectWholeRecords();
    const int undone = UndoAll();
    EXPECT_GT(undone, 5000);
    EXPECT_LT(undone, 20000);
    ExpectShowsKeys(keys - undone);
    EXPECT_EQ(RedoAll(), undone);
    ExpectShowsKeys(keys);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoCapacity, GrowingKeepsTheHistoryAndClearsRedo) {
    AddTexts(2);
    MoveKeys(100);
    Key([&] { UndoStep(); });
    ASSERT_TRUE(CanRedoStep());
    SetBuffers(80);
    EXPECT_EQ(UndoBufferCount(), 80);
    EXPECT_FALSE(CanRedoStep());
    // One of the 100 moves was already undone and its redo is lost with the growth, which leaves
    // 99 steps.
    EXPECT_EQ(UndoAll(), 99);
    ExpectShowsKeys(0);
}

int allocationsLeft = 0;
TUndoBuffer* ScarceBuffer() {
    // The count keeps falling below zero after the last buffer, so later requests go on failing
    // until a test sets it again.
    return allocationsLeft-- > 0 ? new (std::nothrow) TUndoBuffer : nullptr;
}

TEST_F(UndoCapacity, RunningOutOfMemoryForBuffersKeepsBoardAndHistoryAndReports) {
    AddTexts(2);
    MoveKeys(10);
    const std::string board = Dump(store);
    UndoRedo.NewBuffer = ScarceBuffer;
    // Seven further buffers can be had, fewer than the new setting asks for. Those seven are kept
    // and the shortage is reported once.
    allocationsLeft = 7;
    shell.Calls.clear();
    SetBuffers(200);
    EXPECT_EQ(UndoBufferCount(), DefaultUndoBuffers + 7);
    EXPECT_EQ(shell.Calls, std::vector<std::string>{"error " + std::string(UndoMemoryText) + " 0"});
    EXPECT_EQ(Dump(store), board);
    UndoMenuHook(1);
    EXPECT_EQ(UndoBufferSetting, DefaultUndoBuffers + 7) << "the menu shows the real count";
    EXPECT_EQ(UndoAll(), 10);
    ExpectShowsKeys(0);
}

TEST_F(UndoCapacity, WithoutAnyBufferNothingIsLoggedAndNothingBreaks) {
    // Starting from a blank state also clears the allocator and the shell, so both must be set
    // again before the buffers are requested.
    UndoRedo = TUndoRedoState{};
    UndoRedo.NewBuffer = ScarceBuffer;
    SetUndoShell(&shell);
    allocationsLeft = 0;
    AllocUndoBuffers();
    ResetUndo();
    EXPECT_EQ(UndoBufferCount(), 0);
    AddTexts(1);
    MoveKeys(5);
    EXPECT_EQ(TopWord(usUndo), EmptyStackWord);
    EXPECT_FALSE(CanUndoStep());
    // With no records to restore, rolling back must leave the five moves in place.
    RollBackStep();
    ExpectShowsKeys(5);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoCapacity, OneBufferServesUndoAloneAndRedoIsLost) {
    UndoRedo = TUndoRedoState{};
    UndoRedo.NewBuffer = ScarceBuffer;
    SetUndoShell(&shell);
    allocationsLeft = 1;
    AllocUndoBuffers();
    ResetUndo();
    ASSERT_EQ(UndoBufferCount(), 1);
    AddTexts(1);
    MoveKeys(3);
    // The undo itself works, but a single buffer leaves no room to log its reverse, so redo stays
    // empty.
    Key([&] { UndoStep(); });
    ExpectShowsKeys(2);
    EXPECT_EQ(RedoBufferCount(), 0);
    EXPECT_FALSE(CanRedoStep());
    EXPECT_EQ(UndoAll(), 2);
    ExpectShowsKeys(0);
}

} // namespace
} // namespace pcb
