// The connection router: routes one pair of pins of a net with the wave of Lee, takes up
// rippable copper that the path crosses, lays the path as segments and vias, and routes
// again every connection it took up, with one level less of rip-up. Every board change
// goes through the router board's store, so the caller's undo log records it.
//
// Two modes lay the same copper under the same handles: the literal mode clears every
// wave code and redraws every obstacle at each seeding; the fast mode keeps the obstacles
// current from the elements that changed and clears only where the last wave wrote.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "routing/grid/Lee.h"

#include <cstdint>
#include <vector>

namespace pcb {

// The editor operations the router takes up copper with; the editor fills them, tests and
// benchmarks give a plain store's.
class TRouterEditor {
public:
    virtual ~TRouterEditor() = default;
    // Erases the element's image and hides it (with its members).
    virtual void LiftElement(int32_t position) = 0;
    // Deletes what carries Flag; with Join the segments left behind are joined.
    virtual void EraseFlagged(uint16_t flag, bool join) = 0;
};

struct RouterOptions {
    // Rip-up levels still allowed; rip-up is tried only while above 0.
    int32_t Depth = 0;
    // New elements get the marked flag, otherwise the router's temporary flag.
    bool Mark = false;
    // Every pin of the target's net with its copper is a target.
    bool SecondaryTargets = false;
};

struct RouterStats {
    int32_t Depth = 0;     // current recursion depth, 1 at the top
    int32_t Routed = 0;    // paths laid
    int32_t Secondary = 0; // paths that ended on another pin of the net
    int32_t RippedUp = 0;  // connections taken up
    // Connections taken up whose ends reach no net pin: their copper stays removed.
    int32_t Dropped = 0;
    bool operator==(const RouterStats&) const = default;
};

// What a path crosses: a track obstacle, a via obstacle under a via, a blocked corner.
constexpr int32_t ConflictTrack = 0x8000, ConflictVia = 0x4000, ConflictCorner = 0x2000;

struct ConflictEntry {
    int32_t X = 0, Y = 0;
    int32_t Layer = 0; // 0 = A, 1 = B
    int32_t Kind = 0;
};
using TConflicts = std::vector<ConflictEntry>;

// One end of a taken-up connection: where the walk along its copper stopped, on which
// copper layer, and the net pin that the copper left there leads to (0 when none).
struct RipUpEnd {
    int32_t X = 0, Y = 0;
    int32_t Layer = 0;
    int32_t Pin = 0;
};
struct RipUpEntry {
    RipUpEnd End[2];
};
using TRipUpList = std::vector<RipUpEntry>;

// One piece of a path's copper as TraceBack lays it: a segment of the routed line type
// from P1 to P2 on a copper layer, or a via of the routed via type at P1. A piece that
// takes up the offset of an end off the grid belongs to that end.
enum TPathEnd : uint8_t { peNone, peTarget, peSource };
struct TPathPiece {
    TPoint P1, P2;
    int Layer = 0;
    bool Via = false;
    TPathEnd End = peNone;
};
using TPathPieces = std::vector<TPathPiece>;

// Where a path meets the copper it joins, and on which layers.
struct TPathJoint {
    TPoint Point;
    TLayerMask Layers = 0;
};

// The elements as the fast mode last drew them: the start of each record, how it was
// drawn, and the cells it touched.
struct TDrawnElem {
    uint8_t Head[20] = {};
    uint8_t Size = 0; // bytes of Head in use; 0 for no element
    uint8_t Mode = 0;
    bool Changed = false;
    TBox Reach;
};

struct TRouterState {
    TRouterEditor* RouterEditor = nullptr;
    // Removes the outlines of the routing window and of the next link before the board
    // changes.
    void (*HideOutlines)() = nullptr;
    // Polled before each wave and within long ones: true ends the connection as a
    // failure, its waves unfinished.
    bool (*StopRequested)() = nullptr;
    // Called after each wave of a connection, with the grid as the wave left it and
    // whether it reached a target (LeeState.Settled is -1 when it was cut short).
    void (*WaveEnded)(bool found) = nullptr;
    // The reference mode: every seeding clears all wave codes and redraws every obstacle.
    bool LiteralMode = false;

