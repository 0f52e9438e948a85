/*
 * Carries out the netlist commands and turns the stored missing links into list rows, statistics,
 * rats' nest lines and histogram bars. The menu commands work on Netlist.Editor and do nothing
 * while it is null. Those that show links pass through EnsureCompared first, which compares again
 * only when the state is stale. An overlay command then records itself in that state, from which
 * DrawNetlistOverlays repeats it after a redraw until MakeNetlistStale resets it. The load reports
 * need a fixed order: InitNetlistReports, then NetlistReportLine for the rows, then
 * ShowNetlistReports, all sharing Reports and the components' visited flags.
 */
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/copper/Connect.h"
#include "editing/editor/ElemEdit.h"
#include "routing/checks/Netlist.h"
#include "shell/draw/GraphDrv.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace pcb {

namespace {

constexpr const char* MissingPackagesTitle = "Packages not found in the library:";
constexpr const char* PackageDiffsTitle = "Differences in Packages and Values:";

// Owns the two report windows of a load; both pointers are null outside one, so users test them
// first.
struct TReportWindows {
    std::unique_ptr<TTextWindow> MissingPackages, PackageDiffs;

    void Reset();
};
TReportWindows Reports;
const TModuleReset ReportsReset{Reports};

// Done has to run while the window still exists; the pointer is null afterwards, so a second call
// does nothing.
void Free(std::unique_ptr<TTextWindow>& window) {
    if (!window) return;
    window->Done();
    window.reset();
}

void TReportWindows::Reset() {
    Free(MissingPackages);
    Free(PackageDiffs);
}

// Frees the window even when it is not to be shown, so a skipped report does not linger until the
// next load.
void ShowAndFree(std::unique_ptr<TTextWindow>& window, bool show) {
    if (window && show) window->Execute();
    Free(window);
}

// Right-aligns the number and never cuts it: 12.5 with width 11 and 3 decimals becomes "12.500"
// behind five blanks, while a longer text keeps its full length. A failed conversion gives blanks
// only.
std::string Fixed(double value, int width, int decimals) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, decimals);
    std::string s(buf.data(), ec == std::errc{} ? end : buf.data());
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string PinText(const TCompList& store, int32_t handle) {
    int32_t comp = 0, pin = 0;
    // A handle that is no numbered component pin still yields text, so its link keeps a row in the
    // list.
    if (!FindNumberedPin(store, handle, comp, pin)) return "? / ?";
    std::string name;
    store.GetName(*store.Elem(comp), name);
    return name + " / " + IntStr(pin);
}

TNetlistEditor* Editor() {
    return Netlist.Editor;
}

// The reports and overlays need a comparison since the last change; false when it did
// not leave the state compared.
bool EnsureCompared(TNetlistEditor& editor) {
    // An overlay state also counts as compared, so opening a list over an overlay does not compute
    // again. Shorts are not marked on this path; only CompareCommand asks for that.
    if (editor.NetlistState() == nsStale)
        CompareNetlist(editor.NetlistBoard(), false, &editor.NetlistState());
    return editor.NetlistState() != nsStale;
}

void ShowOverlay(TNetlistEditor& editor, void (*draw)(const TBoardView&), TNetlistStage stage) {
    if (!EnsureCompared(editor)) return;
    HideMenus();
    draw(editor.NetlistBoard());
    // Set after EnsureCompared, which may itself have written the compared state; this value is
    // what makes DrawNetlistOverlays repeat the overlay.
    editor.NetlistState() = stage;
    RefreshMenus();
}

// Ends with Done, so the caller's window is finished when this returns and must not be shown
// again.
void ShowLines(TTextWindow& window, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        window.AddLine(line);
    window.Execute();
    window.Done();
}

// Whether the two end points of a link exist.
bool LinkEnds(const TCompList& store, const TLinkEntry& link, const TElem*& a, const TElem*& b) {
    // Links hold handles, not pointers, so both ends are looked up at each use, and callers skip a
    // link when either lookup gives null.
    a = store.Elem(link.From);
    b = store.Elem(link.To);
    return a && b;
}

} // namespace

