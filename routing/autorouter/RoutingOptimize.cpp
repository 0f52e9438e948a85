// Optimize: passes that take up the router's marked tracks net by net and lay them again,
// with costs that move from the first column to the second over the linear passes and
// stay at the second over the constant ones, without rip-up. Each link is an undo step of
// its own, and a net that ends a step with fewer joins than it had gets back what was
// taken up, so that no pass leaves the board less joined.
#include "routing/autorouter/Routing.h"

#include "board/copper/Connect.h"
#include "editing/editor/EditShared.h"
#include "routing/checks/NetlistFast.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace pcb {

namespace {

// The first pin of every net of two or more pins, in increasing order of its sort key
// (the pin of the ring with the least key; at equal keys the earlier position).
std::vector<int32_t> NetsInOrder(TElemEditor& board) {
    std::vector<bool> seen(std::size_t(board.Capacity()) + 1, false);
    std::vector<std::pair<int32_t, int32_t>> firsts; // position, handle
    const TPosRange pads = board.Range(etPad);
    for (int32_t p = pads.From; p <= pads.To; ++p) {
        const int32_t h = board.HandleAt(p);
        if (seen[std::size_t(h)] || !board.IsConnected(h)) continue;
        int32_t best = h, bestPos = p;
        AnyPinOfNet(board, h, [&](int32_t pin) {
            seen[std::size_t(pin)] = true;
            const int32_t pos = board.PositionOf(pin);
            const int32_t key = ElemKey(*board.Elem(pin)), bestKey = ElemKey(*board.Elem(best));
            if (key < bestKey || (key == bestKey && pos < bestPos)) best = pin, bestPos = pos;
            return false;
        });
        firsts.emplace_back(bestPos, best);
    }
    std::sort(firsts.begin(), firsts.end());
    std::vector<int32_t> nets;
    nets.reserve(firsts.size());
    for (const auto& [pos, handle] : firsts)
        nets.push_back(handle);
    return nets;
}

enum class TNetEnd { Next, EndPass, EndCommand };

// Routes the list from its start, each link its own undo step, so that a failed attempt
// takes back only itself; Completed is what was completed.
TNetEnd RouteNetLinks(TElemEditor& board, int32_t& completed) {
    ResetLinkCounters();
    TNetEnd end = TNetEnd::Next;
    while (Routing.LinkPos <= Netlist.LinkCount && board.Status == lsNone) {
        if (RoutingStopRequested()) {
            end = TNetEnd::EndCommand;
            break;
        }
        MarkUndoStep(board);
        bool done = false;
        RouteNextLink(done, true);
    }
    completed = Routing.RouteCompleted;
    return end;
}

// One pin of each net among the pins.
std::vector<int32_t> RingsOf(const TElemEditor& board, const std::vector<int32_t>& pins) {
    std::vector<bool> seen(std::size_t(board.Capacity()) + 1, false);
    std::vector<int32_t> rings;
    for (int32_t first : pins) {
        if (seen[std::size_t(first)]) continue;
        rings.push_back(first);
        AnyPinOfNet(board, first, [&](int32_t pin) {
            seen[std::size_t(pin)] = true;
            return false;
        });
    }
    return rings;
}

// The islands of copper that hold each net's pins, over the nets: each join a net lacks
// adds one.
int32_t NetIslands(TElemEditor& board, const std::vector<int32_t>& rings) {
    int32_t islands = 0;
    for (int32_t first : rings) {
        board.ClearVisited();
        AnyPinOfNet(board, first, [&](int32_t pin) {
            if (board.Elem(pin)->Has(efVisited)) return false;
            ++islands;
            FloodConnected(board, board.PositionOf(pin), NullVisitor, false);
            return false;
        });
    }
    board.ClearVisited();
    return islands;
}

// Takes back every undo step above the one that held Steps step markers: the board as it
// was when that step began.
void RollBackToStep(TElemEditor& board, int32_t steps) {
    const TListStatus status = board.Status;
    board.Status = lsNone;
    while (HasUndoRecords() ||
           (TopWord(usUndo) == StepMarker && UndoTotals(usUndo).StepCount > steps))
        RollBackStep();
    if (board.Status == lsNone) board.Status = status;
}

// The copper that a net step takes up, and how to put its nets back as they were: the
// undo step before the rip-up, held whole, and the islands of the nets it reached.
class TNetRipUp {
public:
    TNetRipUp(TElemEditor& board, int32_t firstPin, const TIsland& island)
        : board_(board), pins_(island.Pins), rings_(RingsOf(board, island.Pins)) {
        islands_ = NetIslands(board, rings_);
        VisitIsland(board, firstPin);
        HoldAttempt();
        MarkUndoStep(board);
        steps_ = UndoTotals(usUndo).StepCount;
    }
    ~TNetRipUp() { ReleaseAttempt(board_); }
    TNetRipUp(const TNetRipUp&) = delete;
    TNetRipUp& operator=(const TNetRipUp&) = delete;

