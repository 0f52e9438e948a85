// Copper pouring: the free copper of one layer that the cursor points at inside the marked
// window, kept clear of all other copper by the isolation gaps and joined to the copper of
// the net under the cursor. The pour layer's obstacles are drawn into word A of a router
// grid at the cursor grid, a scan-line fill marks the reachable cells poured, and the
// poured cells become track segments of the pour line type: hatch lines along rows and
// columns and an outline around the poured area. A pad of the seed's net that such a line
// touches without copper joining the two gets a path of lines from its centre to that
// line's copper, and so do two pieces of the pour that pass too close; a pad that no path
// can join keeps its clearance, and the pour is laid again. Runs on Routing.Editor, the board
// editor, and shows its errors through Routing.Hooks; a pour that lays nothing says why in the
// message line.
#pragma once

#include "board/store/Elems.h"
#include "board/store/ElemsGeometry.h"

#include <cstdint>
#include <vector>

namespace pcb {

struct TWaveInput;

struct TPouringState {
    // The store's free room when the outline's strips were last joined, and the column
    // the next strip starts at.
    int32_t FreeAtJoin = 0;
    int32_t JoinColumn = 0;
    // Of the last pour: the cells the fill marked, and the strips joined early because the
    // store's free room ran low.
    int64_t CellsPoured = 0;
    int32_t EarlyJoins = 0;
    // The lines it laid (inserted or refused by a full store); the paths that joined the
    // seed's pads to lines that touched them, and the pairs of a pad and a touching line
    // that no path joined.
    int64_t LinesLaid = 0;
    int32_t PadsJoined = 0, PadsLeftTouched = 0;
    // Likewise of the pour's lines and another piece's lines or the seed's segments that
    // they came closer to than the line-to-line gap.
    int32_t LinesJoined = 0, LinesLeftTouched = 0;
    // The seed's pads that a pour cut off, kept clear when it was laid again.
    int32_t PadsKeptClear = 0;

    void Reset() { *this = TPouringState{}; }
};
extern TPouringState Pouring;

// Why a pour laid nothing: the copper under the cursor could not be joined by the grid's
// lines (off its points, or a pad outside its cells) and kept its clearance; or the cursor
// cell lies outside the window's cells, inside an obstacle, or in an area too small for a
// line.
constexpr const char* SeedOffGridText =
    "Nothing poured: the copper under the cursor cannot be reached on this grid";
constexpr const char* NothingFreeText = "Nothing poured: no free area at the cursor";
// The cursor on a drawing (a line or arc on a layer that is no copper) with no copper under
// it.
constexpr const char* NoCopperText = "Nothing poured: no copper under the cursor";

// Enter in Pour Copper: the cursor, the element under it, the marked window and the
// cursor grid of the board editor.
void PourCopper();
// Fills from the seed's copper (a handle, or 0) and the cursor cell of board point X, Y
// inside CellWindow, then draws the poured cells; the spacings in grid steps, 0 for none.
int PourArea(int32_t seed, int32_t x, int32_t y, int32_t rowSpacing, int32_t columnSpacing,
             const TBox& cellWindow);
// The scan-line fill of word A inside the wave's window from the cells of its queue;
// cells queued on word B start nothing.
void FloodFill(const TWaveInput& wave);
void FloodSeed(const TWaveInput& wave, int32_t x, int32_t y);
// A segment between two grid points on RoutedLayerA with RoutedLineType; its handle, 0 when
// the points are one or the store refused it.
int32_t AddPourLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Of word A of cell X, Y: no track bit and a code, poured or a seed.
bool IsPouredCell(int32_t x, int32_t y);

// The pad's centre is a poured grid point of the window.
bool CentredOnPouredPoint(const TElem& pad);
// The visited pads with copper on the pour layer: when the obstacles are drawn, the seed's
// pads that no obstacle stands for.
std::vector<int32_t> FreeSeedPads(TElemList& store);

// After the drawing and its clean-up, while the grid holds the pour: each pad of the
// seed's copper (the visited elements) with copper on the pour layer, centred on a poured
// grid point, that a line of the pour not joined to it by copper comes closer to than the
// pad-to-line gap gets a path of grid steps over poured cells, through no copper of a
// third group, from its centre to the nearest grid point of that line's copper; likewise
// each line of the pour that comes closer than the line-to-line gap to another line of the
// pour or a segment of the seed's copper not joined to it, from its grid point nearest to
// that copper. The paths end on lines without splitting them: a clean-up is due when any
// was laid. The visited flags stay on the seed's copper. Cut gets the pads of Free (the
// seed's pads drawn as no obstacle) that a line of the pour still comes closer to than
// the gap without copper joining them. Returns the number of paths.
int32_t JoinTouchedCopper(const std::vector<int32_t>& free, std::vector<int32_t>& cut);

} // namespace pcb