void MissingLinkLines(const TCompList& store, std::vector<std::string>& lines) {
    lines.clear();
    for (int32_t i = 0; i < Netlist.LinkCount; ++i) {
        const TLinkEntry& link = Netlist.LinkList[std::size_t(i)];
        std::string from;
        PadRight(PinText(store, link.From), 10, from);
        lines.push_back(from + " to   " + PinText(store, link.To));
    }
    // The result always has at least one row, so the window is never shown blank.
    if (lines.empty()) lines.emplace_back("\xBB\xBB\xBB No missing links.");
}

void StatisticsLines(TCompList& store, std::vector<std::string>& lines) {
    int32_t nets = 0, single = 0, largest = 0;
    store.CountNets(nets, single, largest);
    double manhattan = 0, real = 0;
    // The lengths are summed over the stored entries whose two ends exist; the row with the number
    // of links comes from TotalLinks instead.
    for (int32_t i = 0; i < Netlist.LinkCount; ++i) {
        const TElem *a = nullptr, *b = nullptr;
        if (!LinkEnds(store, Netlist.LinkList[std::size_t(i)], a, b)) continue;
        // 64 bits are needed for the squares: a difference of 100000 units squares to 10000000000.
        // With differences of 300 and 400 the link adds 700 to the Manhattan sum and 500 to the
        // real one.
        const int64_t dx = int64_t(a->X()) - b->X(), dy = int64_t(a->Y()) - b->Y();
        manhattan += double(std::llabs(dx) + std::llabs(dy));
        real += std::sqrt(double(dx * dx + dy * dy));
    }
    const double mm = MMPerUnit();
    lines = {
        "Number of Nets:         " + IntStrWidth(nets, 7),
        "Number of Single Pins:  " + IntStrWidth(single, 7),
        "Pins in the Widest Net: |" + IntStrWidth(largest, 7),
        "Number of Missing Links:" + IntStrWidth(Netlist.TotalLinks, 7),
        "Manhattan Length:" + Fixed(manhattan * mm, 11, 3) + " mm",
        "Real Length:     |" + Fixed(real * mm, 11, 3) + " mm",
        "Short-Circuited Tracks: " + IntStrWidth(Netlist.ShortTracks, 7),
        "Short-Circuited Pins:   " + IntStrWidth(Netlist.ShortPins, 7),
    };
}

void DrawRatsNest(const TBoardView& board) {
    ScreenColors.NetlistColor.Visible = 1;
    SetPen(dmDraw, ScreenColors.NetlistColor.Color, 100);
    for (int32_t i = 0; i < Netlist.LinkCount; ++i) {
        const TElem *a = nullptr, *b = nullptr;
        if (!LinkEnds(board, Netlist.LinkList[std::size_t(i)], a, b)) continue;
        // The flags of both ends are combined, so a flag on either pin is enough to influence the
        // line's pen.
        SetFlagPen(uint16_t(a->Flags() | b->Flags()));
        DrawScreenLine(BoardToScreenX(a->X()), BoardToScreenY(a->Y()), BoardToScreenX(b->X()),
                       BoardToScreenY(b->Y()));
    }
}

