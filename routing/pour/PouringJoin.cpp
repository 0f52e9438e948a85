#include "board/copper/Connect.h"
#include "board/store/Dimens.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/Isolate.h"
#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "routing/grid/RBitmapRaster.h"
#include "routing/pour/Pouring.h"

#include <unordered_set>
#include <vector>

namespace pcb {

namespace {

// The copper groups of the store, labelled by a flood when first asked for, and the
// groups that paths join before the clean-up splits the lines at their ends. A path is
// marked visited, so that no flood enters it: a group found later through one merely
// stays apart.
class TCopperGroups {
public:
    explicit TCopperGroups(TElemEditor& store)
        : store_(store), label_(std::size_t(store.Capacity()) + 1, 0) {
        store.ClearVisited();
    }
    int32_t Of(int32_t handle) {
        if (label_[std::size_t(handle)] == 0) {
            const int32_t group = int32_t(root_.size());
            root_.push_back(group);
            FloodConnected(
                store_, store_.PositionOf(handle),
                [&](int32_t p) { label_[std::size_t(store_.HandleAt(p))] = group; }, false);
        }
        return Root(label_[std::size_t(handle)]);
    }
    void AddPath(int32_t handle, int32_t group) {
        label_[std::size_t(handle)] = group;
        ChangeFlags(*store_.Elem(handle), FlagOperand(efVisited));
    }
    void Join(int32_t a, int32_t b) { root_[std::size_t(Root(a))] = Root(b); }

private:
    int32_t Root(int32_t group) {
        while (root_[std::size_t(group)] != group)
            group = root_[std::size_t(group)] = root_[std::size_t(root_[std::size_t(group)])];
        return group;
    }
    TElemEditor& store_;
    // Group 0 stands for none.
    std::vector<int32_t> label_, root_{0};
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
    const int layer = RoutedLayerA;
    const int32_t g = CellSize;
    std::vector<int32_t> pads;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Type() != etPad || !e.Has(efVisited) ||
            (PadLayerMasks[e.PadType() & 0xFF] & (TLayerMask(1) << layer)) == 0)
            continue;
        const int32_t dx = e.X() - GridOriginX, dy = e.Y() - GridOriginY;
        if (dx % g == 0 && dy % g == 0 && XYInBox(dx / g, dy / g, RouteWindow) &&
            IsPouredCell(dx / g, dy / g))
            pads.push_back(store.HandleAt(p));
    }
    return pads;
}

class TPadJoiner {
public:
    explicit TPadJoiner(TElemEditor& store) : store_(store) {}

    // 1. The seed's pads and copper, before the groups' floods mark copper visited.
    // 2. Nothing more when no pad is touched, so that such pours stay as they were.
    // 3. Rounds over the pads until one lays no path, since a path may touch other pads.
    // 4. The visited flags back on the seed's copper.
    int32_t Run() {
        const std::vector<int32_t> pads = SeedPads(store_);
        seed_.assign(std::size_t(store_.Capacity()) + 1, false);
        for (int32_t p = 1; p <= store_.Count(); ++p)
            if (store_.ElemAt(p)->Has(efVisited)) seed_[std::size_t(store_.HandleAt(p))] = true;
        bool touched = false;
        for (int32_t pad : pads)
            touched = touched || TouchingLine(pad, [](int32_t) { return true; }) != 0;
        if (!touched) return 0;
        TCopperGroups groups(store_);
        groups_ = &groups;
        int32_t paths = 0;
        for (int32_t laid = 1; laid > 0; paths += laid) {
            laid = 0;
            for (int32_t pad : pads)
                laid += JoinPad(pad);
        }
        groups_ = nullptr;
        store_.ClearVisited();
        for (int32_t h = 1; h <= store_.Capacity(); ++h)
            if (seed_[std::size_t(h)]) ChangeFlags(*store_.Elem(h), FlagOperand(efVisited));
        return paths;
    }

private:
    // A line the pour laid: a straight segment of the pour layer and line type between two
    // poured grid points, not of the seed's copper.
    bool IsPourLine(int32_t handle) const {
        const TElem& e = *store_.Elem(handle);
        if (!IsStraightSegment(e.Type()) || e.Layer() != RoutedLayerA ||
            e.LineType() != RoutedLineType || e.Has(efMember) || seed_[std::size_t(handle)])
            return false;
        TPoint ends[2];
        ElemEndPoints(e, ends[0], ends[1]);
        const int32_t g = CellSize;
        for (const TPoint& p : ends) {
            const int32_t dx = p.X - GridOriginX, dy = p.Y - GridOriginY;
            if (dx % g != 0 || dy % g != 0 || !XYInBox(dx / g, dy / g, RouteWindow) ||
                !IsPouredCell(dx / g, dy / g))
                return false;
        }
        return true;
    }

