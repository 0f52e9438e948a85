// A pour passes the isolation check: it adds no pair to those the check found before, on
// fixtures of pads of its net whose centre it cannot pour, of outline rings beside one
// another and on seeded boards, and every pin of its net that its lines touch is joined.
// A drawing under the cursor seeds the copper under it, never a pour of its own layer.
#include "shell/keys/KbdForm.h"
#include "shell/panels/TextMsg.h"
#include "tests/routing/pour/PourFixture.h"

#include <random>

namespace pcb::test {
namespace {

class PourIsolationTest : public PourSeedTest {
protected:
    // A straight segment of the layer through P.
    int32_t SegmentAt(TPoint p, int layer) {
        for (int32_t q = 1; q <= board.Count(); ++q) {
            const TElem& e = *board.ElemAt(q);
            TPoint a, b;
            if (!IsStraightSegment(e.Type()) || e.Layer() != layer) continue;
            ElemEndPoints(e, a, b);
            if ((p.X - a.X) * (b.Y - a.Y) == (p.Y - a.Y) * (b.X - a.X) && p.X >= Min(a.X, b.X) &&
                p.X <= Max(a.X, b.X) && p.Y >= Min(a.Y, b.Y) && p.Y <= Max(a.Y, b.Y))
                return board.HandleAt(q);
        }
        return 0;
    }
    // Copper joins H to a line the pour added.
    bool JoinedToAdded(int32_t h, const TLines& added) {
        const std::vector<int32_t> copper = CopperOf(h);
        return std::any_of(copper.begin(), copper.end(), [&](int32_t q) {
            TPoint a, b;
            const TElem& e = *board.Elem(q);
            if (!IsStraightSegment(e.Type())) return false;
            ElemEndPoints(e, a, b);
            return std::binary_search(
                added.begin(), added.end(),
                std::vector<int32_t>{a.X, a.Y, b.X, b.Y, e.Layer(), e.LineType()});
        });
    }
    // The pins of P1's net that a line the pour added comes closer to than the pad-to-line
    // gap without copper joining them.
    int32_t TouchedPinsLeftApart(const TLines& added) {
        const int32_t gap = LayerGaps[9].PadToLine;
        int32_t apart = 0, pin = p1;
        do {
            const TElem& e = *board.Elem(pin);
            const std::vector<int32_t> copper = CopperOf(pin);
            const bool touched =
                FirstTooClose(
                    board, e, 9, gap, etDiagonal135,
                    [&](int32_t q, const TElem& l) {
                        TPoint a, b;
                        ElemEndPoints(l, a, b);
                        return !std::binary_search(added.begin(), added.end(),
                                                   Seg(a.X, a.Y, b.X, b.Y)) ||
                               std::binary_search(copper.begin(), copper.end(), board.HandleAt(q));
                    },
                    [&](const TElem&) { return gap; }) != 0;
            apart += int32_t(touched);
            pin = e.NextInNet();
        } while (pin != p1 && pin != 0);
        return apart;
    }
    // Pours from the element H at P with the spacings in steps of Grid: the violations it
    // added, and the touched pins of P1's net left apart when P1 is set.
    std::pair<int32_t, int32_t> PourAndCount(int32_t h, TPoint p, int32_t grid, int32_t rows,
                                             int32_t columns) {
        board.Sort();
        const int32_t before = Violations(board);
        GridStep = grid;
        BoardSetup.PourSpacingY = rows * grid;
        BoardSetup.PourSpacingX = columns * grid;
        const TLines added = Pour(h, p, SeedWindow);
        // The check's busy lines would wait for a pour's warning to be read.
        if (TextMsg.Form) TextMsg.Form->EndPause();
        return {Violations(board) - before, p1 != 0 ? TouchedPinsLeftApart(added) : 0};
    }
};

// Rows every 0, 1, 2 and 4 steps by columns every 0 and 2, on grids of 10, 25 and 50.
struct TSpacings {
    int32_t Grid, Rows, Columns;
};
std::vector<TSpacings> AllSpacings(std::initializer_list<int32_t> grids = {10, 25, 50}) {
    std::vector<TSpacings> all;
    for (int32_t grid : grids)
        for (int32_t rows : {0, 1, 2, 4})
            for (int32_t columns : {0, 2})
                all.push_back({grid, rows, columns});
    return all;
}
std::string Name(const TSpacings& s) {
    return "grid " + std::to_string(s.Grid) + " rows " + std::to_string(s.Rows) + " columns " +
           std::to_string(s.Columns);
}

// A via of the net, joined to P1 on layer 14, with a track on layer 9 that leaves the grid's
// points: that track keeps its clearance and so covers the via's centre, which the pour
// cannot join; the pour keeps the via at the gap instead of passing over it.
TEST_F(PourIsolationTest, AViaOfTheNetWhoseCentreAnObstacleCoversIsKeptClear) {
    for (const TSpacings& s : AllSpacings())
        for (const TPoint end : {TPoint{1675, 1375}, {1660, 1300}, {1600, 1235}}) {
            SCOPED_TRACE(Name(s) + " track to " + std::to_string(end.X) + "," +
                         std::to_string(end.Y));
            p1 = AddPinPart(board, {1200, 1300}, parts);
            t1 = board.AddLine(1200, 1300, 1300, 1300, Thin, 9);
            const int32_t via = board.AddPad(1600, 1300, ViaPad);
            board.AddLine(1200, 1300, 1600, 1300, Thin, 14);
            board.AddLine(1600, 1300, end.X, end.Y, Thin, 9);
            EXPECT_EQ(PourAndCount(t1, {1250, 1300}, s.Grid, s.Rows, s.Columns),
                      std::make_pair(0, 0));
            EXPECT_EQ(Pouring.PadsLeftTouched + Pouring.LinesLeftTouched, 0);
            EXPECT_TRUE(Joined(p1, via));
            ExpectSoundAndUndone();
            board.Clear();
            if (HasFailure()) return;
        }
}

// Outline only, and the hatch beside it: a pad of another net a little inside the window's
// edge, or two beside each other, leave a strip of one or two cells between their ring and
// the window's, or between the two rings; the rings are joined where they pass too close.
// On grids of 10 and 20 two rings one step apart are closer than the line gap, on 25 a diagonal
// and a grid point.
TEST_F(PourIsolationTest, RingsThatPassTooCloseAreJoined) {
    for (const TSpacings& s : AllSpacings({10, 20, 25}))
        for (int32_t offset = 0; offset <= 60; offset += 5) {
            SCOPED_TRACE(Name(s) + " offset " + std::to_string(offset));
            board.AddPad(1300, 1000 + 40 + offset, PinPad);
            board.AddPad(1500 + offset, 1300, PinPad);
            board.AddPad(1500 + offset + 90 + offset, 1300, PinPad);
            EXPECT_EQ(PourAndCount(0, {1700, 1450}, s.Grid, s.Rows, s.Columns),
                      std::make_pair(0, 0));
            EXPECT_EQ(Pouring.LinesLeftTouched, 0);
            ExpectSoundAndUndone();
            board.Clear();
            if (HasFailure()) return;
        }
}

// Seeded boards: pins of the ground net and of another net on a lattice of 100 shifted by
// steps of 25, some with a short track, and vias of the ground net joined to a ground pin
// on layer 14 with a stub on layer 9 on or off the grid's points; poured from a ground pin
// with Whole Net On and Off at every spacing. Nothing is too close before the pour.
TEST_F(PourIsolationTest, SeededBoardsGetNoNewViolationAndTouchedPinsJoined) {
    const uint8_t padTypes[] = {PinPad, 4, 16, ViaPad};
    int32_t poured = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (uint8_t whole : {1, 0})
            for (const TSpacings& s : AllSpacings()) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " whole " + std::to_string(whole) +
                             " " + Name(s));
                std::mt19937 rng(seed);
                const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
                int32_t other = 0;
                p1 = 0;
                for (int32_t x = 1100; x <= 1900; x += 100) {
                    int32_t below = 0; // the ground pin of the cell below
                    for (int32_t y = 1100; y <= 1500; y += 100) {
                        const int32_t kind = pick(5);
                        const TPoint at{x + 25 * pick(2), y + 25 * pick(2)};
                        const int32_t under = std::exchange(below, 0);
                        if (kind == 0) continue;
                        if (kind == 4 && under != 0) {
                            const TElem& g = *board.Elem(under);
                            board.AddPad(at.X, at.Y, ViaPad);
                            board.AddLine(g.X(), g.Y(), at.X, at.Y, Thin, 14);
                            const int32_t d = pick(2) == 0 ? 25 : 35;
                            board.AddLine(at.X, at.Y, at.X + d, at.Y + d, Thin, 9);
                            continue;
                        }
                        const int32_t pin = PinOf(at, padTypes[pick(4)]);
                        if (kind < 3) {
                            if (p1 != 0) board.JoinNets(p1, pin);
                            if (p1 == 0) p1 = pin;
                            below = pin;
                            continue;
                        }
                        if (other != 0) board.JoinNets(other, pin);
                        other = pin;
                        if (pick(2) == 0) board.AddLine(at.X, at.Y, at.X + 25, at.Y, Thin, 9);
                    }
                }
                ASSERT_NE(p1, 0);
                board.Sort();
                if (Violations(board) != 0) { // a via's stub beside another part
                    board.Clear();
                    continue;
                }
                ++poured;
                PourSettings.PourWholeNet = whole;
                const TElem& p = *board.Elem(p1);
                EXPECT_EQ(PourAndCount(p1, {p.X(), p.Y()}, s.Grid, s.Rows, s.Columns),
                          std::make_pair(0, 0));
                EXPECT_EQ(Pouring.PadsLeftTouched + Pouring.LinesLeftTouched, 0);
                // A seed off the grid's points with Whole Net Off pours nothing.
                if (Pouring.LinesLaid > 0)
                    ExpectSoundAndUndone();
                else
                    EXPECT_EQ(BoardDump(), before);
                board.Clear();
                if (HasFailure()) return;
            }
    EXPECT_GT(poured, 80);
}

