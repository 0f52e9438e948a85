/*
 * Renders one side of the board into planes of 1-bit pixels, a band of rows at a time.
 * RunBitmapJob sets the transform, opens target and driver, allocates the band and then walks the
 * whole element list again for each band. The Render functions turn an element into shapes in
 * board units, which are transformed point by point, filled as convex polygons and cut into row
 * spans. FillSpan alone touches the pixels and drops whatever lies outside the current band, so
 * the shape code need not know about bands. The band's position, its buffers and the patterns of
 * the current layer are shared through BitMap and must be set before anything is painted.
 */
#include "output/jobs/BitMap.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/store/ElemsText.h"
#include "output/equipment/AWDriver.h"
#include "output/equipment/SpecText.h"
#include "output/jobs/DrawPCB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace pcb {

const std::array<std::array<uint8_t, 4>, DitherPatternCount> DitherPatterns = {{
    {0xFF, 0xFF, 0xFF, 0xFF},
    {0x55, 0xFF, 0x55, 0xFF},
    {0x55, 0xAA, 0x55, 0xAA},
    {0xAA, 0x00, 0xAA, 0x00},
    {0x77, 0xDD, 0x77, 0xDD},
    {0x99, 0x66, 0x99, 0x66},
    {0x88, 0x22, 0x88, 0x22},
    {0x88, 0x22, 0x44, 0x11},
    {0x44, 0x00, 0x11, 0x00},
    {0x00, 0x00, 0x00, 0x00},
}};

TBitMapState BitMap;
const TModuleReset BitMapReset{BitMap};

void TBitMapState::Reset() {
    *this = TBitMapState{};
}

namespace {

TArtworkEquipment& ArtworkEq() {
    return ArtworkEquipment;
}

int32_t RoundInt(double v) {
    return int32_t(std::lround(v));
}

TPoint ArtworkPoint(int32_t x, int32_t y) {
    TPoint p;
    ArtworkEq().TransformPoint(x, y, p.X, p.Y);
    return p;
}

// The range test comes before the shift and also protects callers, which index their width tables
// by the layer only after this has returned true.
bool Selected(const TElem& e, TLayerMask layers, int layer, uint8_t selection) {
    return layer >= 0 && layer < LayerCount && (layers & (TLayerMask(1) << layer)) &&
           ElementSelected(e, selection);
}

void UseLayerPatterns(int layer) {
    // The remainder keeps a stored pattern number inside the table: 9 stays 9, 10 becomes 0.
    for (std::size_t p = 0; p < BitMap.Patterns.size(); ++p)
        BitMap.Patterns[p] = ArtworkEq().LayerPatterns[std::size_t(layer)][p] % DitherPatternCount;
}

int Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// The filled rows between the edges L0-L1 and R0-R1.
void FillBetween(const TPoint& l0, const TPoint& l1, const TPoint& r0, const TPoint& r1,
                 TFillMode mode) {
    // Both edges run from a higher Y to a lower one, so the rows they have in common lie between
    // the lower of the two tops and the higher of the two bottoms.
    int32_t top = std::min(l0.Y, r0.Y);
    int32_t bottom = std::max(l1.Y, r1.Y);
    // Rows outside the band would be skipped one by one.
    top = std::min<int32_t>(top, BitMap.BandStart + BitMap.RowsPerBand - 1);
    bottom = std::max(bottom, BitMap.BandStart);
    const int64_t ldx = int64_t(l0.X) - l1.X, ldy = int64_t(l0.Y) - l1.Y;
    const int64_t rdx = int64_t(r0.X) - r1.X, rdy = int64_t(r0.Y) - r1.Y;
    // An edge flatter than 45 degrees crosses several pixels in a row. Its x is therefore taken
    // half a row up or down, whichever lies further outwards, so that the row is covered to its
    // full extent.
    const int64_t gl = ldy < std::abs(ldx) ? Sign(ldx) : 0;
    const int64_t gr = rdy < std::abs(rdx) ? Sign(rdx) : 0;
    const int32_t lo = std::min(l0.X, l1.X), hi = std::max(r0.X, r1.X);
    for (int32_t y = top; y >= bottom; --y) {
        // For a left edge from (10,5) to (0,3), row 4 gives 10 + 10 * -3 / 4, rounded to 2, where
        // the row's middle would give 5. Row 3 gives -3, which the clamp below brings back to the
        // edge's end at 0. A horizontal edge has ldy 0, and MulDivRound then leaves x at the upper
        // point.
        const int64_t xl =
            l0.X + MulDivRound(ldx, 2 * int64_t(y) - 2 * int64_t(l0.Y) - gl, 2 * ldy);
        const int64_t xr =
            r0.X + MulDivRound(rdx, 2 * int64_t(y) + gr - 2 * int64_t(r0.Y), 2 * rdy);
        FillSpan(int32_t(std::clamp<int64_t>(xl, lo, hi)), int32_t(std::clamp<int64_t>(xr, lo, hi)),
                 y, mode);
    }
}

// The next point of the left (Left) or right chain from I among the later points.
std::size_t NextOnChain(const std::vector<TPoint>& p, std::size_t i, bool left) {
    // Entry 0 is a filler, so the last index is also the number of real points. A chain that has
    // reached it stays there, which lets the other chain catch up.
    const std::size_t n = p.size() - 1;
    if (i + 1 > n) return n;
    std::size_t j = i + 1;
    for (std::size_t b = i + 2; b <= n; ++b) {
        const int64_t dx = int64_t(p[i].X) - p[b].X, dy = int64_t(p[i].Y) - p[b].Y;
        const int64_t dxj = int64_t(p[i].X) - p[j].X, dyj = int64_t(p[i].Y) - p[j].Y;
        bool further;
        if (dy != 0 || dyj != 0)
            further = left ? dxj * dy < dx * dyj : dx * dyj < dxj * dy;
        else
            further = left ? dxj < dx : dx < dxj;
        if (further) j = b;
    }
    return j;
}

// OctagonPoints replaces the contents of its vector, so a temporary is needed to collect two
// outlines in one list.
void Octagon(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<TPoint>& points) {
    std::vector<TPoint> corners;
    OctagonPoints(x, y, w, h, corners);
    points.insert(points.end(), corners.begin(), corners.end());
}

} // namespace

