// A failed attempt that logs more than the smallest undo setting's buffers hold is rolled
// back to the board it started from.
#include "tests/routing/router/RouteFixture.h"

namespace pcb::test {
namespace {

// A corridor across the whole workspace and a net whose track of some 25,000 unit pieces
// crosses it: routing the corridor's net takes the track up, and the track's net can then
// only cross the corridor again, which the new copper blocks.
TEST_F(RouteTest, AFailedAttemptLargerThanTheUndoBuffersRollsBackWhole) {
    board = std::make_unique<TRoutingBoard>(32000, 10);
    UndoBufferSetting = MinUndoBuffers;
    AllocUndoBuffers();
    LayerAOnly();
    TUndoList& b = board->Store;
    for (int32_t y : {900, 1100})
        b.AddLine(800, y, 2200, y, 4, 9);
    const TLink link = AddNet({1000, 1000}, {2000, 1000});
    AddNet({1500, 600}, {1500, 1400});
    std::vector<TPoint> path{{1500, 600}, {1500, 610}};
    for (int32_t row = 0; row < 60; ++row) {
        const int32_t y = 610 + 2 * row;
        path.push_back({row % 2 == 0 ? 1700 : 1300, y});
        if (row < 59) path.push_back({row % 2 == 0 ? 1700 : 1300, y + 2});
    }
    path.push_back({1300, 1400});
    path.push_back({1500, 1400});
    UndoRecording = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const TPoint a = path[i - 1], c = path[i];
        const int32_t n = std::abs(c.X - a.X) + std::abs(c.Y - a.Y);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t h =
                b.AddLine(a.X + Sign(c.X - a.X) * k, a.Y + Sign(c.Y - a.Y) * k,
                          a.X + Sign(c.X - a.X) * (k + 1), a.Y + Sign(c.Y - a.Y) * (k + 1), 4, 9);
            ChangeFlags(*b.Elem(h), FlagOperand(efMarked));
        }
    }
    UndoRecording = true;
    ASSERT_GT(b.Count(), 24000);
    ASSERT_TRUE(PrepareRouting());
    const std::string before = Saved();

    RouterOptions options;
    options.Depth = 1;
    options.Mark = true;
    MarkUndoStep(b);
    HoldAttempt();
    EXPECT_EQ(RouteAttempt(*board, link, Workspace(), options, stats), RouteFailed);
    EXPECT_GT(UndoBufferCount(), MinUndoBuffers);
    ReleaseAttempt(b);
    EXPECT_EQ(stats.RippedUp, 1);
    EXPECT_EQ(UndoBufferCount(), MinUndoBuffers);
    EXPECT_EQ(b.Status, lsNone);
    EXPECT_TRUE(Saved() == before);
}

} // namespace
} // namespace pcb::test
