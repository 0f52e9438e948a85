// Optimize against its reference mode, in which every net's step searches every link of
// the list again and compares every net of the list again: the same boards under the same
// handles and the same counts, on generated boards routed by Route All with failures left,
// though with fewer searches; and, with the router's literal mode beside it, against the
// grid redrawn whole at every seeding.
#include "routing/autorouter/Routing.h"
#include "tests/support/board/StoreDump.h"
#include "tests/support/routing/RoutedBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

struct TSettings {
    int32_t Depth = 0, Linear = 1, Constant = 0;
    bool LayerAOnly = false, SecondaryTargets = true, EndpointsWindow = true, Retry = true;
    // Fixed copper laid before routing: segments between pins of two nets (shorts) and
    // between pins of one net, and free vias.
    int32_t Shorts = 0, Joins = 0, Vias = 0;
    uint32_t CopperSeed = 0;
    // What the fast passes know searched and compared all the same.
    bool Check = false;
};

// Copper that routing leaves alone: unmarked segments on layer A from pin centre to pin
// centre, and vias on grid points, at random.
void AddFixedCopper(TBoardEditor& board, const TSettings& s) {
    std::mt19937 rng(s.CopperSeed);
    std::vector<int32_t> pins;
    const TPosRange pads = board.Range(etPad);
    for (int32_t p = pads.From; p <= pads.To; ++p) {
        const int32_t h = board.HandleAt(p);
        if (board.IsConnected(h) && PadShapeOf(uint8_t(board.Elem(h)->PadType()), 9) != psNone)
            pins.push_back(h);
    }
    if (pins.size() < 2) return;
    auto centre = [&](int32_t h) { return TPoint{board.Elem(h)->X(), board.Elem(h)->Y()}; };
    auto sameNet = [&](int32_t a, int32_t b) {
        return AnyPinOfNet(board, a, [&](int32_t pin) { return pin == b; });
    };
    for (const bool shorts : {true, false}) {
        const int32_t wanted = shorts ? s.Shorts : s.Joins;
        for (int32_t made = 0, tries = 0; made < wanted && tries < 1000; ++tries) {
            const int32_t a = pins[rng() % pins.size()], b = pins[rng() % pins.size()];
            const TPoint pa = centre(a), pb = centre(b);
            if (a == b || sameNet(a, b) == shorts || std::abs(pa.X - pb.X) > 300 ||
                std::abs(pa.Y - pb.Y) > 300)
                continue;
            if (board.AddLineLT(pa, pb, 2, 9) != 0) ++made;
        }
    }
    TBox bounds;
    board.GetBounds(bounds);
    for (int32_t i = 0; i < s.Vias; ++i)
        board.AddPadPt({bounds.X1 + 25 * int32_t(rng() % uint32_t((bounds.X2 - bounds.X1) / 25)),
                        bounds.Y1 + 25 * int32_t(rng() % uint32_t((bounds.Y2 - bounds.Y1) / 25))},
                       uint16_t(board.ViaType));
}

struct TOptimized {
    std::string Image;
    int32_t Completed = 0, Failures = 0, Links = 0, Missing = 0;
    RouterStats Stats;
    int64_t Expansions = 0;
    int32_t Checks = 0, TakenBack = 0, Misses = 0;
};

TOptimized RouteAndOptimize(const TBoardSpec& spec, const TSettings& s, bool literal,
                            bool literalRouter = false) {
    TRoutedBoard b(spec);
    AddFixedCopper(*b.board, s);
    LiteralMode = literalRouter;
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
    Routing.CheckKnown = s.Check;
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
    result.Checks = Routing.KnownChecks;
    result.TakenBack = Routing.KnownTakenBack;
    result.Misses = Routing.KnownMisses;
    return result;
}

// The board, the counts and the links left of the fast run are those of the reference.
void ExpectSameOutcome(const TOptimized& fast, const TOptimized& literal) {
    EXPECT_TRUE(fast.Image == literal.Image);
    EXPECT_EQ(fast.Completed, literal.Completed);
    EXPECT_EQ(fast.Stats, literal.Stats);
    EXPECT_EQ(fast.Missing, literal.Missing);
}

// The benchmark board's dense corner.
TBoardSpec DenseCorner() {
    TBoardSpec spec;
    spec.Width = 1600;
    spec.Height = 1050;
    spec.Links = 200;
    return spec;
}

