// A pour over pads of its own net: at every row and column spacing each pad it touches is
// joined to it by copper, and the pours that touch none stay as they were.
#include "tests/routing/pour/PourFixture.h"
#include "tests/support/Golden.h"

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

} // namespace
} // namespace pcb::test
