#include "routing/router/Router.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "routing/grid/RBitmap.h"

#include <algorithm>
#include <utility>

namespace pcb {

TRouterState RouterState;
const TModuleReset RouterStateReset{RouterState};

namespace {

int32_t PositionOf(int32_t handle) {
    return RouterStore().PositionOf(handle);
}

void CallHideOutlines() {
    if (RouterState.HideOutlines) RouterState.HideOutlines();
}

void ClearVisited() {
    RouterStore().ClearVisited();
}

bool IsVisited(int32_t handle) {
    const TElem* e = RouterStore().Elem(handle);
    return e && e->Has(efVisited);
}

int CopperLayer(int k) {
    return k == 0 ? RoutedLayerA : RoutedLayerB;
}

// The layers on which a path's end in the cell meets copper: the via's when the path
// arrives there through a via.
TLayerMask EndLayers(int dir, const TGridCell& cell) {
    return dir == DirVia ? PadLayerMasks[std::size_t(RoutedViaType)]
                         : LayerBit(CopperLayer(cell.Layer));
}

// The grid cell nearest a board point.
TGridCell NearestCell(int32_t x, int32_t y, int layer) {
    const int32_t g = CellSize;
    return TGridCell{(x - GridOriginX + g / 2) / g, (y - GridOriginY + g / 2) / g, layer};
}

TPoint CellPoint(const TGridCell& cell) {
    return GridToBoard(cell.X, cell.Y);
}

int WaveCode(int32_t x, int32_t y, int layer) {
    return CellWord(x, y, layer) & CellWaveCode;
}

// The pin's centre rounds to the cell and its pad has a shape on the cell's layer.
bool PinAtCell(int32_t pin, const TGridCell& cell) {
    const TElem& p = *RouterStore().Elem(pin);
    const TGridCell c = NearestCell(p.X(), p.Y(), cell.Layer);
    return c == cell && PadShapeOf(uint8_t(p.PadType()), CopperLayer(cell.Layer)) != psNone;
}

int32_t NextInNet(int32_t pin) {
    return RouterStore().Elem(pin)->NextInNet();
}

void Flood(int32_t handle, const TVisitor& visitor, bool throughNets) {
    FloodConnected(RouterStore(), PositionOf(handle), visitor, throughNets);
}

// The visitor of TargetReached: the copper it reaches is drawn as obstacles (in the literal
// mode only: the fast mode draws from what changed when the grid is next read).
void DrawReachedCopper(int32_t position) {
    const TElem& e = *RouterStore().ElemAt(position);
    const int type = e.Type();
    Assert(type != etComponent && type != etBox && type != 13 && type != 15, "Router", 736);
    if (!LiteralMode) return;
    const bool rippable =
        NewCopperRippable && e.Has(efMarked) && !e.Has(efHidden) && !e.Has(efMember);
    if (type == etPad)
        RasterPad(e, rippable);
    else
        RasterElement(e, rippable);
}

// The centre of the last pin in To's ring (from Pin) that lies in the cell; with
// Connected only pins joined by copper to Pin.
bool LastPinInCell(int32_t pin, const TGridCell& cell, bool connected, TPoint& point) {
    if (connected) {
        ClearVisited();
        Flood(pin, NullVisitor, false);
    }
    bool found = false;
    int32_t p = pin;
    do {
        if ((!connected || IsVisited(p)) && PinAtCell(p, cell)) {
            const TElem& e = *RouterStore().Elem(p);
            point = TPoint{e.X(), e.Y()};
            found = true;
        }
        p = NextInNet(p);
    } while (p != pin && p != 0);
    return found;
}

} // namespace

void MarkNewElement(int32_t handle, bool mark) {
    if (handle == 0) return;
    ChangeFlags(*RouterStore().Elem(handle), FlagOperand(mark ? efMarked : efRouter));
    RouterStore().ShowElement(handle);
}

void AddDogleg(TPoint p1, TPoint p2, int layer, TPathEnd end, TPathPieces& pieces) {
    const int32_t dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    const int32_t e = Min(std::abs(dx), std::abs(dy));
    const TPoint c{p2.X - e * Sign(dx), p2.Y - e * Sign(dy)};
    for (const auto& [a, b] : {std::pair{p1, c}, std::pair{c, p2}})
        if (a != b) pieces.push_back(TPathPiece{a, b, layer, false, end});
}

int PathEndPoint(int32_t pin, int dir, const TGridCell& cell, TPoint& point) {
    const TLayerMask layers = EndLayers(dir, cell);
    point = CellPoint(cell);
    SplitSegmentsAt(RouterStore(), point.X, point.Y, layers);
    TNeighbours touching;
    CollectTouchingAt(RouterStore(), point, layers, touching);
    if (!touching.empty()) return int(touching.size());
    int32_t p = pin;
    do {
        if (PinAtCell(p, cell)) {
            const TElem& e = *RouterStore().Elem(p);
            point = TPoint{e.X(), e.Y()};
            return 0;
        }
        p = NextInNet(p);
    } while (p != pin && p != 0);
    return -1;
}

bool JoinInCell(int32_t from, int32_t to, TPathPieces& pieces, TPathJoint joints[2]) {
    Assert(StartCell == EndCell, "Router", 599);
    Assert(WaveCode(EndCell.X, EndCell.Y, EndCell.Layer) == SeedBoth, "Router", 600);
    TPoint p1, p2;
    bool found;
    if (PathEndPoint(to, EndDir, EndCell, p2) <= 0) {
        // Both pins must exist; a cell that holds only one of them fails the connection.
        found = LastPinInCell(to, EndCell, true, p1) && LastPinInCell(from, EndCell, true, p2);
    } else {
        p2 = CellPoint(EndCell);
        found = LastPinInCell(to, EndCell, false, p1);
    }
    if (!found || p1 == p2) return false;
    const int layer = CopperLayer(EndCell.Layer);
    pieces.push_back(TPathPiece{p1, p2, layer, false, peNone});
    joints[0] = TPathJoint{p1, LayerBit(layer)};
    joints[1] = TPathJoint{p2, LayerBit(layer)};
    return true;
}

namespace {

// The pieces of the path that the wave left from EndCell back to StartCell, in the order
// they are laid, and the two points where it joins copper.
bool PlanWalk(int32_t from, int32_t to, TPathPieces& pieces, TPathJoint joints[2]) {
    TPoint tp, sp;
    if (PathEndPoint(to, EndDir, EndCell, tp) < 0) return false;
    if (PathEndPoint(from, StartDir, StartCell, sp) < 0) return false;
    joints[0] = TPathJoint{tp, EndLayers(EndDir, EndCell)};
    joints[1] = TPathJoint{sp, EndLayers(StartDir, StartCell)};
    const TPoint endGrid = CellPoint(EndCell), startGrid = CellPoint(StartCell);
    // A dogleg that reaches a pin off its cell's grid point takes up that end's offset.
    auto dogleg = [&](TPoint a, TPoint b, int layer) {
        const TPathEnd end = tp != endGrid && (a == tp || b == tp)     ? peTarget
                             : sp != startGrid && (a == sp || b == sp) ? peSource
                                                                       : peNone;
        AddDogleg(a, b, layer, end, pieces);
    };
    int32_t x = EndCell.X, y = EndCell.Y;
    int k = EndCell.Layer;
    TPoint prev = tp;
    if (EndDir == DirVia) {
        dogleg(tp, endGrid, CopperLayer(k));
        prev = endGrid;
    }
    for (int d = EndDir; IsWalkDir(d);) {
        if (d == DirVia) {
            k = 1 - k;
            pieces.push_back(TPathPiece{GridToBoard(x, y), GridToBoard(x, y), 0, true, peNone});
            d = WaveCode(x, y, k);
            continue;
        }
        do {
            x -= StepDX[d];
            y -= StepDY[d];
        } while (WaveCode(x, y, k) == d);
        const int e = WaveCode(x, y, k);
        const bool diagonal = IsDiagonalDir(d);
        if (!IsWalkDir(e)) {
            // One run between two pins off the grid: the target's offset is taken up by a
            // jog of its own, so that the run keeps to the grid the wave cleared.
            if (prev == tp && tp != endGrid && sp != startGrid) {
                dogleg(tp, endGrid, CopperLayer(k));
                prev = endGrid;
            }
            if (diagonal)
                dogleg(sp, prev, CopperLayer(k));
            else
                dogleg(prev, sp, CopperLayer(k));
        } else {
            const TPoint p = GridToBoard(x, y);
            if (diagonal)
                dogleg(prev, p, CopperLayer(k));
            else
                dogleg(p, prev, CopperLayer(k));
            prev = p;
        }
        d = e;
    }
    return true;
}

// The cell of the path's end whose piece cannot be laid clean, for the next waves to
// avoid.
void NoteUncleanEnd(const TPathPiece* unclean) {
    RouterState.HasUncleanEnd = unclean->End != peNone;
    RouterState.UncleanEnd = unclean->End == peTarget ? EndCell : StartCell;
}

// Blocks the end noted by the last refused path; false when there is none, or when that
// end was blocked before (the wave can still end in a source cell that is blocked).
bool BlockUncleanEnd() {
    std::vector<TGridCell>& blocked = RouterState.BlockedEnds;
    if (!RouterState.HasUncleanEnd ||
        std::find(blocked.begin(), blocked.end(), RouterState.UncleanEnd) != blocked.end())
        return false;
    blocked.push_back(RouterState.UncleanEnd);
    return true;
}

// After each seeding: a blocked end is a fixed track obstacle on its layer, cleared again
// where the next seeding redraws.
void DrawBlockedEnds() {
    for (const TGridCell& c : RouterState.BlockedEnds) {
        CellAt(c.X, c.Y) |= TrackMask(c.Layer, false);
        RouterState.Scratched.push_back(TBox{c.X, c.Y, c.X, c.Y});
        ObstaclesValid = false;
    }
}

} // namespace

bool TraceBack(int32_t from, int32_t to, bool mark) {
    CallHideOutlines();
    RouterState.HasUncleanEnd = false;
    TPathPieces pieces;
    TPathJoint joints[2];
    if (!(IsWalkDir(EndDir) ? PlanWalk(from, to, pieces, joints)
                            : JoinInCell(from, to, pieces, joints)))
        return false;
    if (const TPathPiece* unclean = UncleanPiece(pieces, joints)) {
        NoteUncleanEnd(unclean);
        return false;
    }
    TElemList& store = RouterStore();
    for (const TPathPiece& piece : pieces) {
        const int32_t handle =
            piece.Via ? store.AddPadPt(piece.P1, uint16_t(RoutedViaType))
                      : store.AddLineLT(piece.P1, piece.P2, RoutedLineType, piece.Layer);
        MarkNewElement(handle, mark);
        if (handle != 0) RouterState.Laid.push_back(handle);
    }
    return true;
}

void TraceConflicts() {
    Conflicts.clear();
    int32_t x = EndCell.X, y = EndCell.Y;
    int k = EndCell.Layer;
    auto list = [&](int32_t cx, int32_t cy, int32_t kind) {
        Conflicts.push_back(ConflictEntry{cx, cy, k, kind});
    };
    for (int d = EndDir; IsWalkDir(d);) {
        const uint16_t word = CellWord(x, y, k);
        if (d == DirVia) {
            if ((word & CellVia) != 0) list(x, y, ConflictVia);
            k = 1 - k;
        } else {
            if ((word & CellTrack) != 0) list(x, y, ConflictTrack);
            if (IsDiagonalDir(d)) {
                // The lower-left cell of the grid square that the arriving step crossed.
                const int32_t sx = StepDX[d] > 0 ? x - 1 : x, sy = StepDY[d] > 0 ? y - 1 : y;
                if ((CellWord(sx, sy, k) & CellCorner) != 0) list(sx, sy, ConflictCorner);
            }
            x -= StepDX[d];
            y -= StepDY[d];
        }
        StartDir = d;
        d = WaveCode(x, y, k);
    }
    if ((CellWord(x, y, k) & CellTrack) != 0) list(x, y, ConflictTrack);
    StartCell = TGridCell{x, y, k};
}

void VisitNet(int32_t from) {
    ClearVisited();
    Flood(from, NullVisitor, true);
}

void MarkNetTemporary(int32_t from) {
    ClearVisited();
    Flood(
        from,
        [](int32_t position) {
            ChangeFlags(*RouterStore().ElemAt(position), FlagOperand(efRouter));
        },
        true);
}

void ClearTemporaryMarks() {
    RouterStore().ChangeAllFlags(FlagOperand(0, efRouter));
}

// The fast mode draws nothing here, so the copper beyond From's is not walked.
bool TargetReached(int32_t from, int32_t to, bool secondaryTargets) {
    ClearVisited();
    Flood(from, DrawReachedCopper, false);
    const bool reached = IsVisited(to);
    if (!LiteralMode) return reached;
    Flood(to, DrawReachedCopper, false);
    if (secondaryTargets)
        for (int32_t p = NextInNet(to); p != to && p != 0; p = NextInNet(p))
            Flood(p, DrawReachedCopper, false);
    return reached;
}

void SeedConnection(TWaveInput& wave, int32_t& from, int32_t& to, bool& connected,
                    bool secondaryTargets) {
    ClearSeedingWaves(wave.Window);
    const TElem* f = RouterStore().Elem(from);
    const TElem* t = RouterStore().Elem(to);
    // The wave starts at the pin with the larger X, on equal X at the larger Y.
    if (f->X() < t->X() || (f->X() == t->X() && f->Y() < t->Y())) {
        std::swap(from, to);
        std::swap(f, t);
    }
    const TGridCell target = NearestCell(t->X(), t->Y(), 0);
    wave.TargetCellX = target.X;
    wave.TargetCellY = target.Y;
    ClearVisited();
    const auto seed = [&](int32_t position) { SeedFromElement(wave, position); };
    wave.SeedCode = SeedSource;
    LeeState.TargetCells.clear();
    Flood(from, seed, false);
    connected = IsVisited(to);
    if (!connected) {
        wave.SeedCode = SeedTarget;
        Flood(to, seed, false);
        if (secondaryTargets)
            for (int32_t p = NextInNet(to); p != to && p != 0; p = NextInNet(p))
                Flood(p, seed, false);
    }
    DrawSeedingObstacles();
    DrawBlockedEnds();
}

int RouteConnection(int32_t from, int32_t to, const TBox& window, const RouterOptions& options,
                    RouterStats& stats) {
    // Its walks clear only what they marked: nothing else marks visited meanwhile.
    const TKeptVisits visits(RouterStore());
    stats.Depth += 1;
    TRipUpList ripUps;
    RouterState.BlockedEnds.clear();
    bool found = false, reached = false, connected = false;
    // One wave from a fresh seeding; the queue lives for this wave only.
    auto wave = [&](bool ripUp) {
        if (RouterState.StopRequested && RouterState.StopRequested()) {
            LeeState.Settled = -1;
            return false;
        }
        TQueue queue;
        TWaveInput input = WaveInput(window, queue, WorkingCosts);
        input.ReachFirst = !LiteralMode;
        input.Stop = RouterState.StopRequested;
        SeedConnection(input, from, to, connected, options.SecondaryTargets);
        if (connected) return false;
        const bool reached =
            ripUp ? ExpandWithRipUp(input, EndCell, EndDir) : Expand(input, EndCell, EndDir);
        if (RouterState.WaveEnded) RouterState.WaveEnded(reached);
        return reached;
    };
    do {
        found = wave(options.Depth > 0);
        if (found) {
            TraceConflicts();
            if (!Conflicts.empty()) {
                CollectRipUps(from, ripUps);
                found = wave(false);
                if (found) {
                    TraceConflicts();
                    // Copper of the connection's own net over a source cell can still be
                    // in the way; the connection fails instead of the program.
                    found = Conflicts.empty();
                }
            }
        }
        if (found) {
            if (TraceBack(from, to, options.Mark))
                stats.Routed += 1;
            else if (BlockUncleanEnd())
                continue; // the wave searches on without that end
            else
                found = false;
        }
        if (RouterStore().Status != lsNone) {
            found = false;
            break;
        }
        NewCopperRippable = ripUps.empty() && stats.Depth == 1;
        // Without a path the loop ends whatever the check says; only the literal mode
        // draws in it.
        reached = (found || LiteralMode) && TargetReached(from, to, options.SecondaryTargets);
        if (found && !reached) stats.Secondary += 1;
        CallHideOutlines();
    } while (!reached && found);
    RouterState.BlockedEnds.clear();

    if (!ripUps.empty() || stats.Depth > 1) {
        stats.RippedUp += int32_t(ripUps.size());
        MarkNetTemporary(from);
        RouterOptions inner = options;
        inner.Depth -= 1;
        bool rerouting = true;
        for (const RipUpEntry& entry : ripUps) {
            if (entry.End[0].Pin == 0 || entry.End[1].Pin == 0) {
                stats.Dropped += 1;
                continue;
            }
            if (rerouting && RouteConnection(entry.End[0].Pin, entry.End[1].Pin, InnerGridBox(),
                                             inner, stats) == RouteFailed) {
                found = false;
                rerouting = false;
            }
        }
        if (stats.Depth == 1) {
            ClearTemporaryMarks();
            ObstaclesValid = false;
        }
    }
    stats.Depth -= 1;
    if (connected) return RouteAlreadyConnected;
    return found ? RouteDone : RouteFailed;
}

} // namespace pcb
