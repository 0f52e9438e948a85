// The fixtures of the pour's tests: the board editor with the pour's errors and busy lines
// recorded, a pour as one undo step with the lines it added, and a board of three pins of
// one net with the netlist comparison.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "editing/editor/PourSettings.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/Netlist.h"
#include "routing/pour/Pouring.h"
#include "tests/support/editing/EditOpsFixture.h"
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RouterCorridor.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pcb::test {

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

inline std::vector<int32_t> Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {x1, y1, x2, y2, 9, Thin};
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

} // namespace pcb::test
