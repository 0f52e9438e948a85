#include "RouterTestSupport.h"

#include <algorithm>
#include <vector>

namespace pcb::test {
namespace {

class Wave : public GridTest {
protected:
    TQueue Queue;

    void SetUp() override {
        GridTest::SetUp();
        MakeGrid(24, 24, 10);
        Window = InnerGridBox();
        WorkingCosts.HorizA = WorkingCosts.VertA = WorkingCosts.HorizB = WorkingCosts.VertB = 10;
        WorkingCosts.DiagA = WorkingCosts.DiagB = 14;
        WorkingCosts.ViaCost = 50;
        TargetX = TargetY = -1;
    }

    void Source(int32_t x, int32_t y, int k = 0) {
        CellAt(x, y) |= 2u << (16 * k);
        Queue.Push(x, y, k, DirSeed, 0);
    }
    static void Target(int32_t x, int32_t y, int k = 0) { CellAt(x, y) |= 1u << (16 * k); }
    static void Block(int32_t x, int32_t y, uint32_t mask) { CellAt(x, y) |= mask; }

    // The directions of the path from its source to the end cell.
    static std::vector<int> PathDirs(TGridCell end, int endDir) {
        std::vector<int> dirs;
        int d = endDir;
        while (IsWalkDir(d)) {
            dirs.insert(dirs.begin(), d);
            if (d == DirVia) {
                end.Layer = 1 - end.Layer;
            } else {
                end.X -= StepDX[d];
                end.Y -= StepDY[d];
            }
            d = CellWord(end.X, end.Y, end.Layer) & CellWaveCode;
        }
        return dirs;
    }

    // The wave's input from the fixture's window, costs and target pin.
    TWaveInput Input() {
        TWaveInput wave = WaveInput(Window, Queue, WorkingCosts);
        wave.TargetCellX = TargetX;
        wave.TargetCellY = TargetY;
        return wave;
    }

