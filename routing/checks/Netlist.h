// The netlist check: for every net (a ring of pins) the islands of its pins joined by
// copper, the missing links that join the islands by the shortest pin-to-pin Manhattan
// distances into a spanning tree, and the short circuits where a net's copper reaches
// pins of other nets. The links feed the autorouter, the rats' nest and histogram overlays,
// the missing-links list and the statistics; the module also holds the Netlist menu.
//
// Two paths give the same links in the same order and the same shorts and marks: the
// literal one (linear pin searches, the owner search of the store, the quadratic nearest
// search) and the fast one (tables by handle, a grid of cells for nearest pins and a
// priority queue for the joins).
#pragma once

#include "board/store/Comps.h"
#include "board/undo/UndoRedo.h"
#include "editing/editor/NetlistStage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

class TBoardView;
class TMenuEntry;

constexpr int32_t MaxLinks = 10000;
constexpr int32_t MaxNetPins = 10000;
constexpr int32_t MaxForeignPins = 10000;
constexpr int32_t NoNearest = 320000; // farther than any two board points
constexpr int32_t HistogramBins = 4096;

constexpr uint16_t NetlistMenuHelp = 343, LoadNetlistHelp = 344, EraseNetsQuestionHelp = 345;
constexpr uint16_t MissingPackagesHelp = 346, PackageDiffsHelp = 347, EraseNetlistHelp = 348;
constexpr uint16_t EraseNetlistQuestionHelp = 349, AddTracksHelp = 350;
constexpr uint16_t AddTracksQuestionHelp = 351, ConnectPinsHelp = 352;
constexpr uint16_t DisconnectPinHelp = 353, CompareHelp = 354, RatsNestHelp = 355;
constexpr uint16_t HistogramHelp = 356, ViewLinksHelp = 357, MissingLinksHelp = 358;
constexpr uint16_t StatisticsHelp = 359, StatisticsWindowHelp = 360;
constexpr uint16_t SuperfluousHelp = 663, TooManyLinksHelp = 670, ShortCircuitsHelp = 671;

struct TLinkEntry {
    int32_t From = 0, To = 0; // pin handles of one net
    bool operator==(const TLinkEntry&) const = default;
};

struct TPinEntry {
    int32_t Handle = 0;
    int16_t Island = 0; // 0 until a flood assigns it
};

// What the netlist commands need of the board editor; the editor derives from it beside
// its view and keeps NetlistState as its own variable.
class TNetlistEditor {
public:
    virtual ~TNetlistEditor() = default;
    virtual TBoardView& NetlistBoard() = 0;
    virtual uint8_t& NetlistState() = 0;
    virtual void SetCursorMode(int mode) = 0;
};

// What the commands show; the panels unless a test records them.
struct TNetlistHooks {
    std::function<void(const std::string& text)> ShowBusy;
    std::function<void()> EndBusy;
    std::function<void(const std::string& text, uint16_t help)> ShowError;
    // The program's quit flag: set once Quit has passed its questions.
    std::function<bool()> Quitting;
};

struct TNetlistModule {
    TNetlistModule();

    // One block for the whole run; entries 0..LinkCount - 1 are valid.
    std::vector<TLinkEntry> LinkList;
    int32_t LinkCount = 0;
    int32_t TotalLinks = 0;
    int32_t ShortTracks = 0, ShortPins = 0;

    // Working lists of one net.
    std::vector<TPinEntry> PinList; // MaxNetPins entries, PinCount valid
    int32_t PinCount = 0;
    std::vector<TPinEntry> ForeignList; // MaxForeignPins entries, ForeignCount valid
    int32_t ForeignCount = 0;
    // Pins of the ring beyond the first MaxNetPins: its own, never foreign.
    std::vector<int32_t> RingRest;
    int16_t Island = 0; // the island being flooded
    bool Short = false;
    int16_t JoinsLeft = 0;
    std::vector<int32_t> Nearest, NearestDist; // per PinList entry; index -1 for none

    bool LiteralMode = false;
    TNetlistEditor* Editor = nullptr;
    TNetlistHooks Hooks;

    void Reset();
};
extern TNetlistModule Netlist;

// Compares every net of the store; the busy text, the warnings and the store's pending
// operation go through the store and the hooks. Sets State to compared when given.
void CompareNetlist(TUndoList& store, bool markShorts, uint8_t* state = nullptr);
// Compares the net of FirstPin and appends its missing links.
void CompareNet(TCompList& store, int32_t firstPin, bool markShorts);
void AssignIsland(TCompList& store, int32_t position);
void ResolveShorts(TCompList& store, bool markShorts);
void JoinIslands(TCompList& store);
void AddLink(int32_t pinIndexA, int32_t pinIndexB);

// The component and the pin number of a numbered component pin, false for any other
// element.
bool FindNumberedPin(const TCompList& store, int32_t handle, int32_t& comp, int32_t& pin);

// The report texts: one row per missing link, and the statistics' eight rows.
void MissingLinkLines(const TCompList& store, std::vector<std::string>& lines);
void StatisticsLines(TCompList& store, std::vector<std::string>& lines);

// The overlays, drawn on the main window's drawing state over the view of Board.
void DrawRatsNest(const TBoardView& board);
void DrawHistogram(const TBoardView& board);
// The editor's overlay hook after every full redraw, and its change notification.
void DrawNetlistOverlays(TNetlistEditor& editor);
void MakeNetlistStale(TNetlistEditor& editor);

// The commands, on Netlist.Editor.
void LoadNetlist();
void EraseNetlist();
void AddTracks();
void CompareCommand();
void ShowRatsNest();
void ShowHistogram();
void ViewLinks();
void NetlistStatistics();

// The part-list reader's report windows: created empty, filled through NetlistReportLine,
// shown and freed by ShowNetlistReports.
void InitNetlistReports(TCompList& board);
void NetlistReportLine(const std::string& window, const std::string& line);
void ShowNetlistReports(TBoardView& board);

// The items, for the program body to hang in as ">Netlist" (help NetlistMenuHelp).
TMenuEntry* CreateNetlistMenu();

} // namespace pcb
