// Pour Copper on the board editor: the segments a pour lays on small fixtures, the seeds
// it starts from, the outline's diagonals, the workspace errors and a store near its
// capacity. Every pour leaves no isolation violation and is undone by one step.
#include "routing/pour/Pouring.h"

#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "editing/editor/PourSettings.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/Netlist.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "tests/support/editing/EditOpsFixture.h"
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RouterCorridor.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace pcb::test {
namespace {

using TLines = std::vector<std::vector<int32_t>>;

// The window of the small fixtures: 11 by 7 cells of 50 from (1000, 1000), whose inner
// cells reach from (1050, 1050) to (1450, 1250).
constexpr TBox SmallWindow{1000, 1000, 1500, 1300};

class PourCopperTest : public EditOpsTest {
protected:
    PourCopperTest() {
        Routing.Editor = &board;
        Routing.Hooks.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back({text, help});
        };
        Routing.Hooks.ShowBusy = [this](const std::string& text) { Busy.push_back(text); };
        Routing.Hooks.EndBusy = [] {};
        GridStep = 50;
        board.DefaultLayer = 9;
        BoardSetup.PourLineType = Thin;
    }
    ~PourCopperTest() override { ResetAllModules(); }

    // Enter in Pour Copper with the element of handle H (or none) under the cursor at P:
    // one undo step, as a key gives it. Returns the lines the pour added.
    TLines Pour(int32_t h, TPoint p, const TBox& window = SmallWindow) {
        board.Sort();
        board.LastWindow = window;
        Point(h, p.X, p.Y);
        MarkUndoCommand(board);
        MarkUndoStep(board);
        before = BoardDump();
        const TLines old = Lines();
        PourCopper();
        const TLines now = Lines();
        TLines added;
        std::set_difference(now.begin(), now.end(), old.begin(), old.end(),
                            std::back_inserter(added));
        return added;
    }
    // No violation, a consistent store, and Undo One Step gives the board back.
    void ExpectSoundAndUndone() {
        EXPECT_EQ(Violations(board), 0);
        board.CheckConsistency();
        EXPECT_TRUE(Findings.empty()) << Findings.front();
        UndoStep();
        EXPECT_EQ(BoardDump(), before);
    }
    // Handles of the elements joined by copper to H, H included.
    std::vector<int32_t> CopperOf(int32_t h) {
        board.ClearVisited();
        std::vector<int32_t> found;
        FloodConnected(
            board, board.PositionOf(h), [&](int32_t p) { found.push_back(board.HandleAt(p)); },
            false);
        board.ClearVisited();
        std::sort(found.begin(), found.end());
        return found;
    }
    bool Joined(int32_t a, int32_t b) {
        const std::vector<int32_t> copper = CopperOf(a);
        return std::binary_search(copper.begin(), copper.end(), b);
    }
    static bool AllOnLayer(const TLines& lines, int layer) {
        return std::all_of(lines.begin(), lines.end(),
                           [&](const std::vector<int32_t>& l) { return l[4] == layer; });
    }

    std::vector<TShown> Errors;
    std::vector<std::string> Busy;
    int parts = 0;
};

std::vector<int32_t> Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {x1, y1, x2, y2, 9, Thin};
}

// Lines between grid points of 50 along the inner cells, sorted.
TLines Rows(int32_t y1, int32_t y2, int32_t x1, int32_t x2) {
    TLines lines;
    for (int32_t y = y1; y <= y2; y += 50)
        lines.push_back(Seg(x1, y, x2, y));
    return lines;
}
TLines Steps(int32_t x, int32_t y1, int32_t y2) {
    TLines lines;
    for (int32_t y = y1; y < y2; y += 50)
        lines.push_back(Seg(x, y, x, y + 50));
    return lines;
}
TLines Sorted(std::initializer_list<TLines> parts) {
    TLines all;
    for (const TLines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    return all;
}

// A free rectangle: the rows every Spacing Y, the columns every Spacing X, and the outline
// at the inner cells' edge; the clean-up splits the lines where others end on them.
TEST_F(PourCopperTest, AFreeRectangleGetsItsHatchAndOutline) {
    struct TCase {
        int32_t SpacingX, SpacingY;
        TLines Expected;
    };
    TLines columns;
    for (int32_t x = 1100; x <= 1400; x += 100)
        columns.push_back(Seg(x, 1050, x, 1250));
    TLines pieces;
    for (int32_t x : {1050, 1100, 1200, 1300, 1400})
        for (int32_t y : {1050, 1250})
            pieces.push_back(Seg(x, y, x == 1050 ? 1100 : Min(x + 100, 1450), y));
    const TCase cases[] = {
        // The defaults: a line on every row, the sides split where the rows end.
        {0, 50,
         Sorted({Rows(1050, 1250, 1050, 1450), Steps(1050, 1050, 1250), Steps(1450, 1050, 1250)})},
        {0, 0,
         Sorted({Rows(1050, 1050, 1050, 1450),
                 Rows(1250, 1250, 1050, 1450),
                 {Seg(1050, 1050, 1050, 1250), Seg(1450, 1050, 1450, 1250)}})},
        // Every second column; the edges split where the columns end.
        {100, 0,
         Sorted({columns, pieces, {Seg(1050, 1050, 1050, 1250), Seg(1450, 1050, 1450, 1250)}})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.SpacingX) + " " + std::to_string(c.SpacingY));
        BoardSetup.PourSpacingX = c.SpacingX;
        BoardSetup.PourSpacingY = c.SpacingY;
        EXPECT_EQ(Pour(0, {1200, 1150}), c.Expected);
        EXPECT_EQ(Busy, (std::vector<std::string>{"Setting up the obstacles . . . ",
                                                  "Pouring copper . . . "}));
        Busy.clear();
        EXPECT_TRUE(Errors.empty());
        ExpectSoundAndUndone();
    }
}

