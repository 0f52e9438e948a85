// The autorouter as the user drives it: the Autorouter menu with its commands, counters
// and settings, the routing workspace that the menu holds while it is open, the sorted
// list of the netlist's missing links, the loop that routes them one by one rolling back
// each failed attempt, the Optimize passes that rip up and lay again the router's own
// tracks with costs moving from the first cost column to the second, and the single
// connection of the editor's Route the Rest mode.
//
// The settings saved with the board and both cost columns are BoardSetup's; the depth and
// the pass counts are this module's. Everything runs on Routing.Editor, the board editor.
#pragma once

#include "board/boardfiles/BoardSetup.h"
#include "board/store/ElemsGeometry.h"
#include "routing/checks/Netlist.h"
#include "routing/grid/Lee.h"
#include "routing/router/EditorRouter.h"
#include "routing/router/Router.h"
#include "shell/panels/MenuSyst.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pcb {

constexpr uint16_t AutorouterMenuHelp = 525, QuickSetupHelp = 541, CostsWeightsHelp = 544;
constexpr uint16_t RouteAllHelp = 526, RouteUntilFailureHelp = 527, RouteNextHelp = 528;
constexpr uint16_t OptimizeHelp = 538;
constexpr uint16_t GridWindowHelp = 553;
constexpr uint16_t GridLimitsHelp = 672, ViaTypeHelp = 673, LayersABHelp = 674;
constexpr uint16_t WorkspaceMemoryHelp = 675;

constexpr const char* GridLimitsText = "Router grid limits are out of range";
constexpr const char* WorkspaceMemoryText = "Not enough memory for router workspace";
constexpr const char* ViaTypeText = "Improper via type";
constexpr const char* LayersABText = "Layers A and B must be conductive";
constexpr const char* CannotAutorouteText = "Cannot autoroute this";

// The ranges of the menu's numbers.
namespace routerange {
constexpr TSettingRange MaximumDepth{0, 50}, LinearPasses{1, 20}, ConstantPasses{0, 20};
} // namespace routerange

// What the module shows in panels and on the bottom line; the panels unless a test
// records them.
struct TRoutingHooks {
    std::function<void(const std::string& text, uint16_t help)> ShowError;
    std::function<void(const std::string& text)> ShowBusy;
    std::function<void()> EndBusy;
};
TRoutingHooks PanelRoutingHooks();

// The links of an Optimize pass whose last attempt failed, each with the cells that decide
// it: their box, and the square tiles of that box (row by row, at most KnownTiles a side,
// at least MinKnownTile cells a side) that hold some. Each record belongs to the net step
// that made it. A failure where no wave reached a target is decided by the cells its last
// wave wrote, or those from which a wave could have reached a target. A failure taken back
// (its waves laid paths to other pins of the net before one failed, and the roll-back left
// the store as it was) is decided by the cells every one of its waves wrote; it added
// Stats to the router's counters and made HandleUses (relative) of the store's handles.
constexpr int32_t KnownTiles = 64, MinKnownTile = 4;
struct TKnownFailure {
    TLinkEntry Link;
    TBox Cells;
    int32_t Tile = MinKnownTile; // cells a side
    std::vector<bool> Tiles;
    int32_t Step = 0;
    std::size_t ChangesBefore = 0; // of its step's changes, those made before it
    bool TakenBack = false;
    RouterStats Stats;
    std::vector<THandleEvent> HandleUses;
};
// The attempt being made: the cells its waves wrote, those that decide its last wave
// that failed, whether every wave ran to its end, the store's positions and the router's
// counters before it, its uses of handles.
struct TAttemptWaves {
    std::vector<TPoint> Cells, LastFailed;
    bool Complete = true;
    std::vector<int32_t> Positions;
    RouterStats Stats;
    std::vector<THandleEvent> Handles;
};
struct TKnownFailures {
    std::vector<TKnownFailure> Links;
    int32_t Step = 0; // the net step of the pass being taken
    // What the links of that step laid or changed (the boxes of the elements laid and of
    // the images of those changed) and the pins of their nets (ascending).
    std::vector<TBox> StepChanges;
    std::vector<int32_t> StepPins;
    // The attempt being made is of a known failure (CheckKnown), as it was known.
    bool Checking = false;
    TKnownFailure Checked;
    TAttemptWaves Attempt;
};

