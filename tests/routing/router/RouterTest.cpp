#include "board/base/Assertions.h"
#include "tests/routing/router/RouteFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/routing/RouterCorridor.h"

#include <tuple>

namespace pcb::test {
namespace {

// Every element that carries all of Flags.
int32_t CountWith(const TElemList& store, uint16_t flags) {
    int32_t n = 0;
    for (int32_t p = 1; p <= store.Count(); ++p)
        n += (store.ElemAt(p)->Flags() & flags) == flags;
    return n;
}

TEST_F(RouteTest, TwoPinsAreJoinedTheSameWayInEitherOrderAndUndoneByOneStep) {
    const TLink link = AddNet({1000, 1000}, {1600, 1300});
    ASSERT_TRUE(PrepareRouting());
    const std::string before = Saved();
    const std::vector<bool> held = Handles(board->Store);
    MarkUndoStep(board->Store);
    EXPECT_EQ(Route(link, 0), RouteDone);
    EXPECT_TRUE(Joined(link));
    EXPECT_EQ(stats, (RouterStats{0, 1, 0, 0, 0}));
    EXPECT_TRUE(ClearanceViolations(board->Store, held).empty());
    const std::string routed = Saved();
    ExpectGolden("two_pin_route.PCB", routed);

    // Already joined: nothing more is laid.
    EXPECT_EQ(Route(link, 0), RouteAlreadyConnected);
    EXPECT_EQ(Saved(), routed);
    EXPECT_EQ(stats.Routed, 1);

    UndoStep();
    EXPECT_EQ(Saved(), before);

    // The pair given the other way round lays the same board.
    EXPECT_EQ(Route({link.second, link.first}, 0), RouteDone);
    EXPECT_EQ(Saved(), routed);
}

// A corridor walled on layer A, the net's two pins at its ends and a marked track of
// another net crossing it in three pieces between that net's pins outside the walls.
class CorridorTest : public RouteTest {
protected:
    // The other net's track runs from its lower pin to End.
    void Build(int32_t end = 1400) {
        LayerAOnly();
        std::tie(link, other) = BuildCorridor(board->Store, end, parts);
    }
    // How many of the handles held before are gone.
    int32_t Gone(const std::vector<bool>& held) const {
        int32_t gone = 0;
        for (int32_t h = 1; h < int32_t(held.size()); ++h)
            gone += held[std::size_t(h)] && board->Store.Elem(h) == nullptr;
        return gone;
    }
    TLink link, other;
};

TEST_F(CorridorTest, WithoutRipUpTheConnectionFailsAndLaysNothing) {
    Build();
    ASSERT_TRUE(PrepareRouting());
    const std::string before = Saved();
    EXPECT_EQ(Route(link, 0), RouteFailed);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(stats.RippedUp, 0);
}

TEST_F(CorridorTest, RipUpTakesTheTrackToItsPinsAndRoutesBothNets) {
    Build();
    ASSERT_TRUE(PrepareRouting());
    const std::vector<bool> held = Handles(board->Store);
    EXPECT_EQ(Route(link, 1), RouteDone);
    EXPECT_TRUE(Joined(link));
    EXPECT_TRUE(Joined(other));
    EXPECT_EQ(stats.RippedUp, 1);
    EXPECT_EQ(stats.Dropped, 0);
    EXPECT_EQ(stats.Routed, 2);
    // All three pieces went, the one the path crossed and the two beyond it.
    EXPECT_EQ(Gone(held), 3);
    EXPECT_TRUE(ClearanceViolations(board->Store, held).empty());
    ExpectGolden("corridor_rip_up.PCB", Saved());
}

TEST_F(CorridorTest, ATakenUpTrackEndingAtNoPinIsDroppedAndCounted) {
    Build(1300);
    ASSERT_TRUE(PrepareRouting());
    const std::vector<bool> held = Handles(board->Store);
    EXPECT_EQ(Route(link, 1), RouteDone);
    EXPECT_EQ(stats.RippedUp, 1);
    EXPECT_EQ(stats.Dropped, 1);
    EXPECT_EQ(stats.Routed, 1);
    EXPECT_FALSE(Joined(other));
    // Its copper stays removed.
    EXPECT_EQ(Gone(held), 3);
}

TEST_F(CorridorTest, UnmarkedNewCopperKeepsTheTemporaryMarkUntilATopLevelRipUp) {
    Build();
    const TLink free = AddNet({2500, 600}, {2700, 800});
    ASSERT_TRUE(PrepareRouting());
    EXPECT_EQ(Route(free, 0, false), RouteDone);
    const int32_t laid = CountWith(board->Store, efRouter);
    EXPECT_GT(laid, 0);
    EXPECT_EQ(CountWith(board->Store, efMarked), 3);

    EXPECT_EQ(Route(link, 1, false), RouteDone);
    EXPECT_EQ(stats.RippedUp, 1);
    EXPECT_EQ(CountWith(board->Store, efRouter), 0);
}

TEST_F(RouteTest, APathEndingOnAnotherPinOfTheNetGoesOnToTheTarget) {
    LayerAOnly();
    const std::vector<int32_t> net = AddNetOf({{1000, 1000}, {1500, 1200}, {1900, 1000}});
    const int32_t to = net[0], mid = net[1], from = net[2];
    ASSERT_TRUE(PrepareRouting());
    EXPECT_EQ(Route({from, to}, 0), RouteDone);
    EXPECT_EQ(stats.Secondary, 1);
    EXPECT_EQ(stats.Routed, 2);
    EXPECT_TRUE(Joined({from, to}));
    EXPECT_TRUE(Joined({from, mid}));
}

// A stop asked for at the router's Stop-th poll, before the first wave or between the wave
// that reached the net's middle pin and the next: the connection fails, and its undo step
// takes back what the waves before it laid.
class StopTest : public RouteTest, public testing::WithParamInterface<int> {};

TEST_P(StopTest, AStopBetweenWavesFailsTheConnection) {
    static int polls = 0, stopAt = 0;
    LayerAOnly();
    const std::vector<int32_t> net = AddNetOf({{1000, 1000}, {1500, 1200}, {1900, 1000}});
    ASSERT_TRUE(PrepareRouting());
    const std::string before = Saved();
    polls = 0;
    stopAt = GetParam();
    RouterState.StopRequested = [] { return ++polls >= stopAt; };
    MarkUndoStep(board->Store);
    EXPECT_EQ(Route({net[2], net[0]}, 0), RouteFailed);
    RouterState.StopRequested = nullptr;
    EXPECT_EQ(stats.Routed, stopAt - 1);
    EXPECT_EQ(LeeState.Settled, -1) << "a wave stopped is no failure to keep";
    // An undo step with nothing in it would take back the one before.
    if (stats.Routed > 0) UndoStep();
    EXPECT_EQ(Saved(), before);
}
INSTANTIATE_TEST_SUITE_P(Polls, StopTest, testing::Values(1, 2));

TEST_F(RouteTest, OwnNetCopperOverTheSourcePinFailsTheConnectionCleanly) {
    LayerAOnly();
    // The third pin's copper runs over the source pin without ending on it.
    const std::vector<int32_t> net = AddNetOf({{1500, 1000}, {1000, 1000}, {1500, 1500}});
    const int32_t from = net[0], to = net[1];
    TUndoList& b = board->Store;
    ChangeFlags(*b.Elem(b.AddLine(1500, 1500, 1500, 800, 4, 9)), FlagOperand(efMarked));
    ASSERT_TRUE(PrepareRouting());
    const std::string before = Saved();
    ThrowingAssertions throwing;
    for (int32_t depth : {0, 1}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(Route({from, to}, depth, true, false), RouteFailed);
        EXPECT_EQ(Saved(), before);
    }
}

} // namespace
} // namespace pcb::test
