// The Autorouter menu's commands on the board editor: the link order, the routing loop
// with its counters, the workspace checks, Optimize, the quick setups and Route the Rest.
#include "routing/autorouter/Routing.h"

#include "board/copper/Connect.h"
#include "tests/routing/autorouter/AutorouterFixture.h"
#include "tests/support/routing/RouterCorridor.h"

#include <array>
#include <memory>

namespace pcb::test {
namespace {

// Drives the menu's commands directly on a small board and reads the outcome from the routing
// counters, the link list and the copper itself. A typical test places pins and walls, sorts the
// board, opens the menu through its hook, runs a command and closes the menu again. Opening
// compares the netlist, sorts the missing links and builds the router grid; closing frees the
// grid. The counters are module-wide state that opening starts afresh, while the missing links are
// found by a new comparison of the board.
class AutorouterTest : public AutorouterFixture {
protected:
    AutorouterTest() {
        // Layer A only: no vias, so a wall on layer A closes a pin in.
        BoardSetup.FirstCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20};
        // Differs from the first column in the tenth value alone, 0 instead of 2.
        BoardSetup.SecondCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 0, 20};
    }

    // Returns handles, not positions, so the result can still be used after the board is sorted.
    TLink Net(TPoint from, TPoint to) {
        const TLink link{AddPinPart(board, from, parts), AddPinPart(board, to, parts)};
        board.JoinNets(link.first, link.second);
        return link;
    }
    void Wall(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        board.AddLine(x1, y1, x2, y2, 4, 9);
    }
    // Four routable links and one whose first pin a wall closes in, in sorted order:
    // N2 (300 long), N1 (400, left), Closed (400, right), N3 (vertical).
    void CommandBoard() {
        // Created in another order than the sorted one (n1 before n2), so a list that was never
        // sorted would show.
        n1 = Net({1000, 1000}, {1400, 1000});
        n2 = Net({1000, 1400}, {1300, 1400});
        closed = Net({3000, 1000}, {3400, 1000});
        n3 = Net({2000, 1000}, {2000, 1400});
        Wall(2900, 900, 3100, 900);
        Wall(3100, 900, 3100, 1100);
        Wall(3100, 1100, 2900, 1100);
        Wall(2900, 1100, 2900, 900);
        board.Sort();
    }
    void Open() {
        // Clears the netlist state first, so the hook cannot take the links of an earlier
        // comparison for current. Stage 0 of the hook is the opening and stage 2 the closing.
        BoardEditorState.NetlistState = 0;
        AutorouterMenuHook(0);
    }
    std::vector<TLinkEntry> Links() const {
        // Entries from LinkCount on are not part of the current list.
        return {Netlist.LinkList.begin(), Netlist.LinkList.begin() + Netlist.LinkCount};
    }
    static TLinkEntry Entry(const TLink& l) { return {l.first, l.second}; }
    struct TCounts {
        // LinkPos counts from 1 and points at the next link to take. The other four add up to the
        // number of links: on the command board, Route All ends with 3 + 0 + 1 + 0 = 4 and LinkPos
        // at 5.
        int32_t LinkPos, Completed, Skipped, Failures, Remains;
        bool operator==(const TCounts&) const = default;
    };
    static TCounts Counts() {
        return {Routing.LinkPos, Routing.RouteCompleted, Routing.RouteSkipped,
                Routing.RouteFailures, Routing.RouteRemains};
    }
    // Elements joined by copper to the pin, the pin included.
    int32_t CopperOf(int32_t pin) {
        // Marks of an earlier flood would hide elements from this one, and marks left behind would
        // do the same to the next; hence the clearing on both sides. A pin without any track gives
        // 1.
        board.ClearVisited();
        int32_t n = 0;
        FloodConnected(
            board, board.PositionOf(pin), [&](int32_t) { ++n; }, false);
        board.ClearVisited();
        return n;
    }
    int32_t MissingLinks() {
        // The comparison writes a new link list, so a test that checks the sorted order must read
        // Links() before calling this.
        CompareNetlist(board, false);
        return Netlist.LinkCount;
    }

