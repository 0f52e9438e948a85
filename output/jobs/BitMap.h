// Bitmap output: a target's layers rendered into colour planes of 1-bit pixels, band by
// band, each band handed to the bitmap driver. Every element becomes filled convex polygons
// in equipment units (one pixel a unit), painted with a dither pattern per plane; drilled
// pads can be erased again as white holes.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "drivers/DrvTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

class TElem;

constexpr int DitherPatternCount = 10;
constexpr int32_t MaxBandRows = 2048;
// The plot rounded outwards on every side, in board units.
constexpr int32_t BitmapMargin = 80;
extern const std::array<std::array<uint8_t, 4>, DitherPatternCount> DitherPatterns;

enum TFillMode : uint8_t { fmDraw, fmErase };

struct TBitMapState {
    int32_t PlaneCount = 1;
    // Per plane the band's row addresses; the rows themselves.
    std::vector<std::vector<uint8_t*>> Planes;
    std::vector<std::unique_ptr<uint8_t[]>> RowStore;
    std::vector<uint8_t* const*> PlaneTable;
    int32_t BytesPerRow = 0, RowsPerBand = 0, TotalRows = 0, BandStart = 0;
    std::array<uint8_t, 4> Patterns{}; // of the layer being painted
    // Bytes the bands may take; AllocBands stops there as it stops when memory runs out.
    std::size_t MemoryLimit = SIZE_MAX;

    void Reset();
};
extern TBitMapState BitMap;

int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

// Band buffers for the job's planes; false when fewer rows than one band granule fit.
bool AllocBands(int32_t granularity);
void ClearBand();
void FreeBands();

// Points in equipment units.
void FillConvex(std::vector<TPoint> points, TFillMode mode);
void FillSpan(int32_t x1, int32_t x2, int32_t y, TFillMode mode);

// Shapes in board units.
void OctagonPoints(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<TPoint>& points);
void BitmapOctagon(int32_t x, int32_t y, int32_t w, int32_t h, TFillMode mode);
void BitmapRect(int32_t x, int32_t y, int32_t w, int32_t h);
void BitmapStroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w);
void BitmapArc(int32_t xc, int32_t yc, int32_t x1, int32_t y1, int32_t w, int32_t angle);

void RenderLine(const TElem& e, TLayerMask layers);
void RenderText(const TElem& e, TLayerMask layers);
void RenderPad(const TElem& e, TLayerMask layers);

// The window and transform of a bitmap side; false when a boundary is exceeded.
bool PrepareBitmapSide(bool sideA);
void RunBitmapJob(TLayerMask layers, bool sideA, TWriteProc writeProc, bool& ok,
                  const std::string& targetName);

} // namespace pcb