// Rounds a * b / c to the nearest integer, halves away from zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2
// gives -4. The zero for c == 0 is relied on by FillBetween for horizontal edges.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    const int64_t n = a * b;
    const int64_t q = (2 * std::abs(n) + std::abs(c)) / (2 * std::abs(c));
    return (n < 0) != (c < 0) ? -q : q;
}

// PlaneCount, TotalRows and BytesPerRow must be set before the call. Running out of memory or
// reaching MemoryLimit is no error in itself: the band just gets fewer rows.
bool AllocBands(int32_t granularity) {
    const std::size_t planes = std::size_t(BitMap.PlaneCount);
    const int32_t want = std::min(BitMap.TotalRows, MaxBandRows);
    BitMap.Planes.assign(planes, std::vector<uint8_t*>(std::size_t(want), nullptr));
    BitMap.RowStore.clear();
    std::size_t bytes = 0;
    int32_t rows = 0;
    const std::size_t rowBytes = std::size_t(BitMap.BytesPerRow) * planes;
    while (rows < want && bytes + rowBytes <= BitMap.MemoryLimit) {
        std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
        if (!row) break;
        // One allocation holds the row for each plane in turn. With 100 bytes a row, plane 1
        // starts at offset 100 and plane 2 at 200.
        for (std::size_t p = 0; p < planes; ++p)
            BitMap.Planes[p][std::size_t(rows)] = row.get() + p * std::size_t(BitMap.BytesPerRow);
        BitMap.RowStore.push_back(std::move(row));
        bytes += rowBytes;
        ++rows;
    }
    // The driver gets whole granules: 1000 rows with a granularity of 24 make a band of 984, and
    // the other 16 rows stay allocated but unpainted.
    BitMap.RowsPerBand = RoundDown(rows, granularity);
    BitMap.PlaneTable.clear();
    // The table points into the vectors of Planes, so these must not be resized while the table is
    // in use.
    for (const std::vector<uint8_t*>& plane : BitMap.Planes)
        BitMap.PlaneTable.push_back(plane.data());
    return BitMap.RowsPerBand >= granularity && BitMap.RowsPerBand > 0;
}

void ClearBand() {
    for (const std::unique_ptr<uint8_t[]>& row : BitMap.RowStore)
        std::memset(row.get(), 0, std::size_t(BitMap.BytesPerRow) * std::size_t(BitMap.PlaneCount));
}

void FreeBands() {
    BitMap.Planes.clear();
    BitMap.PlaneTable.clear();
    BitMap.RowStore.clear();
}

