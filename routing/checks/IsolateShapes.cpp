// The shapes of the isolation check and the distances between them, in floating point.
#include "routing/checks/Isolate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pcb {

namespace {

struct TPt {
    double X, Y;
};
struct TSeg {
    TPt A, B;
};

double Dist(TPt p, TPt q) {
    return std::hypot(p.X - q.X, p.Y - q.Y);
}

// Projects p on the line of s and clamps the parameter to the segment. For p (5,3) and s from
// (0,0) to (4,0), t is 20/16 = 1.25, clamped to 1, so the distance is taken to the end (4,0).
double PointSegment(TPt p, const TSeg& s) {
    const double dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y;
    const double length2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero below. Such segments do occur: BuildGapShape
    // makes one from an oval pad whose sides the hole has made equal.
    if (length2 == 0) return Dist(p, s.A);
    const double t = std::clamp(((p.X - s.A.X) * dx + (p.Y - s.A.Y) * dy) / length2, 0.0, 1.0);
    return Dist(p, {s.A.X + t * dx, s.A.Y + t * dy});
}

double SegmentSegment(const TSeg& s, const TSeg& u) {
    const double sx = s.B.X - s.A.X, sy = s.B.Y - s.A.Y;
    const double ux = u.B.X - u.A.X, uy = u.B.Y - u.A.Y;
    // The cross product is 0 for parallel segments, which have no single crossing. For (0,0)-(4,0)
    // and (2,-1)-(2,1) it is 8, ts and tu are both 0.5, and the result is 0. Segments that merely
    // touch fall through to the end point distances, which cover them.
    const double d = sx * uy - sy * ux;
    if (d != 0) {
        const double wx = u.A.X - s.A.X, wy = u.A.Y - s.A.Y;
        const double ts = (wx * uy - wy * ux) / d, tu = (wx * sy - wy * sx) / d;
        if (ts > 0 && ts < 1 && tu > 0 && tu < 1) return 0;
    }
    return std::min(
        {PointSegment(s.A, u), PointSegment(s.B, u), PointSegment(u.A, s), PointSegment(u.B, s)});
}

TSeg SegmentOf(const TGapShape& g) {
    return {{g.X1, g.Y1}, {g.X2, g.Y2}};
}

// Bottom, top, left, right.
std::array<TSeg, 4> SidesOf(const TGapShape& r) {
    return {{{{r.X1, r.Y1}, {r.X2, r.Y1}},
             {{r.X1, r.Y2}, {r.X2, r.Y2}},
             {{r.X1, r.Y1}, {r.X1, r.Y2}},
             {{r.X2, r.Y1}, {r.X2, r.Y2}}}};
}

bool StrictlyInside(TPt p, const TGapShape& r) {
    return p.X > r.X1 && p.X < r.X2 && p.Y > r.Y1 && p.Y < r.Y2;
}

// A quarter arc: centre, radius, quadrant and its two end points.
struct TArc {
    TPt C;
    double R;
    int Quadrant;
    TPt End1, End2;

    // X2 and Y2 each lie one radius from the centre, with the sign of the quadrant, so mixing them
    // with the centre's coordinates gives the ends. Centre (10,10), radius 5, quadrant 1 has X2 =
    // 5 and Y2 = 15, hence ends (5,10) and (10,15).
    explicit TArc(const TGapShape& g)
        : C{g.X1, g.Y1}, R(std::fabs(g.X2 - g.X1)),
          Quadrant(g.Kind), End1{g.X2, g.Y1}, End2{g.X1, g.Y2} {}

    // Each half-axis belongs to one quadrant only. ToPoint still agrees for the neighbour, because
    // the nearest point there is its end: 7 above the centre with radius 5 gives 2 either way.
    bool InQuadrant(TPt p) const {
        const bool right = p.X >= C.X, up = p.Y >= C.Y;
        switch (Quadrant) {
        case 0: return right && up;
        case 1: return !right && up;
        case 2: return !right && !up;
        default: return right && !up;
        }
    }

    double ToPoint(TPt p) const {
        if (InQuadrant(p)) return std::fabs(Dist(p, C) - R);
        return std::min(Dist(p, End1), Dist(p, End2));
    }

