// The router's working grid: square cells over a rectangle of the board, one 32-bit cell
// per grid point holding the 16-bit word of layer A (low half) and of layer B (high half).
// A word carries the obstacle bits (fixed or rippable) and the wave code of the expansion.
// One workspace exists at a time; its state lives in this module.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"

#include <cstdint>

namespace pcb {

// The board as the router reads it. The autorouter points RouterBoard at the board being
// routed; tests at a plain store.
class TRouterBoard {
public:
    virtual ~TRouterBoard() = default;
    virtual TElemList& Elems() = 0;
    // The pad is a pin of a net of two or more pins.
    virtual bool IsConnected(int32_t handle) = 0;
};

// Bits of a cell word.
constexpr uint16_t CellWaveCode = 0x000F;
constexpr uint16_t CellPoured = 0x0008;
constexpr uint16_t CellFixedCorner = 0x0200;
constexpr uint16_t CellFixedVia = 0x0400;
constexpr uint16_t CellFixedTrack = 0x0800;
constexpr uint16_t CellHug = 0x1000;
constexpr uint16_t CellCorner = 0x2000;
constexpr uint16_t CellVia = 0x4000;
constexpr uint16_t CellTrack = 0x8000;

// Obstacle masks ORed into whole cells; a track forbids vias on its word as well.
constexpr uint32_t FixedTrackA = 0x0000CC00, RippableTrackA = 0x0000C000;
constexpr uint32_t FixedTrackB = 0xCC000000, RippableTrackB = 0xC0000000;
constexpr uint32_t FixedCornerA = 0x00002200, RippableCornerA = 0x00002000;
constexpr uint32_t FixedCornerB = 0x22000000, RippableCornerB = 0x20000000;
constexpr uint32_t FixedViaZone = 0x44004400, RippableViaZone = 0x40004000;

inline uint32_t TrackMask(int k, bool rippable) {
    return k == 0 ? (rippable ? RippableTrackA : FixedTrackA)
                  : (rippable ? RippableTrackB : FixedTrackB);
}
inline uint32_t CornerMask(int k, bool rippable) {
    return k == 0 ? (rippable ? RippableCornerA : FixedCornerA)
                  : (rippable ? RippableCornerB : FixedCornerB);
}
inline uint32_t ViaZoneMask(bool rippable) {
    return rippable ? RippableViaZone : FixedViaZone;
}

// Wave codes of seeded cells: a target, a source, a cell that is both.
constexpr uint8_t SeedTarget = 1, SeedSource = 2, SeedBoth = 3;

// Step directions, used as wave codes and queue directions (Y grows upwards, as on the
// board): the eight steps on a layer, counter-clockwise from west, then the via; a seed
// is queued with DirSeed.
constexpr int DirSeed = SeedSource;
constexpr int DirWest = 4, DirSouthWest = 5, DirSouth = 6, DirSouthEast = 7;
constexpr int DirEast = 8, DirNorthEast = 9, DirNorth = 10, DirNorthWest = 11;
constexpr int DirVia = 12;
constexpr int FirstLayerDir = DirWest, LastLayerDir = DirNorthWest;
constexpr int StepDX[16] = {0, 0, 0, 0, -1, -1, 0, 1, 1, 1, 0, -1, 0, 0, 0, 0};
constexpr int StepDY[16] = {0, 0, 0, 0, 0, -1, -1, -1, 0, 1, 1, 1, 0, 0, 0, 0};
constexpr bool IsDiagonalDir(int dir) {
    return dir == DirSouthWest || dir == DirSouthEast || dir == DirNorthEast || dir == DirNorthWest;
}
// A step of a path: on the layer or through a via.
constexpr bool IsWalkDir(int dir) {
    return dir >= FirstLayerDir && dir <= DirVia;
}

constexpr int32_t MaxGridColumns = 12001;
constexpr int32_t MaxGridRows = 6001;

// The module's state: the one workspace, its layers and types and the clearances in cells.
struct TRBitmapState {
    // The autorouter points it at the board being routed; tests at a plain store.
    TRouterBoard* RouterBoard = nullptr;
    // The autorouter's Vias at Pads setting: when enabled, pads of the copper being routed
    // are no obstacle at all.
    bool ViasAtPadsEnabled = false;

    int32_t GridOriginX = 0, GridOriginY = 0, CellSize = 1;
    // MaxRow = -1: no workspace.
    int32_t MaxColumn = -1, MaxRow = -1;
    // Row Y of the grid, MaxColumn + 1 cells, in the one block of GridBlock.
    uint32_t* GridRows[MaxGridRows] = {};
    uint32_t* GridBlock = nullptr;