    // True when a net the rip-up reached has fewer joins than before it; then the board
    // is as it was before the rip-up again.
    bool PutBackWhenLess() {
        if (NetIslands(board_, rings_) <= islands_) return false;
        RollBackToStep(board_, steps_);
        ForgetStepFailures(pins_);
        return true;
    }

private:
    TElemEditor& board_;
    std::vector<int32_t> pins_, rings_;
    int32_t islands_ = 0, steps_ = 0;
};

// One net: the copper of its first pin taken up when some of it is marked; then, when
// something was taken up (or for the first net of the pass), the net's links and the
// list's routed again. A net left with fewer joins than before gets back what it had,
// and what the step laid goes; so does a net whose step Esc ends.
TNetEnd OptimizeNet(TElemEditor& board, int32_t firstPin, bool& rerouteNet, int32_t& sum) {
    HideOutlines();
    BeginNetStep();
    const TIsland island = VisitIsland(board, firstPin);
    std::optional<TNetRipUp> ripUp;
    if (island.Marked) {
        ripUp.emplace(board, firstPin, island);
        RipUpMarkedTracks(rerouteNet);
        if (rerouteNet) ForgetAfterChange(island.Pins);
    } else {
        board.ClearVisited();
    }
    if (!rerouteNet) return TNetEnd::Next;
    CompareNet(board, firstPin, false);
    int32_t completed = 0;
    const TNetEnd end = RouteNetLinks(board, completed);
    HideOutlines();
    if (!ripUp || !ripUp->PutBackWhenLess()) sum += completed;
    ripUp.reset();
    if (end == TNetEnd::EndCommand) return end;
    RecomputeLinks();
    rerouteNet = false;
    return board.Status == lsNone ? TNetEnd::Next : TNetEnd::EndPass;
}

} // namespace

// Each field First + (Second - First) * Pass / LinearPasses, the product in integers and
// the quotient rounded to the nearest integer, halves to even; the second column after
// the linear passes.
TSetupCosts PassCosts(int32_t pass) {
    if (pass > Routing.LinearPasses) return BoardSetup.SecondCosts;
    const TSetupCosts& a = BoardSetup.FirstCosts;
    const TSetupCosts& b = BoardSetup.SecondCosts;
    TSetupCosts c;
    for (int32_t TSetupCosts::*field :
         {&TSetupCosts::HorizA, &TSetupCosts::VertA, &TSetupCosts::DiagA, &TSetupCosts::HorizB,
          &TSetupCosts::VertB, &TSetupCosts::DiagB, &TSetupCosts::ViaCost,
          &TSetupCosts::TraceHugging, &TSetupCosts::Spare, &TSetupCosts::Approach90,
          &TSetupCosts::Chaining}) {
        const int64_t product = (int64_t(b.*field) - a.*field) * pass;
        c.*field = a.*field + int32_t(std::nearbyint(double(product) / Routing.LinearPasses));
    }
    return c;
}

// 1. No rip-up while optimising: the depth is 0 for the command.
// 2. Each pass: its costs, the links again, then the nets in the order of their first
//    pins. A store error ends the command, not only the pass: the next pass would take
//    up tracks that it could not lay again.
// 3. The counters, the depth and the messages restored.
void OptimizeRouting() {
    TElemEditor& board = *Routing.Editor;
    const TStoppableRouting stoppable;
    const TKeptVisits visits(board);
    const int32_t depth = Routing.MaximumDepth;
    const int32_t dropped = Routing.RouteStats.Dropped;
    Routing.MaximumDepth = 0;
    int32_t sum = 0;
    bool stop = false;
    for (Routing.PassNumber = 1;
         !stop && Routing.PassNumber <= Routing.LinearPasses + Routing.ConstantPasses;
         ++Routing.PassNumber) {
        MarkUndoCommand(board);
        SetWorkingCosts(PassCosts(Routing.PassNumber));
        InitializeLinks();
        Routing.KnownFailures = {};
        Routing.KnownNets.clear();
        bool rerouteNet = true;
        for (int32_t firstPin : NetsInOrder(board)) {
            if (RoutingStopRequested() ||
                OptimizeNet(board, firstPin, rerouteNet, sum) != TNetEnd::Next) {
                stop = true;
                break;
            }
        }
    }
    Routing.PassNumber = 0;
    Routing.KnownFailures = {};
    Routing.KnownNets.clear();
    Routing.RouteCompleted = sum;
    Routing.MaximumDepth = depth;
    EndRoutingCommand(dropped, OptimizeHelp);
    OutlineAll();
    InfoBell();
}

// From the last position down, so that a deletion moves no marked element still to come
// past the walk. The router's grid is left as it is: the next seeding brings it up to date
// from the elements that changed, where a refresh here would redraw all of it (the router
// leaves its obstacles marked invalid).
void RipUpMarkedTracks(bool& ripped) {
    TElemEditor& board = *Routing.Editor;
    ripped = false;
    board.HideCursorMarker();
    edit::EraseDetail();
    board.ClearDamage();
    for (int32_t p = board.Count(); p >= 1; --p) {
        const TElem& e = *board.ElemAt(p);
        if (!e.Has(efVisited) || e.Has(efMember) || !e.Has(efMarked)) continue;
        board.DrawWithMembers(e);
        board.Delete(p);
        ripped = true;
    }
    board.RepairDamage();
    board.ClearVisited();
}

// Each net of the list compared once: its From pin's comparison visits the net's copper.
// The netlist's tables by handle serve all of them.
void RecomputeLinks() {
    TElemEditor& board = *Routing.Editor;
    const NetlistFast::TTables tables(board, !Netlist.LiteralMode);
    const std::vector<TLinkEntry> links(Netlist.LinkList.begin(),
                                        Netlist.LinkList.begin() + Netlist.LinkCount);
    Netlist.LinkCount = 0;
    board.ClearVisited();
    const bool again = !Routing.LiteralPasses && UndoRecording;
    for (const TLinkEntry& link : links) {
        if (board.Elem(link.From)->Has(efVisited)) continue;
        if (again)
            CompareNetAgain(board, link.From);
        else
            CompareNet(board, link.From, false);
    }
    SortConnections();
}

} // namespace pcb
