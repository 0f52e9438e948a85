// The fast mode against the literal mode: the same saved board and the same counts on
// generated boards, and in both no copper closer to other copper than the gaps.
#include "tests/routing/router/RouteFixture.h"
#include "tests/support/routing/IsolationCount.h"

#include <random>
#include <set>

namespace pcb::test {
namespace {

struct TModeRun {
    TRouteRun Run;
    std::string Image, Saved;
    // Elements in a pair that the isolation check finds too close, that were in none on
    // the board before routing.
    std::vector<int32_t> NewViolators;
};

// The elements in a pair too close; the marks they had are gone.
std::set<int32_t> Violators(TElemList& store) {
    store.ChangeAllFlags(FlagOperand(0, efMarked));
    Violations(store);
    std::set<int32_t> found;
    for (int32_t p = 1; p <= store.Count(); ++p)
        if (store.ElemAt(p)->Has(efMarked)) found.insert(store.HandleAt(p));
    store.ChangeAllFlags(FlagOperand(0, efMarked));
    return found;
}

// Every element by handle with its bytes; the scratch marks of the walks left out.
std::string Image(const TElemList& store) {
    std::string out;
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        const TElem* e = store.Elem(h);
        if (!e) continue;
        const uint16_t flags = e->Flags() & uint16_t(~(efVisited | efRouter));
        out += std::to_string(h) + ':';
        out.append(reinterpret_cast<const char*>(&flags), sizeof flags);
        out.append(reinterpret_cast<const char*>(e->Bytes()) + 2, ElemSize(*e) - 2);
    }
    return out;
}

class RouterModesTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        UndoBufferSetting = MinUndoBuffers;
        AllocUndoBuffers();
    }
    TModeRun RouteGenerated(const TBoardSpec& spec, int32_t depth, bool literal, bool save) {
        board = std::make_unique<TRoutingBoard>(spec.Links < 20 ? 1000 : 8000, 400);
        const std::vector<TLink> links = GenerateBoard(board->Store, spec);
        // Packages of the generator may overlap.
        const std::set<int32_t> before = Violators(board->Store);
        ResetUndo();
        EXPECT_TRUE(PrepareRouting(literal));
        TModeRun result{RouteLinks(*board, links, depth), Image(board->Store), "", {}};
        if (save) result.Saved = Saved();
        for (int32_t h : Violators(board->Store))
            if (!before.count(h)) result.NewViolators.push_back(h);
        return result;
    }
    // The same elements under the same handles, the same saved board when Save, the same
    // counts.
    void ExpectSameInBothModes(const TBoardSpec& spec, int32_t depth, bool save) {
        const TModeRun literal = RouteGenerated(spec, depth, true, save);
        const TModeRun fast = RouteGenerated(spec, depth, false, save);
        ripped += literal.Run.Stats.RippedUp;
        failed += literal.Run.Failures;
        EXPECT_TRUE(fast.Image == literal.Image);
        EXPECT_EQ(fast.Saved, literal.Saved);
        EXPECT_EQ(fast.Run.Stats, literal.Run.Stats);
        EXPECT_EQ(fast.Run.Completed, literal.Run.Completed);
        EXPECT_TRUE(literal.NewViolators.empty()) << literal.NewViolators.size();
        EXPECT_TRUE(fast.NewViolators.empty()) << fast.NewViolators.size();
    }
    int32_t ripped = 0, failed = 0;
};

TEST_F(RouterModesTest, SmallRandomBoardsComeOutTheSameInBothModes) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        TBoardSpec spec = RandomSmallBoard(rng, 3, 3, 8);
        const int32_t depth = int32_t(rng() % 3);
        // Some boards of fine-pitch packages off the grid, with the gaps and the track
        // width of such boards.
        spec.OffGrid = rng() % 4 == 0;
        // Some boards on one layer only, some with unmarked new copper, some without
        // secondary targets.
        BoardSetup.Reset();
        BoardSetup.RouterGridStep = 25;
        InitDimensions();
        if (spec.OffGrid) {
            for (TLayerGaps& gaps : LayerGaps)
                gaps = {6, 6, 6};
            BoardSetup.LineType = 2;
        }
        if (rng() % 3 == 0) LayerAOnly();
        BoardSetup.MarkNewTracks = uint8_t(rng() % 4 != 0);
        BoardSetup.SecondaryTargets = uint8_t(rng() % 4 != 0);
        SCOPED_TRACE("board " + std::to_string(i) + " depth " + std::to_string(depth));
        // Every tenth board is also saved and compared as a file.
        ExpectSameInBothModes(spec, depth, i % 10 == 0);
        if (HasFailure()) break;
    }
    // The boards are dense enough to need rip-ups and to leave failures.
    EXPECT_GT(ripped, 0);
    EXPECT_GT(failed, 0);
}

// A corner of the benchmark board, as dense, at both depths.
TEST_F(RouterModesTest, PartOfTheBenchmarkBoardComesOutTheSameInBothModes) {
    TBoardSpec spec;
    spec.Width = 1600;
    spec.Height = 1050;
    spec.Links = 120;
    for (int32_t depth : {0, 20}) {
        SCOPED_TRACE(depth);
        ExpectSameInBothModes(spec, depth, true);
    }
}

TEST_F(RouterModesTest, NoNewCopperOnTheBenchmarkBoardIsCloserThanTheGaps) {
    board = std::make_unique<TRoutingBoard>(20000, 400);
    const std::vector<TLink> links = GenerateBoard(board->Store, TBoardSpec{});
    ASSERT_EQ(links.size(), 1500u);
    ASSERT_TRUE(PrepareRouting());
    const std::vector<bool> held = Handles(board->Store);
    const TRouteRun run = RouteLinks(*board, links, 0);
    EXPECT_GT(run.Completed, 1500 * 85 / 100);
    const std::vector<std::string> violations = ClearanceViolations(board->Store, held);
    EXPECT_TRUE(violations.empty()) << violations.size() << " first " << violations.front();
    EXPECT_EQ(Violations(board->Store), 0);
}

} // namespace
} // namespace pcb::test