    std::vector<int> Route(bool ripUp = false) {
        TGridCell end;
        int dir = 0;
        const TWaveInput wave = Input();
        const bool found = ripUp ? ExpandWithRipUp(wave, end, dir) : Expand(wave, end, dir);
        if (!found) return {-1};
        EndCell = end;
        return PathDirs(end, dir);
    }
    TGridCell EndCell;
    TBox Window;
    int32_t TargetX = -1, TargetY = -1;
};

TEST_F(Wave, StepCostsFromTheSettings) {
    int64_t stepCost[32];
    BuildStepCosts(RouterCosts{3, 4, 5, 0, 7, 0, 20, 0, 0, 0, 0}, stepCost);
    const int64_t expected[32] = {0, 0, 0, 0, 30, 50, 40, 50, 30, 50, 40, 50, 60, 0, 0, 0,
                                  0, 0, 0, 0, 0,  0,  70, 0,  0,  0,  70, 0,  60, 0, 0, 0};
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(stepCost[i], expected[i]) << i;
    RouterCosts viaOnly;
    viaOnly.ViaCost = 20;
    BuildStepCosts(viaOnly, stepCost);
    EXPECT_EQ(stepCost[DirVia], 0) << "no direction allowed: no via either";
}

TEST_F(Wave, FewerBendsWin) {
    WorkingCosts.DiagA = 0;
    Source(3, 5);
    Target(10, 8);
    const std::vector<int> dirs = Route();
    ASSERT_EQ(dirs.size(), 10u);
    int bends = 0;
    for (std::size_t i = 1; i < dirs.size(); ++i)
        bends += dirs[i] != dirs[i - 1];
    EXPECT_EQ(bends, 1);
    EXPECT_EQ(EndCell, (TGridCell{10, 8, 0}));
}

TEST_F(Wave, Approach90KeepsPinEndsOrthogonal) {
    Source(5, 5);
    Target(12, 9);
    TargetX = 12;
    TargetY = 9;
    std::vector<int> dirs = Route();
    ASSERT_GT(dirs.size(), 2u);
    EXPECT_TRUE(IsDiagonalDir(dirs.front()) || IsDiagonalDir(dirs.back()));

    FreeWorkspace();
    MakeGrid(24, 24, 10);
    Queue = TQueue();
    WorkingCosts.Approach90 = 500;
    Source(5, 5);
    Target(12, 9);
    dirs = Route();
    ASSERT_GT(dirs.size(), 2u);
    EXPECT_FALSE(IsDiagonalDir(dirs.front()));
    EXPECT_FALSE(IsDiagonalDir(dirs.back()));
}

TEST_F(Wave, ChainingPrefersTheTargetPin) {
    Source(5, 5);
    Target(9, 5);  // other copper of the net
    Target(15, 5); // the pin
    TargetX = 15;
    TargetY = 5;
    Route();
    EXPECT_EQ(EndCell, (TGridCell{9, 5, 0}));

    FreeWorkspace();
    MakeGrid(24, 24, 10);
    Queue = TQueue();
    WorkingCosts.Chaining = 800;
    Source(5, 5);
    Target(9, 5);
    Target(15, 5);
    Route();
    EXPECT_EQ(EndCell, (TGridCell{15, 5, 0}));
}

TEST_F(Wave, CornerBitsBlockDiagonals) {
    struct Case {
        int32_t tx, ty, cornerX, cornerY;
    };
    // Each diagonal tests the square it crosses, named by its lower-left cell.
    const Case cases[] = {{6, 6, 5, 5}, {4, 4, 4, 4}, {6, 4, 5, 4}, {4, 6, 4, 5}};
    for (const Case& c : cases) {
        for (uint32_t corner : {0u, RippableCornerA, FixedCornerA}) {
            FreeWorkspace();
            MakeGrid(24, 24, 10);
            Queue = TQueue();
            Source(5, 5);
            Target(c.tx, c.ty);
            Block(c.cornerX, c.cornerY, corner);
            const std::vector<int> dirs = Route();
            EXPECT_EQ(dirs.size(), corner ? 2u : 1u) << c.tx << "," << c.ty;
            if (corner) {
                EXPECT_FALSE(IsDiagonalDir(dirs[0]));
            }
        }
    }
}

TEST_F(Wave, ViasCrossToTheOtherLayer) {
    // A fixed wall across the window on layer A.
    for (int32_t y = 1; y <= 22; ++y)
        Block(10, y, FixedTrackA);
    Source(5, 8);
    Target(15, 8);
    const std::vector<int> dirs = Route();
    ASSERT_NE(dirs, std::vector<int>{-1});
    EXPECT_EQ(std::count(dirs.begin(), dirs.end(), DirVia), 2);
    EXPECT_EQ(EndCell.Layer, 0);

    FreeWorkspace();
    MakeGrid(24, 24, 10);
    Queue = TQueue();
    for (int32_t y = 1; y <= 22; ++y)
        Block(10, y, FixedTrackA);
    // Layer A only.
    WorkingCosts.HorizB = WorkingCosts.VertB = WorkingCosts.DiagB = WorkingCosts.ViaCost = 0;
    Source(5, 8);
    Target(15, 8);
    EXPECT_EQ(Route(), std::vector<int>{-1});
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x)
            ASSERT_EQ(CellWord(x, y, 1) & CellWaveCode, 0) << "nothing reaches layer B";
}

TEST_F(Wave, ViaZonesAndFixedTracksHoldTheWave) {
    // A via zone at the source: the wave stays on layer A; a target on B cannot be reached.
    Window = TBox{5, 5, 5, 5};
    Source(5, 5);
    Target(5, 5, 1);
    Block(5, 5, FixedViaZone);
    EXPECT_EQ(Route(), std::vector<int>{-1});

    // A source inside a fixed track is settled but pushes nothing.
    FreeWorkspace();
    MakeGrid(24, 24, 10);
    Queue = TQueue();
    Window = InnerGridBox();
    Source(5, 5);
    Block(5, 5, FixedTrackA);
    Target(6, 5);
    EXPECT_EQ(Route(), std::vector<int>{-1});
    EXPECT_EQ(CellWord(5, 5, 0) & 0xFF, DirSeed);
}

TEST_F(Wave, SourceThatIsATargetEndsAtOnce) {
    Source(7, 7);
    Target(7, 7);
    TGridCell end;
    int dir = 0;
    ASSERT_TRUE(Expand(Input(), end, dir));
    EXPECT_EQ(end, (TGridCell{7, 7, 0}));
    EXPECT_EQ(dir, DirSeed);
    EXPECT_EQ(CellWord(7, 7, 0) & CellWaveCode, SeedBoth) << "the target cell is not rewritten";
}

TEST_F(Wave, TheWindowBoundsTheWave) {
    Window = TBox{3, 3, 8, 8};
    Source(5, 5);
    Target(12, 5);
    EXPECT_EQ(Route(), std::vector<int>{-1});
    for (int32_t y = 0; y <= MaxRow; ++y)
        for (int32_t x = 0; x <= MaxColumn; ++x)
            if (!XYInBox(x, y, Window) && !(x == 12 && y == 5)) {
                ASSERT_EQ(CellAt(x, y) & 0x000F000F, 0u);
            }
}

// A corridor one row high: the target pin lies beyond K rippable cells, other copper of the
// net lies as far the other way but pays Chaining. The pin wins exactly when Chaining
// exceeds K times the rip-up cost.
TEST_F(Wave, RipUpCostsOneMillionPerCell) {
    for (int k : {1, 2}) {
        for (int64_t delta : {-1, 1}) {
            FreeWorkspace();
            MakeGrid(60, 5, 10);
            Queue = TQueue();
            Window = TBox{1, 2, 58, 2};
            WorkingCosts.Chaining = int32_t(k * RipUpCost + delta);
            WorkingCosts.ViaCost = 0;
            Source(30, 2);
            for (int i = 1; i <= k; ++i)
                Block(30 + i, 2, RippableTrackA);
            Target(30 + k + 1, 2);
            Target(30 - k - 1, 2);
            TargetX = 30 + k + 1;
            TargetY = 2;
            EXPECT_EQ(Route(false).size(), size_t(k + 1)) << "without rip-up the wall holds";
            EXPECT_EQ(EndCell.X, 30 - k - 1);

            FreeWorkspace();
            MakeGrid(60, 5, 10);
            Queue = TQueue();
            Source(30, 2);
            for (int i = 1; i <= k; ++i)
                Block(30 + i, 2, RippableTrackA);
            Target(30 + k + 1, 2);
            Target(30 - k - 1, 2);
            Route(true);
            EXPECT_EQ(EndCell.X, delta > 0 ? 30 + k + 1 : 30 - k - 1) << k << " " << delta;
        }
    }
}

TEST_F(Wave, RipUpNeverOpensFixedCornersOrViaZones) {
    struct Case {
        const char* what;
        uint32_t wall, corner, zone;
        bool found;
    };
    // Source (5,5), target (6,6) or the same cell on layer B; everything else is walled.
    const Case cases[] = {
        {"rippable track", RippableTrackA, 0, 0, true},
        {"fixed track", FixedTrackA, 0, 0, false},
        {"rippable corner", 0, RippableCornerA, 0, false},
        {"rippable via zone", 0, 0, RippableViaZone, false},
    };
    for (const Case& c : cases) {
        for (bool via : {false, true}) {
            FreeWorkspace();
            MakeGrid(24, 24, 10);
            Queue = TQueue();
            Window = TBox{5, 5, 6, 6};
            WorkingCosts.HorizA = WorkingCosts.VertA = 0;
            WorkingCosts.HorizB = WorkingCosts.VertB = WorkingCosts.DiagB = 0;
            Source(5, 5);
            if (via) {
                Target(5, 5, 1);
                CellAt(5, 5) |= c.zone | (c.wall & 0xFFFF) << 16;
            } else {
                Target(6, 6);
                Block(5, 5, c.corner);
                Block(6, 6, c.wall);
            }
            if (via ? (c.corner != 0) : (c.zone != 0)) continue;
            const std::vector<int> dirs = Route(true);
            EXPECT_EQ(dirs != std::vector<int>{-1}, c.found) << c.what << (via ? " via" : "");
        }
    }
}

// Cells two steps away, each reached by two paths of equal cost: which one the wave lays
// follows from the order in which a cell pushes its neighbours and from the heap's sifts.
TEST_F(Wave, EqualPathsFollowThePushOrder) {
    struct Case {
        int32_t dx, dy, orthogonal, diagonal;
        std::vector<int> dirs;
    };
    const Case cases[] = {
        {1, 1, 10, 0, {8, 10}},   {-1, 1, 10, 0, {10, 4}},  {1, -1, 10, 0, {6, 8}},
        {-1, -1, 10, 0, {6, 4}},  {2, 1, 10, 14, {8, 9}},   {1, 2, 10, 14, {9, 10}},
        {-2, 1, 10, 14, {11, 4}}, {-1, -2, 10, 14, {6, 5}}, {2, -1, 10, 14, {7, 8}},
        {1, -2, 10, 14, {6, 7}},  {-2, -1, 10, 14, {5, 4}}, {-1, 2, 10, 14, {11, 10}},
        {2, 0, 0, 14, {7, 9}},    {-2, 0, 0, 14, {11, 5}},  {0, 2, 0, 14, {11, 9}},
        {0, -2, 0, 14, {7, 5}},
    };
    for (const Case& c : cases) {
        FreeWorkspace();
        MakeGrid(24, 24, 10);
        Queue = TQueue();
        WorkingCosts.HorizA = WorkingCosts.VertA = c.orthogonal;
        WorkingCosts.DiagA = c.diagonal;
        Source(10, 10);
        Target(10 + c.dx, 10 + c.dy);
        EXPECT_EQ(Route(), c.dirs) << c.dx << "," << c.dy;
    }
}

// The wave that first finds whether a target can be reached gives what the wave alone
// gives: when it finds a path, the same path on the same grid; when none, the same cells
// reached (their directions aside) and the same count. Random walls on both layers,
// corners and via zones, with the target open, walled in, or missing.
TEST_F(Wave, ReachFirstLeavesWhatTheWaveLeaves) {
    const uint32_t obstacles[] = {
        FixedTrackA,     FixedTrackB,  RippableTrackA,  FixedCornerA,
        RippableCornerB, FixedViaZone, RippableViaZone, FixedTrackA | FixedTrackB};
    int found = 0, failed = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng{seed};
        constexpr std::size_t side = 24;
        std::vector<uint32_t> walls(side * side, 0);
        for (uint32_t& w : walls)
            if (rng() % 3 == 0) w = obstacles[rng() % std::size(obstacles)];
        const bool walledIn = seed % 4 == 0, noTarget = seed % 7 == 0;
        struct TRun {
            bool Found;
            TGridCell End;
            int Dir;
            int64_t Settled;
            std::vector<uint32_t> Grid;
        };
        auto run = [&](bool reachFirst) {
            FreeWorkspace();
            MakeGrid(24, 24, 10);
            Queue = TQueue();
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 24; ++x)
                    Block(x, y, walls[std::size_t(y) * side + std::size_t(x)]);
            CellAt(5, 5) = CellAt(18, 17) = 0;
            if (walledIn)
                for (int32_t d = 0; d < 9; ++d)
                    Block(17 + d % 3, 16 + d / 3, d == 4 ? 0 : FixedTrackA | FixedTrackB);
            Source(5, 5);
            Source(5, 5, 1);
            if (!noTarget) Target(18, 17, int(seed % 2));
            TWaveInput wave = Input();
            wave.ReachFirst = reachFirst;
            TRun r{};
            r.Found = Expand(wave, r.End, r.Dir);
            r.Settled = LeeState.Settled;
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 24; ++x)
                    r.Grid.push_back(CellAt(x, y));
            return r;
        };
        const TRun plain = run(false), first = run(true);
        SCOPED_TRACE(seed);
        ASSERT_EQ(first.Found, plain.Found);
        EXPECT_EQ(first.Settled, plain.Settled);
        if (plain.Found) {
            ++found;
            EXPECT_EQ(first.End, plain.End);
            EXPECT_EQ(first.Dir, plain.Dir);
            EXPECT_EQ(first.Grid, plain.Grid);
            continue;
        }
        ++failed;
        constexpr uint32_t reached = 0x000F000F;
        for (std::size_t i = 0; i < plain.Grid.size(); ++i) {
            const uint32_t a = plain.Grid[i], b = first.Grid[i];
            ASSERT_EQ(a & ~reached, b & ~reached) << i;
            for (int k = 0; k < 2; ++k)
                ASSERT_EQ((a >> (16 * k) & 0xF) != 0, (b >> (16 * k) & 0xF) != 0) << i;
        }
    }
    EXPECT_GT(found, 10);
    EXPECT_GT(failed, 10);
}

// A wave over a large open grid with no target polls its stop now and then: stopped at
// the first poll it ends without a path long before it has settled every cell.
TEST_F(Wave, ALongWaveEndsWhenAskedToStop) {
    FreeWorkspace();
    MakeGrid(300, 300, 10);
    Window = InnerGridBox();
    static int polls = 0;
    for (bool stop : {false, true}) {
        ClearAllWaveCodes();
        Queue = TQueue();
        polls = 0;
        Source(150, 150);
        TWaveInput wave = Input();
        wave.Stop = stop ? +[] { return ++polls > 0; } : +[] { return ++polls < 0; };
        TGridCell end;
        int dir = 0;
        EXPECT_FALSE(Expand(wave, end, dir));
        if (stop) {
            EXPECT_EQ(polls, 1);
            EXPECT_EQ(LeeState.Settled, -1);
        } else {
            EXPECT_GT(polls, 1);
            EXPECT_EQ(LeeState.Settled, 2 * 298 * 298);
        }
    }
}

} // namespace
} // namespace pcb::test