// Bins of about one pixel in whole grid steps: per column and per row the number of link
// boxes that cover its centre, as bars from the top and from the right edge.
void DrawHistogram(const TBoardView& board) {
    // Static to keep 32 KB off the stack; the counts survive between calls and must therefore be
    // cleared each time.
    static std::array<int32_t, HistogramBins> columns, rows;
    columns.fill(0);
    rows.fill(0);
    // With Zoom 3 and a GridStep of 25, 100 / 3 gives 33, rounded up to a bin of 50 and a half of
    // 25. The minimum of 1 matters for a Zoom above 100, where the quotient is 0 and the divisions
    // by bin below would fail.
    const int32_t bin = RoundUp(Max(100 / board.Zoom, 1), GridStep), half = bin / 2;
    const TBox& visible = board.VisibleRect;
    const int32_t vx = visible.X1, vy = visible.Y1;
    auto count = [&](std::array<int32_t, HistogramBins>& bins, int32_t lo, int32_t hi,
                     int32_t origin) {
        // With bin 10, half 5 and origin 0, a box from 12 to 37 gives first 18 / 10 = 1 and last
        // 32 / 10 = 3, the bins centred on 15, 25 and 35. A narrow box between two centres, such
        // as 16 to 24, gives first 2 and last 1 and adds nothing. The limits keep the index inside
        // the array.
        const int32_t first = Max((lo + half - origin + 1) / bin, 0);
        const int32_t last = Min((hi - origin - half) / bin, HistogramBins - 1);
        for (int32_t k = first; k <= last; ++k)
            ++bins[std::size_t(k)];
    };
    for (int32_t i = 0; i < Netlist.LinkCount; ++i) {
        const TElem *a = nullptr, *b = nullptr;
        if (!LinkEnds(board, Netlist.LinkList[std::size_t(i)], a, b)) continue;
        TBox box{a->X(), a->Y(), b->X(), b->Y()};
        // The ends of a link come in any order, but clipping and counting need the low edge first.
        // Clipping then leaves only the part in view to be counted.
        NormalizeBox(box);
        IntersectBox(box, visible);
        if (IsEmptyBox(box)) continue;
        count(columns, box.X1, box.X2, vx);
        count(rows, box.Y1, box.Y2, vy);
    }
    ScreenColors.NetlistColor.Visible = 1;
    // In XOR mode drawing the same bar twice erases it, so each bar must be drawn just once per
    // pass.
    SetPen(dmXor, ScreenColors.NetlistColor.Color, 100);
    const int32_t lastColumn = Min((visible.X2 - visible.X1 + 1) / bin, HistogramBins - 1);
    for (int32_t c = 0; c <= lastColumn; ++c) {
        if (const int32_t n = columns[std::size_t(c)]; n > 0) {
            const int32_t x = BoardToScreenX(vx + bin * c + half);
            // The bar is as many pixels long as there are links in the bin: a count of 3 runs from
            // Top to Top + 2.
            DrawScreenLine(x, Scr.Top, x, Scr.Top + n - 1);
        }
    }
    const int32_t lastRow = Min((visible.Y2 - visible.Y1 + 1) / bin, HistogramBins - 1);
    for (int32_t r = 0; r <= lastRow; ++r) {
        if (const int32_t n = rows[std::size_t(r)]; n > 0) {
            const int32_t y = BoardToScreenY(vy + bin * r + half);
            DrawScreenLine(Scr.Right, y, Scr.Right - n + 1, y);
        }
    }
}

// At most one overlay is drawn, since ShowOverlay writes back the same stage it was called for.
// Neither state is stale, so no comparison starts from within a redraw.
void DrawNetlistOverlays(TNetlistEditor& editor) {
    if (editor.NetlistState() == nsRatsNest) ShowOverlay(editor, DrawRatsNest, nsRatsNest);
    if (editor.NetlistState() == nsHistogram) ShowOverlay(editor, DrawHistogram, nsHistogram);
}

void MakeNetlistStale(TNetlistEditor& editor) {
    const uint8_t was = editor.NetlistState();
    if (was == nsStale) return;
    // Must precede the redraw request, or the redraw could find the old overlay state and draw
    // outdated links again. Without an overlay on screen no redraw is requested.
    editor.NetlistState() = nsStale;
    if (was == nsRatsNest || was == nsHistogram) editor.NetlistBoard().RequestRedraw();
}

void InitNetlistReports(TCompList& board) {
    // ShowNetlistReports takes a component without the visited flag as not named by the part list,
    // so flags left from earlier work would hide superfluous ones.
    board.ClearVisited();
    Reports.Reset();
    Reports.MissingPackages =
        std::make_unique<TTextWindow>(MissingPackagesTitle, MissingPackagesHelp);
    Reports.PackageDiffs = std::make_unique<TTextWindow>(PackageDiffsTitle, PackageDiffsHelp);
}

