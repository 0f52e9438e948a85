#include "routing/autorouter/Routing.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/base/QuickSort.h"
#include "board/store/Dimens.h"
#include "editing/editor/BoardEditor.h"
#include "routing/grid/RBitmap.h"
#include "shell/draw/ScrGraph.h"
#include "shell/keys/MacroLow.h"
#include "shell/keys/MessageSink.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>

namespace pcb {

TRoutingState Routing;
const TModuleReset RoutingReset{Routing};

TRoutingHooks PanelRoutingHooks() {
    return {[](const std::string& text, uint16_t help) { pcb::ShowError(text, help); },
            [](const std::string& text) { pcb::ShowBusy(text); }, [] { pcb::EndBusy(); }};
}

namespace {

TPoint PinCentre(int32_t handle) {
    const TElem& e = *Board().Elem(handle);
    return {e.X(), e.Y()};
}

const TLinkEntry& CurrentLink() {
    return Netlist.LinkList[std::size_t(Routing.LinkPos - 1)];
}

bool LinkRemains() {
    return Routing.LinkPos <= Netlist.LinkCount;
}

bool Inside(const TPoint& p, const TBox& b) {
    return p.X >= b.X1 && p.X <= b.X2 && p.Y >= b.Y1 && p.Y <= b.Y2;
}

// The router's cell box of a board box, its corners snapped outwards to the grid.
TBox CellWindowOf(const TBox& box) {
    const int32_t g = CellSize;
    return TBox{(RoundDown(box.X1, g) - GridOriginX) / g, (RoundDown(box.Y1, g) - GridOriginY) / g,
                (RoundUp(box.X2, g) - GridOriginX) / g, (RoundUp(box.Y2, g) - GridOriginY) / g};
}

// A failed attempt is rolled back with the store's status cleared for the restore; the
// status comes back afterwards, so that a full store stops the loops and is reported.
void RollBackFailure(TElemEditor& board, int result) {
    if (result != RouteFailed || !HasUndoRecords()) return;
    const TListStatus status = board.Status;
    board.Status = lsNone;
    RollBackStep();
    if (board.Status == lsNone) board.Status = status;
}

void EscapeHint() {
    ShowMessageLine(mkMacro, "To abort, press <Esc>");
}

std::string PinText(int32_t handle) {
    int32_t comp = 0, pin = 0;
    std::string name;
    if (FindNumberedPin(Board(), handle, comp, pin)) Board().GetName(*Board().Elem(comp), name);
    return "Pin " + IntStr(pin) + " of " + name;
}

void RouteLinks(bool untilFailure, uint16_t help) {
    TElemEditor& board = Board();
    const TStoppableRouting stoppable;
    const TKeptVisits visits(board);
    const int32_t dropped = Routing.RouteStats.Dropped;
    MarkUndoCommand(board);
    SetWorkingCosts(BoardSetup.FirstCosts);
    Routing.PassNumber = 0;
    while (LinkRemains() && !RoutingStopRequested() && board.Status == lsNone) {
        MarkUndoStep(board);
        bool done = false;
        RouteNextLink(done, false);
        if (untilFailure && !done) break;
    }
    InfoBell();
    EndRoutingCommand(dropped, help);
}

} // namespace

// Taking Esc pumps the events, which is when a close comes; the screen shows what was
// routed up to here.
bool RoutingStopRequested() {
    Board().ReleaseRepairs();
    if (!Routing.StopPending) {
        const bool esc = MacroSystem && MacroSystem->EscPressed();
        Routing.StopPending = esc || (Routing.CloseRequested && Routing.CloseRequested());
    }
    return Routing.StopPending;
}

namespace {

constexpr std::chrono::milliseconds StopPollMs{20};

bool PolledStop() {
    const auto now = std::chrono::steady_clock::now();
    if (!Routing.StopPending && now - Routing.LastStopPoll < StopPollMs) return false;
    Routing.LastStopPoll = now;
    return RoutingStopRequested();
}

} // namespace

TStoppableRouting::TStoppableRouting() {
    Routing.StopPending = false;
    Routing.LastStopPoll = std::chrono::steady_clock::now();
    RouterState.StopRequested = PolledStop;
    Board().HoldRepairs();
}

TStoppableRouting::~TStoppableRouting() {
    Board().EndHeldRepairs();
    RouterState.StopRequested = nullptr;
    Routing.StopPending = false;
}

void EndRoutingCommand(int32_t droppedBefore, uint16_t help) {
    Board().ReleaseRepairs();
    Board().ReportStoreError();
    ClearMessageLine();
    ShowMessageLine(mkMacro, "");
    const int32_t dropped = Routing.RouteStats.Dropped - droppedBefore;
    if (dropped > 0)
        Routing.Hooks.ShowError("WARNING: " + IntStr(dropped) +
                                    " ripped-up connections reached no pin; their tracks "
                                    "were removed",
                                help);
}

void TakeCursorGrid() {
    BoardSetup.RouterGridStep =
        Limit(GridStep, setup::RouterGridStep.Min, setup::RouterGridStep.Max);
}

void SetWorkingCosts(const TSetupCosts& c) {
    WorkingCosts = RouterCosts{c.HorizA,  c.VertA,        c.DiagA, c.HorizB,     c.VertB,   c.DiagB,
                               c.ViaCost, c.TraceHugging, c.Spare, c.Approach90, c.Chaining};
}

void AttachEditorRouter(TElemEditor& board) {
    Routing.Router = std::make_unique<TEditorRouter>(board);
    RouterBoard = Routing.Router.get();
    RouterEditor = Routing.Router.get();
    RouterState.HideOutlines = HideOutlines;
}

// The sizes are counted in 64 bits, so no box can wrap them into range.
int AllocBoxWorkspace(TBox& box, int32_t step) {
    const int32_t g = step;
    box = TBox{Max(RoundDown(box.X1, g), BoardMin), Max(RoundDown(box.Y1, g), BoardMin),
               Min(RoundUp(box.X2, g), BoardMax), Min(RoundUp(box.Y2, g), BoardMax)};
    int result = 1;
    if (box.X2 >= box.X1 && box.Y2 >= box.Y1) {
        const int64_t columns = (int64_t(box.X2) - box.X1) / g + 1;
        const int64_t rows = (int64_t(box.Y2) - box.Y1) / g + 1;
        if (columns <= MaxGridColumns && rows <= MaxGridRows)
            result = AllocWorkspace(int32_t(columns), int32_t(rows), box.X1, box.Y1, g);
    }
    if (result != 0) FreeWorkspace();
    return result;
}

void ShowWorkspaceError(int result) {
    if (result == 1)
        Routing.Hooks.ShowError(GridLimitsText, GridLimitsHelp);
    else if (result != 0)
        Routing.Hooks.ShowError(WorkspaceMemoryText, WorkspaceMemoryHelp);
}

// 1. The box: the marked window, or the bounds of the board, snapped outwards to the
//    router grid and kept on the board; an empty box has no grid.
// 2. The obstacles' clearances from the editor's layers and types.
void SetupWorkspace(bool& ok) {
    TElemEditor& board = Board();
    AttachEditorRouter(board);
    ViasAtPadsEnabled = BoardSetup.ViasAtPads == 0;
    TBox box;
    if (BoardSetup.RoutingInWindow != 0)
        box = board.LastWindow;
    else
        board.GetBounds(box);
    const int result = AllocBoxWorkspace(box, BoardSetup.RouterGridStep);
    Routing.WorkspaceBox = box;
    Routing.CellBox = TBox{0, 0, MaxColumn, MaxRow};
    if (result == 0) {
        Routing.Hooks.ShowBusy("Setting up the obstacles . . . ");
        board.ClearVisited();
        SetupClearances(board.LayerA, board.LayerB, board.LineType, board.ViaType);
        Routing.Hooks.EndBusy();
    }
    ShowWorkspaceError(result);
    ok = result == 0;
}

void CheckViaAndLayers(bool& ok) {
    if (!ok) return;
    const TElemEditor& board = Board();
    const auto via = uint8_t(board.ViaType);
    if (PadShapeOf(via, board.LayerA) == psNone || PadShapeOf(via, board.LayerB) == psNone ||
        PadTypes[via].Hole == 0) {
        Routing.Hooks.ShowError(ViaTypeText, ViaTypeHelp);
        ok = false;
        return;
    }
    if (!IsConductive(board.LayerA) || !IsConductive(board.LayerB)) {
        Routing.Hooks.ShowError(LayersABText, LayersABHelp);
        ok = false;
    }
}

void MakeLinkList(bool& ok) {
    TElemEditor& board = Board();
    auto state = uint8_t(BoardEditorState.NetlistState);
    if (state == nsStale) CompareNetlist(board, false, &state);
    BoardEditorState.NetlistState = state;
    ok = state != nsStale;
    Routing.LinksCompared = ok;
    if (ok) {
        SortConnections();
        ResetLinkCounters();
    }
}

// Each link's box from its pins' centres: lower-left corner, width and height.
bool ConnectionBefore(const TLinkEntry& x, const TLinkEntry& y) {
    struct TLinkBox {
        int32_t X1, Y1, DX, DY;
        bool Falling;
    };
    auto boxOf = [](const TLinkEntry& link) {
        const TPoint a = PinCentre(link.From), b = PinCentre(link.To);
        const int64_t dx = int64_t(a.X) - b.X, dy = int64_t(a.Y) - b.Y;
        return TLinkBox{Min(a.X, b.X), Min(a.Y, b.Y), std::abs(a.X - b.X), std::abs(a.Y - b.Y),
                        (dx < 0 && dy > 0) || (dx > 0 && dy < 0)};
    };
    const TLinkBox bx = boxOf(x), by = boxOf(y);
    const bool orthoX = bx.DX == 0 || bx.DY == 0, orthoY = by.DX == 0 || by.DY == 0;
    if (orthoX != orthoY) return orthoY;
    const bool horzX = bx.DY == 0, horzY = by.DY == 0;
    if (horzX != horzY) return horzY;
    if (horzX) {
        if (by.DX != bx.DX) return by.DX < bx.DX;
        if (by.Y1 != bx.Y1) return by.Y1 > bx.Y1;
        return by.X1 < bx.X1;
    }
    if (orthoX) {
        if (by.DY != bx.DY) return by.DY < bx.DY;
        if (by.X1 != bx.X1) return by.X1 < bx.X1;
        return by.Y1 > bx.Y1;
    }
    const int64_t areaX = (int64_t(bx.DX) + 1) * (int64_t(bx.DY) + 1);
    const int64_t areaY = (int64_t(by.DX) + 1) * (int64_t(by.DY) + 1);
    if (areaY != areaX) return areaY < areaX;
    if (by.Y1 != bx.Y1) return by.Y1 > bx.Y1;
    if (by.X1 != bx.X1) return by.X1 < bx.X1;
    if (by.DX != bx.DX || by.DY != bx.DY) return false;
    return by.Falling && !bx.Falling;
}

void SortConnections() {
    Routing.Hooks.ShowBusy("Sorting connections . . . ");
    std::vector<TLinkEntry>& list = Netlist.LinkList;
    if (Netlist.LinkCount >= 2)
        HoareQuickSort(
            1, Netlist.LinkCount, [&](int32_t p) { return list[std::size_t(p - 1)]; },
            [](const TLinkEntry& a, const TLinkEntry& b) { return ConnectionBefore(b, a); },
            [&](int32_t p, int32_t q) {
                std::swap(list[std::size_t(p - 1)], list[std::size_t(q - 1)]);
            });
    Routing.Hooks.EndBusy();
}

void ResetLinkCounters() {
    Routing.LinkPos = 1;
    Routing.RouteCompleted = Routing.RouteSkipped = Routing.RouteFailures = 0;
    Routing.RouteRemains = Netlist.LinkCount;
}

namespace {

// First in the box of the link's pins grown by the margin, when the end-points window is
// on, then, after a failure with Retry Immediately, in the whole workspace. The attempts
// are held in the undo log, so a roll-back restores all of them.
void AttemptLink(const TLinkEntry& link, const TBox& box, bool optimizing, bool& done) {
    TElemEditor& board = Board();
    BeginAttempt(optimizing);
    HoldAttempt();
    if (BoardSetup.EndpointsWindow != 0) {
        RouteLink(box, CellWindowOf(box), !optimizing || BoardSetup.RetryImmediately == 0, done);
        if (!done && BoardSetup.RetryImmediately != 0)
            RouteLink(Routing.WorkspaceBox, Routing.CellBox, true, done);
    } else {
        RouteLink(Routing.WorkspaceBox, Routing.CellBox, true, done);
    }
    if (optimizing) NoteAttempt(link, done);
    ReleaseAttempt(board);
}

} // namespace

// 1. Out of scope: outside the workspace while routing in the window, or with no pin
//    marked while only marked links are routed; it counts as skipped.
// 2. In scope: attempted, unless Optimize knows that the search would fail as it did.
void RouteNextLink(bool& done, bool optimizing) {
    TElemEditor& board = Board();
    HideMenus();
    ShowRoutingStatus();
    const TLinkEntry& link = CurrentLink();
    const TPoint p1 = PinCentre(link.From), p2 = PinCentre(link.To);
    TBox box{Min(p1.X, p2.X), Min(p1.Y, p2.Y), Max(p1.X, p2.X), Max(p1.Y, p2.Y)};
    const bool inWindow = BoardSetup.RoutingInWindow == 0 ||
                          (Inside(p1, Routing.WorkspaceBox) && Inside(p2, Routing.WorkspaceBox));
    const bool marked = BoardSetup.RouteScope == 0 || board.Elem(link.From)->Has(efMarked) ||
                        board.Elem(link.To)->Has(efMarked);
    if (!inWindow || !marked) {
        OutlineWorkspace();
        done = true;
        Routing.RouteSkipped += 1;
    } else {
        GrowBox(box, BoardSetup.WindowMargin);
        if (optimizing && FailsAgain(link)) {
            // As the router would leave the screen after its search.
            HideOutlines();
            done = false;
        } else {
            AttemptLink(link, box, optimizing, done);
        }
        if (done)
            Routing.RouteCompleted += 1;
        else
            Routing.RouteFailures += 1;
    }
    Routing.LinkPos += 1;
    Routing.RouteRemains -= 1;
    if (done) OutlineNextLink();
}

void RouteLink(const TBox& outlineBox, const TBox& cellWindow, bool rollBack, bool& done) {
    TElemEditor& board = Board();
    ShowRubberRect(outlineBox);
    RouterOptions options;
    options.Depth = Routing.MaximumDepth;
    options.Mark = BoardSetup.MarkNewTracks != 0;
    options.SecondaryTargets = BoardSetup.SecondaryTargets != 0;
    const TLinkEntry link = CurrentLink();
    const int r = RouteConnection(link.From, link.To, cellWindow, options, Routing.RouteStats);
    if (rollBack) RollBackFailure(board, r);
    done = r == RouteDone || r == RouteAlreadyConnected;
}

void ShowRoutingStatus() {
    if (!LinkRemains()) {
        ClearMessageLine();
        return;
    }
    const TLinkEntry& link = CurrentLink();
    const std::string pins = PinText(link.From) + " to " + PinText(link.To);
    std::string text;
    if (Routing.PassNumber == 0) {
        const double completed =
            100.0 - double(Routing.RouteRemains) * 100.0 / double(Netlist.LinkCount);
        const RouterStats& s = Routing.RouteStats;
        text = "Completed: " + FixedText(completed, 1) + "% - Routed: " + IntStr(s.Routed) +
               " - Ripped Off: " + IntStr(s.RippedUp) +
               " - Failures: " + IntStr(Routing.RouteFailures) + " - Routing: " + pins;
    } else {
        text = "Pass " + IntStr(Routing.PassNumber) + " - Routing: " + pins;
    }
    if (text.size() > 255) text.resize(255);
    ShowMessageLine(mkElement, text);
    EscapeHint();
    OutlineNextLink();
}

void OutlineNextLink() {
    if (!LinkRemains()) return;
    const TLinkEntry& link = CurrentLink();
    ShowRubberLine(PinCentre(link.From), PinCentre(link.To));
}

void OutlineWorkspace() {
    // A failed set-up leaves no box worth drawing (an empty board's is inverted).
    if (MaxRow >= 0) ShowRubberRect(Routing.WorkspaceBox);
}

void OutlineAll() {
    OutlineNextLink();
    OutlineWorkspace();
}

void HideOutlines() {
    HideRubberLine();
    HideRubberRect();
}

void RouteAll() {
    RouteLinks(false, RouteAllHelp);
}

void RouteUntilFailure() {
    RouteLinks(true, RouteUntilFailureHelp);
}

void RouteNext() {
    TElemEditor& board = Board();
    const int32_t dropped = Routing.RouteStats.Dropped;
    MarkUndoCommand(board);
    SetWorkingCosts(BoardSetup.FirstCosts);
    Routing.PassNumber = 0;
    if (LinkRemains()) {
        bool done = false;
        RouteNextLink(done, false);
    }
    EndRoutingCommand(dropped, RouteNextHelp);
}

void SkipNext() {
    HideMenus();
    if (LinkRemains()) {
        Routing.RouteSkipped += 1;
        Routing.LinkPos += 1;
        Routing.RouteRemains -= 1;
    }
    OutlineAll();
}

// The links come from a fresh comparison; the commands stay disabled unless the
// workspace was set up and checked as well.
void InitializeLinks() {
    HideMenus();
    HideOutlines();
    bool compared = false;
    MakeLinkList(compared);
    Routing.WorkspaceOk = compared && Routing.WorkspaceChecked;
    OutlineAll();
}

void ReverseOrder() {
    HideMenus();
    HideOutlines();
    auto first = Netlist.LinkList.begin();
    std::reverse(first + (Routing.LinkPos - 1), first + Netlist.LinkCount);
    OutlineAll();
}

// 1. The router grid is the cursor grid, within the router grid's range.
// 2. A workspace of its own; a failed attempt is rolled back, so "Cannot autoroute this"
//    leaves the board as it was.
void RouteSingleConnection(int32_t fromPin, int32_t toPin) {
    TElemEditor& board = Board();
    TakeCursorGrid();
    bool ok = false;
    SetupWorkspace(ok);
    CheckViaAndLayers(ok);
    if (ok) {
        SetWorkingCosts(BoardSetup.FirstCosts);
        const RouterOptions options;
        MarkUndoStep(board);
        HoldAttempt();
        const int r = RouteConnection(fromPin, toPin, Routing.CellBox, options, Routing.RouteStats);
        RollBackFailure(board, r);
        ReleaseAttempt(board);
        if (r != RouteDone) ShowMessageLine(mkWarning, CannotAutorouteText);
        board.ReportStoreError();
    }
    FreeWorkspace();
}

} // namespace pcb