    // Esc or a close of the main window, taken after the first net's step of Optimize:
    // the second net is never taken up, the board is consistent and no net less joined.
    void ExpectOptimizeToEndAfterTheFirstNet(bool close) {
        CommandBoard();
        Open();
        RouteAll();
        const int32_t missing = MissingLinks();
        const std::string routed = BoardDump();
        // The list is sorted at the start of the pass and after each net's step.
        int sorts = 0;
        // The conditions are evaluated left to right: other busy texts do not count, each sorting
        // text raises the counter, and the key is pushed at the second one unless the test is
        // about closing.
        Routing.Hooks.ShowBusy = [&](const std::string& text) {
            if (text != "Sorting connections . . . " || ++sorts != 2 || close) return;
            MacroSystem->PushKey(EscKey);
        };
        // Turns true at the same moment at which the other variant pushes Esc, so both variants
        // expect the same result.
        Routing.CloseRequested = [&] { return close && sorts >= 2; };
        OptimizeRouting();
        // The lambda refers to locals of this function, so it must not stay installed after the
        // return.
        Routing.CloseRequested = nullptr;
        // A step of the second net would have brought a third sort.
        EXPECT_EQ(sorts, 2);
        AutorouterMenuHook(2);
        // The nets that were not taken up keep their old routes and the first is joined again, so
        // the count cannot have grown.
        EXPECT_EQ(MissingLinks(), missing);
        board.CheckConsistency();
        EXPECT_TRUE(Findings.empty());
        // The first net's copper was laid again.
        EXPECT_NE(BoardDump(), routed);
    }

    // Running part counter that AddPinPart takes; tests that clear the board set it back to 0 as
    // well.
    int parts = 0;
    TLink n1, n2, n3, closed;
};

TEST_F(AutorouterTest, TheMenuHoldsItsItemsInOrderWithTheirRules) {
    std::unique_ptr<TSubMenu> menu(CreateAutorouterMenu());
    CheckMenuTree(*menu);
    EXPECT_EQ(menu->CaptionText, ">Autorouter");
    EXPECT_EQ(menu->Help, AutorouterMenuHelp);
    std::vector<std::pair<std::string_view, uint16_t>> items;
    std::vector<TMenuEntry*> entries;
    for (TMenuEntry* item = menu->FirstItem; item; item = item->Next) {
        items.emplace_back(item->CaptionText, item->Help);
        entries.push_back(item);
    }
    const std::vector<std::pair<std::string_view, uint16_t>> expected = {
        {"Route >All", 526},      {"Route >Until Failure", 527},
        {"Route >Next", 528},     {">Skip Next|", 529},
        {"Completed:", 530},      {"Skipped:", 531},
        {"Failures:", 532},       {"Remains:|", 533},
        {"Total Routed:", 0},     {"Secondary Targets:", 0},
        {"Ripped Up:|", 0},       {">Initialize Links", 534},
        {">Reverse Order|", 535}, {">Mark New Tracks", 536},
        {"Maximum >Depth|", 537}, {">Optimize", 538},
        {">Linear Passes", 539},  {">Constant Passes|", 540},
        {">Quick Setup", 541},    {"Costs & >Weights", 544},
        {">Grid & Window", 553},
    };
    // Stops here on a mismatch, because the checks below pick entries by their index.
    ASSERT_EQ(items, expected);
    // Routing needs a checked workspace and a link left; Optimize the workspace only.
    for (auto [ok, remains] : {std::pair{false, 1}, {true, 0}, {true, 1}}) {
        Routing.WorkspaceOk = ok;
        Routing.RouteRemains = remains;
        // The four routing and skipping commands and, at 12, Reverse Order.
        for (int i : {0, 1, 2, 3, 12})
            EXPECT_EQ(entries[std::size_t(i)]->Enabled(), ok && remains > 0) << i;
        // Optimize stays enabled with no link left, Initialize Links even without a workspace, and
        // Completed is a display line that is never enabled in these three states.
        EXPECT_EQ(entries[15]->Enabled(), ok);
        EXPECT_TRUE(entries[11]->Enabled());
        EXPECT_FALSE(entries[4]->Enabled());
    }
    auto* grid = static_cast<TSubMenu*>(entries[20]);
    // The fifth item of the submenu; it and the one after it follow the EndpointsWindow setting.
    TMenuEntry* margin = grid->FirstItem->Next->Next->Next->Next;
    EXPECT_EQ(margin->CaptionText, "Window >Margin");
    for (uint8_t on : {0, 1}) {
        BoardSetup.EndpointsWindow = on;
        EXPECT_EQ(margin->Enabled(), on == 1);
        EXPECT_EQ(margin->Next->Enabled(), on == 1);
    }
}