// The window of the seed fixtures: 21 by 13 cells from (1000, 1000).
constexpr TBox SeedWindow{1000, 1000, 2000, 1600};
constexpr uint8_t ZeroPad = 62; // copper on layer 0 only

class PourSeedTest : public PourCopperTest {
protected:
    PourSeedTest() {
        DefinePadType(ZeroPad, {{0, {psRound, 40, 40}}}, 0);
        BoardSetup.PourSpacingY = 50;
        Netlist.Hooks.ShowBusy = [](const std::string&) {};
        Netlist.Hooks.EndBusy = [] {};
        Netlist.Hooks.ShowError = [](const std::string&, uint16_t) {};
    }
    // The netlist comparison: the missing links and the shorts.
    std::pair<int32_t, int32_t> Compared() {
        CompareNetlist(board, false);
        return {Netlist.LinkCount, Netlist.ShortTracks + Netlist.ShortPins};
    }
    // A pin in a part of its own, of a pad type.
    int32_t PinOf(TPoint p, uint8_t padType) {
        TCompBuffer buf;
        TElem& c = buf.elem();
        InitCompRecord(c);
        c.SetHandleAt(NameSlot,
                      board.AddText(p.X, p.Y + 80, 30, 0, 1, 21, "P" + std::to_string(++parts)));
        const int32_t pin = board.AddPin(p, padType, 1);
        SetBuilderPin(c, 1, pin);
        board.InsertComp(c);
        return pin;
    }
    // Three pins of one net, P1 and P2 on row 1300 with a track each, P3 above marked with
    // its track.
    void NetBoard() {
        p1 = AddPinPart(board, {1200, 1300}, parts);
        p2 = AddPinPart(board, {1800, 1300}, parts);
        p3 = AddPinPart(board, {1500, 1450}, parts);
        board.JoinNets(p1, p2);
        board.JoinNets(p1, p3);
        t1 = board.AddLine(1200, 1300, 1300, 1300, Thin, 9);
        board.AddLine(1700, 1300, 1800, 1300, Thin, 9);
        const int32_t t3 = board.AddLine(1500, 1450, 1600, 1450, Thin, 9);
        for (int32_t h : {p3, t3})
            board.Elem(h)->SetFlags(uint16_t(board.Elem(h)->Flags() | efMarked));
    }
    int32_t p1 = 0, p2 = 0, p3 = 0, t1 = 0;
};

// The cursor on P1's track: Whole Net joins P2's piece; Marked Elements keeps the marked
// track of P3 clear of the pour.
TEST_F(PourSeedTest, TheSeedsNetJoinsThePourAndMarkedCopperKeepsItsClearance) {
    struct TCase {
        uint8_t WholeNet, Marked;
        bool P2Joined, P3Joined;
        int32_t Missing;
    } const cases[] = {{1, 1, true, false, 1}, {1, 0, true, true, 0}, {0, 1, false, false, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.WholeNet) + " " + std::to_string(c.Marked));
        NetBoard();
        EXPECT_EQ(Compared(), std::make_pair(2, 0));
        PourSettings = {.PourMarkedElements = c.Marked, .PourWholeNet = c.WholeNet};
        EXPECT_FALSE(Pour(t1, {1250, 1300}, SeedWindow).empty());
        EXPECT_EQ(Joined(p1, p2), c.P2Joined);
        EXPECT_EQ(Joined(p1, p3), c.P3Joined);
        EXPECT_EQ(Compared(), std::make_pair(c.Missing, 0));
        ExpectSoundAndUndone();
        board.Clear();
    }
}