    TConflicts Conflicts;
    TGridCell EndCell, StartCell;
    int EndDir = 0, StartDir = 0;
    bool NewCopperRippable = false;
    // The end cells of the connection in progress that no path may use again: the copper
    // between them and their pins cannot be laid clean. UncleanEnd is the end of the
    // last path that TraceBack refused, when it was refused for a piece at an end.
    std::vector<TGridCell> BlockedEnds;
    TGridCell UncleanEnd;
    bool HasUncleanEnd = false;
    // The handles of the elements TraceBack laid since the router's user emptied the list.
    std::vector<int32_t> Laid;

    // Fast mode: the grid generation its obstacles belong to (-1 none), the elements as
    // drawn by handle, what the rip-up search drew beside them, where waves wrote.
    int64_t DrawnGeneration = -1;
    std::vector<TDrawnElem> Drawn;
    std::vector<int32_t> DrawnHandles;
    std::vector<TBox> Scratched;
    TBox WaveBox;

    void Reset() { *this = TRouterState{}; }
};
extern TRouterState RouterState;

inline auto& RouterEditor = RouterState.RouterEditor;
inline auto& LiteralMode = RouterState.LiteralMode;
inline auto& Conflicts = RouterState.Conflicts;
inline auto& EndCell = RouterState.EndCell;
inline auto& StartCell = RouterState.StartCell;
inline auto& EndDir = RouterState.EndDir;
inline auto& StartDir = RouterState.StartDir;
inline auto& NewCopperRippable = RouterState.NewCopperRippable;

// Results of RouteConnection.
constexpr int RouteDone = 0, RouteAlreadyConnected = 3, RouteFailed = 4;

// From and To are handles of pins of one net; Window is a cell box. Needs a workspace with
// clearances and WorkingCosts.
int RouteConnection(int32_t from, int32_t to, const TBox& window, const RouterOptions& options,
                    RouterStats& stats);
// Seeds the wave of a connection: its sources, its targets and their pin's cell.
void SeedConnection(TWaveInput& wave, int32_t& from, int32_t& to, bool& connected,
                    bool secondaryTargets);
void TraceConflicts();
void CollectRipUps(int32_t from, TRipUpList& ripUps);
bool TraceBack(int32_t from, int32_t to, bool mark);
bool TargetReached(int32_t from, int32_t to, bool secondaryTargets);

// Steps of the above.
void RipUpConflict(int32_t position, bool& ripped, TRipUpList& ripUps);
void FollowTrack(TPoint point, int layer, RipUpEnd& end);
// The two pieces from P1 to P2, an orthogonal one and one at 45 degrees; no piece of
// length 0.
void AddDogleg(TPoint p1, TPoint p2, int layer, TPathEnd end, TPathPieces& pieces);
void MarkNewElement(int32_t handle, bool mark);
// The number of elements at the cell's grid point (> 0), 0 with Point at a pin of the net
// in the cell, -1 when neither.
int PathEndPoint(int32_t pin, int dir, const TGridCell& cell, TPoint& point);
// The segment that joins the two pins' copper in one cell, and where it joins them.
bool JoinInCell(int32_t from, int32_t to, TPathPieces& pieces, TPathJoint joints[2]);
// The first piece that would come closer than the layer's gaps to copper that the path
// does not join (copper joined to the copper at neither joint), as the isolation check
// measures the two; none when the path can be laid clean.
const TPathPiece* UncleanPiece(const TPathPieces& pieces, const TPathJoint joints[2]);
void MarkNetTemporary(int32_t from);
void ClearTemporaryMarks();
void VisitNet(int32_t from);

// The grid steps of a seeding: the wave codes cleared before it, the obstacles drawn
// after it. The literal mode does both over the whole grid; the fast mode clears where
// waves wrote and redraws around the elements that changed.
// Window: where the seeding and the wave that follows will write.
void ClearSeedingWaves(const TBox& window);
void DrawSeedingObstacles();

} // namespace pcb