void NetlistReportLine(const std::string& window, const std::string& line) {
    TTextWindow* target = window == MissingPackageWindow ? Reports.MissingPackages.get()
                          : window == PackageDiffWindow  ? Reports.PackageDiffs.get()
                                                         : nullptr;
    // A line for an unknown window name, or one that comes while no reports are open, is dropped.
    if (target) target->AddLine(line);
}

// Components the part list did not name are counted, and marked when one of them has pins.
void ShowNetlistReports(TBoardView& board) {
    int32_t unnamed = 0, withPins = 0;
    board.ForEachComponent([&](int32_t p) {
        const TElem& c = *board.ElemAt(p);
        if (c.Has(efVisited)) return true;
        ++unnamed;
        for (int32_t pin = 1; pin <= c.PinCount(); ++pin)
            if (TCompList::HasPin(c, pin)) {
                // One pin is enough; stopping here counts the component once however many pins it
                // has.
                ++withPins;
                break;
            }
        return true;
    });
    // With five unnamed components of which two have pins, all five are marked and the warning
    // says 5. If none has pins, there is neither a mark nor a warning.
    if (withPins > 0)
        board.ForEachComponent([&](int32_t p) {
            TElem& c = *board.ElemAt(p);
            if (!c.Has(efVisited)) board.ChangeCompFlags(c, FlagOperand(efMarked));
            return true;
        });
    board.RedrawNow();
    ShowAndFree(Reports.MissingPackages, true);
    // Asked only after the first window has closed, since the user may quit while it is open. The
    // rest is then skipped, though the second window is still freed. Quitting is tested before the
    // call because an empty std::function throws.
    const bool go = !TextMsg.ClosingAll && !(Netlist.Hooks.Quitting && Netlist.Hooks.Quitting());
    if (go && withPins > 0)
        Netlist.Hooks.ShowError("WARNING: " + IntStr(unnamed) +
                                    " superfluous component(s) on the PCB",
                                SuperfluousHelp);
    ShowAndFree(Reports.PackageDiffs, go);
    if (go) MarkUndoCommand(board);
}

void LoadNetlist() {
    TNetlistEditor* editor = Editor();
    if (!editor) return;
    TBoardView& board = editor->NetlistBoard();
    MarkUndoCommand(board);
    // Has to be taken before the nets can be cleared below, so that PutBack can restore them when
    // the file does not open.
    TNetsBeforeRead kept(board);
    if (board.AnyConnection()) {
        const int answer = AskYesNoCancel(" Some nets already exist ", " Erase current netlist? ",
                                          EraseNetsQuestionHelp);
        if (answer == anCancel) return;
        // Answering no goes on with the existing nets in place.
        if (answer == anYes) board.ClearNets();
    }
    HideMenus();
    editor->SetCursorMode(cmMarkElement);
    board.CancelPendingOperation();
    RefreshMenus();
    // The windows must exist before the file is opened, because NetlistReportLine drops rows that
    // have no window.
    InitNetlistReports(board);
    NetlistFile.Store = &board;
    bool ok = false, isNew = false;
    NetlistFile.Open(ok, isNew);
    if (!ok) {
        kept.PutBack();
        // The caption shows the changed flag as it is again.
        board.RefreshStatus();
        Reports.Reset();
        return;
    }
    ShowNetlistReports(board);
    CloseAllMenus();
}

void EraseNetlist() {
    TNetlistEditor* editor = Editor();
    if (!editor ||
        !AskYesNo(" Entire netlist will be lost ", " Continue anyway? ", EraseNetlistQuestionHelp))
        return;
    TBoardView& board = editor->NetlistBoard();
    // The marks before and after set the erase apart from neighbouring changes as a command of its
    // own.
    MarkUndoCommand(board);
    board.ClearNets();
    MarkUndoCommand(board);
}

