// A held attempt keeps all of its records beyond the buffer count and is rolled back whole.
#include "tests/board/undo/UndoTestSupport.h"

namespace pcb::test {
namespace {

class UndoHoldTest : public UndoTest {
protected:
    UndoHoldTest() : UndoTest(40000, 10) {}
    void SetUp() override {
        UndoTest::SetUp();
        UndoBufferSetting = MinUndoBuffers;
        AllocUndoBuffers();
        UndoRecording = false;
        for (int32_t i = 0; i < Segments; ++i)
            store.AddLine(100 + i % 200 * 10, 100 + i / 200 * 10, 105 + i % 200 * 10,
                          100 + i / 200 * 10, 4, 9);
        UndoRecording = true;
        store.Sort();
    }
    // An attempt that deletes every segment logs more than ten buffers hold.
    void DeleteAll() {
        for (int32_t p = store.Count(); p >= 1; --p)
            store.Delete(p);
    }
    static constexpr int32_t Segments = 30000;
    static inline int32_t allocations = 0;
};

TEST_F(UndoHoldTest, AHeldAttemptLargerThanTheBuffersRollsBackWhole) {
    const std::string before = Dump(store);
    MarkUndoStep(store);
    HoldAttempt();
    DeleteAll();
    EXPECT_GT(UndoBufferCount(), MinUndoBuffers);
    RollBackStep();
    ReleaseAttempt(store);
    EXPECT_TRUE(Dump(store) == before);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
    EXPECT_EQ(store.Status, lsNone);
}

// A net's step held whole around the held attempts of its links.
TEST_F(UndoHoldTest, AnAttemptHeldWithinAHeldOneKeepsTheOuterWhole) {
    const std::string before = Dump(store);
    MarkUndoStep(store);
    const int32_t steps = UndoTotals(usUndo).StepCount;
    HoldAttempt();
    for (int32_t p = store.Count(); p > Segments / 2; --p)
        store.Delete(p);
    MarkUndoStep(store);
    HoldAttempt();
    DeleteAll();
    int32_t images = 0;
    VisitImagesToMarker(store, [&](const TElem&) { ++images; });
    EXPECT_EQ(images, Segments / 2);
    ReleaseAttempt(store);
    EXPECT_GT(UndoBufferCount(), MinUndoBuffers);
    while (HasUndoRecords() || UndoTotals(usUndo).StepCount > steps)
        RollBackStep();
    ReleaseAttempt(store);
    EXPECT_TRUE(Dump(store) == before);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
}

TEST_F(UndoHoldTest, WithoutAHoldTheOldestRecordsOfTheAttemptAreLost) {
    const std::string before = Dump(store);
    MarkUndoStep(store);
    DeleteAll();
    RollBackStep();
    EXPECT_FALSE(Dump(store) == before);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
}

TEST_F(UndoHoldTest, AnAcceptedAttemptKeepsItsNewestRecordsInTheBufferCount) {
    MarkUndoStep(store);
    HoldAttempt();
    DeleteAll();
    ReleaseAttempt(store);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
    EXPECT_EQ(store.Count(), 0);
    // What is left of the attempt can still be undone, back to where its history ends.
    UndoStep();
    EXPECT_GT(store.Count(), 0);
    EXPECT_LT(store.Count(), Segments);
}

TEST_F(UndoHoldTest, MemoryRunningOutFailsTheAttemptYetItRollsBackWhole) {
    // Only the reserve that the hold sets aside can be had.
    allocations = 0;
    UndoRedo.NewBuffer = [] { return ++allocations == 1 ? new TUndoBuffer : nullptr; };
    const std::string before = Dump(store);
    MarkUndoStep(store);
    HoldAttempt();
    // Past the ring by less than the reserve holds: 20 bytes per deleted segment.
    for (int32_t p = store.Count(), n = 0; n < 21000; --p, ++n)
        store.Delete(p);
    EXPECT_EQ(store.Status, lsMemoryExhausted);
    store.Status = lsNone;
    RollBackStep();
    ReleaseAttempt(store);
    EXPECT_EQ(store.Status, lsMemoryExhausted);
    store.Status = lsNone;
    EXPECT_TRUE(Dump(store) == before);
    UndoRedo.NewBuffer = nullptr;
}

} // namespace
} // namespace pcb::test
