#include "routing/grid/Lee.h"
#include "routing/grid/RBitmap.h"
#include "routing/pour/Pouring.h"

namespace pcb {

namespace {

constexpr uint16_t Blocked = CellTrack | CellPoured;
constexpr uint16_t BlockedAcross = CellTrack | CellCorner | CellPoured;

uint16_t WordA(int32_t x, int32_t y) {
    return CellWord(x, y, 0);
}

// One seed for each free run of row NY under the run L..R of row Y (NY = Y - 1 or Y + 1),
// and one for each diagonal past the run's ends that no corner bit blocks.
void SeedRow(const TWaveInput& wave, int32_t l, int32_t r, int32_t y, int32_t ny) {
    const TBox& w = wave.Window;
    const bool below = ny < y;
    // The squares beside the run's ends have their lower-left cells in the lower row.
    const int32_t low = below ? ny : y;
    bool pending = true;
    if (l > w.X1) {
        const bool open =
            below ? (WordA(l - 1, ny) & BlockedAcross) == 0
                  : (WordA(l - 1, low) & CellCorner) == 0 && (WordA(l - 1, ny) & Blocked) == 0;
        if (open) {
            FloodSeed(wave, l - 1, ny);
            pending = false;
        }
    }
    for (int32_t i = l; i <= r; ++i) {
        if ((WordA(i, ny) & Blocked) != 0) {
            pending = true;
        } else if (pending) {
            FloodSeed(wave, i, ny);
            pending = false;
        }
    }
    if (pending && r < w.X2) {
        const bool open = below ? (WordA(r, ny) & (CellCorner | CellPoured)) == 0
                                : (WordA(r, low) & CellCorner) == 0;
        if (open && (WordA(r + 1, ny) & Blocked) == 0) FloodSeed(wave, r + 1, ny);
    }
}

} // namespace

void FloodSeed(const TWaveInput& wave, int32_t x, int32_t y) {
    wave.Queue->Push(x, y, 0, DirSeed, 0);
}

void FloodFill(const TWaveInput& wave) {
    RecordWave(wave);
    const TBox& w = wave.Window;
    TQueue& queue = *wave.Queue;
    while (!queue.IsEmpty()) {
        int32_t x = 0, y = 0;
        int layer = 0, dir = 0;
        int64_t cost = 0;
        queue.Pop(x, y, layer, dir, cost);
        // Word B seeds would start the fill where the user did not point.
        if (layer != 0 || (WordA(x, y) & Blocked) != 0) continue;
        int32_t l = x;
        while (l >= w.X1 && (WordA(l, y) & Blocked) == 0)
            CellAt(l--, y) |= CellPoured;
        int32_t r = x + 1;
        while (r <= w.X2 && (WordA(r, y) & Blocked) == 0)
            CellAt(r++, y) |= CellPoured;
        Pouring.CellsPoured += r - l - 1;
        if (y > w.Y1) SeedRow(wave, l + 1, r - 1, y, y - 1);
        if (y < w.Y2) SeedRow(wave, l + 1, r - 1, y, y + 1);
    }
}

} // namespace pcb