TEST_F(AutorouterTest, LinksSortByKindLengthPlaceAndSlope) {
    // Each pair: From, To. Named by the rule that places it.
    const std::vector<std::pair<TPoint, TPoint>> pins = {
        {{100, 500}, {700, 1500}},  // 0 diagonal, area 601*1001
        {{100, 100}, {400, 100}},   // 1 horizontal 300 at y 100
        {{100, 300}, {400, 300}},   // 2 horizontal 300 at y 300: higher first
        {{500, 300}, {800, 300}},   // 3 horizontal 300 at y 300, right of 2
        {{100, 700}, {200, 700}},   // 4 horizontal 100: shortest
        {{900, 100}, {900, 400}},   // 5 vertical 300 at x 900
        {{600, 100}, {600, 400}},   // 6 vertical 300 left of 5
        {{600, 600}, {600, 900}},   // 7 vertical 300 at x 600, higher than 6
        {{1000, 100}, {1000, 200}}, // 8 vertical 100
        {{1200, 100}, {1300, 200}}, // 9 diagonal, area 101*101, rising
        {{1300, 300}, {1200, 400}}, // 10 diagonal, area 101*101 higher: first of the two
        {{1400, 400}, {1300, 300}}, // 11 the same box as 10 at x 1300, rising
        {{1300, 400}, {1400, 300}}, // 12 the same box, falling: before 11
        {{100, 2000}, {200, 2300}}, // 13 area 101*301
    };
    std::vector<TLinkEntry> links;
    links.reserve(pins.size());
    for (const auto& [a, b] : pins)
        links.push_back(Entry(Net(a, b)));
    board.Sort();
    // Fills the list by hand in the order of the table, without a comparison, so that
    // SortConnections alone decides the result.
    std::copy(links.begin(), links.end(), Netlist.LinkList.begin());
    Netlist.LinkCount = int32_t(links.size());
    SortConnections();
    // Horizontal links come first (4, 2, 3, 1), then vertical (8, 7, 6, 5), then diagonal. Within
    // the first two kinds the shorter comes first, then the higher, then the left one. Diagonals
    // go by the area of their box: 10201 for 10, 12, 11 and 9, then 30401 for 13 and 601601 for 0.
    // Link 9 is the last of its four because it lies lowest.
    const std::vector<int> golden = {4, 2, 3, 1, 8, 7, 6, 5, 10, 12, 11, 9, 13, 0};
    std::vector<TLinkEntry> expected;
    expected.reserve(golden.size());
    for (int i : golden)
        expected.push_back(links[std::size_t(i)]);
    EXPECT_EQ(Links(), expected);
    EXPECT_EQ(Busy, std::vector<std::string>{"Sorting connections . . . "});
}

TEST_F(AutorouterTest, OpeningTheMenuSortsTheLinksAndSetsUpTheWorkspace) {
    CommandBoard();
    Open();
    ASSERT_TRUE(Routing.WorkspaceOk);
    EXPECT_EQ(Links(), (std::vector<TLinkEntry>{Entry(n2), Entry(n1), Entry(closed), Entry(n3)}));
    EXPECT_EQ(Counts(), (TCounts{1, 0, 0, 0, 4}));
    EXPECT_GE(MaxRow, 0);
    AutorouterMenuHook(2);
    // MaxRow is -1 while there is no grid, so loops from 0 to MaxRow visit no cell.
    EXPECT_EQ(MaxRow, -1);
    EXPECT_FALSE(Routing.WorkspaceOk);
    // A rats' nest on the view goes; the comparison stays.
    BoardEditorState.NetlistState = nsRatsNest;
    AutorouterMenuHook(0);
    EXPECT_EQ(BoardEditorState.NetlistState, nsCompared);
    EXPECT_TRUE(Routing.WorkspaceOk);
}