// That corner over Linear linear passes and one constant pass, against the reference
// passes and, with LiteralRouter, the router's literal mode.
void ExpectDenseCornerSame(int32_t linear, bool literalRouter) {
    const TBoardSpec spec = DenseCorner();
    TSettings s;
    s.Linear = linear;
    s.Constant = 1;
    const TOptimized literal = RouteAndOptimize(spec, s, true, literalRouter);
    const TOptimized fast = RouteAndOptimize(spec, s, false, false);
    ASSERT_GT(literal.Missing, 0);
    ExpectSameOutcome(fast, literal);
    EXPECT_LT(fast.Expansions, literal.Expansions);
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
        ExpectSameOutcome(fast, literal);
        EXPECT_EQ(fast.Failures, literal.Failures);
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
    ExpectDenseCornerSame(1, false);
}

// Shorts, joins and vias that the router must keep to, over several passes, against both
// reference modes at once: the passes and the router's grid.
TEST(OptimizeModesTest, BoardsWithFixedCopperComeOutTheSameAsInBothReferenceModes) {
    std::mt19937 rng(23);
    int32_t failing = 0;
    for (int i = 0; i < 30; ++i) {
        const TBoardSpec spec = RandomSmallBoard(rng, 4, 10, 30);
        TSettings s;
        s.Depth = int32_t(rng() % 2);
        s.Linear = 1 + int32_t(rng() % 2);
        s.Constant = int32_t(rng() % 2);
        s.LayerAOnly = rng() % 3 == 0;
        s.SecondaryTargets = rng() % 4 != 0;
        s.Retry = rng() % 3 != 0;
        s.Shorts = int32_t(rng() % 3);
        s.Joins = int32_t(rng() % 4);
        s.Vias = int32_t(rng() % 6);
        s.CopperSeed = rng();
        SCOPED_TRACE("board " + std::to_string(i));
        const TOptimized literal = RouteAndOptimize(spec, s, true, true);
        const TOptimized fast = RouteAndOptimize(spec, s, false, false);
        ExpectSameOutcome(fast, literal);
        EXPECT_EQ(fast.Failures, literal.Failures);
        failing += literal.Missing > 0;
        if (HasFailure()) break;
    }
    EXPECT_GT(failing, 5);
}

// Each failure the fast passes take as known is searched all the same and fails again
// (one taken back with the same counts and uses of handles), each comparison they make from memory
// is made all the same and gives the same links: more boards than a comparison of two runs can
// afford, which shows a wrong guess only when it changes what is laid.
TEST(OptimizeModesTest, WhatTheFastPassesKnowHoldsWhenChecked) {
    std::mt19937 rng(31);
    int32_t checks = 0, takenBack = 0;
    for (int i = 0; i < 60; ++i) {
        const TBoardSpec spec = RandomSmallBoard(rng, 6, 10, 50);
        TSettings s;
        s.Linear = 1 + int32_t(rng() % 3);
        s.Constant = int32_t(rng() % 3);
        s.LayerAOnly = rng() % 3 == 0;
        s.SecondaryTargets = rng() % 4 != 0;
        s.EndpointsWindow = rng() % 4 != 0;
        s.Retry = rng() % 3 != 0;
        s.Shorts = int32_t(rng() % 3);
        s.Joins = int32_t(rng() % 4);
        s.Vias = int32_t(rng() % 6);
        s.CopperSeed = rng();
        s.Check = true;
        SCOPED_TRACE("board " + std::to_string(i));
        const TOptimized run = RouteAndOptimize(spec, s, false);
        EXPECT_EQ(run.Misses, 0);
        checks += run.Checks;
        takenBack += run.TakenBack;
        if (HasFailure()) break;
    }
    EXPECT_GT(checks, 300);
    EXPECT_GT(takenBack, 100);
    TSettings s;
    s.Linear = 1;
    s.Constant = 1;
    s.Check = true;
    const TOptimized run = RouteAndOptimize(DenseCorner(), s, false);
    EXPECT_EQ(run.Misses, 0);
    EXPECT_GT(run.Checks, 100);
    EXPECT_GT(run.TakenBack, 10);
}

// The benchmark board's dense corner over three passes against both reference modes.
TEST(OptimizeModesTest, PartOfTheDenseBoardComesOutTheSameAsInBothReferenceModes) {
    ExpectDenseCornerSame(2, true);
}

} // namespace
} // namespace pcb::test