// Both ends are inclusive and may lie outside the bitmap; the span is clipped to the row's width
// and skipped when its row is not in the band.
void FillSpan(int32_t x1, int32_t x2, int32_t y, TFillMode mode) {
    const int64_t r = int64_t(y) - BitMap.BandStart;
    const int32_t last = BitMap.BytesPerRow * 8 - 1;
    if (r < 0 || r >= BitMap.RowsPerBand || x1 > last || x2 < 0) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, last);
    if (x1 > x2) return;
    for (std::size_t p = 0; p < BitMap.Planes.size(); ++p) {
        // Erasing ignores the patterns and clears solid pixels in each plane. The pattern row
        // comes from the absolute y, not from r, so the dither runs on unbroken from one band to
        // the next. Planes above 3 share the last of the four patterns.
        const uint8_t m = mode == fmErase
                              ? 0xFF
                              : DitherPatterns[BitMap.Patterns[std::min<std::size_t>(p, 3)]][y & 3];
        if (m == 0) continue;
        uint8_t* row = BitMap.Planes[p][std::size_t(r)];
        for (int32_t byte = x1 / 8; byte <= x2 / 8; ++byte) {
            // Bit 7 is the leftmost pixel. A span from 3 to 12 gives the mask 0x1F in byte 0 (from
            // 3, to 7) and 0xF8 in byte 1 (from 0, to 4).
            const int32_t from = std::max(x1, byte * 8) - byte * 8;
            const int32_t to = std::min(x2, byte * 8 + 7) - byte * 8;
            const uint8_t bits = uint8_t((0xFF >> from) & (0xFF << (7 - to)));
            if (mode == fmErase)
                row[byte] &= uint8_t(~bits);
            else
                row[byte] |= uint8_t(bits & m);
        }
    }
}

// The points may come in any order, and inner points or duplicates do no harm, because the two
// chains pick out the convex hull from the highest Y down.
void FillConvex(std::vector<TPoint> points, TFillMode mode) {
    if (points.empty()) return;
    std::stable_sort(points.begin(), points.end(),
                     [](const TPoint& a, const TPoint& b) { return a.Y > b.Y; });
    // 1-based as the chains count: entry 0 is unused.
    points.insert(points.begin(), points.front());
    const std::size_t n = points.size() - 1;
    std::size_t l0 = 1, r0 = 1;
    std::size_t l1 = NextOnChain(points, 1, true), r1 = NextOnChain(points, 1, false);
    for (;;) {
        FillBetween(points[l0], points[l1], points[r0], points[r1], mode);
        if (l1 == n && r1 == n) return;
        // The chain whose edge ends at the higher Y moves on, and both do when the ends are level.
        // The longer edge stays in place and is continued in the next turn.
        const int32_t yl = points[l1].Y, yr = points[r1].Y;
        if (yr <= yl) {
            l0 = l1;
            l1 = NextOnChain(points, l1, true);
        }
        if (yr >= yl) {
            r0 = r1;
            r1 = NextOnChain(points, r1, false);
        }
    }
}

// The short side fixes the cut corners and the long side only stretches the straight part: 100 by
// 100 gives e = f = 19, while 100 by 200 gives e = 19 and f = 69. The points are transformed one
// by one, so the result follows the equipment's rotation and mirroring.
void OctagonPoints(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<TPoint>& points) {
    constexpr double S = 0.19134171618;
    int32_t e, f;
    if (w < h) {
        e = RoundInt(w * S);
        f = e + (h - w) / 2;
    } else {
        f = RoundInt(h * S);
        e = f + (w - h) / 2;
    }
    points = {ArtworkPoint(x - e, y - h / 2), ArtworkPoint(x + e, y - h / 2),
              ArtworkPoint(x + w / 2, y - f), ArtworkPoint(x + w / 2, y + f),
              ArtworkPoint(x + e, y + h / 2), ArtworkPoint(x - e, y + h / 2),
              ArtworkPoint(x - w / 2, y + f), ArtworkPoint(x - w / 2, y - f)};
}

void BitmapOctagon(int32_t x, int32_t y, int32_t w, int32_t h, TFillMode mode) {
    std::vector<TPoint> points;
    OctagonPoints(x, y, w, h, points);
    FillConvex(std::move(points), mode);
}

void BitmapRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    FillConvex({ArtworkPoint(x - w / 2, y - h / 2), ArtworkPoint(x + w / 2, y - h / 2),
                ArtworkPoint(x + w / 2, y + h / 2), ArtworkPoint(x - w / 2, y + h / 2)},
               fmDraw);
}

