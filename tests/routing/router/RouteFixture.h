// Boards for routing tests: the default tables with router grid 25, a board with undo,
// parts with pins where a test wants them, the saved text of a board, and a check of the
// clearances between copper of different nets made without the router's grid.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "tests/support/TestFiles.h"
#include "tests/support/routing/RouterBoardGen.h"
#include "tests/support/routing/RouterDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pcb::test {

class RouteTest : public testing::Test {
protected:
    void SetUp() override {
        BoardSetup.RouterGridStep = 25;
        board = std::make_unique<TRoutingBoard>(4000, 200);
    }
    void TearDown() override { ResetAllModules(); }

    // A part with a pin at each point, of one pad type.
    std::vector<int32_t> AddPart(const std::vector<TPoint>& pins, uint16_t pad = GenDipPad) {
        TUndoList& b = board->Store;
        TCompBuffer buf;
        TElem& c = buf.elem();
        InitCompRecord(c);
        c.SetHandleAt(NameSlot, b.AddText(pins[0].X, pins[0].Y + 80, 30, 0, 1, 21,
                                          "P" + std::to_string(++parts)));
        std::vector<int32_t> handles;
        for (std::size_t i = 0; i < pins.size(); ++i) {
            handles.push_back(b.AddPin(pins[i], pad, int32_t(i) + 1));
            SetBuilderPin(c, int32_t(i) + 1, handles.back());
        }
        b.InsertComp(c);
        return handles;
    }
    // Pins of one net, each in a part of its own.
    std::vector<int32_t> AddNetOf(const std::vector<TPoint>& points) {
        std::vector<int32_t> pins;
        for (const TPoint& p : points) {
            pins.push_back(AddPart({p})[0]);
            if (pins.size() > 1) board->Store.JoinNets(pins[pins.size() - 2], pins.back());
        }
        return pins;
    }
    TLink AddNet(TPoint a, TPoint b) {
        const std::vector<int32_t> pins = AddNetOf({a, b});
        return {pins[0], pins[1]};
    }
    // Only layer A is routed, as the quick setup Layer A Only has it.
    static void LayerAOnly() {
        BoardSetup.FirstCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20};
    }

    bool PrepareRouting(bool literal = false) {
        board->Store.Sort();
        return SetupRouting(*board, literal);
    }
    static TBox Workspace() { return TBox{0, 0, MaxColumn, MaxRow}; }
    int Route(TLink link, int32_t depth, bool mark = true, bool secondary = true) {
        RouterOptions options;
        options.Depth = depth;
        options.Mark = mark;
        options.SecondaryTargets = secondary;
        return RouteConnection(link.first, link.second, Workspace(), options, stats);
    }
    bool Joined(TLink link) {
        board->Store.ClearVisited();
        FloodConnected(board->Store, board->Store.PositionOf(link.first), NullVisitor, false);
        const bool joined = board->Store.Elem(link.second)->Has(efVisited);
        board->Store.ClearVisited();
        return joined;
    }
    std::string Saved() { return SavedText(board->Store); }
    std::string SavedText(TUndoList& store) {
        RdWrElem.FileFormat = ffText;
        BoardFile.Store = &store;
        BoardFile.Name = dir / "board.PCB";
        bool ok = false;
        BoardFile.Write(ok);
        EXPECT_TRUE(ok);
        return ReadFile(dir / "board.PCB");
    }

    std::unique_ptr<TRoutingBoard> board;
    RouterStats stats;
    TempDir dir;
    RecordingPanel panel;
    int parts = 0;
};

// One copper shape on a layer: a capsule (segment with round ends) or a pad rectangle.
struct TCopperShape {
    double X1, Y1, X2, Y2; // a segment's ends, a pad's centre twice
    double HalfW, HalfH;   // a segment's half width twice; a pad's half sizes
    bool Pad, Round;
    int32_t Position;
};