// The net comparisons of an Optimize pass made again from memory, by the pin they start
// from: the box of the islands of the net's pins, their pads, and the links appended.
struct TKnownNet {
    TBox Copper;
    std::vector<int32_t> Pads;
    std::vector<TLinkEntry> Links;
};

struct TRoutingState {
    // The board editor the menu routes on; the program sets it.
    TElemEditor* Editor = nullptr;
    TRoutingHooks Hooks = PanelRoutingHooks();
    // True while a close of the main window (or a termination request) waits for the
    // command to end, so that Quit can ask its questions; the program sets it.
    std::function<bool()> CloseRequested;
    // Esc or a close came while a command routed: it ends at its next whole step. The
    // router asks between its waves and within long ones; the keys are read at most every
    // StopPollMs, as reading them pumps the events.
    bool StopPending = false;
    std::chrono::steady_clock::time_point LastStopPoll;

    // Settings kept in the configuration, not in board files.
    int32_t MaximumDepth = 20;
    int32_t LinearPasses = 10;
    int32_t ConstantPasses = 10;

    // Counters of the current link list; LinkPos counts from 1.
    int32_t LinkPos = 1;
    int32_t RouteCompleted = 0, RouteSkipped = 0, RouteFailures = 0, RouteRemains = 0;
    RouterStats RouteStats;
    int32_t PassNumber = 0;
    // The workspace was set up and checked, the links come from a fresh comparison, and
    // both together: the routing commands are enabled only with WorkspaceOk.
    bool WorkspaceChecked = false;
    bool LinksCompared = false;
    bool WorkspaceOk = false;
    // A Grid & Window setting changed while that submenu was open.
    bool GridChanged = false;
    // The workspace in board units (snapped to the router grid) and in cells.
    TBox WorkspaceBox, CellBox;
    // The router's interfaces on Editor while a workspace exists.
    std::unique_ptr<TEditorRouter> Router;
    // The reference mode of Optimize: each net's step searches every link of the list
    // again, also those that can only fail as they did.
    bool LiteralPasses = false;
    TKnownFailures KnownFailures;
    std::unordered_map<int32_t, TKnownNet> KnownNets;
    // A check of what the fast passes know, for tests: known failures are searched and
    // known comparisons made all the same; KnownChecks counts them, KnownTakenBack those
    // of them that were failures taken back, and KnownMisses those that came out otherwise
    // than known.
    bool CheckKnown = false;
    int32_t KnownChecks = 0, KnownTakenBack = 0, KnownMisses = 0;

    void Reset() { *this = TRoutingState{}; }
};
extern TRoutingState Routing;
// The board editor that the routing and pouring commands run on.
inline TElemEditor& Board() {
    return *Routing.Editor;
}

// The menu's hooks.
void AutorouterMenuHook(int event);
void GridWindowMenuHook(int event);

// The router's interfaces on the board editor, for a workspace over its board.
void AttachEditorRouter(TElemEditor& board);
// A workspace over Box at Step, Box snapped outwards to the grid and kept on the board:
// AllocWorkspace's result, 1 for an empty or inverted box; no workspace on failure.
int AllocBoxWorkspace(TBox& box, int32_t step);
// The message of a failed allocation ("Router grid limits are out of range" or "Not
// enough memory for router workspace"); nothing for 0.
void ShowWorkspaceError(int result);

// The workspace over the marked window or the whole board; a message and Ok false on
// failure. CheckViaAndLayers runs only while Ok holds.
void SetupWorkspace(bool& ok);
void CheckViaAndLayers(bool& ok);

// The link list: compared again when the netlist state is stale, sorted, counters reset.
void MakeLinkList(bool& ok);
void SortConnections();
// True when link Y must come before link X.
bool ConnectionBefore(const TLinkEntry& x, const TLinkEntry& y);
void ResetLinkCounters();
void RouteNextLink(bool& done, bool optimizing);
void RouteLink(const TBox& outlineBox, const TBox& cellWindow, bool rollBack, bool& done);
void ShowRoutingStatus();
// The screen outlines: the next link's rubber line and the routing window.
void OutlineNextLink();
void OutlineAll();
// The routing window's outline, while a workspace exists.
void OutlineWorkspace();
void HideOutlines();