// A fab or silkscreen line under the cursor: the pad or track under it seeds, on its
// layer; with no copper under it nothing is poured, and the message says why.
TEST_F(PourIsolationTest, ADrawingUnderTheCursorSeedsTheCopperUnderIt) {
    struct TCase {
        std::string Name;
        int DrawingLayer;
        TPoint Cursor;
        int PourLayer; // 0: nothing poured
    } const cases[] = {
        {"fab line over the pad's centre", 1, {1200, 1300}, 9},
        {"silkscreen line over the pad's edge", 0, {1215, 1300}, 9},
        {"fab line over the track", 22, {1500, 1550}, 14},
        {"fab line over nothing", 1, {1500, 1150}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMessageLine();
        NetBoard();
        board.AddLine(1400, 1550, 1700, 1550, Thin, 14);
        const int32_t drawing = board.AddLine(c.Cursor.X - 100, c.Cursor.Y, c.Cursor.X + 100,
                                              c.Cursor.Y, 2, c.DrawingLayer);
        const TLines added = Pour(drawing, c.Cursor, SeedWindow);
        if (c.PourLayer == 0) {
            EXPECT_TRUE(added.empty());
            EXPECT_TRUE(screen.BottomLineVisible());
            EXPECT_EQ(screen.BottomLine->Text(), NoCopperText);
            EXPECT_EQ(BoardDump(), before);
        } else {
            EXPECT_FALSE(added.empty());
            // The clean-up splits the drawing where a pad's centre lies on it.
            for (const auto& l : added) {
                if (l[4] == c.PourLayer) continue;
                EXPECT_TRUE(l[4] == c.DrawingLayer && l[1] == c.Cursor.Y && l[3] == c.Cursor.Y &&
                            l[0] >= c.Cursor.X - 100 && l[2] <= c.Cursor.X + 100)
                    << l[0] << " " << l[1] << " " << l[2] << " " << l[3] << " " << l[4];
            }
            // The clean-up may have joined the track with the pour's lines on it.
            EXPECT_TRUE(JoinedToAdded(c.PourLayer == 9 ? p1 : SegmentAt({1650, 1550}, 14), added));
            ExpectSoundAndUndone();
        }
        board.Clear();
    }
}

} // namespace
} // namespace pcb::test
