// The fast mode against the literal mode: the same saved board and the same counts on
// generated boards, and no new copper too close to other copper.
#include "tests/routing/RouteFixture.h"

#include <random>

namespace pcb::test {
namespace {

// Routes generated boards and checks the outcome, either by running one board in both router modes
// or by measuring the new copper's clearances. A comparison builds the board twice from the same
// spec, so the two runs share no copper and the link list is generated anew each time. The saved
// text, the statistics and the completed count must then agree.
struct TModeRun {
    TRouteRun Run;
    std::string Saved;
};

class RouterModesTest : public RouteTest {
protected:
    TModeRun RouteGenerated(const TBoardSpec& spec, int32_t depth, bool literal) {
        // A new board for each run: copper left by the literal run would otherwise block the fast
        // one.
        board = std::make_unique<TRoutingBoard>(8000, 400);
        ResetUndoRedo();
        const std::vector<TLink> links = GenerateBoard(board->Store, spec);
        UndoBufferSetting = MinUndoBuffers;
        AllocUndoBuffers();
        EXPECT_TRUE(Setup(literal));
        TModeRun result{RouteLinks(*board, links, depth), ""};
        // Saved after routing, so the text includes the new tracks.
        result.Saved = Saved();
        return result;
    }
    void ExpectSameInBothModes(const TBoardSpec& spec, int32_t depth) {
        const TModeRun literal = RouteGenerated(spec, depth, true);
        const TModeRun fast = RouteGenerated(spec, depth, false);
        EXPECT_EQ(fast.Saved, literal.Saved);
        EXPECT_EQ(fast.Run.Stats, literal.Run.Stats);
        EXPECT_EQ(fast.Run.Completed, literal.Run.Completed);
    }
};

TEST_F(RouterModesTest, SmallRandomBoardsComeOutTheSameInBothModes) {
    // The fixed seed makes the 100 specs repeat from run to run, so a traced board number can be
    // reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 100; ++i) {
        TBoardSpec spec;
        spec.Seed = rng();
        spec.Width = 500 + int32_t(rng() % 4) * 150;
        spec.Height = 300 + int32_t(rng() % 3) * 350;
        spec.Links = 4 + int32_t(rng() % 12);
        spec.NetRadius = 150 + int32_t(rng() % 400);
        spec.DipPercent = int32_t(rng() % 60);
        spec.SideBPercent = int32_t(rng() % 100);
        const int32_t depth = int32_t(rng() % 3);
        SCOPED_TRACE("board " + std::to_string(i) + " depth " + std::to_string(depth));
        ExpectSameInBothModes(spec, depth);
        if (HasFailure()) break;
    }
}

// A corner of the benchmark board, as dense, at both depths.
TEST_F(RouterModesTest, PartOfTheBenchmarkBoardComesOutTheSameInBothModes) {
    TBoardSpec spec;
    spec.Width = 1600;
    spec.Height = 1050;
    spec.Links = 120;
    for (int32_t depth : {0, 20}) {
        SCOPED_TRACE(depth);
        ExpectSameInBothModes(spec, depth);
    }
}

TEST_F(RouterModesTest, NoNewCopperOnTheBenchmarkBoardIsCloserThanTheGaps) {
    board = std::make_unique<TRoutingBoard>(20000, 400);
    const std::vector<TLink> links = GenerateBoard(board->Store, TBoardSpec{});
    ASSERT_EQ(links.size(), 1500u);
    ASSERT_TRUE(Setup());
    // Taken before routing: this is what tells the board's own copper from the router's.
    const std::vector<bool> held = Handles(board->Store);
    const TRouteRun run = RouteLinks(*board, links, 0);
    // 1500 * 85 / 100 is 1275, so at least 1276 links must complete; a router that laid nothing
    // would have no violations either.
    EXPECT_GT(run.Completed, 1500 * 85 / 100);
    const std::vector<std::string> violations = ClearanceViolations(board->Store, held);
    EXPECT_TRUE(violations.empty()) << violations.size() << " first " << violations.front();
}

} // namespace
} // namespace pcb::test
