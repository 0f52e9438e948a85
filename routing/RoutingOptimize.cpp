// Optimize: passes that take up the router's marked tracks net by net and lay them again,
// with costs that move from the first column to the second over the linear passes and
// stay at the second over the constant ones, without rip-up.
#include "routing/Routing.h"

#include "board/copper/Connect.h"
#include "editing/EditShared.h"
#include "routing/RBitmap.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"

#include <algorithm>
#include <cmath>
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
        int32_t pin = h;
        do {
            seen[std::size_t(pin)] = true;
            const int32_t pos = board.PositionOf(pin);
            const int32_t key = ElemKey(*board.Elem(pin)), bestKey = ElemKey(*board.Elem(best));
            if (key < bestKey || (key == bestKey && pos < bestPos)) best = pin, bestPos = pos;
            pin = board.Elem(pin)->NextInNet();
        } while (pin != h && pin != 0);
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

// Routes the list from its start; Sum grows by what was completed.
TNetEnd RouteNetLinks(TElemEditor& board, int32_t& sum) {
    ResetLinkCounters();
    TNetEnd end = TNetEnd::Next;
    while (Routing.LinkPos <= Netlist.LinkCount && board.Status == lsNone) {
        if (RoutingEscPressed()) {
            end = TNetEnd::EndCommand;
            break;
        }
        bool done = false;
        RouteNextLink(done, true);
    }
    sum += Routing.RouteCompleted;
    return end;
}

// One net: its copper flooded from the first pin; marked copper taken up; the net's
// links (with the list's failures) routed again when something was taken up.
TNetEnd OptimizeNet(TElemEditor& board, int32_t firstPin, bool& rerouteNet, int32_t& sum) {
    HideOutlines();
    board.ClearVisited();
    bool marked = false;
    FloodConnected(
        board, board.PositionOf(firstPin),
        [&](int32_t p) { marked = marked || board.ElemAt(p)->Has(efMarked); }, false);
    if (marked)
        RipUpMarkedTracks(rerouteNet);
    else
        board.ClearVisited();
    if (!rerouteNet) return TNetEnd::Next;
    MarkUndoStep(board);
    CompareNet(board, firstPin, false);
    const TNetEnd end = RouteNetLinks(board, sum);
    if (end == TNetEnd::EndCommand) return end;
    HideOutlines();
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
        bool rerouteNet = true;
        for (int32_t firstPin : NetsInOrder(board)) {
            const TNetEnd end = OptimizeNet(board, firstPin, rerouteNet, sum);
            if (end == TNetEnd::Next) continue;
            stop = true;
            break;
        }
    }
    Routing.PassNumber = 0;
    Routing.RouteCompleted = sum;
    Routing.MaximumDepth = depth;
    EndRoutingCommand(dropped, OptimizeHelp);
    OutlineAll();
    InfoBell();
}

// From the last position down, so that a deletion moves no marked element still to come
// past the walk.
void RipUpMarkedTracks(bool& ripped) {
    TElemEditor& board = *Routing.Editor;
    ripped = false;
    TBox refresh;
    EmptyBox(refresh);
    board.HideCursorMarker();
    edit::EraseDetail();
    board.ClearDamage();
    for (int32_t p = board.Count(); p >= 1; --p) {
        const TElem& e = *board.ElemAt(p);
        if (!e.Has(efVisited) || e.Has(efMember)) continue;
        TBox box;
        ElemBox(e, box);
        UnionBox(refresh, box);
        if (!e.Has(efMarked)) continue;
        board.DrawWithMembers(e);
        board.Delete(p);
        ripped = true;
    }
    board.RepairDamage();
    board.ClearVisited();
    if (ripped) RefreshObstacles(refresh);
}

// Each net of the list compared once: its From pin's comparison visits the net's copper.
void RecomputeLinks() {
    TElemEditor& board = *Routing.Editor;
    const std::vector<TLinkEntry> links(Netlist.LinkList.begin(),
                                        Netlist.LinkList.begin() + Netlist.LinkCount);
    Netlist.LinkCount = 0;
    board.ClearVisited();
    for (const TLinkEntry& link : links)
        if (!board.Elem(link.From)->Has(efVisited)) CompareNet(board, link.From, false);
    SortConnections();
}

} // namespace pcb
