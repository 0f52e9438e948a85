/*
 * Checks which grid cells an element of a net seeds before a wave starts, on which layers and at
 * what cost. Each test adds elements to the board, passes them to SeedFromElement and looks at
 * both results: the wave code written in the cell and the entry pushed on the queue. Reading the
 * queue empties it, so each check also prepares the next one, but the codes stay in the cells
 * until they are cleared.
 */
#include "RouterTestSupport.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace pcb::test {
namespace {

class Seeding : public GridTest {
protected:
    TQueue Queue;

    void SetUp() override {
        GridTest::SetUp();
        // Cells are 10 apart and start at 5, so a coordinate v lies in column or row (v - 5) / 10:
        // 105 gives 10.
        MakeGrid(40, 40, 10, 5, 5);
        RouterCosts costs;
        costs.Chaining = 7;
        Wave = WaveInput(InnerGridBox(), Queue, costs);
    }

    struct Seed {
        int32_t x, y;
        int layer, dir;
        int64_t cost;
        bool operator==(const Seed&) const = default;
    };
    // Takes the entries out in the queue's own order and leaves it empty.
    std::vector<Seed> Seeds() {
        std::vector<Seed> seeds;
        while (!Queue.IsEmpty()) {
            Seed s{};
            Queue.Pop(s.x, s.y, s.layer, s.dir, s.cost);
            seeds.push_back(s);
        }
        return seeds;
    }
    void SeedHandle(int32_t handle) { SeedFromElement(Wave, Board.Store.PositionOf(handle)); }
    TWaveInput Wave;
};

TEST_F(Seeding, PadsSeedTheirNearestGridPoint) {
    const int32_t onGrid = Board.Store.AddPad(105, 205, 1);
    // Lies at 15.4 and 23.9 in cells, which rounds to (15, 24). It differs from the free via below
    // by being listed in Board.Connected, not by its pad type.
    const int32_t pin = Board.Store.AddPad(159, 244, 1);
    const int32_t freeVia = Board.Store.AddPad(303, 301, 1);
    const int32_t surface = Board.Store.AddPad(305, 105, PadTypeOf(150, psSquare, 30, 30, 0));
    // Removes the type's copper on layer B, so only the low half of the cell word, layer A, may
    // get a code.
    PadTypes[150].Layers[LayerB] = {};
    Board.Connected = {pin};
    for (int32_t h : {onGrid, pin, freeVia, surface})
        SeedHandle(h);
    EXPECT_EQ(CellAt(10, 20), 0x00020002u);
    EXPECT_EQ(CellAt(15, 24), 0x00020002u) << "a pin off the grid snaps to the grid";
    EXPECT_EQ(CellAt(30, 30), 0u) << "a free via off the grid is not seeded";
    EXPECT_EQ(CellAt(30, 10), 0x00000002u) << "only where the pad has copper";
    const std::vector<Seed> expected = {{10, 20, 0, DirSeed, 0},
                                        {10, 20, 1, DirSeed, 0},
                                        {15, 24, 0, DirSeed, 0},
                                        {15, 24, 1, DirSeed, 0},
                                        {30, 10, 0, DirSeed, 0}};
    std::vector<Seed> seeds = Seeds();
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) {
        return std::tie(a.x, a.y, a.layer) < std::tie(b.x, b.y, b.layer);
    });
    EXPECT_EQ(seeds, expected);

    // Targets are written but never queued.
    Wave.SeedCode = SeedTarget;
    SeedHandle(onGrid);
    EXPECT_EQ(CellAt(10, 20), 0x00030003u);
    EXPECT_TRUE(Queue.IsEmpty());
}

TEST_F(Seeding, TracksSeedTheGridPointsOnThem) {
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2;
        int layer;
        bool member;
        std::vector<std::pair<int32_t, int32_t>> cells; // in push order
    };
    // A line at right angles or 45 degrees seeds the grid points it passes through: 98 to 131
    // covers 105, 115 and 125, columns 10 to 12. Members and lines at other angles seed just the
    // ends that lie on the grid. The free segment also crosses the grid point (5, 4) midway, which
    // is not expected.
    const Case cases[] = {
        {"horizontal on a row", 98, 25, 131, 25, LayerA, false, {{10, 2}, {11, 2}, {12, 2}}},
        {"horizontal between rows", 98, 26, 131, 26, LayerA, false, {}},
        {"vertical", 45, 112, 45, 135, LayerB, false, {{4, 11}, {4, 12}, {4, 13}}},
        {"45 degrees", 100, 90, 130, 120, LayerA, false, {{10, 9}, {11, 10}, {12, 11}}},
        {"135 degrees from its lower end",
         133,
         97,
         103,
         127,
         LayerA,
         false,
         {{12, 10}, {11, 11}, {10, 12}}},
        {"member: its ends only", 95, 25, 135, 25, LayerA, true, {{9, 2}, {13, 2}}},
        {"member with an end off the grid", 95, 25, 131, 25, LayerA, true, {{9, 2}}},
        {"free segment", 35, 35, 75, 55, LayerA, false, {{3, 3}, {7, 5}}},
        {"other layer", 98, 25, 131, 25, 11, false, {}},
    };
    for (const Case& c : cases) {
        Board.Store.Clear();
        // Codes left by an earlier case could otherwise satisfy the check of the cells below.
        ClearAllWaveCodes();
        const int32_t h = Board.Store.AddLine(c.x1, c.y1, c.x2, c.y2, 0, c.layer);
        if (c.member)
            Board.Store.Elem(h)->SetFlags(uint16_t(Board.Store.Elem(h)->Flags() | efMember));
        SeedHandle(h);
        const int k = c.layer == LayerB ? 1 : 0;
        std::vector<std::pair<int32_t, int32_t>> pushed;
        for (const Seed& s : Seeds()) {
            EXPECT_EQ(s.cost, 7) << c.what;
            EXPECT_EQ(s.layer, k) << c.what;
            pushed.push_back({s.x, s.y});
            EXPECT_EQ(CellWord(s.x, s.y, k) & CellWaveCode, SeedSource) << c.what;
        }
        // Equal costs leave the order to the queue, so both lists are sorted; a point pushed twice
        // would still fail.
        std::sort(pushed.begin(), pushed.end());
        auto expected = c.cells;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pushed, expected) << c.what;
    }
}

TEST_F(Seeding, ArcsSeedTheirEndsAndTextsNothing) {
    // With radius 50 around (105, 105) the ends are (155, 105) and (105, 155), cells (15, 10) and
    // (10, 15). The text sits on a grid point too, yet adds no seed.
    const int32_t arc = Board.Store.AddArc(105, 105, 50, 0, 0, LayerA);
    const int32_t text = Board.Store.AddText(205, 205, 20, 0, 0, LayerA, "AB");
    SeedHandle(arc);
    SeedHandle(text);
    std::vector<Seed> seeds = Seeds();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(CellWord(15, 10, 0) & CellWaveCode, SeedSource);
    EXPECT_EQ(CellWord(10, 15, 0) & CellWaveCode, SeedSource);

    // Cells outside the window are left alone.
    Wave.Window = TBox{11, 1, 38, 38};
    ClearAllWaveCodes();
    SeedHandle(arc);
    seeds = Seeds();
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0], (Seed{15, 10, 0, DirSeed, 7}));
}

} // namespace
} // namespace pcb::test
