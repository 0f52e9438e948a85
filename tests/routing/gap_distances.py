#!/usr/bin/python3
# Reference distances for the ShapeDistance table in IsolateShapeTest.cpp, from shapely on
# the centre-line geometries (arcs densely sampled) less the half widths. Inside a pad
# rectangle a round pad's centre counts with the distance to the nearest side negated;
# overlapping rectangles give minus the smaller side of their intersection.
# Run: /usr/bin/python3 tests/routing/gap_distances.py
import math
from shapely.geometry import LineString, Point, Polygon, box

def arc(q, cx, cy, r, n=40000):
    a0 = q * math.pi / 2
    return LineString([(cx + r * math.cos(a0 + math.pi / 2 * i / n),
                        cy + r * math.sin(a0 + math.pi / 2 * i / n)) for i in range(n + 1)])

# kind, x1, y1, x2, y2, half width, solid; arcs: quadrant, centre, opposite corner
def geom(s):
    k, x1, y1, x2, y2, hw, solid = s
    if k <= 3:
        return arc(k, x1, y1, abs(x2 - x1))
    if k == 4:
        return LineString([(x1, y1), (x2, y2)]) if (x1, y1) != (x2, y2) else Point(x1, y1)
    if k == 5:
        return Point(x1, y1)
    return box(x1, y1, x2, y2)

def expected(a, b):
    ga, gb = geom(a), geom(b)
    hw = a[5] + b[5]
    if a[0] > b[0]:
        a, b, ga, gb = b, a, gb, ga
    if a[0] == 6 and b[0] == 6:
        i = ga.intersection(gb)
        if i.area > 0:
            x1, y1, x2, y2 = i.bounds
            return -min(x2 - x1, y2 - y1) - hw
        return ga.distance(gb) - hw
    if b[0] == 6 and a[0] == 5:
        d = ga.distance(gb.exterior)
        if b[6] and Polygon(gb).contains(ga):
            d = -d
        return d - hw
    if b[0] == 6 and a[0] <= 3:
        return ga.distance(gb.exterior) - hw
    return ga.distance(gb) - hw

def seg(x1, y1, x2, y2, hw): return (4, x1, y1, x2, y2, hw, False)
def circ(x, y, r): return (5, x, y, x, y, r, False)
def rect(x1, y1, x2, y2, hw=0, solid=False): return (6, x1, y1, x2, y2, hw, solid)
def arcq(q, cx, cy, r, hw):
    dx, dy = [(1, 1), (-1, 1), (-1, -1), (1, -1)][q]
    return (q, cx, cy, cx + r * dx, cy + r * dy, hw, False)

cases = [
    ("parallel segments", seg(0, 0, 100, 0, 5), seg(0, 30, 100, 30, 5)),
    ("crossing segments", seg(0, 0, 100, 100, 4), seg(0, 100, 100, 0, 4)),
    ("a segment ending on another's edge", seg(0, 0, 100, 0, 5), seg(50, 10, 50, 100, 5)),
    ("overlapping parallel segments", seg(0, 0, 100, 0, 10), seg(0, 15, 100, 15, 10)),
    ("skew segments apart", seg(0, 0, 100, 40, 3), seg(120, -50, 150, 70, 2)),
    ("a circle beside a segment", seg(0, 0, 100, 0, 5), circ(50, 40, 10)),
    ("a circle beyond a segment's end", seg(0, 0, 100, 0, 5), circ(130, 40, 10)),
    ("a segment beside a rectangle", seg(0, 0, 50, 50, 4), rect(60, 0, 100, 30)),
    ("a segment starting in a rectangle", seg(70, 10, 200, 10, 4), rect(60, 0, 100, 30, 0, True)),
    ("a segment crossing a rectangle", seg(40, 15, 120, 15, 4), rect(60, 0, 100, 30)),
    ("overlapping circles", circ(0, 0, 20), circ(30, 0, 15)),
    ("touching circles", circ(0, 0, 20), circ(35, 0, 15)),
    ("circles apart", circ(0, 0, 10), circ(30, 40, 5)),
    ("a round pad in a text box", circ(50, 20, 5), rect(0, 0, 100, 30, 2)),
    ("a round pad in a rectangular pad", circ(50, 20, 5), rect(0, 0, 100, 30, 0, True)),
    ("a round pad off a rectangle's corner", circ(130, 70, 10), rect(0, 0, 100, 30, 0, True)),
    ("rectangles apart", rect(0, 0, 40, 20), rect(70, 60, 100, 90)),
    ("overlapping rectangles", rect(0, 0, 40, 20, 0, True), rect(30, 5, 80, 50, 0, True)),
    ("touching rectangles", rect(0, 0, 40, 20), rect(40, 0, 60, 20)),
    ("a point in an arc's quadrant", arcq(0, 0, 0, 100, 5), circ(60, 60, 5)),
    ("a point outside an arc's quadrant", arcq(0, 0, 0, 100, 5), circ(-50, -50, 0)),
    ("a point in quadrant 1", arcq(1, 0, 0, 50, 2), circ(-100, 20, 3)),
    ("a point outside quadrant 2", arcq(2, 0, 0, 50, 2), circ(30, 30, 3)),
    ("a segment crossing an arc", arcq(3, 0, 0, 50, 3), seg(0, -60, 60, 0, 3)),
    ("a segment passing outside an arc", arcq(0, 0, 0, 50, 3), seg(0, 100, 100, 0, 2)),
    ("a segment beyond an arc's quadrant", arcq(0, 0, 0, 50, 3), seg(-100, -10, -20, -80, 2)),
    ("arcs of opposite quadrants facing", arcq(0, 0, 0, 50, 4), arcq(2, 100, 100, 50, 4)),
    ("arcs of quadrants 1 and 3 facing", arcq(1, 100, 0, 40, 2), arcq(3, 0, 100, 40, 2)),
    ("a small arc inside a large one", arcq(0, 0, 0, 100, 3), arcq(0, 10, 10, 50, 3)),
    ("a large arc around a small one", arcq(0, 10, 10, 50, 3), arcq(0, 0, 0, 100, 3)),
    ("arcs of neighbouring quadrants", arcq(0, 0, 0, 50, 2), arcq(1, 200, 0, 50, 2)),
    ("an arc beside a rectangle", arcq(0, 0, 0, 50, 3), rect(60, -20, 100, 20, 0, True)),
]

for name, a, b in cases:
    def row(s):
        k, x1, y1, x2, y2, hw, solid = s
        return "{%d, %g, %g, %g, %g, %g, %s}" % (k, x1, y1, x2, y2, hw, "true" if solid else "false")
    print('    {"%s", %s, %s, %.9f},' % (name, row(a), row(b), expected(a, b)))