    // The first line of the pour that Counts and that comes closer to the pad than the
    // pad-to-line gap, as the isolation check measures it; 0 for none.
    template <class Counts> int32_t TouchingLine(int32_t pad, const Counts& counts) {
        const int32_t gap = LayerGaps[std::size_t(RoutedLayerA)].PadToLine;
        const int32_t p = FirstTooClose(
            store_, *store_.Elem(pad), RoutedLayerA, gap, etDiagonal135,
            [&](int32_t q, const TElem&) {
                const int32_t handle = store_.HandleAt(q);
                return !IsPourLine(handle) || !counts(handle);
            },
            [&](const TElem&) { return gap; });
        return p == 0 ? 0 : store_.HandleAt(p);
    }

    // Paths to every line that touches the pad from another group; the number laid.
    int32_t JoinPad(int32_t pad) {
        int32_t laid = 0;
        for (;;) {
            const auto key = [&](int32_t line) { return int64_t(pad) << 32 | line; };
            const int32_t line = TouchingLine(pad, [&](int32_t h) {
                return groups_->Of(h) != groups_->Of(pad) && !unreached_.contains(key(h));
            });
            if (line == 0) return laid;
            if (!LayPath(pad, groups_->Of(line))) {
                unreached_.insert(key(line));
                ++Pouring.PadsLeftTouched;
                continue;
            }
            groups_->Join(groups_->Of(pad), groups_->Of(line));
            ++laid;
            ++Pouring.PadsJoined;
        }
    }

    // 1. A breadth-first search in the wave's order of steps, over poured cells within
    //    reach of the pad's cell, to the nearest grid point on copper of group Target; a
    //    diagonal step needs its square free of a corner bit, as the fill's. Grid points on
    //    copper of a third group are not entered: the path would cross it without a joint.
    // 2. One line for each straight run of the path, in the pad's group.
    bool LayPath(int32_t pad, int32_t target) {
        const TElem& e = *store_.Elem(pad);
        const int32_t g = CellSize, own = groups_->Of(pad);
        const TPoint start{(e.X() - GridOriginX) / g, (e.Y() - GridOriginY) / g};
        int32_t size = 0;
        GapItemSize(e, RoutedLayerA, size);
        // Lines that touch the pad pass closer to its centre than its size, the width and
        // twice the gap.
        const int32_t width = LineTypes[std::size_t(RoutedLineType)][RoutedLayerA];
        const int32_t reach = CeilDiv(size + width + 2 * LayerGaps[RoutedLayerA].PadToLine, g) + 1;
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
            if (const int32_t h = AddPourLine(path[first].X, path[first].Y, path[k].X, path[k].Y))
                groups_->AddPath(h, group);
            first = k;
        }
    }

    // The wave's order of steps: the four sides, then the diagonals.
    static constexpr int PathDirs[8] = {4, 6, 8, 10, 5, 7, 11, 9};

    TElemEditor& store_;
    std::vector<bool> seed_;
    TCopperGroups* groups_ = nullptr;
    // Pads and lines that touch them without a path between them, by pad * 2^32 + line.
    std::unordered_set<int64_t> unreached_;
};

} // namespace

int32_t JoinTouchedPads() {
    return TPadJoiner(Board()).Run();
}

} // namespace pcb