// The hull of an octagon at each end is the whole stroke including its blunt ends. A stroke of
// length zero leaves a single octagon, so dots still appear.
void BitmapStroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
    std::vector<TPoint> points;
    Octagon(x1, y1, w, w, points);
    Octagon(x2, y2, w, w, points);
    FillConvex(std::move(points), fmDraw);
}

void BitmapArc(int32_t xc, int32_t yc, int32_t x1, int32_t y1, int32_t w, int32_t angle) {
    const double dx = double(x1) - xc, dy = double(y1) - yc;
    const double r = std::hypot(dx, dy);
    double start;
    if (x1 == xc)
        start = y1 >= yc ? 90 : 270;
    else
        start = std::atan2(dy, dx) * 180 / std::numbers::pi;
    TPoint from{x1, y1};
    // Always 16 chords, so a full circle steps by 22.5 degrees and a quarter by 5.625. Each point
    // is computed from the start angle, so rounding errors do not add up.
    for (int k = 1; k <= 16; ++k) {
        const double alpha = (start + k * angle / 16.0) * std::numbers::pi / 180;
        const TPoint to{xc + RoundInt(r * std::cos(alpha)), yc + RoundInt(r * std::sin(alpha))};
        BitmapStroke(from.X, from.Y, to.X, to.Y, w);
        from = to;
    }
}

void RenderLine(const TElem& e, TLayerMask layers) {
    const int layer = e.Layer();
    if (!Selected(e, layers, layer, ArtworkEq().LinesOutput)) return;
    const int32_t w = LineTypes[e.LineType() % LineTypeCount][std::size_t(layer)];
    if (w <= 0) return;
    UseLayerPatterns(layer);
    TPoint p1, p2;
    ElemEndPoints(e, p1, p2);
    if (IsArc(e.Type())) {
        TPoint c;
        ArcCentre(e, c.X, c.Y);
        // An arc element is a quarter swept from the first end point towards rising angles; p2
        // plays no part.
        BitmapArc(c.X, c.Y, p1.X, p1.Y, w, 90);
    } else {
        BitmapStroke(p1.X, p1.Y, p2.X, p2.Y, w);
    }
}

void RenderText(const TElem& e, TLayerMask layers) {
    const int layer = e.Layer();
    if (e.Height() <= 0 || !Selected(e, layers, layer, ArtworkEq().TextsOutput)) return;
    const int32_t w = LineTypes[e.LineType() % LineTypeCount][std::size_t(layer)];
    if (w <= 0) return;
    UseLayerPatterns(layer);
    TElemBuffer text;
    GetOutputText(e, text);
    int32_t cx, cy;
    BoxCentre(text.elem(), cx, cy);
    // The strokes are offsets from the centre of the text's box, hence cx and cy are added to both
    // ends. The iteration has to be started here before the first stroke is fetched.
    BeginTextStrokes(text.elem(), 1);
    int32_t x1, y1, x2, y2;
    while (NextTextStroke(x1, y1, x2, y2))
        BitmapStroke(cx + x1, cy + y1, cx + x2, cy + y2, w);
}

void RenderPad(const TElem& e, TLayerMask layers) {
    const TArtworkEquipment& eq = ArtworkEq();
    // The increment enlarges round and square pads only; annulus and thermal shapes keep their
    // sizes.
    const int32_t inc = MicronsToUnits(eq.Increment);
    const int32_t x = e.X(), y = e.Y();
    bool drawn = false;
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (!Selected(e, layers, layer, eq.PadsOutput)) continue;
        TPadLayer pl;
        GetPadLayer(e.PadType(), layer, pl);
        if (pl.Shape == psNone) continue;
        UseLayerPatterns(layer);
        drawn = true;
        const int32_t a = pl.A, b = pl.B;
        switch (pl.Shape) {
        case psRound: BitmapOctagon(x, y, a + inc, b + inc, fmDraw); break;
        case psSquare: BitmapRect(x, y, a + inc, b + inc); break;
        // A is the inner diameter and B the ring's width: 60 and 10 give a stroke of width 10 at
        // radius 35, inked from 30 to 40.
        case psAnnulus: BitmapArc(x, y, x + (a + b) / 2, y, b, 360); break;
        case psThermal: {
            // Four bars around the centre that stop short of the corners. With A 60 and B 10 they
            // lie 35 from the centre and reach 21 to either side, which leaves the gaps. The lower
            // limit of 0 shrinks a bar to a dot when B is large.
            const int32_t h = (a + b) / 2;
            const int32_t f = std::max(h - RoundInt(b * std::numbers::sqrt2), 0);
            BitmapStroke(x - f, y - h, x + f, y - h, b);
            BitmapStroke(x - f, y + h, x + f, y + h, b);
            BitmapStroke(x - h, y - f, x - h, y + f, b);
            BitmapStroke(x + h, y - f, x + h, y + f, b);
            break;
        }
        default: break;
        }
    }
    // The hole is erased once, after the loop, so that no later layer of the same pad paints over
    // it. A reduction as large as the hole leaves the pad solid.
    const int32_t d = PadTypes[e.PadType() & 0xFF].Hole - MicronsToUnits(eq.Reduction);
    if (drawn && eq.HoleInPads && d > 0) BitmapOctagon(x, y, d, d, fmErase);
}

