// Optimize against its reference mode, in which every net's step searches every link of
// the list again: the same boards under the same handles and the same counts, on
// generated boards routed by Route All with failures left, though with fewer searches.
#include "routing/autorouter/Routing.h"
#include "tests/support/board/StoreDump.h"
#include "tests/support/routing/RoutedBoard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pcb::test {
namespace {

struct TSettings {
    int32_t Depth = 0, Linear = 1, Constant = 0;
    bool LayerAOnly = false, SecondaryTargets = true, EndpointsWindow = true, Retry = true;
};

struct TOptimized {
    std::string Image;
    int32_t Completed = 0, Failures = 0, Links = 0, Missing = 0;
    RouterStats Stats;
    int64_t Expansions = 0;
};

TOptimized RouteAndOptimize(const TBoardSpec& spec, const TSettings& s, bool literal) {
    TRoutedBoard b(spec);
    if (s.LayerAOnly) {
        BoardSetup.FirstCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20};
        BoardSetup.SecondCosts = TSetupCosts{10, 11, 14, 0, 0, 0, 0, 0, 0, 0, 20};
    }
    BoardSetup.SecondaryTargets = uint8_t(s.SecondaryTargets);
    BoardSetup.EndpointsWindow = uint8_t(s.EndpointsWindow);
    BoardSetup.RetryImmediately = uint8_t(s.Retry);
    Routing.MaximumDepth = s.Depth;
    Routing.LinearPasses = s.Linear;
    Routing.ConstantPasses = s.Constant;
    Routing.LiteralPasses = literal;
    AutorouterMenuHook(0);
    TOptimized result;
    result.Links = Netlist.LinkCount;
    RouteAll();
    const int64_t expansions = LeeState.Expansions;
    OptimizeRouting();
    result.Expansions = LeeState.Expansions - expansions;
    // The scratch mark of the walks left out.
    b.board->ChangeAllFlags(FlagOperand(0, efVisited));
    result.Image = Dump(*b.board);
    result.Completed = Routing.RouteCompleted;
    result.Failures = Routing.RouteFailures;
    result.Stats = Routing.RouteStats;
    AutorouterMenuHook(2);
    AutorouterMenuHook(0);
    result.Missing = Netlist.LinkCount;
    return result;
}

TEST(OptimizeModesTest, RandomBoardsComeOutTheSameAsInTheReferenceMode) {
    std::mt19937 rng(11);
    int64_t literalSearches = 0, searches = 0;
    int32_t failing = 0;
    for (int i = 0; i < 60; ++i) {
        const TBoardSpec spec = RandomSmallBoard(rng, 4, 10, 30);
        TSettings s;
        s.Depth = int32_t(rng() % 2);
        s.Linear = 1 + int32_t(rng() % 3);
        s.Constant = int32_t(rng() % 2);
        s.LayerAOnly = rng() % 3 == 0;
        s.SecondaryTargets = rng() % 4 != 0;
        s.EndpointsWindow = rng() % 4 != 0;
        s.Retry = rng() % 4 != 0;
        SCOPED_TRACE("board " + std::to_string(i));
        const TOptimized literal = RouteAndOptimize(spec, s, true);
        const TOptimized fast = RouteAndOptimize(spec, s, false);
        EXPECT_TRUE(fast.Image == literal.Image);
        EXPECT_EQ(fast.Completed, literal.Completed);
        EXPECT_EQ(fast.Failures, literal.Failures);
        EXPECT_EQ(fast.Stats, literal.Stats);
        EXPECT_EQ(fast.Missing, literal.Missing);
        literalSearches += literal.Expansions;
        searches += fast.Expansions;
        failing += literal.Missing > 0;
        if (HasFailure()) break;
    }
    // Failures are left to search again, and some of those searches are spared (on boards
    // this small a wave reaches most of the board, so few).
    EXPECT_GT(failing, 10);
    EXPECT_LT(searches, literalSearches);
}

// The benchmark board's dense corner over two passes.
TEST(OptimizeModesTest, PartOfTheDenseBoardComesOutTheSameAsInTheReferenceMode) {
    TBoardSpec spec;
    spec.Width = 1600;
    spec.Height = 1050;
    spec.Links = 200;
    TSettings s;
    s.Linear = 1;
    s.Constant = 1;
    const TOptimized literal = RouteAndOptimize(spec, s, true);
    const TOptimized fast = RouteAndOptimize(spec, s, false);
    ASSERT_GT(literal.Missing, 0);
    EXPECT_TRUE(fast.Image == literal.Image);
    EXPECT_EQ(fast.Completed, literal.Completed);
    EXPECT_EQ(fast.Stats, literal.Stats);
    EXPECT_EQ(fast.Missing, literal.Missing);
    EXPECT_LT(fast.Expansions, literal.Expansions);
}

} // namespace
} // namespace pcb::test
