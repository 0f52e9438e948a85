/*
 * Resolves a point on the board to the position of one element, or 0. Both searches get one
 * position range per element type from SearchRect, then try line and arc ends, pads, bodies, texts
 * and components in that order, returning at the first stage with a hit. FindNearest weighs the
 * candidates of a stage against each other, while FindAt takes the first that passes; both leave
 * components to FindComponentAt. The end that was hit comes back in where, which stays heNone for
 * the other stages.
 */
#include "board/store/Comps.h"

#include "board/base/IntMath.h"
#include "board/store/Dimens.h"

#include <cmath>
#include <cstdlib>

namespace pcb {

namespace {

constexpr TTypeSet EndTypes = TypeBit(etHorizontal) | TypeBit(etDiagonal45) | TypeBit(etVertical) |
                              TypeBit(etDiagonal135) | TypeBit(etFreeRising) |
                              TypeBit(etFreeFalling) | TypeBit(etArc0) | TypeBit(etArc1) |
                              TypeBit(etArc2) | TypeBit(etArc3);

bool OnLayers(const TElem& e, TLayerMask mask) {
    return (mask >> e.Layer() & 1) != 0;
}

// A line, arc or text within Reach of the point by its box, on a layer of Mask.
bool Considered(const TElem& e, int32_t x, int32_t y, int32_t reach, TLayerMask mask) {
    if (!OnLayers(e, mask) || e.Has(efHidden)) return false;
    TBox box;
    ElemBox(e, box);
    GrowBox(box, reach);
    return XYInBox(x, y, box);
}

// Half the LineTypes entry plus the search radius: entry 300 and radius 50 give 200.
int32_t LineReach(const TElem& e, int32_t radius) {
    return LineTypes[e.LineType()][e.Layer()] / 2 + radius;
}

bool Near(int32_t px, int32_t py, int32_t x, int32_t y, int32_t radius) {
    return std::abs(px - x) <= radius && std::abs(py - y) <= radius;
}

// Whether a pad shape covers the point, and the shape's size measure for the ranking.
bool PadShapeHit(const TPadLayer& shape, int32_t dx, int32_t dy, int32_t radius, int64_t& measure) {
    // dx and dy must be absolute values, since only upper limits are tested.
    int32_t a = shape.A, b = shape.B;
    switch (shape.Shape) {
    case psRound:
        // An oblong pad is a bar with half circles at its ends, so the straight half length comes
        // off dx first. A 100, B 60, radius 5 and offset (48, 10) leave (28, 10): 884 is within 35
        // squared, 1225, a hit.
        if (b < a) {
            measure = b + 2 * int64_t(a);
            return SumSqr64(Max(dx - (a - b) / 2, 0), dy) <= Sqr64(b / 2 + radius);
        }
        measure = a + 2 * int64_t(b);
        return SumSqr64(dx, Max(dy - (b - a) / 2, 0)) <= Sqr64(a / 2 + radius);
    case psSquare:
        measure = 2 * int64_t(a) + 2 * int64_t(b);
        return a / 2 + radius >= dx && b / 2 + radius >= dy;
    case psAnnulus:
    case psThermal:
        // Three times the outer diameter A + 2B, the scale of a round pad: A 40 and B 30 give 300,
        // as does a round pad of 100.
        measure = 6 * int64_t(b) + 3 * int64_t(a);
        return SumSqr64(dx, dy) <= Sqr64(a / 2 + b);
    default: return false;
    }
}

// Squared distance from a segment's line, or -1 when the point's projection falls outside
// the segment or beyond Reach of it.
int64_t BodyMeasure(const TElem& e, int32_t x, int32_t y, int32_t reach) {
    int32_t x1, y1, x2, y2;
    ElemEnds(e, x1, y1, x2, y2);
    int64_t ux = int64_t(x2) - x1, uy = int64_t(y2) - y1;
    int64_t l2 = ux * ux + uy * uy;
    int64_t t = (int64_t(x) - x1) * ux + (int64_t(y) - y1) * uy;
    // t is the projection times the segment's length, so 0 to l2 spans the segment. Refusing l2 ==
    // 0 also protects the division below.
    if (t < 0 || t > l2 || l2 == 0) return -1;
    // The cross product is the distance from the line times the segment's length. For (0, 0) to
    // (100, 0) and point (30, 4) it is 400, and 160000 / 10000 gives 16. Squaring it as an integer
    // could overflow 64 bits, hence the double.
    int64_t c = (int64_t(x) - x1) * -uy + (int64_t(y) - y1) * ux;
    double cross = double(c);
    if (std::fabs(cross) > std::sqrt(double(l2)) * reach) return -1;
    return std::llround(cross * cross / double(l2));
}

int64_t ArcMeasure(const TElem& e, int32_t x, int32_t y, int32_t reach) {
    int32_t cx, cy;
    ArcCentre(e, cx, cy);
    int64_t d2 = SumSqr64(x - cx, y - cy);
    int32_t r = e.Radius();
    if (d2 < Sqr64(r - reach) || d2 > Sqr64(r + reach)) return -1;
    // Squared deviation from the radius, comparable with BodyMeasure because lines and arcs
    // compete in one Choice: radius 100 and distance 103 give 9.
    return Sqr64(r - int32_t(std::llround(std::sqrt(double(d2)))));
}

struct Choice {
    int32_t position = 0;
    int64_t measure = 0;
    int32_t reach = 0;
    int where = heNone;
    // Smaller measure wins, ties to the smaller reach.
    void Offer(int32_t p, int64_t m, int32_t w, int end = heNone) {
        // Position 0 marks an empty choice, so the first offer is always taken; a full tie keeps
        // the earlier one.
        if (position == 0 || m < measure || (m == measure && w < reach)) *this = {p, m, w, end};
    }
};

} // namespace

// The element's own box and the layers sift the candidates, then the smallest body box under the
// point wins, so a small part within a large one can be picked. best is an exclusive upper limit
// on the grown body box's width plus height. A candidate that fails there only becomes the
// fallback, and the last such one is returned when no body qualified.
int32_t TCompList::FindComponentAt(const TPosRange& range, int32_t x, int32_t y, int32_t radius,
                                   TLayerMask mask, int32_t best) const {
    int32_t found = 0, fallback = 0;
    for (int32_t p = range.From; p <= range.To; ++p) {
        const TElem& comp = *ElemAt(p);
        if (comp.Has(efHidden)) continue;
        TBox box{comp.X(), comp.Y(), comp.X2(), comp.Y2()};
        GrowBox(box, radius);
        if (!XYInBox(x, y, box) || (LayerMaskOf(HandleAt(p)) & mask) == 0) continue;
        BodyBounds(comp, box);
        GrowBox(box, radius);
        int32_t half = box.X2 - box.X1 + box.Y2 - box.Y1;
        if (XYInBox(x, y, box) && half < best) {
            best = half;
            found = p;
        } else {
            fallback = p;
        }
    }
    return found ? found : fallback;
}

int32_t TCompList::FindNearest(int32_t x, int32_t y, int32_t radius, TLayerMask mask,
                               TTypeSet types, int& where) {
    where = heNone;
    TPosRange ranges[ElemTypeCount];
    // A large pad can cover the point while its centre lies beyond radius, so the search rectangle
    // is widened.
    int32_t m = MaxPadExtent;
    SearchRect({x - radius - m, y - radius - m, x + radius + m, y + radius + m}, ranges);
    auto each = [&](TTypeSet set, auto fn) {
        for (int t = 0; t < ElemTypeCount; ++t)
            if (set & types & TypeBit(t))
                for (int32_t p = ranges[t].From; p <= ranges[t].To; ++p)
                    fn(p, *ElemAt(p));
    };

    Choice end;
    each(EndTypes, [&](int32_t p, const TElem& e) {
        int32_t w = LineReach(e, radius);
        if (!Considered(e, x, y, w, mask)) return;
        TPoint ends[2];
        ElemEndPoints(e, ends[0], ends[1]);
        for (int i = 0; i < 2; ++i) {
            int64_t d2 = SumSqr64(ends[i].X - x, ends[i].Y - y);
            // Each end competes on its own, and i + 1 yields heStart or heEnd.
            if (d2 <= Sqr64(w)) end.Offer(p, d2, w, i + 1);
        }
    });
    if (end.position) {
        where = end.where;
        return end.position;
    }

    if (types & TypeBit(etPad)) {
        int32_t pad = 0, fallback = 0;
        int64_t padDistance = 0, padMeasure = 0;
        const TPosRange& r = ranges[etPad];
        for (int32_t p = r.From; p <= r.To; ++p) {
            const TElem& e = *ElemAt(p);
            if (e.Has(efHidden)) continue;
            int32_t dx = std::abs(e.X() - x), dy = std::abs(e.Y() - y);
            // The first visible pad centred near the point, whatever its layers; it counts only
            // when no pad shape on the layers of mask is hit.
            if (!fallback && dx <= radius && dy <= radius) fallback = p;
            int64_t d2 = SumSqr64(dx, dy);
            for (int layer = 0; layer < LayerCount; ++layer) {
                if ((mask >> layer & 1) == 0) continue;
                TPadLayer shape;
                GetPadLayer(e.PadType(), layer, shape);
                int64_t measure;
                if (!PadShapeHit(shape, dx, dy, radius, measure)) continue;
                // measure is set only after a hit. Layers of one pad share d2, so the pad held
                // settles on its smallest shape.
                if (pad == 0 || (d2 <= padDistance && measure < padMeasure)) {
                    pad = p;
                    padDistance = d2;
                    padMeasure = measure;
                }
            }
        }
        if (pad || fallback) return pad ? pad : fallback;
    }

    Choice body;
    each(TypeBit(etHorizontal) | TypeBit(etDiagonal45) | TypeBit(etVertical) |
             TypeBit(etDiagonal135) | TypeBit(etFreeRising) | TypeBit(etFreeFalling),
         [&](int32_t p, const TElem& e) {
             int32_t w = LineReach(e, radius);
             if (!Considered(e, x, y, w, mask)) return;
             if (int64_t measure = BodyMeasure(e, x, y, w); measure >= 0) body.Offer(p, measure, w);
         });
    each(TypeBit(etArc0) | TypeBit(etArc1) | TypeBit(etArc2) | TypeBit(etArc3),
         [&](int32_t p, const TElem& e) {
             int32_t w = LineReach(e, radius);
             if (!Considered(e, x, y, w, mask)) return;
             if (int64_t measure = ArcMeasure(e, x, y, w); measure >= 0) body.Offer(p, measure, w);
         });
    if (body.position) return body.position;

    Choice text;
    each(TypeBit(etText), [&](int32_t p, const TElem& e) {
        if (e.Height() <= 0 || !Considered(e, x, y, LineReach(e, radius), mask)) return;
        int64_t half = int64_t(e.X2()) - e.X() + e.Y2() - e.Y();
        if (text.position == 0 || half < text.measure) text = {p, half, 0, heNone};
    });
    if (text.position) return text.position;

    if (types & TypeBit(etComponent))
        return FindComponentAt(ranges[etComponent], x, y, radius, mask, INT32_MAX);
    return 0;
}

int32_t TCompList::FindAt(int32_t x, int32_t y, int32_t radius, TLayerMask mask, TTypeSet types,
                          int& where) {
    TPosRange ranges[ElemTypeCount];
    SearchRect({x - radius, y - radius, x + radius, y + radius}, ranges);
    // The first candidate of the types that passes Test, in type and index order; Test
    // gives the end that was hit, or heNone when it passes with its body.
    auto first = [&](TTypeSet set, auto test) -> int32_t {
        for (int t = 0; t < ElemTypeCount; ++t) {
            if ((set & types & TypeBit(t)) == 0) continue;
            for (int32_t p = ranges[t].From; p <= ranges[t].To; ++p) {
                const TElem& e = *ElemAt(p);
                // Pads are exempt because padNear checks hiding and layers itself, the layers
                // through the pad type.
                if (t != etPad && !Considered(e, x, y, radius, mask)) continue;
                // A miss is negative because heNone, 0, is a valid body hit.
                if (int hit = test(e); hit >= 0) {
                    where = hit;
                    return p;
                }
            }
        }
        return 0;
    };
    auto endNear = [&](const TElem& e) {
        TPoint p1, p2;
        ElemEndPoints(e, p1, p2);
        if (Near(p1.X, p1.Y, x, y, radius)) return int(heStart);
        return Near(p2.X, p2.Y, x, y, radius) ? int(heEnd) : -1;
    };
    auto body = [](bool hit) { return hit ? int(heNone) : -1; };
    constexpr TTypeSet straight = TypeBit(etHorizontal) | TypeBit(etDiagonal45) |
                                  TypeBit(etVertical) | TypeBit(etDiagonal135);
    constexpr TTypeSet arcs = TypeBit(etArc0) | TypeBit(etArc1) | TypeBit(etArc2) | TypeBit(etArc3);
    constexpr TTypeSet free = TypeBit(etFreeRising) | TypeBit(etFreeFalling);
    where = heNone;
    if (int32_t p = first(straight, endNear)) return p;
    if (int32_t p = first(free | arcs, endNear)) return p;
    auto padNear = [&](bool anyLayer) {
        // anyLayer is copied since the returned lambda outlives the parameter; a reference would
        // dangle.
        return [&, anyLayer](const TElem& e) {
            return body(!e.Has(efHidden) && Near(e.X(), e.Y(), x, y, radius) &&
                        (anyLayer || (PadLayerMasks[e.PadType() & 0xFF] & mask) != 0));
        };
    };
    // Two passes let a pad on the layers of mask win over an earlier one that is not on them.
    if (int32_t p = first(TypeBit(etPad), padNear(false))) return p;
    if (int32_t p = first(TypeBit(etPad), padNear(true))) return p;
    // On a 45 degree line the axis offset is 1.41 times the true distance, so 3/2 covers the
    // radius: radius 10 allows 15, about 10.6 measured squarely. Horizontal and vertical lines
    // need no more than the box test in first.
    int32_t offset = 3 * radius / 2;
    if (int32_t p = first(straight, [&](const TElem& e) {
            int32_t dx = x - e.X(), dy = y - e.Y();
            switch (e.Type()) {
            case etDiagonal45: return body(std::abs(dx - dy) <= offset);
            case etDiagonal135: return body(std::abs(dx + dy) <= offset);
            default: return body(true);
            }
        }))
        return p;
    if (int32_t p = first(free, [&](const TElem& e) {
            int32_t x1, y1, x2, y2;
            ElemEnds(e, x1, y1, x2, y2);
            int32_t dx = x2 - x1, dy = y2 - y1;
            if (dx == 0 && dy == 0) return body(false);
            // Stepping along the longer axis keeps the divisor nonzero and the slope at most 1, so
            // offset still covers the radius. With dx 100, dy 50 and x 40 past the start, the line
            // is at 20; a point at 27 is 7 off.
            if (std::abs(dx) >= std::abs(dy))
                return body(std::abs(y - y1 - MulDivTrunc(x - x1, dy, dx)) <= offset);
            return body(std::abs(x - x1 - MulDivTrunc(y - y1, dx, dy)) <= offset);
        }))
        return p;
    if (int32_t p = first(arcs, [&](const TElem& e) {
            int32_t cx, cy;
            ArcCentre(e, cx, cy);
            int64_t d2 = SumSqr64(x - cx, y - cy), r = e.Radius();
            // Avoids a square root: the difference of squares is about 2r times the deviation, so
            // the limit allows roughly twice the radius. With r 100 and radius 5, distances from
            // about 89.4 to 109.5 pass.
            return body(std::llabs(d2 - r * r) <= 4 * r * radius);
        }))
        return p;
    if (int32_t p = first(TypeBit(etText), [&](const TElem&) { return body(true); })) return p;
    // Bodies whose grown width plus height reaches 320000 can be returned only as the fallback;
    // FindNearest sets no such limit.
    if (types & TypeBit(etComponent))
        return FindComponentAt(ranges[etComponent], x, y, radius, mask, 320000);
    return 0;
}

} // namespace pcb
