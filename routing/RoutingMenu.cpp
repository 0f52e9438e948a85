// The Autorouter menu: its items, the hooks that hold the workspace while it is open and
// rebuild it after the Grid & Window settings changed, and the quick setups.
#include "routing/Routing.h"

#include "board/base/IntMath.h"
#include "editing/Editors.h"
#include "routing/RBitmap.h"
#include "shell/panels/MenuTable.h"

#include <array>

namespace pcb {

namespace {

constexpr TSettingRange CounterRange{0, 999999};
constexpr const char* OffOn = "O>ff|>On";

// The record holds the variable's address, not a copy of its value, so the variable must outlive
// the record.
TIntSetting Bound(TSetupRange range, int32_t& var) {
    return TIntSetting{{range.Min, range.Max}, &var};
}

TIntSetting Counter(int32_t& var) {
    return TIntSetting{CounterRange, &var};
}

// The records the menu's numbers keep their range and variable in.
struct TRoutingSettings {
    // The fields point straight into Routing and BoardSetup, so the menu and the router work on
    // the same numbers and nothing has to be copied back.
    TIntSetting Completed = Counter(Routing.RouteCompleted);
    TIntSetting Skipped = Counter(Routing.RouteSkipped);
    TIntSetting Failures = Counter(Routing.RouteFailures);
    TIntSetting Remains = Counter(Routing.RouteRemains);
    TIntSetting Routed = Counter(Routing.RouteStats.Routed);
    TIntSetting Secondary = Counter(Routing.RouteStats.Secondary);
    TIntSetting RippedUp = Counter(Routing.RouteStats.RippedUp);
    TIntSetting Depth{routerange::MaximumDepth, &Routing.MaximumDepth};
    TIntSetting Linear{routerange::LinearPasses, &Routing.LinearPasses};
    TIntSetting Constant{routerange::ConstantPasses, &Routing.ConstantPasses};
    TIntSetting GridStep = Bound(setup::RouterGridStep, BoardSetup.RouterGridStep);
    TIntSetting Margin = Bound(setup::WindowMargin, BoardSetup.WindowMargin);
};
// Static, so the records are still there after the functions that build the menu have returned.
TRoutingSettings Settings;

// One row of Costs & Weights: its caption, help and range, and the field in each column.
struct TCostRow {
    // Field is a pointer to member, so one row serves both columns: it is applied once to
    // FirstCosts and once to SecondCosts.
    const char* Caption;
    const char* SecondCaption;
    uint16_t Help;
    TSetupRange Range;
    int32_t TSetupCosts::*Field;
    bool Dimension;
};
// The order of the rows is their order in the menu. In the 90 degree caption the space after the
// hex escape also ends it; a hex digit in that place would be read as part of the character.
constexpr TCostRow CostRows[] = {
    {">Horizontal on Layer A ", "", 545, setup::Cost, &TSetupCosts::HorizA, false},
    {"            on >Layer B", "", 545, setup::Cost, &TSetupCosts::HorizB, false},
    {" Vertical   on Layer >A ", "", 546, setup::Cost, &TSetupCosts::VertA, false},
    {"            on Layer >B ", "", 546, setup::Cost, &TSetupCosts::VertB, false},
    {">Diagonal   on Layer A ", "", 547, setup::Cost, &TSetupCosts::DiagA, false},
    {"           on Lay>er B ", "", 547, setup::Cost, &TSetupCosts::DiagB, false},
    {">Via Cost (mm)|", "|", 548, setup::ViaCost, &TSetupCosts::ViaCost, true},
    {">Trace Hugging", "", 549, setup::TraceHugging, &TSetupCosts::TraceHugging, false},
    {">90\xB0 Approach ", "", 550, setup::Approach90, &TSetupCosts::Approach90, false},
    {">Chaining|", "|", 551, setup::Chaining, &TSetupCosts::Chaining, false},
};
constexpr std::size_t CostRowCount = std::size(CostRows);
// Both columns' records, row by row.
std::array<std::array<TIntSetting, 2>, CostRowCount> CostSettings;

// Dimension selects an item for fractional input over the same integer record; the other rows are
// edited as whole numbers.
TMenuEntry* CostItem(const char* caption, const TCostRow& row, TIntSetting& setting,
                     TMenuEntry* next) {
    if (row.Dimension) return new TMenuFloat(caption, row.Help, setting, next);
    return new TMenuNumber(caption, row.Help, setting, next);
}

TSubMenu* CostsWeightsMenu(TMenuEntry* next) {
    TMenuEntry* first =
        new TMenuChoice("Vias at >Pads", 552, BoardSetup.ViasAtPads, ">Enabled|>Disabled", nullptr);
    // Runs from the last row to the first, since an item needs its successor when it is made. The
    // test reads i before lowering it, so the unsigned index takes the values 9 to 0 for ten rows
    // and stops without wrapping.
    for (std::size_t i = CostRowCount; i-- > 0;) {
        const TCostRow& row = CostRows[i];
        std::array<TIntSetting, 2>& settings = CostSettings[i];
        // The records are filled here, before the items that use them are made. The static array
        // keeps them alive while the menu exists.
        settings[0] = Bound(row.Range, BoardSetup.FirstCosts.*row.Field);
        settings[1] = Bound(row.Range, BoardSetup.SecondCosts.*row.Field);
        // The second column's item follows the first's, so with two menu columns the pair belongs
        // to one row. Ten rows give twenty items, then Vias at Pads.
        first = CostItem(row.Caption, row, settings[0],
                         CostItem(row.SecondCaption, row, settings[1], first));
    }
    return SetMenuColumns(
        2, new TSubMenu("Costs & >Weights", CostsWeightsHelp, NoMenuAction, first, next));
}

// Rows HorizA, VertA, DiagA, HorizB, VertB, DiagB, ViaCost, TraceHugging, Spare,
// Approach90, Chaining: the first column, then the second.
constexpr TSetupCosts QuickSetups[4][2] = {
    {{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20}, {10, 10, 15, 0, 0, 0, 0, 0, 0, 0, 20}},
    {{0, 0, 0, 10, 10, 15, 0, 0, 0, 2, 20}, {0, 0, 0, 10, 10, 15, 0, 0, 0, 0, 20}},
    {{10, 30, 32, 30, 10, 32, 200, 0, 0, 2, 20}, {10, 11, 15, 11, 10, 15, 400, 0, 0, 0, 20}},
    {{30, 10, 32, 10, 30, 32, 200, 0, 0, 2, 20}, {11, 10, 15, 10, 11, 15, 400, 0, 0, 0, 20}},
};

TSubMenu* QuickSetupMenu(TMenuEntry* next) {
    // The setup number is captured by value, because the command runs long after this function has
    // returned. The numbers 0 to 3 passed below are rows of QuickSetups and must stay in step with
    // that table.
    auto item = [](const char* caption, uint16_t help, int setup, TMenuEntry* following) {
        return new TMenuCommand(
            caption, help, [setup] { QuickSetup(setup); }, following);
    };
    return new TSubMenu(
        ">Quick Setup", QuickSetupHelp, NoMenuAction,
        item("Layer >A Only", 542, 0,
             item("Layer >B Only", 542, 1,
                  item("Layer A >Horizontal, Layer B Vertical", 543, 2,
                       item("Layer A >Vertical, Layer B Horizontal", 543, 3, nullptr)))),
        next);
}

// Passed as a function and not as a value, so the rule can follow the setting when it is switched
// while the menu is open.
bool EndpointsWindowOn() {
    return BoardSetup.EndpointsWindow != 0;
}

TSubMenu* GridWindowMenu() {
    TMenuEntry* items = new TMenuFloat(
        "Router >Grid", 554, Settings.GridStep,
        new TMenuChoice(
            "Set to >Cursor Grid", 555, BoardSetup.SetToCursorGrid, ">No|>Yes",
            new TMenuChoice(
                "Routing in >Window|", 556, BoardSetup.RoutingInWindow, OffOn,
                new TMenuChoice(
                    ">Endpoints Window", 557, BoardSetup.EndpointsWindow, OffOn,
                    new TRuled<TMenuFloat>(
                        EndpointsWindowOn, "Window >Margin", 558, Settings.Margin,
                        new TRuled<TMenuChoice>(
                            EndpointsWindowOn, ">Retry Immediately|", 559,
                            BoardSetup.RetryImmediately, OffOn,
                            new TMenuChoice(
                                "Secondary >Targets", 560, BoardSetup.SecondaryTargets, OffOn,
                                new TMenuChoice(">Scope", 561, BoardSetup.RouteScope,
                                                ">All Links|>Marked Only", nullptr))))))));
    return new TSubMenu(">Grid & Window", GridWindowHelp, GridWindowMenuHook, items, nullptr);
}

// Needs both a usable workspace and links still to route: with RouteRemains at 0 the routing
// commands are ruled out even though the workspace is good.
bool RoutingEnabled() {
    return Routing.WorkspaceOk && Routing.RouteRemains > 0;
}

// The rule for Optimize, which does not ask for remaining links: it takes up marked tracks and
// makes links of its own, so it has work on a fully routed board too.
bool WorkspaceReady() {
    return Routing.WorkspaceOk;
}

TMenuEntry* RoutingCommand(const char* caption, uint16_t help, void (*proc)(), TMenuEntry* next) {
    return new TRuled<TMenuCommand>(RoutingEnabled, caption, help, proc, next);
}

TMenuEntry* SettingItems() {
    return new TMenuChoice(
        ">Mark New Tracks", 536, BoardSetup.MarkNewTracks, OffOn,
        new TMenuNumber(
            "Maximum >Depth|", 537, Settings.Depth,
            new TRuled<TMenuCommand>(
                WorkspaceReady, ">Optimize", 538, OptimizeRouting,
                new TMenuNumber(
                    ">Linear Passes", 539, Settings.Linear,
                    new TMenuNumber(">Constant Passes|", 540, Settings.Constant,
                                    QuickSetupMenu(CostsWeightsMenu(GridWindowMenu())))))));
}

// The first four counters go with the link list. The last three lie in RouteStats, which
// AutorouterMenuHook clears on opening.
TMenuEntry* CounterItems(TMenuEntry* next) {
    return new TMenuCounter(
        "Completed:", 530, Settings.Completed,
        new TMenuCounter(
            "Skipped:", 531, Settings.Skipped,
            new TMenuCounter(
                "Failures:", 532, Settings.Failures,
                new TMenuCounter(
                    "Remains:|", 533, Settings.Remains,
                    new TMenuCounter(
                        "Total Routed:", 0, Settings.Routed,
                        new TMenuCounter(
                            "Secondary Targets:", 0, Settings.Secondary,
                            new TMenuCounter("Ripped Up:|", 0, Settings.RippedUp, next)))))));
}

} // namespace

// The index is not checked and must be 0 to 3. Both columns are replaced whole, including via
// cost, hugging and chaining, so earlier entries there are lost. Setup 2, for example, gives layer
// A 10 for horizontal and 30 for vertical in the first column, and 10 and 11 in the second; layer
// B has them swapped.
void QuickSetup(int setup) {
    BoardSetup.FirstCosts = QuickSetups[setup][0];
    BoardSetup.SecondCosts = QuickSetups[setup][1];
    CloseCurrentMenu();
}

// Opening:
// 1. The router grid from the cursor grid, when so set, within its range 1..100.
// 2. The pending operation cancelled; the status bar shows the router grid.
// 3. The link list from a fresh comparison, sorted, its counters reset.
// 4. The router's counters cleared.
// 5. The workspace set up and checked; the netlist overlays taken off the view; the
//    outlines shown.
void AutorouterMenuHook(int event) {
    TElemEditor& board = *Routing.Editor;
    if (event == 0) {
        // Comes before ShowRouterGrid, so that the status bar shows the grid just taken.
        if (BoardSetup.SetToCursorGrid != 0) TakeCursorGrid();
        board.CancelPendingOperation();
        board.ShowRouterGrid(BoardSetup.RouterGridStep);
        bool ok = false;
        MakeLinkList(ok);
        Routing.RouteStats = RouterStats{};
        Routing.WorkspaceChecked = false;
        // Without a link list no workspace is set up; both flags then stay false, and the routing
        // commands and Optimize are ruled out.
        if (ok) {
            SetupWorkspace(ok);
            CheckViaAndLayers(ok);
            Routing.WorkspaceChecked = ok;
        }
        Routing.WorkspaceOk = ok;
        if (ok) {
            HideMenus();
            // Both overlay states fall back to nsCompared, and the redraw removes what was drawn.
            // Other states are left as they are, without a redraw.
            if (Editors.NetlistState == nsRatsNest || Editors.NetlistState == nsHistogram) {
                Editors.NetlistState = nsCompared;
                board.RedrawNow();
            }
            OutlineAll();
        }
    } else if (event == 1) {
        RefreshMenus();
    } else {
        // Any event other than 0 and 1 counts as closing. The outlines are taken down before the
        // workspace is freed, and the flags are cleared with it so that no rule reports a
        // workspace that is gone.
        HideMenus();
        HideOutlines();
        RefreshMenus();
        FreeWorkspace();
        Routing.WorkspaceChecked = Routing.WorkspaceOk = false;
        board.RefreshStatus();
    }
}

void GridWindowMenuHook(int event) {
    if (event == 0) {
        // Starts each visit without a change, so that opening and closing the submenu untouched
        // rebuilds nothing.
        Routing.GridChanged = false;
    } else if (event == 1) {
        // The change is merely noted here; the rebuild waits for the submenu to close, so several
        // edits cost one rebuild.
        Routing.GridChanged = true;
        RefreshMenus();
    } else if (Routing.GridChanged) {
        bool ok = false;
        SetupWorkspace(ok);
        CheckViaAndLayers(ok);
        Routing.WorkspaceChecked = ok;
        // A rebuilt workspace is not enough for routing, as the links are not compared again here:
        // with ok true but LinksCompared false, WorkspaceChecked is true and WorkspaceOk false.
        Routing.WorkspaceOk = ok && Routing.LinksCompared;
        HideMenus();
        OutlineWorkspace();
        RefreshMenus();
    }
}

TSubMenu* CreateAutorouterMenu(TMenuEntry* next) {
    // Initialize Links is a plain command among ruled ones, so it stays available when no links
    // remain or the workspace failed, and can make a new list.
    TMenuEntry* items = RoutingCommand(
        "Route >All", 526, RouteAll,
        RoutingCommand(
            "Route >Until Failure", 527, RouteUntilFailure,
            RoutingCommand("Route >Next", 528, RouteNext,
                           RoutingCommand(">Skip Next|", 529, SkipNext,
                                          CounterItems(new TMenuCommand(
                                              ">Initialize Links", 534, InitializeLinks,
                                              RoutingCommand(">Reverse Order|", 535, ReverseOrder,
                                                             SettingItems())))))));
    return new TSubMenu(">Autorouter", AutorouterMenuHelp, AutorouterMenuHook, items, next);
}

} // namespace pcb