TEST_F(AutorouterTest, AChangedGridAndWindowRebuildsTheWorkspaceOnClosing) {
    CommandBoard();
    Open();
    ASSERT_EQ(CellSize, 25);
    GridWindowMenuHook(0);
    BoardSetup.RouterGridStep = 50;
    // Closing without stage 1 in between does not rebuild, although the step has already been
    // changed to 50; the cells stay at 25.
    GridWindowMenuHook(2);
    EXPECT_EQ(CellSize, 25);
    GridWindowMenuHook(0);
    // Stage 1 is what makes the following close rebuild the workspace.
    GridWindowMenuHook(1);
    GridWindowMenuHook(2);
    EXPECT_EQ(CellSize, 50);
    EXPECT_TRUE(Routing.WorkspaceOk);
    RouteAll();
    // The coarser grid gives the same outcome as 25 does: three routes and the walled-in failure.
    EXPECT_EQ(Counts(), (TCounts{5, 3, 0, 1, 0}));
}

TEST_F(AutorouterTest, RoutingCommandsLeaveTheirCounters) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        void (*Command)();
        TCounts Expected;
        // Links a new comparison still finds: the board's four less the completed ones. Skipped
        // and failed links count as missing, so Until Failure, with two routed, leaves 2.
        int32_t Missing;
    };
    const TCase cases[] = {
        {"Route All", [] {}, RouteAll, {5, 3, 0, 1, 0}, 1},
        {"Until Failure", [] {}, RouteUntilFailure, {4, 2, 0, 1, 1}, 2},
        {"Route Next", [] {}, RouteNext, {2, 1, 0, 0, 3}, 3},
        {"Skip Next", [] {}, SkipNext, {2, 0, 1, 0, 3}, 4},
        {"Marked Only",
         [this] {
             // One marked pin is enough to bring n1 into the scope. The other three are skipped
             // without an attempt, which is why the closed link does not appear as a failure here.
             BoardSetup.RouteScope = 1;
             ChangeFlags(*board.Elem(n1.second), FlagOperand(efMarked));
         },
         RouteAll,
         {5, 1, 3, 0, 0},
         3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        board.Clear();
        parts = 0;
        // The last case changes the scope, so each case starts from the default again.
        BoardSetup.RouteScope = 0;
        CommandBoard();
        c.Setup();
        Open();
        ASSERT_TRUE(Routing.WorkspaceOk);
        c.Command();
        EXPECT_EQ(Counts(), c.Expected);
        AutorouterMenuHook(2);
        // The failed link was rolled back: its pin holds no copper.
        EXPECT_EQ(CopperOf(closed.first), 1);
        EXPECT_EQ(MissingLinks(), c.Missing);
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(AutorouterTest, EndpointsWindowWithoutRetryFailsInsideItsWindowOnly) {
    // A wall across the pins' window, longer than the margin, on layer A.
    const TLink link = Net({1000, 2000}, {1400, 2000});
    Wall(1200, 1600, 1200, 2400);
    // Layer 21 is not copper, so this line blocks nothing. It widens the board to y 1000 to 3000,
    // which leaves the grid room for a way round the ends of the wall.
    board.AddLine(500, 1000, 1900, 3000, 2, 21);
    board.Sort();
    for (uint8_t retry : {0, 1}) {
        SCOPED_TRACE(int(retry));
        // The run without the retry goes first: it fails and lays nothing, so the second run
        // starts from the same board.
        BoardSetup.RetryImmediately = retry;
        Open();
        RouteAll();
        EXPECT_EQ(Routing.RouteFailures, retry == 0 ? 1 : 0);
        EXPECT_EQ(CopperOf(link.first) > 1, retry == 1);
        AutorouterMenuHook(2);
    }
}

TEST_F(AutorouterTest, ReverseOrderReversesOnlyTheLinksLeft) {
    CommandBoard();
    Open();
    RouteNext();
    ReverseOrder();
    // The first entry has been dealt with and keeps its place; n1, closed, n3 behind it become n3,
    // closed, n1.
    EXPECT_EQ(Links(), (std::vector<TLinkEntry>{Entry(n2), Entry(n3), Entry(closed), Entry(n1)}));
    EXPECT_EQ(Routing.LinkPos, 2);
}

// The router's screen hook presses Esc while the first link is routed.
void PressEscOnce() {
    // Without a macro system the hook stays installed and tries again at its next call.
    if (!MacroSystem) return;
    MacroSystem->PushKey(EscKey);
    // Puts the normal hook back, so the key is pressed a single time.
    RouterState.HideOutlines = HideOutlines;
}

TEST_F(AutorouterTest, EscStopsBetweenLinksAfterTheLinkInProgress) {
    CommandBoard();
    Open();
    RouterState.HideOutlines = PressEscOnce;
    RouteAll();
    // The link in progress is finished and counted; Esc takes effect before the next one is taken.
    EXPECT_EQ(Counts(), (TCounts{2, 1, 0, 0, 3}));
}

TEST_F(AutorouterTest, AFullStoreStopsTheRunAndIsReported) {
    CommandBoard();
    // No free handle: the first route cannot lay its segment.
    while (board.Count() < board.Capacity())
        board.AddLine(1000, 3000, 1010, 3000, 2, 21);
    Open();
    // Queued before the run because RouteAll itself shows the message: Alt+H asks for its help,
    // which records the help number, and Return then answers it.
    app.Press(window(), 'H', ssAlt);
    app.Press(window(), vkReturn);
    RouteAll();
    // The link that met the full store counts as a failure, and the run stops there with three
    // links untouched.
    EXPECT_EQ(Counts(), (TCounts{2, 0, 0, 1, 3}));
    EXPECT_EQ(Helps, std::vector<uint16_t>{667});
    // The store's error status must not outlive the report.
    EXPECT_EQ(board.Status, lsNone);
    EXPECT_EQ(CopperOf(n2.first), 1);
}

TEST_F(AutorouterTest, RippedCopperThatReachesNoPinEndsTheRunWithAWarning) {
    // The crossing track ends short of its net's upper pin: taken up, it is dropped.
    BuildCorridor(board, 1300, parts);
    board.Sort();
    Routing.MaximumDepth = 1;
    Open();
    RouteAll();
    EXPECT_EQ(Routing.RouteStats.Dropped, 1);
    // The number in the text is the count of dropped connections; 526 is the help context of Route
    // All in the menu.
    EXPECT_EQ(Errors, (std::vector<TShown>{{"WARNING: 1 ripped-up connections reached no pin; "
                                            "their tracks were removed",
                                            526}}));
}

TEST_F(AutorouterTest, WorkspaceChecksDisableTheCommands) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        std::vector<TShown> Errors;
    };
    const TShown limits{GridLimitsText, GridLimitsHelp};
    const TCase cases[] = {
        {"bounds over 12000 steps",
         [this] {
             // With a step of 1 the line from x 100 to x 12200 needs 12100 steps, over the limit
             // of 12000; at 25 it would need only 484.
             BoardSetup.RouterGridStep = 1;
             Wall(100, 3000, 12200, 3000);
         },
         {limits}},
        {"an empty board", [this] { board.Clear(); }, {limits}},
        {"an inverted window",
         [this] {
             BoardSetup.RoutingInWindow = 1;
             // The first corner lies beyond the second on both axes, so the box has no inside.
             board.LastWindow = TBox{3000, 3000, 1000, 1000};
         },
         {limits}},
        {"a via without a hole",
         [this] {
             // A round pad on both routed layers, so the missing hole is the one thing wrong with
             // it.
             DefinePadType(62, {{9, {psRound, 30, 30}}, {14, {psRound, 30, 30}}}, 0);
             board.ViaType = 62;
         },
         {{ViaTypeText, ViaTypeHelp}}},
        {"a non-conductive layer B",
         [] { LastConductiveLayer = 13; },
         {{LayersABText, LayersABHelp}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        board.Clear();
        parts = 0;
        // Settings that an earlier case may have changed; clearing the board does not bring them
        // back.
        BoardSetup.RouterGridStep = 25;
        BoardSetup.RoutingInWindow = 0;
        CommandBoard();
        c.Setup();
        Errors.clear();
        Open();
        // Checked before InitializeLinks, so the list holds just what opening the menu reported.
        EXPECT_EQ(Errors, c.Errors);
        EXPECT_FALSE(Routing.WorkspaceOk);
        // Starting the links afresh must not turn a rejected workspace into a usable one.
        InitializeLinks();
        EXPECT_FALSE(Routing.WorkspaceOk);
        AutorouterMenuHook(2);
        // The via type and the last conductive layer are restored after each case, since the next
        // one would otherwise fail for the wrong reason.
        board.ViaType = ViaPad;
        LastConductiveLayer = 14;
    }
}

TEST_F(AutorouterTest, RoutingInAWindowSkipsTheLinksOutsideIt) {
    CommandBoard();
    BoardSetup.RoutingInWindow = 1;
    board.LastWindow = TBox{900, 900, 1500, 1500};
    Open();
    ASSERT_TRUE(Routing.WorkspaceOk);
    EXPECT_EQ(Routing.WorkspaceBox, (TBox{900, 900, 1500, 1500}));
    RouteAll();
    // n1 and n2 lie inside 900 to 1500 and are routed. n3 at x 2000 and the closed link at x 3000
    // are skipped, so the closed one is not even tried and there is no failure.
    EXPECT_EQ(Counts(), (TCounts{5, 2, 2, 0, 0}));
}

TEST_F(AutorouterTest, ACursorGridBeyondTheRouterGridsRangeIsLimited) {
    CommandBoard();
    BoardSetup.SetToCursorGrid = 1;
    GridStep = 200;
    Open();
    // The limited value is written back to the setting as well, not just used for the grid.
    EXPECT_EQ(BoardSetup.RouterGridStep, 100);
    EXPECT_EQ(CellSize, 100);
}

TEST_F(AutorouterTest, QuickSetupsFillBothColumns) {
    // Indexed by setup, then by column. The first two setups carry costs in one group of three
    // values each and no via cost. The last two use both groups and mirror each other, with 10 and
    // 30 changing places.
    const std::array<std::array<TSetupCosts, 2>, 4> expected = {{
        {{{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20}, {10, 10, 15, 0, 0, 0, 0, 0, 0, 0, 20}}},
        {{{0, 0, 0, 10, 10, 15, 0, 0, 0, 2, 20}, {0, 0, 0, 10, 10, 15, 0, 0, 0, 0, 20}}},
        {{{10, 30, 32, 30, 10, 32, 200, 0, 0, 2, 20}, {10, 11, 15, 11, 10, 15, 400, 0, 0, 0, 20}}},
        {{{30, 10, 32, 10, 30, 32, 200, 0, 0, 2, 20}, {11, 10, 15, 10, 11, 15, 400, 0, 0, 0, 20}}},
    }};
    for (int i = 0; i < 4; ++i) {
        QuickSetup(i);
        EXPECT_EQ(BoardSetup.FirstCosts, expected[std::size_t(i)][0]) << i;
        EXPECT_EQ(BoardSetup.SecondCosts, expected[std::size_t(i)][1]) << i;
    }
}

TEST_F(AutorouterTest, PassCostsMoveToTheSecondColumnWithHalvesToEven) {
    BoardSetup.FirstCosts = TSetupCosts{10, 30, 32, 30, 10, 32, 200, 0, 0, 2, 20};
    BoardSetup.SecondCosts = TSetupCosts{15, 11, 15, 11, 10, 15, 400, 0, 0, 0, 20};
    // Each pass moves the costs by a tenth of the difference between the columns. Pass 10 reaches
    // the second column exactly, and later passes stay there.
    Routing.LinearPasses = 10;
    std::vector<int32_t> horizA, vertA, via, approach;
    for (int32_t pass = 1; pass <= 12; ++pass) {
        const TSetupCosts c = PassCosts(pass);
        horizA.push_back(c.HorizA);
        vertA.push_back(c.VertA);
        via.push_back(c.ViaCost);
        approach.push_back(c.Approach90);
    }
    // 10 + 0.5 p: 10.5, 11.5, 12.5 and 13.5, 14.5 round to even.
    EXPECT_EQ(horizA, (std::vector<int32_t>{10, 11, 12, 12, 12, 13, 14, 14, 14, 15, 15, 15}));
    // 30 - 1.9 p: 28.1, 26.2, 24.3, 22.4, 20.5 (to 20), ...
    EXPECT_EQ(vertA, (std::vector<int32_t>{28, 26, 24, 22, 20, 19, 17, 15, 13, 11, 11, 11}));
    EXPECT_EQ(via,
              (std::vector<int32_t>{220, 240, 260, 280, 300, 320, 340, 360, 380, 400, 400, 400}));
    // 2 - 0.2 p: 1.8, 1.6, 1.4, 1.2, 1, 0.8, ...
    EXPECT_EQ(approach, (std::vector<int32_t>{2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(AutorouterTest, OptimizeOfOneLinearPassRunsWithTheSecondColumnAndKeepsEveryRoute) {
    CommandBoard();
    Open();
    RouteAll();
    ASSERT_EQ(Routing.RouteCompleted, 3);
    // With a single linear pass the first step already covers the whole difference, so the second
    // column applies at once.
    Routing.LinearPasses = 1;
    Routing.ConstantPasses = 0;
    Routing.MaximumDepth = 7;
    // The tenth value is 1 here, unlike the 2 of the first column and the 0 set by the fixture, so
    // the check of WorkingCosts shows which column was used.
    BoardSetup.SecondCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 1, 20};
    // Each pass begins with a comparison of the changed board.
    int passes = 0;
    // This is the netlist's own hook, not the routing one, so the sorting messages do not count as
    // passes.
    Netlist.Hooks.ShowBusy = [&](const std::string&) { ++passes; };
    OptimizeRouting();
    EXPECT_EQ(passes, 1);
    const TSetupCosts& s = BoardSetup.SecondCosts;
    EXPECT_EQ(WorkingCosts.Approach90, s.Approach90);
    EXPECT_EQ(WorkingCosts.HorizA, s.HorizA);
    EXPECT_EQ(Routing.MaximumDepth, 7);
    EXPECT_EQ(Routing.PassNumber, 0);
    // Counts the links laid by the pass itself; the walled-in link still fails and stays the one
    // that is missing.
    EXPECT_EQ(Routing.RouteCompleted, 3);
    AutorouterMenuHook(2);
    EXPECT_EQ(MissingLinks(), 1);
    EXPECT_TRUE(Errors.empty());
}

// A net of three pins: the horizontal pair is routed, the third pin is walled in.
TEST_F(AutorouterTest, AFailedLinkOfOptimizeTakesBackOnlyItsOwnAttempt) {
    const int32_t a = AddPinPart(board, {1000, 2000}, parts);
    const int32_t b = AddPinPart(board, {1400, 2000}, parts);
    const int32_t c = AddPinPart(board, {1400, 2400}, parts);
    board.JoinNets(a, b);
    board.JoinNets(b, c);
    // A closed box of 200 x 200 around the third pin at (1400, 2400); the pair at y 2000 lies
    // outside it.
    Wall(1300, 2300, 1500, 2300);
    Wall(1500, 2300, 1500, 2500);
    Wall(1500, 2500, 1300, 2500);
    Wall(1300, 2500, 1300, 2300);
    board.Sort();
    Open();
    RouteAll();
    ASSERT_EQ(MissingLinks(), 1);
    Routing.LinearPasses = 1;
    Routing.ConstantPasses = 0;
    // The pair is laid again; the walled pin's link after it fails and takes back only
    // itself, and the net keeps what it had.
    OptimizeRouting();
    AutorouterMenuHook(2);
    EXPECT_EQ(MissingLinks(), 1);
    // More than the two pins, so the track between them is still there.
    EXPECT_GT(CopperOf(a), 2);
    EXPECT_EQ(Routing.RouteCompleted, 1);
}

TEST_F(AutorouterTest, NetsThatOptimizeCannotJoinAgainGetBackWhatItTookUp) {
    n1 = Net({1000, 1000}, {1400, 1000});
    n2 = Net({1000, 1400}, {1300, 1400});
    board.Sort();
    Open();
    RouteAll();
    ASSERT_EQ(MissingLinks(), 0);
    const std::string routed = BoardDump();
    // Only vertical steps: neither horizontal link can be laid again.
    BoardSetup.SecondCosts = TSetupCosts{0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 20};
    Routing.LinearPasses = 1;
    Routing.ConstantPasses = 0;
    OptimizeRouting();
    AutorouterMenuHook(2);
    EXPECT_EQ(MissingLinks(), 0);
    // Equal counts would not be enough: the copper has to come back exactly as it was.
    EXPECT_EQ(BoardDump(), routed);
    // Routes that were put back do not count as completed.
    EXPECT_EQ(Routing.RouteCompleted, 0);
}

TEST_F(AutorouterTest, EscAfterTheFirstNetEndsOptimizeAtTheNext) {
    ExpectOptimizeToEndAfterTheFirstNet(false);
}

TEST_F(AutorouterTest, ACloseAfterTheFirstNetEndsOptimizeAtTheNext) {
    ExpectOptimizeToEndAfterTheFirstNet(true);
}

TEST_F(AutorouterTest, RipUpTakesUpAdjacentMarkedSegments) {
    const TLink link = Net({1000, 1000}, {1400, 1000});
    // The two segments meet at x 1200 and together join the pins, so taking up just one would
    // still leave copper on a pin.
    const int32_t a = board.AddLine(1000, 1000, 1200, 1000, 4, 9);
    const int32_t b = board.AddLine(1200, 1000, 1400, 1000, 4, 9);
    for (int32_t h : {a, b})
        ChangeFlags(*board.Elem(h), FlagOperand(efMarked));
    board.Sort();
    bool ok = false;
    SetupWorkspace(ok);
    ASSERT_TRUE(ok);
    RebuildObstacles();
    board.ClearVisited();
    // The marks of this flood are left set on purpose, as the state in which RipUpMarkedTracks is
    // called; CopperOf would clear them again.
    FloodConnected(board, board.PositionOf(link.first), NullVisitor, false);
    bool ripped = false;
    RipUpMarkedTracks(ripped);
    EXPECT_TRUE(ripped);
    // A handle whose element is gone yields null.
    EXPECT_EQ(board.Elem(a), nullptr);
    EXPECT_EQ(board.Elem(b), nullptr);
    EXPECT_EQ(CopperOf(link.first), 1);
}

TEST_F(AutorouterTest, RouteTheRestOnConnectedPinsShowsTheMessageAndChangesNothing) {
    const TLink link = Net({1000, 1000}, {1400, 1000});
    board.AddLine(1000, 1000, 1400, 1000, 4, 9);
    board.Sort();
    Begin();
    GridStep = 25;
    RouteSingleConnection(link.first, link.second);
    EXPECT_EQ(screen.BottomLine->Text(), CannotAutorouteText);
    EXPECT_EQ(BoardDump(), before);
    // No router grid is left behind after the refusal.
    EXPECT_EQ(MaxRow, -1);
}

TEST_F(AutorouterTest, RouteTheRestRollsAFailedAttemptBack) {
    // A path of two segments, and one free handle.
    const TLink link = Net({1000, 1000}, {2400, 1300});
    // The pins are 1400 apart in x and 300 in y, so one straight or 45 degree segment cannot join
    // them. The first segment gets the last handle and the second finds none, so there is a laid
    // piece to take back.
    while (board.Count() < board.Capacity() - 1)
        board.AddLine(1000, 3000, 1010, 3000, 2, 21);
    board.Sort();
    Begin();
    GridStep = 25;
    // Queued in advance for the message that the full store brings up during the call.
    app.Press(window(), 'H', ssAlt);
    app.Press(window(), vkReturn);
    RouteSingleConnection(link.first, link.second);
    EXPECT_EQ(screen.BottomLine->Text(), CannotAutorouteText);
    EXPECT_EQ(Helps, std::vector<uint16_t>{667});
    EXPECT_EQ(BoardDump(), before);
}

TEST_F(AutorouterTest, RouteTheRestLaysTheConnection) {
    const TLink link = Net({1000, 1000}, {1400, 1000});
    board.Sort();
    GridStep = 25;
    RouteSingleConnection(link.first, link.second);
    // Routed without opening the menu: the command sets up the grid it needs by itself.
    EXPECT_GT(CopperOf(link.first), 1);
    EXPECT_EQ(MissingLinks(), 0);
}

} // namespace
} // namespace pcb::test