// Where the pour goes for seeds that give no layer or no copper, and for none.
TEST_F(PourSeedTest, APadSeedPoursOnTheDefaultLayerATextSeedIsDroppedAndAnObstacleStopsIt) {
    NetBoard();
    const int32_t text = board.AddText(1500, 1150, 20, 0, Thin, 9, "GND");
    board.AddLine(1300, 1550, 1700, 1550, Wide, 9);
    board.DefaultLayer = 14;
    TLines added = Pour(p1, {1200, 1300}, SeedWindow);
    EXPECT_FALSE(added.empty());
    EXPECT_TRUE(AllOnLayer(added, 14));
    EXPECT_TRUE(Joined(p1, p2));
    ExpectSoundAndUndone();

    added = Pour(text, {1500, 1150}, SeedWindow);
    EXPECT_FALSE(added.empty());
    EXPECT_TRUE(AllOnLayer(added, 14));
    ExpectSoundAndUndone();

    board.DefaultLayer = 9;
    EXPECT_TRUE(Pour(0, {1500, 1550}, SeedWindow).empty());
    EXPECT_EQ(BoardDump(), before);
}

// A pin of the seed's net off the grid's points, as placed on a coarser grid, with a
// track to a via: the pour's lines cannot end on them, so they keep their clearance
// instead of being poured over without a junction.
TEST_F(PourSeedTest, TheSeedsCopperOffTheGridKeepsItsClearance) {
    p1 = AddPinPart(board, {1200, 1300}, parts);
    p2 = AddPinPart(board, {1725, 1325}, parts);
    board.JoinNets(p1, p2);
    t1 = board.AddLine(1200, 1300, 1300, 1300, Thin, 9);
    board.AddLine(1725, 1325, 1775, 1375, Thin, 9);
    board.AddPad(1775, 1375, ViaPad);
    EXPECT_FALSE(Pour(t1, {1250, 1300}, SeedWindow).empty());
    EXPECT_FALSE(Joined(p1, p2));
    ExpectSoundAndUndone();
}

// P2's pad has copper on layer 0 only, which stands in for the second grid layer: its
// seed must not start the fill inside the walls where it stands.
TEST_F(PourSeedTest, ASeedOnLayerZeroStartsNoFill) {
    p1 = AddPinPart(board, {1200, 1300}, parts);
    p2 = PinOf({1700, 1300}, ZeroPad);
    board.JoinNets(p1, p2);
    t1 = board.AddLine(1200, 1300, 1300, 1300, Thin, 9);
    const TBox walls{1550, 1150, 1850, 1450};
    board.AddLine(walls.X1, walls.Y1, walls.X2, walls.Y1, Thin, 9);
    board.AddLine(walls.X1, walls.Y2, walls.X2, walls.Y2, Thin, 9);
    board.AddLine(walls.X1, walls.Y1, walls.X1, walls.Y2, Thin, 9);
    board.AddLine(walls.X2, walls.Y1, walls.X2, walls.Y2, Thin, 9);
    const TLines added = Pour(t1, {1250, 1300}, SeedWindow);
    EXPECT_FALSE(added.empty());
    for (const auto& l : added)
        EXPECT_FALSE(l[0] > walls.X1 && l[0] < walls.X2 && l[1] > walls.Y1 && l[1] < walls.Y2)
            << l[0] << " " << l[1];
    ExpectSoundAndUndone();
}

// Two poured cells that touch at a corner: the outline crosses the square between them
// unless its corner bit is set, which also keeps the fill from crossing it.
TEST_F(PourCopperTest, CellsTouchingAtACornerGetADiagonalUnlessTheSquareIsBlocked) {
    struct TCase {
        bool Rising, Corner, PrePoured;
        TLines Expected;
    } const cases[] = {
        {true, false, false, {Seg(1100, 1100, 1150, 1150)}},  {true, true, false, {}},
        {true, false, true, {Seg(1100, 1100, 1150, 1150)}},   {true, true, true, {}},
        {false, false, false, {Seg(1150, 1100, 1100, 1150)}}, {false, true, true, {}},
    };
    AttachEditorRouter(board);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rising) + std::to_string(c.Corner) +
                     std::to_string(c.PrePoured));
        ASSERT_EQ(AllocWorkspace(6, 6, 1000, 1000, 50), 0);
        SetupClearances(9, 0, Thin, ViaPad);
        // Only the cell at (1100, 1100) or (1150, 1100) and its diagonal neighbour are free.
        for (int32_t y = 0; y <= MaxRow; ++y)
            for (int32_t x = 0; x <= MaxColumn; ++x)
                CellAt(x, y) = FixedTrackA;
        const int32_t x0 = c.Rising ? 2 : 3, x1 = c.Rising ? 3 : 2;
        CellAt(x0, 2) = 0;
        CellAt(x1, 3) = c.PrePoured ? CellPoured : 0;
        if (c.Corner) CellAt(2, 2) |= CellCorner;
        MarkUndoStep(board);
        EXPECT_EQ(PourArea(0, 1000 + 50 * x0, 1100, 0, 0, TBox{0, 0, 5, 5}), 0);
        EXPECT_EQ(Lines(), c.Expected);
        UndoStep();
        FreeWorkspace();
    }
}