    double ToSegment(const TSeg& s) const {
        const double dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y;
        const double fx = s.A.X - C.X, fy = s.A.Y - C.Y;
        const double a = dx * dx + dy * dy;
        if (a > 0) {
            // Coefficients of the quadratic for where the segment's line meets the full circle. A
            // root counts as a crossing only within the segment and within the quadrant.
            const double b = 2 * (fx * dx + fy * dy), c = fx * fx + fy * fy - R * R;
            const double disc = b * b - 4 * a * c;
            if (disc >= 0) {
                const double root = std::sqrt(disc);
                for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)})
                    if (t > 0 && t < 1 && InQuadrant({s.A.X + t * dx, s.A.Y + t * dy})) return 0;
            }
            // The foot of the perpendicular from the centre matters only outside the circle; from
            // inside, the nearest point of the segment is not there but towards its ends. With
            // centre (0,0), radius 5, quadrant 0 and a segment from (0,10) to (10,0), the foot is
            // (5,5) and the gap 7.07 - 5 = 2.07.
            const double t = -(fx * dx + fy * dy) / a;
            const TPt foot{s.A.X + t * dx, s.A.Y + t * dy};
            const double d = Dist(foot, C);
            if (d > R && t > 0 && t < 1 && InQuadrant(foot)) return d - R;
        }
        return std::min({ToPoint(s.A), ToPoint(s.B), PointSegment(End1, s), PointSegment(End2, s)});
    }

    double ToRectangle(const TGapShape& r) const {
        double d = INFINITY;
        for (const TSeg& side : SidesOf(r))
            d = std::min(d, ToSegment(side));
        return d;
    }
};

// A is the arc of the lower quadrant.
double ArcArc(const TArc& a, const TArc& b) {
    const double d = Dist(a.C, b.C);
    // Opposite quadrants can bulge towards each other, and then the gap lies on the line of
    // centres: centres 10 apart with radii 3 and 4 leave 3.
    if ((a.Quadrant + 2) % 4 == b.Quadrant) {
        if (a.InQuadrant(b.C) && d - a.R - b.R >= 0) return d - a.R - b.R;
    } else if (a.Quadrant == b.Quadrant) {
        // Same quadrant, one arc nested in the other: radii 2 and 6 with centres 1 apart leave 3.
        if (a.R < b.R && b.InQuadrant(a.C) && b.R - a.R - d > 0) return b.R - a.R - d;
        if (a.R > b.R && a.InQuadrant(b.C) && a.R - b.R - d > 0) return a.R - b.R - d;
    }
    return std::min({a.ToPoint(b.End1), a.ToPoint(b.End2), b.ToPoint(a.End1), b.ToPoint(a.End2)});
}

double RectangleRectangle(const TGapShape& a, const TGapShape& b) {
    // Overlap is reported as minus the smallest shift that parts the boxes. For 0..10 by 0..10 and
    // 8..20 by 5..15 the candidates are 2, 20, 5 and 15, so the result is -2. Boxes that only
    // touch go on to the code below and give 0.
    if (a.X1 < b.X2 && b.X1 < a.X2 && a.Y1 < b.Y2 && b.Y1 < a.Y2)
        return -std::min({a.X2 - b.X1, b.X2 - a.X1, a.Y2 - b.Y1, b.Y2 - a.Y1});
    // A's lower-left corner from B grown by A's size.
    const double gx1 = b.X1 - (a.X2 - a.X1), gy1 = b.Y1 - (a.Y2 - a.Y1);
    const double dx = std::max({gx1 - a.X1, 0.0, a.X1 - b.X2});
    const double dy = std::max({gy1 - a.Y1, 0.0, a.Y1 - b.Y2});
    return std::hypot(dx, dy);
}

double CircleRectangle(TPt c, const TGapShape& r) {
    double d = INFINITY;
    for (const TSeg& side : SidesOf(r))
        d = std::min(d, PointSegment(c, side));
    // Inside pad copper the centre overlaps it by that much.
    return r.Solid && StrictlyInside(c, r) ? -d : d;
}

double SegmentRectangle(const TSeg& s, const TGapShape& r) {
    // Testing one end is enough: if only B is inside, the segment must cross a side, and the loop
    // finds 0.
    if (StrictlyInside(s.A, r)) return 0;
    double d = INFINITY;
    for (const TSeg& side : SidesOf(r))
        d = std::min(d, SegmentSegment(s, side));
    return d;
}

// Between the centre lines; A.Kind <= B.Kind.
double CentreLineDistance(const TGapShape& a, const TGapShape& b) {
    const TPt bPoint{b.X1, b.Y1};
    // The Kind order carries the dispatch: arcs first, then segment, circle and rectangle. The
    // default branches rely on it, so a new kind needs its own case here.
    if (a.Kind <= gkArc3) {
        const TArc arc(a);
        switch (b.Kind) {
        case gkSegment: return arc.ToSegment(SegmentOf(b));
        case gkCircle: return arc.ToPoint(bPoint);
        case gkRectangle: return arc.ToRectangle(b);
        default: return ArcArc(arc, TArc(b));
        }
    }
    if (a.Kind == gkSegment) {
        switch (b.Kind) {
        case gkSegment: return SegmentSegment(SegmentOf(a), SegmentOf(b));
        case gkCircle: return PointSegment(bPoint, SegmentOf(a));
        default: return SegmentRectangle(SegmentOf(a), b);
        }
    }
    if (a.Kind == gkCircle) {
        if (b.Kind == gkCircle) return Dist({a.X1, a.Y1}, bPoint);
        return CircleRectangle({a.X1, a.Y1}, b);
    }
    return RectangleRectangle(a, b);
}

} // namespace

