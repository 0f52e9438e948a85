/*
 * Translates between the values used in memory and those of the files: pad type numbers, layer
 * numbers and the letters of old texts, and it derives the name for a board whose reading failed.
 * The functions keep no state and work from fixed tables, so they can be called in any order.
 */
#include "board/boardfiles/RdWrElem.h"

#include <array>

namespace pcb {

namespace {

constexpr std::array<uint8_t, 16> LayerInMap{0,  1,  2,  7,  8,  9,  10, 11,
                                             12, 13, 14, 15, 16, 21, 22, 23};
constexpr std::array<uint8_t, LayerCount> LayerOutMap{0, 1, 2,  2,  2,  3,  3,  3,  4,  5,  6,  7,
                                                      8, 9, 10, 11, 12, 12, 12, 13, 13, 13, 14, 15};

// Windows-1250 letters of the Kamenický bytes 0x80-0xAB.
constexpr std::array<uint8_t, 0x2C> KamenickyLetters{
    0xC8, 0xFC, 0xE9, 0xEF, 0xE4, 0xCF, 0x8D, 0xE8, 0xEC, 0xCC, 0xC5, 0xCD, 0xBE, 0xE5, 0xC4,
    0xC1, 0xC9, 0x9E, 0x8E, 0xF4, 0xF6, 0xD3, 0xF9, 0xDA, 0xFD, 0xD6, 0xDC, 0x8A, 0xBC, 0xDD,
    0xD8, 0x9D, 0xE1, 0xED, 0xF3, 0xFA, 0xF2, 0xD2, 0xD9, 0xD4, 0x9A, 0xF8, 0xE0, 0xC0};
// 0xAC-0xAF: one quarter (kept as the byte the fonts draw as a negation sign), section
// sign and the two guillemets.
constexpr std::array<uint8_t, 4> KamenickySigns{0xAC, 0xA7, 0xAB, 0xBB};

constexpr uint8_t Micro1250 = 0xB5, MicroKamenicky = 0xE6;

// Inverts KamenickyLetters: 0xE9 stands at index 2 there, so it is written as 0x82. Bytes below
// 0x80 map to themselves, and a high byte without an entry becomes '_'.
std::array<uint8_t, 256> MakeToKamenicky() {
    std::array<uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b)
        map[std::size_t(b)] = b < 0x80 ? uint8_t(b) : uint8_t('_');
    for (std::size_t i = 0; i < KamenickyLetters.size(); ++i)
        map[KamenickyLetters[i]] = uint8_t(0x80 + i);
    map[0xAC] = 0xAC;
    map[Micro1250] = MicroKamenicky;
    return map;
}

// May be filled as late as program start, so static initialisers elsewhere must not rely on it.
const std::array<uint8_t, 256> ToKamenicky = MakeToKamenicky();

} // namespace

// Swaps 128..255 with 256..383, then 64..127 with 128..191; other numbers stay. For example 300
// becomes 172 and then 108.
int32_t PadTypeToFile(int32_t w) {
    if (w >= 128 && w < 384) w ^= 0x180;
    if (w >= 64 && w < 192) w ^= 0xC0;
    return w;
}

// Undoes PadTypeToFile. Each swap is its own inverse, so the two must run in the opposite order:
// 108 becomes 172 and then 300.
int32_t PadTypeFromFile(int32_t n) {
    if (n >= 64 && n < 192) n ^= 0xC0;
    if (n >= 128 && n < 384) n ^= 0x180;
    return n;
}

int MapLayerIn(int layer) {
    return layer >= 0 && layer < 16 ? LayerInMap[std::size_t(layer)] : layer;
}

int MapLayerOut(int layer) {
    return layer >= 0 && layer < LayerCount ? LayerOutMap[std::size_t(layer)] : layer;
}

int FileLayer(int layer) {
    return RdWrElem.FileFormat == ff430 ? MapLayerOut(layer) : layer;
}

// True for a layer that survives the way out and back. Layer 7 goes to 3 and returns as 7, but
// layer 5 also goes to 3 and returns as 7, so it does not count.
bool IsOldFormLayer(int layer) {
    return layer >= 0 && layer < LayerCount && MapLayerIn(MapLayerOut(layer)) == layer;
}

// Converts in place and must run once per string: 0x86 becomes 0x8D, which a second pass would
// turn into 0xE5.
void KamenickyToWin1250(std::string& s) {
    for (char& c : s) {
        auto b = static_cast<uint8_t>(c);
        if (b >= 0x80 && b < 0x80 + KamenickyLetters.size())
            b = KamenickyLetters[b - 0x80];
        else if (b >= 0xAC && b <= 0xAF)
            b = KamenickySigns[b - 0xAC];
        else if (b == 0xB1)
            b = 0x95;
        else if (b == MicroKamenicky)
            b = Micro1250;
        c = static_cast<char>(b);
    }
}

void Win1250ToKamenicky(std::string& s) {
    for (char& c : s)
        c = static_cast<char>(ToKamenicky[static_cast<uint8_t>(c)]);
}

std::string ErrName(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A dot inside a directory name is no extension: "a/b.txt" gives "a/b-Err.txt", but "a.x/b"
    // gives "a.x/b-Err".
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < start) return name + "-Err";
    return name.substr(0, dot) + "-Err" + name.substr(dot);
}

} // namespace pcb