// A pour beside a piece of copper on the pour layer, at each side and each corner of its
// window and a little off the grid, on both grids: its outline keeps the gaps to small
// texts of two heights in their four orientations, all four corners of their boxes
// included, and to pads, arcs and segments.
TEST_F(PourCopperTest, APourBesideCopperKeepsTheGapsAtEverySideAndCorner) {
    struct TNeighbour {
        std::string Name;
        std::function<int32_t(TPoint)> Add;
    };
    std::vector<TNeighbour> neighbours;
    for (int32_t height : {5, 12})
        for (uint16_t orientation = 0; orientation < 4; ++orientation)
            neighbours.push_back(
                {"text " + std::to_string(height) + " turned " + std::to_string(orientation),
                 [=, this](TPoint c) {
                     return board.AddText(c.X, c.Y, height, orientation, Thin, 9, "T1");
                 }});
    neighbours.push_back({"pad", [this](TPoint c) { return board.AddPad(c.X, c.Y, PinPad); }});
    neighbours.push_back({"square pad", [this](TPoint c) { return board.AddPad(c.X, c.Y, 16); }});
    neighbours.push_back(
        {"arc", [this](TPoint c) { return board.AddArc(c.X, c.Y, 40, 1, Thin, 9); }});
    neighbours.push_back({"segment", [this](TPoint c) {
                              return board.AddLine(c.X - 30, c.Y - 40, c.X + 40, c.Y + 30, Thin, 9);
                          }});
    constexpr TBox window{1000, 1000, 1600, 1400};
    const TPoint places[] = {{1300, 1000}, {1600, 1200}, {1300, 1400}, {1000, 1200},
                             {1000, 1000}, {1600, 1000}, {1600, 1400}, {1000, 1400}};
    const TPoint offsets[] = {{0, 0}, {7, 11}, {13, 4}, {19, 17}};
    for (int32_t grid : {50, 25})
        for (const TNeighbour& n : neighbours)
            for (const TPoint& place : places)
                for (const TPoint& offset : offsets) {
                    SCOPED_TRACE(n.Name + " grid " + std::to_string(grid) + " at " +
                                 std::to_string(place.X + offset.X) + "," +
                                 std::to_string(place.Y + offset.Y));
                    GridStep = grid;
                    ASSERT_NE(n.Add({place.X + offset.X, place.Y + offset.Y}), 0);
                    ASSERT_FALSE(Pour(0, {1300, 1200}, window).empty());
                    ExpectSoundAndUndone();
                    board.Clear();
                    if (HasFailure()) return;
                }
}

TEST_F(PourCopperTest, ATooLargeOrInvertedWindowPoursNothing) {
    GridStep = 1;
    for (const TBox& window : {TBox{0, 0, 12001, 10}, TBox{1500, 1500, 1000, 1000}}) {
        EXPECT_TRUE(Pour(0, {1200, 5}, window).empty());
        EXPECT_EQ(Errors, (std::vector<TShown>{{GridLimitsText, GridLimitsHelp}}));
        EXPECT_TRUE(Busy.empty());
        EXPECT_EQ(MaxRow, -1);
        Errors.clear();
    }
}

// Little free room: the outline's strips are joined before the store runs full, and what
// it still refused is reported when the pour ends.
TEST_F(PourCopperTest, AStoreNearItsCapacityJoinsEarlyAndReportsTheRest) {
    BoardSetup.PourSpacingY = 0;
    while (board.Count() < board.Capacity() - 45)
        board.AddLine(100, 100, 110, 100, 2, 21);
    app.Press(window(), 'H', ssAlt);
    app.Press(window(), vkReturn);
    const TLines added = Pour(0, {2000, 2000}, TBox{1000, 1000, 3000, 3000});
    EXPECT_GT(Pouring.EarlyJoins, 0);
    EXPECT_FALSE(added.empty());
    EXPECT_EQ(Helps, std::vector<uint16_t>{667});
    EXPECT_EQ(board.Status, lsNone);
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty());
}

} // namespace
} // namespace pcb::test
