#include "board/copper/Connect.h"
#include "board/store/Dimens.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/Isolate.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"
#include "routing/pour/Pouring.h"

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pcb {

namespace {

// Sets joined by Join, each named by its root.
class TDisjointSets {
public:
    int32_t Add() {
        up_.push_back(int32_t(up_.size()));
        return int32_t(up_.size()) - 1;
    }
    int32_t Root(int32_t k) {
        while (up_[std::size_t(k)] != k)
            k = up_[std::size_t(k)] = up_[std::size_t(up_[std::size_t(k)])];
        return k;
    }
    void Join(int32_t a, int32_t b) { up_[std::size_t(Root(a))] = Root(b); }

private:
    std::vector<int32_t> up_;
};

// The copper groups of the store, labelled by a flood when first asked for, and the
// groups that paths join before the clean-up splits the lines at their ends. A path is
// marked visited, so that no flood enters it: a group found later through one merely
// stays apart.
class TCopperGroups {
public:
    explicit TCopperGroups(TElemEditor& store)
        : store_(store), label_(std::size_t(store.Capacity()) + 1, 0) {
        store.ClearVisited();
        groups_.Add();
    }
    int32_t Of(int32_t handle) {
        if (label_[std::size_t(handle)] == 0) {
            const int32_t group = groups_.Add();
            FloodConnected(
                store_, store_.PositionOf(handle),
                [&](int32_t p) { label_[std::size_t(store_.HandleAt(p))] = group; }, false);
        }
        return groups_.Root(label_[std::size_t(handle)]);
    }
    void AddPath(int32_t handle, int32_t group) {
        label_[std::size_t(handle)] = group;
        ChangeFlags(*store_.Elem(handle), FlagOperand(efVisited));
    }
    void Join(int32_t a, int32_t b) { groups_.Join(a, b); }
    // B lies in A's group. A's group is labelled whole, so B not labelled yet lies in
    // another: no flood of its own is due.
    bool Same(int32_t a, int32_t b) {
        const int32_t group = Of(a), other = label_[std::size_t(b)];
        return other != 0 && groups_.Root(other) == group;
    }

private:
    TElemEditor& store_;
    // Group 0 stands for none.
    std::vector<int32_t> label_;
    TDisjointSets groups_;
};

// Board point P lies on the straight segment E.
bool OnSegment(const TElem& e, TPoint p) {
    TPoint a, b;
    ElemEndPoints(e, a, b);
    const int64_t dx = b.X - a.X, dy = b.Y - a.Y, px = p.X - a.X, py = p.Y - a.Y;
    return dx * py == dy * px && px * dx + py * dy >= 0 && px * dx + py * dy <= dx * dx + dy * dy;
}

// Calls F with the handle of every straight segment of the pour layer through board point
// P.
template <class F> void ForSegmentsThrough(TElemEditor& store, TPoint p, const F& f) {
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(TBox{p.X, p.Y, p.X, p.Y}, ranges);
    for (int type = etHorizontal; type <= etDiagonal135; ++type)
        for (int32_t q = ranges[type].From; q <= ranges[type].To; ++q)
            if (const TElem& e = *store.ElemAt(q); e.Layer() == RoutedLayerA && OnSegment(e, p))
                f(store.HandleAt(q));
}

// The seed's pads that a path could join at their centre: copper on the pour layer (as
// connectivity counts it), the centre a poured grid point of the window.
std::vector<int32_t> SeedPads(TElemEditor& store) {
    std::vector<int32_t> pads = FreeSeedPads(store);
    std::erase_if(pads, [&](int32_t h) { return !CentredOnPouredPoint(*store.Elem(h)); });
    return pads;
}

// The grid point of the straight segment E between grid points nearest to the copper of
// Other on the pour layer.
TPoint NearestGridPoint(const TElem& e, const TElem& other) {
    TPoint a, b;
    ElemEndPoints(e, a, b);
    TGapShape copper, point;
    BuildGapShape(other, RoutedLayerA, copper);
    point.Kind = gkCircle;
    const int32_t g = CellSize;
    const TPoint from{(a.X - GridOriginX) / g, (a.Y - GridOriginY) / g};
    const int32_t sx = Sign(b.X - a.X), sy = Sign(b.Y - a.Y);
    const int32_t steps = Max(std::abs(b.X - a.X), std::abs(b.Y - a.Y)) / g;
    TPoint best = from;
    double nearest = -1;
    for (int32_t k = 0; k <= steps; ++k) {
        const TPoint p{from.X + k * sx, from.Y + k * sy};
        const TPoint q = GridToBoard(p.X, p.Y);
        point.X1 = q.X, point.Y1 = q.Y;
        const double distance = ShapeDistance(copper, point);
        if (nearest < 0 || distance < nearest) best = p, nearest = distance;
    }
    return best;
}

class TPadJoiner {
public:
    explicit TPadJoiner(TElemEditor& store) : store_(store) {}

    // 1. The seed's pads and copper and the pour's lines, before the groups' floods mark
    //    copper visited.
    // 2. Rounds over the pads and the lines until one lays no path, since a path may
    //    touch other copper; a pour that touches nothing stays as it was.
    // 3. The pads of Free still touched from another group.
    // 4. The visited flags back on the seed's copper.
    int32_t Run(const std::vector<int32_t>& free, std::vector<int32_t>& cut) {
        const std::vector<int32_t> pads = SeedPads(store_);
        seed_.assign(std::size_t(store_.Capacity()) + 1, false);
        for (int32_t p = 1; p <= store_.Count(); ++p)
            if (store_.ElemAt(p)->Has(efVisited)) seed_[std::size_t(store_.HandleAt(p))] = true;
        kind_.assign(seed_.size(), kNone);
        for (int32_t p = 1; p <= store_.Count(); ++p) {
            const int32_t h = store_.HandleAt(p);
            kind_[std::size_t(h)] = Kind(*store_.ElemAt(p), h);
            if (kind_[std::size_t(h)] == kPourLine) lines_.push_back(h);
        }
        TCopperGroups groups(store_);
        groups_ = &groups;
        SkipLargestEndSet();
        int32_t paths = 0;
        for (int32_t laid = 1; laid > 0; paths += laid) {
            laid = 0;
            for (int32_t pad : pads)
                laid += JoinPad(pad);
            // Each line once, the paths as they are laid: joins only merge groups, and a
            // path that comes too close to a line finds it itself.
            for (; scanned_ < lines_.size(); ++scanned_)
                laid += JoinLine(lines_[scanned_]);
        }
        const int32_t gap = LayerGaps[std::size_t(RoutedLayerA)].PadToLine;
        for (int32_t pad : free)
            if (TouchingLine(pad, gap,
                             [&](int32_t h) { return IsPourLine(h) && !groups.Same(pad, h); }) != 0)
                cut.push_back(pad);
        groups_ = nullptr;
        store_.ClearVisited();
        for (int32_t h = 1; h <= store_.Capacity(); ++h)
            if (seed_[std::size_t(h)]) ChangeFlags(*store_.Elem(h), FlagOperand(efVisited));
        return paths;
    }

private:
    // The straight segments of the pour layer that a path can end on: the lines the pour
    // laid, of the pour's line type between two poured grid points and not of the seed's
    // copper, and the seed's own segments.
    enum TKind : uint8_t { kNone, kPourLine, kSeedSegment };
    TKind Kind(const TElem& e, int32_t handle) const {
        if (!IsStraightSegment(e.Type()) || e.Layer() != RoutedLayerA || e.Has(efMember))
            return kNone;
        if (seed_[std::size_t(handle)]) return kSeedSegment;
        if (e.LineType() != RoutedLineType) return kNone;
        TPoint ends[2];
        ElemEndPoints(e, ends[0], ends[1]);
        const int32_t g = CellSize;
        for (const TPoint& p : ends) {
            const int32_t dx = p.X - GridOriginX, dy = p.Y - GridOriginY;
            if (dx % g != 0 || dy % g != 0 || !XYInBox(dx / g, dy / g, RouteWindow) ||
                !IsPouredCell(dx / g, dy / g))
                return kNone;
        }
        return kPourLine;
    }
    bool IsPourLine(int32_t handle) const { return kind_[std::size_t(handle)] == kPourLine; }

    // The first line that Counts and that comes closer to the piece than the gap, as the
    // isolation check measures it; 0 for none.
    template <class Counts> int32_t TouchingLine(int32_t piece, int32_t gap, const Counts& counts) {
        const int32_t p = FirstTooClose(
            store_, *store_.Elem(piece), RoutedLayerA, gap, etDiagonal135,
            [&](int32_t q, const TElem&) { return !counts(store_.HandleAt(q)); },
            [&](const TElem&) { return gap; });
        return p == 0 ? 0 : store_.HandleAt(p);
    }

    // Paths from the piece to every line that Ends and that touches it from another group,
    // each from the grid point Start gives for that line; the number laid. Reach: the
    // steps from that point within which such a line passes.
    template <class Ends, class Start>
    int32_t JoinPiece(int32_t piece, int32_t gap, int32_t reach, const Ends& ends,
                      const Start& start, int32_t& joined, int32_t& leftTouched) {
        int32_t laid = 0;
        for (;;) {
            const auto key = [&](int32_t line) { return int64_t(piece) << 32 | line; };
            const int32_t line = TouchingLine(piece, gap, [&](int32_t h) {
                return ends(h) && !groups_->Same(piece, h) && !unreached_.contains(key(h));
            });
            if (line == 0) return laid;
            if (!LayPath(start(line), reach, groups_->Of(piece), groups_->Of(line))) {
                unreached_.insert(key(line));
                ++leftTouched;
                continue;
            }
            groups_->Join(groups_->Of(piece), groups_->Of(line));
            ++laid;
            ++joined;
        }
    }

    // From the pad's centre to the pour's lines. Lines that touch the pad pass closer to
    // its centre than its size, the width and twice the gap.
    int32_t JoinPad(int32_t pad) {
        const TElem& e = *store_.Elem(pad);
        const int32_t g = CellSize, gap = LayerGaps[std::size_t(RoutedLayerA)].PadToLine;
        int32_t size = 0;
        GapItemSize(e, RoutedLayerA, size);
        const int32_t reach = CeilDiv(size + Width() + 2 * gap, g) + 1;
        const TPoint centre{(e.X() - GridOriginX) / g, (e.Y() - GridOriginY) / g};
        return JoinPiece(
            pad, gap, reach, [&](int32_t h) { return IsPourLine(h); },
            [&](int32_t) { return centre; }, Pouring.PadsJoined, Pouring.PadsLeftTouched);
    }

    // From a line of the pour, at its grid point nearest to the other, to the pour's lines
    // and the seed's segments. Two lines that touch pass within two widths and the gap.
    int32_t JoinLine(int32_t line) {
        const int32_t gap = LayerGaps[std::size_t(RoutedLayerA)].LineToLine;
        const int32_t reach = CeilDiv(2 * Width() + gap, CellSize) + 1;
        return JoinPiece(
            line, gap, reach, [&](int32_t h) { return kind_[std::size_t(h)] != kNone; },
            [&](int32_t other) {
                return NearestGridPoint(*store_.Elem(line), *store_.Elem(other));
            },
            Pouring.LinesJoined, Pouring.LinesLeftTouched);
    }

    // Lines that share an end point lie in one group, and so does the largest set of the
    // pour's lines that their shared end points join. Two lines too close lie in two
    // groups, one of them not that set's: its lines need no search of their own, and no
    // flood labels them.
    void SkipLargestEndSet() {
        TDisjointSets sets;
        std::unordered_map<int64_t, int32_t> ends;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const int32_t set = sets.Add();
            TPoint a, b;
            ElemEndPoints(*store_.Elem(lines_[k]), a, b);
            for (const TPoint& p : {a, b})
                if (const auto [at, first] =
                        ends.try_emplace(int64_t(p.X) << 32 | uint32_t(p.Y), set);
                    !first)
                    sets.Join(set, at->second);
        }
        std::vector<int32_t> sizes(lines_.size(), 0);
        int32_t largest = 0;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const int32_t root = sets.Root(int32_t(k));
            if (++sizes[std::size_t(root)] > sizes[std::size_t(largest)]) largest = root;
        }
        std::vector<int32_t> searched;
        for (std::size_t k = 0; k < lines_.size(); ++k)
            if (sets.Root(int32_t(k)) != largest) searched.push_back(lines_[k]);
        lines_ = std::move(searched);
    }

    static int32_t Width() { return LineTypes[std::size_t(RoutedLineType)][RoutedLayerA]; }

    // 1. A breadth-first search in the wave's order of steps, over poured cells within
    //    Reach steps of Start, to the nearest grid point on copper of group Target; a
    //    diagonal step needs its square free of a corner bit, as the fill's. Grid points on
    //    copper of a third group are not entered: the path would cross it without a joint.
    //    A start on Target's copper lays nothing, which joins nothing.
    // 2. One line for each straight run of the path, in group Own.
    bool LayPath(TPoint start, int32_t reach, int32_t own, int32_t target) {
        TBox box{start.X - reach, start.Y - reach, start.X + reach, start.Y + reach};
        IntersectBox(box, RouteWindow);
        const int32_t w = box.X2 - box.X1 + 1;
        const auto index = [&](TPoint c) { return std::size_t((c.Y - box.Y1) * w + c.X - box.X1); };
        std::vector<TPoint> from(std::size_t(w) * std::size_t(box.Y2 - box.Y1 + 1), TPoint{-1, -1});
        std::vector<TPoint> front{start};
        from[index(start)] = start;
        for (std::size_t next = 0; next < front.size(); ++next) {
            const TPoint c = front[next];
            bool reached = false, blocked = false;
            ForSegmentsThrough(store_, GridToBoard(c.X, c.Y), [&](int32_t h) {
                const int32_t group = groups_->Of(h);
                reached = reached || group == target;
                blocked = blocked || (group != own && group != target);
            });
            if (reached) {
                if (c == start) return false;
                std::vector<TPoint> path{c};
                while (!(path.back() == start))
                    path.push_back(from[index(path.back())]);
                LayRuns(path, own);
                return true;
            }
            if (blocked) continue;
            for (int dir : PathDirs) {
                const TPoint n{c.X + StepDX[dir], c.Y + StepDY[dir]};
                if (!XYInBox(n.X, n.Y, box) || from[index(n)].X >= 0 || !IsPouredCell(n.X, n.Y) ||
                    (IsDiagonalDir(dir) &&
                     (CellWord(Min(n.X, c.X), Min(n.Y, c.Y), 0) & CellCorner) != 0))
                    continue;
                from[index(n)] = c;
                front.push_back(n);
            }
        }
        return false;
    }

    // One line for each straight run of the path, labelled with Group.
    void LayRuns(const std::vector<TPoint>& path, int32_t group) {
        std::size_t first = 0;
        for (std::size_t k = 1; k < path.size(); ++k) {
            const bool last = k + 1 == path.size();
            if (!last && path[k + 1].X - path[k].X == path[k].X - path[k - 1].X &&
                path[k + 1].Y - path[k].Y == path[k].Y - path[k - 1].Y)
                continue;
            if (const int32_t h = AddPourLine(path[first].X, path[first].Y, path[k].X, path[k].Y)) {
                groups_->AddPath(h, group);
                kind_[std::size_t(h)] = kPourLine;
                lines_.push_back(h);
            }
            first = k;
        }
    }

    // The wave's order of steps: the four sides, then the diagonals.
    static constexpr int PathDirs[8] = {DirWest,      DirSouth,     DirEast,      DirNorth,
                                        DirSouthWest, DirSouthEast, DirNorthWest, DirNorthEast};

    TElemEditor& store_;
    std::vector<bool> seed_;
    TCopperGroups* groups_ = nullptr;
    // By handle; the pour's lines, the paths included.
    std::vector<TKind> kind_;
    std::vector<int32_t> lines_;
    std::size_t scanned_ = 0;
    // Pads and lines that touch them without a path between them, by pad * 2^32 + line.
    std::unordered_set<int64_t> unreached_;
};

} // namespace

bool CentredOnPouredPoint(const TElem& pad) {
    const int32_t g = CellSize, dx = pad.X() - GridOriginX, dy = pad.Y() - GridOriginY;
    return dx % g == 0 && dy % g == 0 && XYInBox(dx / g, dy / g, RouteWindow) &&
           IsPouredCell(dx / g, dy / g);
}

std::vector<int32_t> FreeSeedPads(TElemList& store) {
    const TLayerMask layer = TLayerMask(1) << RoutedLayerA;
    std::vector<int32_t> pads;
    for (int32_t p = 1; p <= store.Count(); ++p)
        if (const TElem& e = *store.ElemAt(p); e.Type() == etPad && e.Has(efVisited) &&
                                               (PadLayerMasks[e.PadType() & 0xFF] & layer) != 0)
            pads.push_back(store.HandleAt(p));
    return pads;
}

int32_t JoinTouchedCopper(const std::vector<int32_t>& free, std::vector<int32_t>& cut) {
    return TPadJoiner(Board()).Run(free, cut);
}

} // namespace pcb
