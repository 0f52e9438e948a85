// A canonical dump of a store for comparing states byte for byte, and its hash.
#pragma once

#include "board/store/Comps.h"

#include <cstdint>
#include <string>

namespace pcb::test {

// Every element by handle with its bytes, then the name index and the pin total; the
// order of equal keys in the sorted index is not part of a store's state.
inline std::string Dump(const TCompList& store) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "count " + std::to_string(store.Count()) + "\n";
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        const TElem* e = store.Elem(h);
        if (!e) continue;
        out += std::to_string(h) + ":";
        for (std::size_t i = 0; i < ElemSize(*e); ++i) {
            out += digits[e->Bytes()[i] >> 4];
            out += digits[e->Bytes()[i] & 15];
        }
        out += "\n";
    }
    out += "names";
    for (int32_t place = 1; place <= store.NameCount(); ++place)
        out += " " + std::to_string(store.NameAt(place));
    out += "\npins " + std::to_string(store.PinTotal()) + "\n";
    return out;
}

// A hash of what Dump shows, for keeping many states cheaply.
inline uint64_t Fingerprint(const TCompList& store) {
    uint64_t hash = 1469598103934665603u;
    auto mix = [&](const unsigned char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211u;
    };
    auto mixWord = [&](int32_t w) { mix(reinterpret_cast<const unsigned char*>(&w), sizeof w); };
    mixWord(store.Count());
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        if (const TElem* e = store.Elem(h)) {
            mixWord(h);
            mix(e->Bytes(), ElemSize(*e));
        }
    }
    for (int32_t place = 1; place <= store.NameCount(); ++place)
        mixWord(store.NameAt(place));
    mixWord(store.PinTotal());
    return hash;
}

} // namespace pcb::test
