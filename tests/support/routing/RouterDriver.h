// A board with undo behind the router's interfaces, and a driver that routes its links as
// the autorouter does: the workspace from the board's bounds and Setup values, each link
// first in the box of its pins grown by the window margin, then in the whole workspace,
// each failed attempt held and rolled back.
#pragma once

#include "board/base/IntMath.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/copper/Connect.h"
#include "board/undo/UndoRedo.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "routing/router/Router.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace pcb::test {

class TRoutingBoard : public TRouterBoard, public TRouterEditor, public TUndoShell {
public:
    explicit TRoutingBoard(int32_t capacity = 40000, int32_t components = 2000)
        : Store(capacity, components) {}
    TUndoList Store;

    TElemList& Elems() override { return Store; }
    bool IsConnected(int32_t handle) override { return Store.IsConnected(handle); }

    void LiftElement(int32_t position) override {
        TElem& e = *Store.ElemAt(position);
        if (e.Has(efHidden)) return;
        Store.ChangeCompFlags(e, FlagOperand(efHidden));
        Store.Changed(true);
    }
    void EraseFlagged(uint16_t flag, bool join) override {
        TBox bounds;
        Store.GetBounds(bounds);
        Store.DeleteFlagged(flag);
        if (join) JoinSegments(Store, bounds);
    }

    TUndoList& CurrentEditor() override { return Store; }
    void ShowBusy(const std::string&) override {}
    void ShowError(const std::string&, int32_t) override {}
    void HideMenus() override {}
    void RefreshMenus() override {}
};

// Pin handles of one link.
using TLink = std::pair<int32_t, int32_t>;

struct TRouteRun {
    RouterStats Stats;
    int32_t Completed = 0, Failures = 0;
    // Milliseconds per link, in link order.
    std::vector<double> LinkMs;
};

inline int32_t RoundDownTo(int32_t v, int32_t step) {
    return v - ((v % step) + step) % step;
}
inline int32_t RoundUpTo(int32_t v, int32_t step) {
    return -RoundDownTo(-v, step);
}

// The router's module state reset, the store's interfaces installed and the workspace
// set up over the store's bounds with the Setup values; false when it cannot be.
inline bool SetupRoutingOn(TRouterBoard& routerBoard, TRouterEditor& editor, TCompList& store,
                           bool literal) {
    RBitmapState.Reset();
    LeeState.Reset();
    RouterState.Reset();
    RouterBoard = &routerBoard;
    RouterEditor = &editor;
    LiteralMode = literal;
    ViasAtPadsEnabled = BoardSetup.ViasAtPads == 0;
    const int32_t g = BoardSetup.RouterGridStep;
    TBox box;
    store.GetBounds(box);
    box = TBox{Max(RoundDownTo(box.X1, g), BoardMin), Max(RoundDownTo(box.Y1, g), BoardMin),
               Min(RoundUpTo(box.X2, g), BoardMax), Min(RoundUpTo(box.Y2, g), BoardMax)};
    if (AllocWorkspace((box.X2 - box.X1) / g + 1, (box.Y2 - box.Y1) / g + 1, box.X1, box.Y1, g) !=
        0)
        return false;
    store.ClearVisited();
    SetupClearances(BoardSetup.LayerA, BoardSetup.LayerB, BoardSetup.LineType, BoardSetup.ViaType);
    const TSetupCosts& c = BoardSetup.FirstCosts;
    WorkingCosts = RouterCosts{c.HorizA,  c.VertA,        c.DiagA, c.HorizB,     c.VertB,   c.DiagB,
                               c.ViaCost, c.TraceHugging, c.Spare, c.Approach90, c.Chaining};
    return true;
}

// The same for a routing board, which is also the undo log's shell.
inline bool SetupRouting(TRoutingBoard& board, bool literal) {
    SetUndoShell(&board);
    return SetupRoutingOn(board, board, board.Store, literal);
}

// One attempt: a failure is rolled back to the step marker set before the link.
inline int RouteAttempt(TRoutingBoard& board, const TLink& link, const TBox& window,
                        const RouterOptions& options, RouterStats& stats) {
    const int r = RouteConnection(link.first, link.second, window, options, stats);
    if (r == RouteFailed && HasUndoRecords()) {
        board.Store.Status = lsNone;
        RollBackStep();
    }
    return r;
}

// Routes the links in order at the given depth; the workspace must be set up.
inline TRouteRun RouteLinks(TRoutingBoard& board, const std::vector<TLink>& links, int32_t depth) {
    TRouteRun run;
    RouterOptions options;
    options.Depth = depth;
    options.Mark = BoardSetup.MarkNewTracks != 0;
    options.SecondaryTargets = BoardSetup.SecondaryTargets != 0;
    const int32_t g = CellSize, margin = BoardSetup.WindowMargin;
    const TBox workspace{0, 0, MaxColumn, MaxRow};
    for (const TLink& link : links) {
        if (board.Store.Status != lsNone) break;
        const auto start = std::chrono::steady_clock::now();
        const TElem& p1 = *board.Store.Elem(link.first);
        const TElem& p2 = *board.Store.Elem(link.second);
        TBox box{Min(p1.X(), p2.X()) - margin, Min(p1.Y(), p2.Y()) - margin,
                 Max(p1.X(), p2.X()) + margin, Max(p1.Y(), p2.Y()) + margin};
        const TBox window{
            (RoundDownTo(box.X1, g) - GridOriginX) / g, (RoundDownTo(box.Y1, g) - GridOriginY) / g,
            (RoundUpTo(box.X2, g) - GridOriginX) / g, (RoundUpTo(box.Y2, g) - GridOriginY) / g};
        MarkUndoStep(board.Store);
        HoldAttempt();
        int r = RouteAttempt(board, link, window, options, run.Stats);
        if (r == RouteFailed) r = RouteAttempt(board, link, workspace, options, run.Stats);
        ReleaseAttempt(board.Store);
        if (r == RouteFailed)
            run.Failures += 1;
        else
            run.Completed += 1;
        run.LinkMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return run;
}

} // namespace pcb::test
