// The Autorouter menu: its items, the hooks that hold the workspace while it is open and
// rebuild it after the Grid & Window settings changed, and the quick setups.
#include "routing/autorouter/Routing.h"

#include "board/base/IntMath.h"
#include "editing/editor/BoardEditor.h"
#include "routing/grid/RBitmap.h"
#include "shell/panels/MenuTable.h"

#include <array>

namespace pcb {

namespace {

// Help numbers of the Autorouter menu.
constexpr uint16_t SkipNextHelp = 529, CompletedHelp = 530, SkippedHelp = 531;
constexpr uint16_t FailuresHelp = 532, RemainsHelp = 533, InitializeLinksHelp = 534;
constexpr uint16_t ReverseOrderHelp = 535, MarkNewTracksHelp = 536, MaximumDepthHelp = 537;
constexpr uint16_t LinearPassesHelp = 539, ConstantPassesHelp = 540;
// Two numbers serve the four quick setups: the one-layer pair shares the first and the two-layer
// pair the second. The costs below share theirs between the rows of Layer A and Layer B in the
// same way.
constexpr uint16_t OneLayerSetupHelp = 542, TwoLayerSetupHelp = 543;
constexpr uint16_t HorizontalCostHelp = 545, VerticalCostHelp = 546, DiagonalCostHelp = 547;
constexpr uint16_t ViaCostHelp = 548, TraceHuggingHelp = 549, Approach90Help = 550;
constexpr uint16_t ChainingHelp = 551, ViasAtPadsHelp = 552;
constexpr uint16_t RouterGridHelp = 554, SetToCursorGridHelp = 555, RoutingInWindowHelp = 556;
constexpr uint16_t EndpointsWindowHelp = 557, WindowMarginHelp = 558;
constexpr uint16_t RetryImmediatelyHelp = 559, SecondaryTargetsHelp = 560, ScopeHelp = 561;

constexpr TSettingRange CounterRange{0, 999999};
// The position of a choice is the value stored, so Off must stay first: EndpointsWindowOn takes 0
// as off.
constexpr const char* OffOn = "O>ff|>On";

// The setting keeps the address of the variable and not its value, so the variable must outlive
// the setting. Pass a field of a lasting object, never a local.
TIntSetting CounterSetting(int32_t& var) {
    return TIntSetting{CounterRange, &var};
}

// The records the menu's numbers keep their range and variable in.
struct TRoutingSettings {
    TIntSetting Completed = CounterSetting(Routing.RouteCompleted);
    TIntSetting Skipped = CounterSetting(Routing.RouteSkipped);
    TIntSetting Failures = CounterSetting(Routing.RouteFailures);
    TIntSetting Remains = CounterSetting(Routing.RouteRemains);
    TIntSetting Routed = CounterSetting(Routing.RouteStats.Routed);
    TIntSetting Secondary = CounterSetting(Routing.RouteStats.Secondary);
    TIntSetting RippedUp = CounterSetting(Routing.RouteStats.RippedUp);
    TIntSetting Depth{routerange::MaximumDepth, &Routing.MaximumDepth};
    TIntSetting Linear{routerange::LinearPasses, &Routing.LinearPasses};
    TIntSetting Constant{routerange::ConstantPasses, &Routing.ConstantPasses};
    TIntSetting GridStep{setup::RouterGridStep, &BoardSetup.RouterGridStep};
    TIntSetting Margin{setup::WindowMargin, &BoardSetup.WindowMargin};
};
// One lasting object, because the menu's items are built from references to these records and go
// on being used after CreateAutorouterMenu returns.
TRoutingSettings Settings;

// One row of Costs & Weights: its caption, help and range, and the field in each column.
struct TCostRow {
    const char* Caption;
    const char* SecondCaption;
    uint16_t Help;
    TSettingRange Range;
    // A pointer to member lets one row serve both columns: CostsWeightsRows applies it to
    // FirstCosts and again to SecondCosts.
    int32_t TSetupCosts::*Field;
    // Chooses between the two kinds of number item in CostItem. Of the rows below only Via Cost
    // sets it.
    bool Dimension;
};
// The order here is that of the menu. It may differ from the order of the fields in TSetupCosts,
// as each row names its own field; QuickSetups, filled by position, has no such freedom.
constexpr TCostRow CostRows[] = {
    {">Horizontal on Layer A ", "", HorizontalCostHelp, setup::Cost, &TSetupCosts::HorizA, false},
    {"            on >Layer B", "", HorizontalCostHelp, setup::Cost, &TSetupCosts::HorizB, false},
    {" Vertical   on Layer >A ", "", VerticalCostHelp, setup::Cost, &TSetupCosts::VertA, false},
    {"            on Layer >B ", "", VerticalCostHelp, setup::Cost, &TSetupCosts::VertB, false},
    {">Diagonal   on Layer A ", "", DiagonalCostHelp, setup::Cost, &TSetupCosts::DiagA, false},
    {"           on Lay>er B ", "", DiagonalCostHelp, setup::Cost, &TSetupCosts::DiagB, false},
    {">Via Cost (mm)|", "|", ViaCostHelp, setup::ViaCost, &TSetupCosts::ViaCost, true},
    {">Trace Hugging", "", TraceHuggingHelp, setup::TraceHugging, &TSetupCosts::TraceHugging,
     false},
    {">90\xB0 Approach ", "", Approach90Help, setup::Approach90, &TSetupCosts::Approach90, false},
    {">Chaining|", "|", ChainingHelp, setup::Chaining, &TSetupCosts::Chaining, false},
};
// Taken from the table, so that a row added there also gets its pair of records in CostSettings.
constexpr std::size_t CostRowCount = std::size(CostRows);
// Both columns' records, row by row.
std::array<std::array<TIntSetting, 2>, CostRowCount> CostSettings;

TMenuKind CostItem(const TCostRow& row, TIntSetting& setting) {
    return row.Dimension ? Dimension(setting) : Number(setting);
}

// Two columns: each row's first and second costs side by side.
TMenuTable CostsWeightsRows() {
    TMenuTable rows;
    // Row i gives items 2i and 2i + 1, first cost then second: Via Cost, row 6, gives items 12 and
    // 13. An item left out of a pair would shift every later cost into the other column.
    for (std::size_t i = 0; i < CostRowCount; ++i) {
        const TCostRow& row = CostRows[i];
        // A reference into CostSettings and not a copy, so that the items are built on records
        // that last beyond this loop.
        std::array<TIntSetting, 2>& settings = CostSettings[i];
        settings[0] = TIntSetting{row.Range, &(BoardSetup.FirstCosts.*row.Field)};
        settings[1] = TIntSetting{row.Range, &(BoardSetup.SecondCosts.*row.Field)};
        rows.push_back({row.Caption, row.Help, CostItem(row, settings[0])});
        rows.push_back({row.SecondCaption, row.Help, CostItem(row, settings[1])});
    }
    // A single setting for both columns, so it follows the pairs. It lies in BoardSetup outside
    // the two cost columns, and a quick setup therefore leaves it as it was.
    rows.push_back(
        {"Vias at >Pads", ViasAtPadsHelp, Choice(BoardSetup.ViasAtPads, ">Enabled|>Disabled")});
    return rows;
}

// Rows HorizA, VertA, DiagA, HorizB, VertB, DiagB, ViaCost, TraceHugging, Spare,
// Approach90, Chaining: the first column, then the second.
constexpr TSetupCosts QuickSetups[4][2] = {
    {{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20}, {10, 10, 15, 0, 0, 0, 0, 0, 0, 0, 20}},
    {{0, 0, 0, 10, 10, 15, 0, 0, 0, 2, 20}, {0, 0, 0, 10, 10, 15, 0, 0, 0, 0, 20}},
    {{10, 30, 32, 30, 10, 32, 200, 0, 0, 2, 20}, {10, 11, 15, 11, 10, 15, 400, 0, 0, 0, 20}},
    {{30, 10, 32, 10, 30, 32, 200, 0, 0, 2, 20}, {11, 10, 15, 10, 11, 15, 400, 0, 0, 0, 20}},
};

// The number is captured by value, since the command runs long after this call has returned.
TMenuProc Setup(int setup) {
    return [setup] { QuickSetup(setup); };
}

// The numbers passed to Setup are rows of QuickSetups, so the two must keep the same order. Setup
// 2, for example, starts with Horizontal 10 and Vertical 30 on Layer A and the reverse on Layer B,
// and ends with 10 against 11.
TMenuTable QuickSetupRows() {
    return {
        {"Layer >A Only", OneLayerSetupHelp, Command(Setup(0))},
        {"Layer >B Only", OneLayerSetupHelp, Command(Setup(1))},
        {"Layer A >Horizontal, Layer B Vertical", TwoLayerSetupHelp, Command(Setup(2))},
        {"Layer A >Vertical, Layer B Horizontal", TwoLayerSetupHelp, Command(Setup(3))},
    };
}

// Given to the menu as a function and not as a value, so that Window Margin and Retry Immediately
// can follow the Endpoints Window choice while the menu is open.
bool EndpointsWindowOn() {
    return BoardSetup.EndpointsWindow != 0;
}

TMenuTable GridWindowRows() {
    TBoardSetup& b = BoardSetup;
    return {
        {"Router >Grid", RouterGridHelp, Dimension(Settings.GridStep)},
        {"Set to >Cursor Grid", SetToCursorGridHelp, Choice(b.SetToCursorGrid, ">No|>Yes")},
        {"Routing in >Window|", RoutingInWindowHelp, Choice(b.RoutingInWindow, OffOn)},
        {">Endpoints Window", EndpointsWindowHelp, Choice(b.EndpointsWindow, OffOn)},
        {"Window >Margin", WindowMarginHelp, Dimension(Settings.Margin), EndpointsWindowOn},
        {">Retry Immediately|", RetryImmediatelyHelp, Choice(b.RetryImmediately, OffOn),
         EndpointsWindowOn},
        {"Secondary >Targets", SecondaryTargetsHelp, Choice(b.SecondaryTargets, OffOn)},
        {">Scope", ScopeHelp, Choice(b.RouteScope, ">All Links|>Marked Only")},
    };
}

// Needs a link still to route as well as a workspace. With Remains at 0 the Route commands are
// off, while Optimize, which asks WorkspaceReady, stays available because it lays existing tracks
// again.
bool RoutingEnabled() {
    return Routing.WorkspaceOk && Routing.RouteRemains > 0;
}

bool WorkspaceReady() {
    return Routing.WorkspaceOk;
}

} // namespace

// The setup must be 0 to 3, as it indexes the table unchecked. Both columns are replaced whole, so
// costs entered by hand are lost, the Spare field included.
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
        // Comes before the status bar and the workspace, so that both use the step just taken from
        // the cursor grid.
        if (BoardSetup.SetToCursorGrid != 0) TakeCursorGrid();
        board.CancelPendingOperation();
        board.ShowRouterGrid(BoardSetup.RouterGridStep);
        bool ok = false;
        MakeLinkList(ok);
        Routing.RouteStats = RouterStats{};
        // Cleared before the outcome is known: when the link list fails, the workspace is not set
        // up and the flag must not remain from an earlier opening.
        Routing.WorkspaceChecked = false;
        if (ok) {
            SetupWorkspace(ok);
            CheckViaAndLayers(ok);
            Routing.WorkspaceChecked = ok;
        }
        // Set on failure too, as RoutingEnabled and WorkspaceReady read it: the menu still opens,
        // but with its routing commands off.
        Routing.WorkspaceOk = ok;
        if (ok) {
            HideMenus();
            // Only these two overlays are replaced, and the board is redrawn only then; another
            // netlist state stays as it is.
            if (BoardEditorState.NetlistState == nsRatsNest ||
                BoardEditorState.NetlistState == nsHistogram) {
                BoardEditorState.NetlistState = nsCompared;
                board.RedrawNow();
            }
            OutlineAll();
        }
    } else if (event == 1) {
        RefreshMenus();
    } else {
        HideMenus();
        HideOutlines();
        RefreshMenus();
        FreeWorkspace();
        // Both flags fall together with the workspace, so that nothing which asks them takes the
        // freed workspace for a usable one.
        Routing.WorkspaceChecked = Routing.WorkspaceOk = false;
        board.RefreshStatus();
    }
}