bool PrepareBitmapSide(bool sideA) {
    TArtworkEquipment& eq = ArtworkEq();
    TBox window;
    if (eq.WindowOnly) {
        eq.GetOutputWindow(window);
    } else {
        AWDriver.Board->Store().GetBounds(window);
        window = {window.X1 - BitmapMargin, window.Y1 - BitmapMargin, window.X2 + BitmapMargin,
                  window.Y2 + BitmapMargin};
    }
    const uint8_t code = CombineMirroring(eq, sideA ? eq.SideAMirroring : eq.SideBMirroring);
    // The transform must be in place before the boundaries are checked and before any shape is
    // painted, since ArtworkPoint goes through it.
    eq.SetupTransform(window, code == 0 ? 1 : 0, sideA ? eq.SideAOffsetX : eq.SideBOffsetX,
                      sideA ? eq.SideAOffsetY : eq.SideBOffsetY);
    return eq.CheckBoundaries();
}

void RunBitmapJob(TLayerMask layers, bool sideA, TWriteProc writeProc, bool& ok,
                  const std::string& targetName) {
    TArtworkEquipment& eq = ArtworkEq();
    ok = false;
    if (!PrepareBitmapSide(sideA)) return;
    const TDriverDescr& d = eq.Descr;
    if (!CreateOutputFile(targetName, writeProc == WriteTargetFile)) {
        CloseOutputFile();
        return;
    }
    WriteDescriptorBack(eq);
    eq.OutXMin = 0;
    eq.OutYMin = 0;
    eq.Entries.OpenEquip(writeProc, 0, 0, eq.OutXMax, eq.OutYMax);
    BitMap.PlaneCount = eq.HighestPlane + 1;
    // The maxima are inclusive, hence the + 1: an OutXMax of 800 means 801 pixels, which take 101
    // bytes.
    BitMap.TotalRows = RoundUp(eq.OutYMax + 1, d.RowGranularity);
    BitMap.BytesPerRow = RoundUp(eq.OutXMax + 1, 8) / 8;
    BitMap.BandStart = 0;
    // On failure the band loop is skipped but the code runs on to the end, because the driver and
    // the target are already open and have to be closed.
    bool memory = AllocBands(d.RowGranularity);
    if (!memory) CurrentErrorPanel().ShowError("Not enough memory for the bitmap", 0);
    const TElemList& store = AWDriver.Board->Store();
    while (memory && BitMap.BandStart < BitMap.TotalRows && !OutputFailed()) {
        // Painting only sets bits, so the previous band's pixels would otherwise show through.
        ClearBand();
        // Pads last, so that their holes are erased through every line and text.
        for (int pass = 0; pass < 3; ++pass) {
            for (int32_t pos = 1; pos <= store.Count(); ++pos) {
                const TElem& e = *store.ElemAt(pos);
                const int type = e.Type();
                if (pass == 0 && eq.LinesOutput && type != etPad && type != etText &&
                    type <= etArc3)
                    RenderLine(e, layers);
                else if (pass == 1 && eq.TextsOutput && type == etText)
                    RenderText(e, layers);
                else if (pass == 2 && eq.PadsOutput && type == etPad)
                    RenderPad(e, layers);
            }
        }
        // The last band is handed over at full height as well: with 5000 rows and bands of 2048,
        // the third starts at 4096 and runs past the end.
        eq.Entries.OutputBitmap(BitMap.BytesPerRow, BitMap.RowsPerBand, BitMap.PlaneCount,
                                BitMap.PlaneTable.data());
        BitMap.BandStart += BitMap.RowsPerBand;
    }
    FreeBands();
    eq.Entries.CloseEquip();
    // CloseOutputFile stands first so that the file is closed even when memory is false.
    ok = CloseOutputFile() && memory;
}

} // namespace pcb