// The gap between outlines, negative when they overlap: circles of radius 3 and 4 with centres 5
// apart give -2.
double ShapeDistance(const TGapShape& a, const TGapShape& b) {
    const TGapShape* first = &a;
    const TGapShape* second = &b;
    if (first->Kind > second->Kind) std::swap(first, second);
    // One sum, so that the result does not depend on which shape comes first.
    return CentreLineDistance(*first, *second) - (a.HalfWidth + b.HalfWidth);
}

void BuildGapShape(const TElemList& store, int32_t handle, int layer, TGapShape& shape) {
    BuildGapShape(*store.Elem(handle), layer, shape);
}

void BuildGapShape(const TElem& e, int layer, TGapShape& shape) {
    const int type = e.Type();
    // Clears what an earlier use left behind. Straight elements and oval pads never set Kind, so
    // they depend on its default being the segment kind.
    shape = TGapShape{};
    if (type != etPad) {
        shape.HalfWidth = LineTypes[e.LineType()][std::size_t(layer)] / 2.0;
        if (IsArc(type)) {
            constexpr int dx[4] = {1, -1, -1, 1}, dy[4] = {1, 1, -1, -1};
            // Needs the four arc types to be consecutive from etArc0, in the order of the sign
            // tables; the same number becomes the Kind and TArc's Quadrant.
            const int quadrant = type - etArc0;
            int32_t cx, cy;
            ArcCentre(e, cx, cy);
            const double r = e.Radius();
            shape.Kind = uint8_t(quadrant);
            shape.X1 = cx, shape.Y1 = cy;
            shape.X2 = cx + r * dx[quadrant], shape.Y2 = cy + r * dy[quadrant];
        } else if (type == etText) {
            shape.Kind = gkRectangle;
            shape.X1 = e.X(), shape.Y1 = e.Y(), shape.X2 = e.X2(), shape.Y2 = e.Y2();
        } else {
            int32_t x1, y1, x2, y2;
            ElemEnds(e, x1, y1, x2, y2);
            shape.X1 = x1, shape.Y1 = y1, shape.X2 = x2, shape.Y2 = y2;
        }
        return;
    }
    TPadLayer pad;
    GetPadLayer(e.PadType(), layer, pad);
    const double hole = PadTypes[e.PadType() & 0xFF].Hole;
    const double x = e.X(), y = e.Y();
    // Copper smaller than the hole is widened to it, so the hole's edge is the least outline a pad
    // can have.
    const double a = std::max<double>(pad.A, hole), b = std::max<double>(pad.B, hole);
    // Outer diameter of the ring: A = 40 and B = 10 give 60, unless the hole is larger.
    const double ring = std::max<double>(pad.A + 2.0 * pad.B, hole);
    shape.X1 = x, shape.Y1 = y, shape.X2 = x, shape.Y2 = y;
    switch (pad.Shape) {
    case psRound:
        if (pad.A == pad.B) {
            shape.Kind = gkCircle, shape.HalfWidth = a / 2;
        } else if (a > b) { // an oval: a segment along its longer side
            // Sides 60 by 40 give a centre line from x - 10 to x + 10 with half width 20, which
            // spans 60 again with its round ends.
            shape.X1 = x - (a - b) / 2, shape.X2 = x + (a - b) / 2, shape.HalfWidth = b / 2;
        } else {
            shape.Y1 = y - (b - a) / 2, shape.Y2 = y + (b - a) / 2, shape.HalfWidth = a / 2;
        }
        break;
    case psSquare:
        // The box is already the copper's outline, so no half width is set that would enlarge it.
        shape.Kind = gkRectangle, shape.Solid = true;
        shape.X1 = x - a / 2, shape.X2 = x + a / 2, shape.Y1 = y - b / 2, shape.Y2 = y + b / 2;
        break;
    case psAnnulus: shape.Kind = gkCircle, shape.HalfWidth = ring / 2; break;
    case psThermal:
        shape.Kind = gkRectangle, shape.Solid = true;
        shape.X1 = x - ring / 2, shape.X2 = x + ring / 2;
        shape.Y1 = y - ring / 2, shape.Y2 = y + ring / 2;
        break;
    default: shape.Kind = gkCircle, shape.HalfWidth = hole / 2; break; // the hole alone
    }
}

} // namespace pcb