void GridWindowMenuHook(int event) {
    if (event == 0) {
        // The flag gathers the changes made while the submenu is open, so the workspace is rebuilt
        // once, on closing: three changes cost one rebuild, and closing without a change costs
        // none.
        Routing.GridChanged = false;
    } else if (event == 1) {
        Routing.GridChanged = true;
        RefreshMenus();
    } else if (Routing.GridChanged) {
        bool ok = false;
        SetupWorkspace(ok);
        CheckViaAndLayers(ok);
        Routing.WorkspaceChecked = ok;
        // The links are not compared again here, unlike on opening the Autorouter menu, so a good
        // workspace is not enough: if they were not compared before, the routing commands stay off
        // although WorkspaceChecked is true.
        Routing.WorkspaceOk = ok && Routing.LinksCompared;
        // The menus are taken off while the new outline is drawn and put back after it, so that
        // they end up above it.
        HideMenus();
        OutlineWorkspace();
        RefreshMenus();
    }
}

// Also points the records of CostSettings at the board's costs, through CostsWeightsRows. The menu
// is made with new and linked ahead of next, so a caller builds the menu bar from its last menu to
// its first.
TSubMenu* CreateAutorouterMenu(TMenuEntry* next) {
    TRoutingSettings& s = Settings;
    TMenuEntry* items = BuildMenuItems({
        {"Route >All", RouteAllHelp, Command(RouteAll), RoutingEnabled},
        {"Route >Until Failure", RouteUntilFailureHelp, Command(RouteUntilFailure), RoutingEnabled},
        {"Route >Next", RouteNextHelp, Command(RouteNext), RoutingEnabled},
        {">Skip Next|", SkipNextHelp, Command(SkipNext), RoutingEnabled},
        {"Completed:", CompletedHelp, Counter(s.Completed)},
        {"Skipped:", SkippedHelp, Counter(s.Skipped)},
        {"Failures:", FailuresHelp, Counter(s.Failures)},
        {"Remains:|", RemainsHelp, Counter(s.Remains)},
        {"Total Routed:", NoHelp, Counter(s.Routed)},
        {"Secondary Targets:", NoHelp, Counter(s.Secondary)},
        {"Ripped Up:|", NoHelp, Counter(s.RippedUp)},
        {">Initialize Links", InitializeLinksHelp, Command(InitializeLinks)},
        {">Reverse Order|", ReverseOrderHelp, Command(ReverseOrder), RoutingEnabled},
        {">Mark New Tracks", MarkNewTracksHelp, Choice(BoardSetup.MarkNewTracks, OffOn)},
        {"Maximum >Depth|", MaximumDepthHelp, Number(s.Depth)},
        {">Optimize", OptimizeHelp, Command(OptimizeRouting), WorkspaceReady},
        {">Linear Passes", LinearPassesHelp, Number(s.Linear)},
        {">Constant Passes|", ConstantPassesHelp, Number(s.Constant)},
        {">Quick Setup", QuickSetupHelp, Submenu(QuickSetupRows())},
        {"Costs & >Weights", CostsWeightsHelp, Columns(2, Submenu(CostsWeightsRows()))},
        {">Grid & Window", GridWindowHelp, Submenu(GridWindowRows(), GridWindowMenuHook)},
    });
    return new TSubMenu(">Autorouter", AutorouterMenuHelp, AutorouterMenuHook, items, next);
}

} // namespace pcb
