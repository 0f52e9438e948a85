// A pour over pads of its own net: at every row and column spacing each pad it touches is
// joined to it by copper, and the pours that touch none stay as they were.
#include "tests/routing/pour/PourFixture.h"
#include "tests/support/Golden.h"

#include <random>
#include <sstream>

namespace pcb::test {
namespace {

class PourOwnNetTest : public PourSeedTest {
protected:
    // The ground net: P1 with the seed track and pins at every offset from the rows of a
    // grid of 25, one beside another net's track, one on the window's edge, of round and
    // square pad types.
    void GroundBoard() {
        p1 = AddPinPart(board, {1200, 1300}, parts);
        t1 = board.AddLine(1200, 1300, 1300, 1300, Thin, 9);
        ground = {p1};
        for (TPoint p : {TPoint{1450, 1325}, {1550, 1350}, {1650, 1375}, {1600, 1450}})
            ground.push_back(AddPinPart(board, p, parts));
        ground.push_back(PinOf({1750, 1225}, 16));
        ground.push_back(PinOf({1350, 1175}, PinPad));
        ground.push_back(PinOf({1000, 1150}, PinPad));
        for (std::size_t i = 1; i < ground.size(); ++i)
            board.JoinNets(p1, ground[i]);
        const int32_t a = AddPinPart(board, {1400, 1500}, parts);
        const int32_t b = AddPinPart(board, {1800, 1500}, parts);
        board.JoinNets(a, b);
        board.AddLine(1400, 1500, 1800, 1500, Thin, 9);
    }
    // Copper joins the pin to a line of the pour.
    bool JoinedToPour(int32_t pin) {
        const std::vector<int32_t> copper = CopperOf(pin);
        return std::any_of(copper.begin(), copper.end(), [&](int32_t h) {
            return h != t1 && IsStraightSegment(board.Elem(h)->Type());
        });
    }
    std::vector<int32_t> ground;
};

struct TSpacing {
    int32_t Grid, X, Y;
};
std::string Name(const TSpacing& s) {
    return "grid " + std::to_string(s.Grid) + " spacing " + std::to_string(s.X) + " " +
           std::to_string(s.Y);
}

// On a grid of 50 the ground pins lie on a row, far enough from the rows or off the grid,
// and the three pins of the net board lie on rows or far enough from them at every
// spacing; with Marked Elements Off the third is poured round as well.
TEST_F(PourOwnNetTest, PoursThatTouchNoPadOfTheirNetStayAsTheyWere) {
    struct TCase {
        bool Ground;
        uint8_t Marked;
        TSpacing Spacing;
    } const cases[] = {
        {true, 1, {50, 0, 50}},   {true, 1, {50, 0, 100}},   {true, 1, {50, 0, 200}},
        {true, 1, {50, 100, 0}},  {true, 1, {50, 100, 100}}, {true, 1, {50, 0, 0}},
        {false, 0, {25, 0, 25}},  {false, 0, {25, 0, 50}},   {false, 0, {25, 0, 100}},
        {false, 0, {25, 50, 50}}, {false, 1, {25, 0, 100}},  {false, 0, {50, 0, 200}},
    };
    std::ostringstream dump;
    for (const TCase& c : cases) {
        const std::string name = (c.Ground ? "ground " : "net ") + Name(c.Spacing) + " marked " +
                                 std::to_string(c.Marked);
        SCOPED_TRACE(name);
        if (c.Ground)
            GroundBoard();
        else
            NetBoard();
        PourSettings.PourMarkedElements = c.Marked;
        GridStep = c.Spacing.Grid;
        BoardSetup.PourSpacingX = c.Spacing.X;
        BoardSetup.PourSpacingY = c.Spacing.Y;
        const TLines added = Pour(t1, {1250, 1300}, SeedWindow);
        EXPECT_FALSE(added.empty());
        dump << name << "\n";
        for (const auto& l : added)
            dump << l[0] << " " << l[1] << " " << l[2] << " " << l[3] << " " << l[4] << " " << l[5]
                 << "\n";
        ExpectSoundAndUndone();
        board.Clear();
    }
    ExpectGolden("pour_clear_of_own_pads.txt", dump.str());
}

// The lines of a pour with rows every 1, 2 and 4 steps, columns every 3, both every 4, and
// of the outline alone touch ground pins between them: each touched pin is joined to the pour, and
// the netlist misses only the pins it keeps clear of. At 4 steps the pin at 1550, 1350 lies two
// steps from the rows, clear of them; the outline alone touches only the pin beside the other net's
// track. The pin on the window's edge cannot be joined and keeps its clearance.
TEST_F(PourOwnNetTest, EveryPadOfItsNetThatAPourTouchesIsJoined) {
    struct TCase {
        TSpacing Spacing;
        std::string Joined; // of the ground pins in their order
        int32_t Paths;
    } const cases[] = {
        {{25, 0, 25}, "11111110", 0},    {{25, 0, 50}, "11111110", 4},
        {{25, 0, 100}, "11011110", 5},   {{25, 75, 0}, "11111110", 3},
        {{25, 100, 100}, "11011110", 4}, {{25, 0, 0}, "00001000", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Spacing));
        GroundBoard();
        EXPECT_EQ(Compared().first, 7);
        GridStep = c.Spacing.Grid;
        BoardSetup.PourSpacingX = c.Spacing.X;
        BoardSetup.PourSpacingY = c.Spacing.Y;
        const TLines added = Pour(t1, {1250, 1300}, SeedWindow);
        std::string joined;
        for (int32_t pin : ground)
            joined += JoinedToPour(pin) ? '1' : '0';
        EXPECT_EQ(joined, c.Joined);
        EXPECT_EQ(Pouring.PadsJoined, c.Paths);
        EXPECT_EQ(Pouring.PadsLeftTouched, 0);
        EXPECT_EQ(Compared().first, std::count(joined.begin(), joined.end(), '0'));
        // Between the rows of every second step a pin gets a line to the row below.
        if (c.Spacing.Y == 50) {
            EXPECT_TRUE(
                std::binary_search(added.begin(), added.end(), Seg(1450, 1300, 1450, 1325)));
        }
        ExpectSoundAndUndone();
        board.Clear();
    }
}

// Seeded boards: pins of the ground net and of other nets, some with a short track, on a
// lattice of 100 shifted by a step of 25 here and there, so that nothing comes too close
// before the pour; poured from a ground pin with rows every 1, 2 and 4 steps on grids of
// 25 and 50, and with the outline alone on 50: no violation, and every line that touches
// a pin of the net reached by a path. (On 25 the outline alone may run two of its rings
// across one square of the grid, closer than the line gap, pins or not.)
TEST_F(PourOwnNetTest, SeededBoardsLeaveNoTouchedPinOfTheNetUnjoined) {
    const uint8_t padTypes[] = {PinPad, 4, 16, ViaPad};
    const std::pair<int32_t, int32_t> pours[] = {{1, 25}, {2, 25}, {4, 25}, {1, 50},
                                                 {2, 50}, {4, 50}, {0, 50}};
    for (uint32_t seed = 1; seed <= 30; ++seed)
        for (const auto& [rows, grid] : pours) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " rows " + std::to_string(rows) +
                         " grid " + std::to_string(grid));
            std::mt19937 rng(seed);
            const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
            int32_t other = 0;
            p1 = 0;
            for (int32_t x = 1100; x <= 1900; x += 100)
                for (int32_t y = 1100; y <= 1500; y += 100) {
                    const int32_t kind = pick(4);
                    if (kind == 0) continue;
                    const int32_t pin =
                        PinOf({x + 25 * pick(2), y + 25 * pick(2)}, padTypes[pick(4)]);
                    if (kind < 3) {
                        if (p1 != 0) board.JoinNets(p1, pin);
                        if (p1 == 0) p1 = pin;
                        continue;
                    }
                    if (other != 0) board.JoinNets(other, pin);
                    other = pin;
                    const TElem& e = *board.Elem(pin);
                    if (pick(2) == 0) board.AddLine(e.X(), e.Y(), e.X() + 25, e.Y(), Thin, 9);
                }
            ASSERT_NE(p1, 0);
            board.Sort();
            ASSERT_EQ(Violations(board), 0);
            GridStep = grid;
            BoardSetup.PourSpacingY = rows * grid;
            EXPECT_FALSE(Pour(p1, {board.Elem(p1)->X(), board.Elem(p1)->Y()}, SeedWindow).empty());
            EXPECT_EQ(Pouring.PadsLeftTouched, 0);
            ExpectSoundAndUndone();
            board.Clear();
            if (HasFailure()) return;
        }
}

} // namespace
} // namespace pcb::test