// Every numbered pin joins the net of the first pin whose copper reaches it.
void AddTracks() {
    TNetlistEditor* editor = Editor();
    if (!editor || !AskYesNo(" All existing tracks will be added to the netlist ",
                             " Continue anyway? ", AddTracksQuestionHelp))
        return;
    TBoardView& board = editor->NetlistBoard();
    MarkUndoCommand(board);
    board.CancelPendingOperation();
    Netlist.Hooks.ShowBusy("Computing board netlist . . . ");
    // The visited flag tells which pads an earlier flood has reached, so it must start clear. If
    // pins A, B and C share copper, the flood from A joins B and C to it, and the loop then passes
    // over both.
    board.ClearVisited();
    const TPosRange pads = board.Range(etPad);
    // Scratch only: the callback overwrites both as well, and just the result of FindNumberedPin
    // is used.
    int32_t comp = 0, pin = 0;
    for (int32_t p = pads.From; p <= pads.To; ++p) {
        const TElem& e = *board.ElemAt(p);
        const int32_t start = board.HandleAt(p);
        if (!e.Has(efMember) || e.Has(efVisited) || !FindNumberedPin(board, start, comp, pin))
            continue;
        FloodConnected(
            board, p,
            [&](int32_t position) {
                const int32_t h = board.HandleAt(position);
                if (FindNumberedPin(board, h, comp, pin)) board.JoinNets(start, h);
            },
            false);
    }
    MarkUndoCommand(board);
    Netlist.Hooks.EndBusy();
}

void CompareCommand() {
    TNetlistEditor* editor = Editor();
    if (!editor) return;
    CompareNetlist(editor->NetlistBoard(), true, &editor->NetlistState());
    // The comparison has marked the shorts, so the board is redrawn when shorted tracks were
    // found.
    if (Netlist.ShortTracks > 0) editor->NetlistBoard().RedrawNow();
}

void ShowRatsNest() {
    if (TNetlistEditor* editor = Editor()) ShowOverlay(*editor, DrawRatsNest, nsRatsNest);
}

void ShowHistogram() {
    if (TNetlistEditor* editor = Editor()) ShowOverlay(*editor, DrawHistogram, nsHistogram);
}

void ViewLinks() {
    TNetlistEditor* editor = Editor();
    if (!editor || !EnsureCompared(*editor)) return;
    std::vector<std::string> lines;
    MissingLinkLines(editor->NetlistBoard(), lines);
    // Component names are shown as they are: '>' or '|' in a name is no caption mark.
    TLiteralTextWindow window("Missing Links", MissingLinksHelp);
    ShowLines(window, lines);
}

void NetlistStatistics() {
    TNetlistEditor* editor = Editor();
    if (!editor || !EnsureCompared(*editor)) return;
    std::vector<std::string> lines;
    StatisticsLines(editor->NetlistBoard(), lines);
    // Unlike the link list this needs the plain window, since the statistics rows contain '|' as a
    // caption mark.
    TTextWindow window("Netlist Statistics", StatisticsWindowHelp);
    ShowLines(window, lines);
}

// Connecting and disconnecting pins only switch the cursor mode; the other items run a function of
// this module directly.
TMenuEntry* CreateNetlistMenu() {
    return BuildMenuItems({
        {">Load Netlist", LoadNetlistHelp, Command(LoadNetlist)},
        {">Erase Netlist", EraseNetlistHelp, Command(EraseNetlist)},
        {">Add Tracks|", AddTracksHelp, Command(AddTracks)},
        {">Connect Pins", ConnectPinsHelp, EnterMode(cmConnectFirst)},
        {">Disconnect Pin|", DisconnectPinHelp, EnterMode(cmDisconnect)},
        {"C>ompare", CompareHelp, Command(CompareCommand)},
        {"Show >Rats' Nest", RatsNestHelp, Command(ShowRatsNest)},
        {"Show >Histogram|", HistogramHelp, Command(ShowHistogram)},
        {">View Links", ViewLinksHelp, Command(ViewLinks)},
        {">Statistics", StatisticsHelp, Command(NetlistStatistics)},
    });
}

} // namespace pcb
