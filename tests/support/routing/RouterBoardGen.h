// Generated boards for the router: rows of DIP and SOIC packages with nets of nearby pins,
// the same for the same seed, and the links that join each net's pins in a chain.
#pragma once

#include "board/store/Comps.h"
#include "board/store/Dimens.h"
#include "tests/support/routing/RouterDriver.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pcb::test {

struct TBoardSpec {
    uint32_t Seed = 1;
    int32_t Width = 3600, Height = 2850; // board units from the origin, packages inside
    int32_t Origin = 1000;
    int32_t Links = 1500;
    // Pins of one net lie within this distance of its first pin.
    int32_t NetRadius = 220;
    int32_t MaxNetPins = 12;
    // Packages per 100 slots that are DIPs; the others are SOICs on side A, and as many
    // per 100 of them have a second SOIC under them on side B, half a pitch aside.
    int32_t DipPercent = 10, SideBPercent = 100;
    // Fine-pitch packages off the router grid of 25 instead: rows of oval or rectangular
    // surface pads at a pitch of 32 or 26, each package half a step off the grid (12 or 13
    // units each way), and as many per 100 as SideBPercent have a second one on side B,
    // half a pitch aside. Their pads keep pad-to-pad gaps up to 8.
    bool OffGrid = false;
};

// Pad types of the generated packages: a through-hole round pad and the surface pads of
// side A and side B, 20 by 64 units; for the fine-pitch packages ovals of 24 by 88 and
// rectangles of 12 by 88.
constexpr uint8_t GenDipPad = 4, GenSoicPadA = 87, GenSoicPadB = 88;
constexpr uint8_t GenOvalPad = 45, GenFinePad = 33;

// The member of a surface pair (odd type first) whose copper lies on the wanted side,
// turned so that it is narrow across the row.
inline uint16_t SurfacePad(uint8_t pair, bool sideB) {
    const int layer = sideB ? 14 : 9;
    const uint8_t t = PadShapeOf(pair, layer) != psNone ? pair : uint8_t(pair + 1);
    return uint16_t(t | PadTurned);
}
inline uint16_t SoicPad(bool sideB) {
    return SurfacePad(GenSoicPadA, sideB);
}

// One package of two rows of Count pins each: pitch, row distance and pad type.
inline std::vector<int32_t> AddPackage(TCompList& b, const std::string& name, int32_t x, int32_t y,
                                       int32_t perRow, int32_t pitch, int32_t rows, uint16_t pad) {
    TCompBuffer buf;
    TElem& c = buf.elem();
    InitCompRecord(c);
    c.SetHandleAt(NameSlot, b.AddText(x, y + rows + 60, 40, 0, 1, 21, name));
    c.SetHandleAt(ValueSlot, b.AddText(x, y - 60, 30, 0, 1, 22, "IC"));
    c.SetHandleAt(PackageSlot, b.AddText(x, y - 100, 30, 0, 1, 22, "PKG"));
    std::vector<int32_t> pins;
    for (int32_t i = 0; i < 2 * perRow; ++i) {
        const bool top = i >= perRow;
        const int32_t col = top ? 2 * perRow - 1 - i : i;
        const int32_t h = b.AddPin({x + col * pitch, top ? y + rows : y}, pad, i + 1);
        SetBuilderPin(c, i + 1, h);
        pins.push_back(h);
    }
    AddBuilderBody(
        c, b.AddLine(x - 30, y + rows / 2, x + (perRow - 1) * pitch + 30, y + rows / 2, 2, 21));
    b.InsertComp(c);
    return pins;
}