    uint8_t RoutedLayerA = 0, RoutedLayerB = 0;
    int32_t RoutedLineType = 0, RoutedViaType = 0;
    int32_t ViaSize[LayerCount] = {};
    int32_t ViaLineClearance[LineTypeCount][LayerCount] = {};
    int32_t TrackClearance[LineTypeCount][2] = {};
    int32_t MaxClearanceSteps = 0;
    bool ObstaclesValid = false;
    // Counts every change of the workspace, its clearances or its obstacles made from
    // outside the router, so that obstacles kept by the router know when they are stale.
    int64_t Generation = 0;
    // When set, every drawing routine widens it by the cells it may touch.
    TBox* Reach = nullptr;

    // Frees the workspace and restores every default.
    void Reset();
};
extern TRBitmapState RBitmapState;

inline auto& RouterBoard = RBitmapState.RouterBoard;
inline auto& ViasAtPadsEnabled = RBitmapState.ViasAtPadsEnabled;
inline auto& GridOriginX = RBitmapState.GridOriginX;
inline auto& GridOriginY = RBitmapState.GridOriginY;
inline auto& CellSize = RBitmapState.CellSize;
inline auto& MaxColumn = RBitmapState.MaxColumn;
inline auto& MaxRow = RBitmapState.MaxRow;
inline auto& GridRows = RBitmapState.GridRows;
inline auto& RoutedLayerA = RBitmapState.RoutedLayerA;
inline auto& RoutedLayerB = RBitmapState.RoutedLayerB;
inline auto& RoutedLineType = RBitmapState.RoutedLineType;
inline auto& RoutedViaType = RBitmapState.RoutedViaType;
inline auto& ViaSize = RBitmapState.ViaSize;
inline auto& ViaLineClearance = RBitmapState.ViaLineClearance;
inline auto& TrackClearance = RBitmapState.TrackClearance;
inline auto& MaxClearanceSteps = RBitmapState.MaxClearanceSteps;
inline auto& ObstaclesValid = RBitmapState.ObstaclesValid;
inline auto& GridGeneration = RBitmapState.Generation;

inline uint32_t& CellAt(int32_t x, int32_t y) {
    return GridRows[y][x];
}
// The word of layer K (0 = A, 1 = B) of cell (X, Y).
inline uint16_t CellWord(int32_t x, int32_t y, int k) {
    return uint16_t(GridRows[y][x] >> (16 * k));
}

// 0 success, 1 too large or empty (no workspace), 2 out of memory (no workspace).
int AllocWorkspace(int32_t columns, int32_t rows, int32_t x0, int32_t y0, int32_t step);
void FreeWorkspace();
void SetCell(int32_t x, int32_t y, uint32_t bits);

TPoint GridToBoard(int32_t x, int32_t y);
TBox BoardToGridBox(const TBox& box);
TBox InnerGridBox();

void SetupClearances(int layerA, int layerB, int lineType, int viaType);
// False when an element could not be drawn; the obstacles are then not valid.
bool RebuildObstacles();
bool RefreshObstacles(const TBox& boardBox);
bool RasterWindow(const TBox& boardBox);
void ClearObstacles(const TBox& cellBox);
void ClearWaveCodes(const TBox& cellBox);
void ClearAllWaveCodes();

// DX^2 + DY^2 < R^2 in 64 bits.
inline bool InCircle(int32_t dx, int32_t dy, int32_t r) {
    return int64_t(dx) * dx + int64_t(dy) * dy < int64_t(r) * r;
}
// D exceeds the signed distance of P from the directed line A to B (right-hand side
// positive).
bool BeyondLine(TPoint p, TPoint a, TPoint b, double d);

// The rasterisers, in coordinates relative to the grid origin.
void RasterRoundRect(int32_t cx, int32_t cy, int32_t halfW, uint32_t bits, int32_t r,
                     int32_t halfH);
void RasterRoundCorners(int32_t cx, int32_t cy, int32_t halfW, uint32_t bits, int32_t r,
                        int32_t halfH);
// Lines, free segments, arcs and texts; false when the shape cannot be drawn.
bool RasterElement(const TElem& e, bool rippable);
void RasterPad(const TElem& pad, bool rippable);
void RasterPadViaZone(const TElem& pad, bool rippable);

// The obstacle size of a pad on a layer: a layer without copper is its hole (round), a
// ring its outer diameter. False when the pad is nothing there.
bool PadObstacleSize(uint16_t padTypeWord, int layer, int32_t& a, int32_t& b, bool& round);
// 0 for layer A, 1 for layer B, -1 for any other layer.
int RoutedLayerIndex(int layer);

// Marked free copper: of the member, hidden, marked, visited and router flags only marked.
inline bool IsRippableFlags(uint16_t flags) {
    constexpr uint16_t owners = efMember | efHidden | efMarked | efVisited | efRouter;
    return (flags & owners) == efMarked;
}
inline bool IsRippable(const TElem& e) {
    return IsRippableFlags(e.Flags());
}
inline TElemList& RouterStore() {
    return RouterBoard->Elems();
}

} // namespace pcb
