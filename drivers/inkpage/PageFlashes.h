// The flashes already on the page, found by the square cells they cover, so that a hole mark
// can tell whether its white dot would fall on copper that is not its own pad's: on a page
// that holds both board sides, one side's holes lie over the other side's pads.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pcb {

struct TPageFlash {
    int32_t X = 0, Y = 0;         // centre, micrometres
    int32_t HalfW = 0, HalfH = 0; // half the extent in x and in y
    bool Round = false;           // a circle or oblong; else its extent is all copper
    bool Drilled = false;         // the host will drill it
};

class TPageFlashes {
public:
    void Clear();
    void Add(const TPageFlash& flash);
    // True when a dot of Diameter at (X, Y) reaches a flash other than a drilled one centred
    // there (the same pad on another layer).
    bool DotMeetsOther(int32_t x, int32_t y, int64_t diameter) const;

private:
    static int64_t Cell(int64_t v);
    static int64_t Key(int64_t cx, int64_t cy);
    // Flash Index is not the drilled one at (X, Y) and comes nearer to it than Radius.
    bool MeetsOther(std::size_t index, int32_t x, int32_t y, double radius) const;

    std::vector<TPageFlash> flashes_;
    std::unordered_map<int64_t, std::vector<std::size_t>> cells_; // flash indexes by cell
    std::vector<std::size_t> large_;                              // those across many cells
};

} // namespace pcb