// Fills the board with packages in slots and joins nearby free pins into nets until the
// links reach the wanted count; the links in the order they were made.
inline std::vector<TLink> GenerateBoard(TCompList& b, const TBoardSpec& spec) {
    std::mt19937 rng(spec.Seed);
    auto percent = [&](int32_t p) { return int32_t(rng() % 100) < p; };
    std::vector<int32_t> pins;
    int32_t n = 0;
    auto add = [&](int32_t x, int32_t y, int32_t perRow, int32_t pitch, int32_t rows,
                   uint16_t pad) {
        const std::vector<int32_t> added = AddPackage(b, "U" + std::to_string(++n), spec.Origin + x,
                                                      spec.Origin + y, perRow, pitch, rows, pad);
        pins.insert(pins.end(), added.begin(), added.end());
    };
    for (int32_t y = 0; y + 300 <= spec.Height; y += 350) {
        for (int32_t x = 0; x + 325 <= spec.Width;) {
            if (spec.OffGrid) {
                const bool oval = percent(50);
                const int32_t pitch = oval ? 32 : 26;
                const uint8_t pad = oval ? GenOvalPad : GenFinePad;
                // Half a step off the grid, to either side.
                const int32_t dx = 12 + int32_t(rng() % 2), dy = 12 + int32_t(rng() % 2);
                add(x + dx, y + 50 + dy, 8, pitch, 200, SurfacePad(pad, false));
                if (percent(spec.SideBPercent))
                    add(x + dx + pitch / 2, y + 50 + dy, 8, pitch, 200, SurfacePad(pad, true));
                x += 400;
            } else if (percent(spec.DipPercent) && x + 700 <= spec.Width) {
                add(x, y, 8, 100, 300, GenDipPad);
                x += 850;
            } else {
                add(x, y + 50, 7, 50, 200, SoicPad(false));
                if (percent(spec.SideBPercent)) add(x + 25, y + 50, 7, 50, 200, SoicPad(true));
                x += 400;
            }
        }
    }
    std::vector<TLink> links;
    std::vector<bool> used(pins.size(), false);
    auto at = [&](std::size_t i) { return TPoint{b.Elem(pins[i])->X(), b.Elem(pins[i])->Y()}; };
    auto dist2 = [](TPoint a, TPoint c) {
        return int64_t(a.X - c.X) * (a.X - c.X) + int64_t(a.Y - c.Y) * (a.Y - c.Y);
    };
    const int64_t r2 = int64_t(spec.NetRadius) * spec.NetRadius;
    for (int32_t tries = 0; int32_t(links.size()) < spec.Links && tries < 100000; ++tries) {
        const std::size_t first = rng() % pins.size();
        if (used[first]) continue;
        const int32_t size = 2 + int32_t(rng() % uint32_t(spec.MaxNetPins - 1));
        std::vector<std::size_t> net{first};
        std::vector<std::size_t> near;
        for (std::size_t i = 0; i < pins.size(); ++i)
            if (!used[i] && i != first && dist2(at(i), at(first)) <= r2) near.push_back(i);
        std::shuffle(near.begin(), near.end(), rng);
        for (std::size_t i : near)
            if (int32_t(net.size()) < size) net.push_back(i);
        if (net.size() < 2) continue;
        for (std::size_t k = 0; k < net.size(); ++k) {
            used[net[k]] = true;
            if (k == 0) continue;
            // Each pin links to the nearest pin already in the net.
            std::size_t best = net[0];
            for (std::size_t j = 0; j < k; ++j)
                if (dist2(at(net[j]), at(net[k])) < dist2(at(best), at(net[k]))) best = net[j];
            b.JoinNets(pins[best], pins[net[k]]);
            links.emplace_back(pins[best], pins[net[k]]);
            if (int32_t(links.size()) == spec.Links) break;
        }
    }
    b.Sort();
    return links;
}

// A small board drawn from Rng: Widths widths from 500 units in steps of 150, 300 or 650
// units high, MinLinks to MinLinks + MoreLinks - 1 links, nets, packages and sides at
// random.
inline TBoardSpec RandomSmallBoard(std::mt19937& rng, uint32_t widths, int32_t minLinks,
                                   uint32_t moreLinks) {
    TBoardSpec spec;
    spec.Seed = rng();
    spec.Width = 500 + int32_t(rng() % widths) * 150;
    spec.Height = 300 + int32_t(rng() % 2) * 350;
    spec.Links = minLinks + int32_t(rng() % moreLinks);
    spec.NetRadius = 150 + int32_t(rng() % 400);
    spec.DipPercent = int32_t(rng() % 60);
    spec.SideBPercent = int32_t(rng() % 100);
    return spec;
}

} // namespace pcb::test