// The router grid from the cursor grid, within the router grid's range: a cursor grid of
// 200 would leave a board whose router grid cannot be saved.
void TakeCursorGrid();
// WorkingCosts from a cost column.
void SetWorkingCosts(const TSetupCosts& costs);

// The commands.
void RouteAll();
void RouteUntilFailure();
void RouteNext();
void SkipNext();
void InitializeLinks();
void ReverseOrder();
void OptimizeRouting();
// The quick setups, by their row in the Quick Setup menu (0..3).
void QuickSetup(int setup);

// Shared by the commands: Esc taken from the key source (or a close of the main window
// waiting), and the end of a routing command (messages gone, the store's error shown, a
// warning when ripped-up connections that reached no pin lost their copper since
// DroppedBefore).
bool RoutingStopRequested();
void EndRoutingCommand(int32_t droppedBefore, uint16_t help);
// While a command routes link after link: the router polls for Esc and a close, and a
// connection they cut short fails, to be taken back whole. The board view's repairs wait
// for the next poll, which redraws their damage once.
class TStoppableRouting {
public:
    TStoppableRouting();
    ~TStoppableRouting();
    TStoppableRouting(const TStoppableRouting&) = delete;
    TStoppableRouting& operator=(const TStoppableRouting&) = delete;
};

// The steps of Optimize: the costs of a pass, the copper taken up, the links again.
TSetupCosts PassCosts(int32_t pass);
void RipUpMarkedTracks(bool& ripped);
void RecomputeLinks();

// Fn for each pin of the net of First, from First round its ring, until Fn returns true;
// whether it did.
template <class Fn> bool AnyPinOfNet(const TElemList& store, int32_t first, Fn fn) {
    int32_t pin = first;
    do {
        if (fn(pin)) return true;
        pin = store.Elem(pin)->NextInNet();
    } while (pin != first && pin != 0);
    return false;
}

// The copper joined to a pin, left visited: whether some of it is marked, and the pins of
// nets of two or more that it reaches.
struct TIsland {
    bool Marked = false;
    std::vector<int32_t> Pins; // ascending
};
TIsland VisitIsland(TElemEditor& board, int32_t pin);
// Adds the copper joined to Pin unless it is visited already.
void AddIsland(TElemEditor& board, int32_t pin, TIsland& island);

// The known failures of Optimize (none in the reference mode):
// - a net step begins;
// - whether the link's search would fail as it did (a failure taken back adds its counters
//   again);
// - before an attempt, and after it: a failure without a wave reaching a target becomes
//   known, and so does one taken back that left the store as it was; a completed attempt
//   is a change of the copper joined to the link's pins (a failed one is taken back
//   whole);
// - after copper changed (since the newest undo marker): the failures of the nets whose
//   pins Pins lists and those whose wave met what changed or went are forgotten, and so
//   are the comparisons that the change could decide (ForgetNetsAfter);
// - when the board of the net step being taken is put back as it was before the step took
//   up the copper joined to Pins: those of the step that what the step laid could decide,
//   and those of the nets whose copper comes back or goes.
void BeginNetStep();
bool FailsAgain(const TLinkEntry& link);
void BeginAttempt(bool optimizing);
void NoteAttempt(const TLinkEntry& link, bool done);
void ForgetAfterChange(const std::vector<int32_t>& pins);
void ForgetStepFailures(const std::vector<int32_t>& pins);

// The comparisons of RecomputeLinks in an Optimize pass (all made in the reference mode):
// the net of First compared, or its links appended again when nothing it depends on
// changed; and, after copper changed, the comparisons of the nets whose pins Pins lists
// or whose islands meet the boxes Changed forgotten.
void CompareNetAgain(TElemEditor& board, int32_t first);
void ForgetNetsAfter(const std::vector<int32_t>& pins, const std::vector<TBox>& changed);

// Route the Rest: one connection in a workspace of its own at the cursor grid.
void RouteSingleConnection(int32_t fromPin, int32_t toPin);

// ">Autorouter" with its items and hook, for the program body to hang in the main menu.
TSubMenu* CreateAutorouterMenu(TMenuEntry* next = nullptr);

} // namespace pcb
