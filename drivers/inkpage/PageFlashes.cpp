/*
 * Answers whether a round dot would touch copper already on the page without testing each flash.
 * Added flashes are kept by index, and an index is filed under the square cells its extent
 * overlaps, or in a separate list when it spans too many. A query tests that list, then the cells
 * around the dot, and stops at the first hit. The containers are cleared together because the
 * filed indexes point into the flash list.
 */
#include "drivers/inkpage/PageFlashes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

namespace {

constexpr int CellShift = 12; // cells of 4.096 mm
// A flash across more cells than this a side is looked at by every dot instead.
constexpr int64_t MaxCellSpan = 64;

// The distance from (X, Y) to the flash's copper, 0 inside it.
double DistanceTo(const TPageFlash& f, int64_t x, int64_t y) {
    // A round flash is a straight core widened by r: half extents 500 and 300 give r = 300 and a
    // core reaching 200 either way in x.
    const int64_t r = f.Round ? std::min(f.HalfW, f.HalfH) : 0;
    const double ex = double(std::max<int64_t>(std::abs(x - f.X) - (f.HalfW - r), 0));
    const double ey = double(std::max<int64_t>(std::abs(y - f.Y) - (f.HalfH - r), 0));
    return std::max(std::hypot(ex, ey) - double(r), 0.0);
}

} // namespace

int64_t TPageFlashes::Cell(int64_t v) {
    // The shift rounds down, so -1 falls in cell -1; a division would put it in cell 0.
    return v >> CellShift;
}

int64_t TPageFlashes::Key(int64_t cx, int64_t cy) {
    return int64_t((uint64_t(cx) << 32) ^ (uint64_t(cy) & 0xFFFFFFFF));
}

void TPageFlashes::Clear() {
    flashes_.clear();
    cells_.clear();
    large_.clear();
}

void TPageFlashes::Add(const TPageFlash& flash) {
    const std::size_t index = flashes_.size();
    flashes_.push_back(flash);
    const int64_t x0 = Cell(int64_t(flash.X) - flash.HalfW),
                  x1 = Cell(int64_t(flash.X) + flash.HalfW);
    const int64_t y0 = Cell(int64_t(flash.Y) - flash.HalfH),
                  y1 = Cell(int64_t(flash.Y) + flash.HalfH);
    if (x1 - x0 > MaxCellSpan || y1 - y0 > MaxCellSpan) {
        large_.push_back(index);
        return;
    }
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy)
            cells_[Key(cx, cy)].push_back(index);
}

bool TPageFlashes::MeetsOther(std::size_t index, int32_t x, int32_t y, double radius) const {
    const TPageFlash& f = flashes_[index];
    return !(f.Drilled && f.X == x && f.Y == y) && DistanceTo(f, x, y) < radius;
}

bool TPageFlashes::DotMeetsOther(int32_t x, int32_t y, int64_t diameter) const {
    const double radius = double(diameter) / 2;
    // The extra 1 covers the dropped half: a diameter of 5 has radius 2.5 and reach 3.
    const int64_t reach = diameter / 2 + 1;
    for (std::size_t i : large_)
        if (MeetsOther(i, x, y, radius)) return true;
    for (int64_t cx = Cell(x - reach); cx <= Cell(x + reach); ++cx)
        for (int64_t cy = Cell(y - reach); cy <= Cell(y + reach); ++cy) {
            const auto cell = cells_.find(Key(cx, cy));
            if (cell == cells_.end()) continue;
            for (std::size_t i : cell->second)
                if (MeetsOther(i, x, y, radius)) return true;
        }
    return false;
}

} // namespace pcb