inline double SegmentDistance(double ax, double ay, double bx, double by, double px, double py) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance between the copper of two shapes (pads taken as their rectangles, round pads
// as circles), sampled finely along segments.
inline double CopperDistance(const TCopperShape& a, const TCopperShape& b) {
    if (a.Pad && !b.Pad) return CopperDistance(b, a);
    if (!a.Pad && !b.Pad) {
        double d = std::fmin(std::fmin(SegmentDistance(a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1),
                                       SegmentDistance(a.X1, a.Y1, a.X2, a.Y2, b.X2, b.Y2)),
                             std::fmin(SegmentDistance(b.X1, b.Y1, b.X2, b.Y2, a.X1, a.Y1),
                                       SegmentDistance(b.X1, b.Y1, b.X2, b.Y2, a.X2, a.Y2)));
        // Crossing segments.
        auto side = [](double x1, double y1, double x2, double y2, double px, double py) {
            return (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
        };
        if (side(a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1) * side(a.X1, a.Y1, a.X2, a.Y2, b.X2, b.Y2) <
                0 &&
            side(b.X1, b.Y1, b.X2, b.Y2, a.X1, a.Y1) * side(b.X1, b.Y1, b.X2, b.Y2, a.X2, a.Y2) < 0)
            d = 0;
        return d - a.HalfW - b.HalfW;
    }
    // A pad against a segment or a pad: the rectangle's distance from points along the
    // other shape's centre line.
    auto rect = [&](double px, double py) {
        if (b.Round) return std::fmax(std::hypot(px - b.X1, py - b.Y1) - b.HalfW, 0.0);
        const double dx = std::fmax(std::fabs(px - b.X1) - b.HalfW, 0);
        const double dy = std::fmax(std::fabs(py - b.Y1) - b.HalfH, 0);
        return std::hypot(dx, dy);
    };
    // Far apart by a bound that never exceeds the distance: no need to look closer.
    const double own = a.Pad ? std::fmin(a.HalfW, a.HalfH) : a.HalfW;
    const double bound =
        SegmentDistance(a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1) - std::hypot(b.HalfW, b.HalfH) - own;
    if (bound > 100) return bound;
    double best = 1e18;
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        best = std::fmin(best, rect(a.X1 + t * (a.X2 - a.X1), a.Y1 + t * (a.Y2 - a.Y1)));
    }
    return best - own;
}

// The shapes of every copper element on a layer.
inline std::vector<TCopperShape> CopperOn(TElemList& store, int layer) {
    std::vector<TCopperShape> shapes;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Type() == etPad) {
            TPadLayer t;
            GetPadLayer(e.PadType(), layer, t);
            if (t.Shape == psNone) continue;
            const double w = t.A / 2.0, h = t.B / 2.0;
            shapes.push_back({double(e.X()), double(e.Y()), double(e.X()), double(e.Y()), w,
                              t.Shape == psRound ? w : h, true, t.Shape == psRound, p});
        } else if ((IsStraightSegment(e.Type()) || IsFreeSegment(e.Type())) && e.Layer() == layer) {
            TPoint a, b;
            ElemEndPoints(e, a, b);
            const double w = LineTypes[e.LineType()][std::size_t(layer)] / 2.0;
            shapes.push_back(
                {double(a.X), double(a.Y), double(b.X), double(b.Y), w, w, false, false, p});
        }
    }
    return shapes;
}

// The handles a store holds.
inline std::vector<bool> Handles(const TElemList& store) {
    std::vector<bool> held(std::size_t(store.Capacity()) + 1, false);
    for (int32_t p = 1; p <= store.Count(); ++p)
        held[std::size_t(store.HandleAt(p))] = true;
    return held;
}

// Every pair of a new element (a handle not in Before) and copper not joined to it on the
// routed layers that lies closer than the layer's gap for the pair, as text.
inline std::vector<std::string> ClearanceViolations(TElemList& store,
                                                    const std::vector<bool>& before) {
    // Copper groups by one flood each.
    std::vector<int32_t> group(std::size_t(store.Count()) + 1, 0);
    store.ChangeAllFlags(FlagOperand(0, efVisited));
    int32_t groups = 0;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        if (store.ElemAt(p)->Has(efVisited)) continue;
        ++groups;
        FloodConnected(
            store, p, [&](int32_t q) { group[std::size_t(q)] = groups; }, false);
    }
    store.ChangeAllFlags(FlagOperand(0, efVisited));
    std::vector<std::string> found;
    auto left = [](const TCopperShape& c) { return std::fmin(c.X1, c.X2) - c.HalfW - c.HalfH; };
    auto right = [](const TCopperShape& c) { return std::fmax(c.X1, c.X2) + c.HalfW + c.HalfH; };
    for (int layer : {int(RoutedLayerA), int(RoutedLayerB)}) {
        std::vector<TCopperShape> shapes = CopperOn(store, layer);
        std::sort(shapes.begin(), shapes.end(),
                  [&](const TCopperShape& a, const TCopperShape& b) { return left(a) < left(b); });
        const TLayerGaps& gaps = LayerGaps[std::size_t(layer)];
        const double margin = gaps.PadToPad + gaps.PadToLine + gaps.LineToLine;
        double widest = 0;
        for (const TCopperShape& c : shapes)
            widest = std::fmax(widest, right(c) - left(c));
        for (const TCopperShape& s : shapes) {
            if (before[std::size_t(store.HandleAt(s.Position))]) continue;
            auto first =
                std::lower_bound(shapes.begin(), shapes.end(), left(s) - widest - margin,
                                 [&](const TCopperShape& c, double x) { return left(c) < x; });
            for (auto it = first; it != shapes.end(); ++it) {
                const TCopperShape& o = *it;
                if (left(o) > right(s) + margin) break;
                if (group[std::size_t(o.Position)] == group[std::size_t(s.Position)]) continue;
                const double gap = s.Pad && o.Pad   ? gaps.PadToPad
                                   : s.Pad || o.Pad ? gaps.PadToLine
                                                    : gaps.LineToLine;
                const double d = CopperDistance(s, o);
                // Half a unit for the rounding of widths to whole units.
                if (d < gap - 0.5)
                    found.push_back("layer " + std::to_string(layer) + " handle " +
                                    std::to_string(store.HandleAt(s.Position)) + " and " +
                                    std::to_string(store.HandleAt(o.Position)) + " at " +
                                    std::to_string(d));
            }
        }
    }
    return found;
}

} // namespace pcb::test
