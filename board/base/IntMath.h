// Integer helpers on board units: every subsystem rounds, clamps and scales through these.
// Division and remainder truncate toward zero, and the results for negative arguments
// follow from that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pcb {

inline int32_t Min(int32_t a, int32_t b) {
    return a < b ? a : b;
}
inline int32_t Max(int32_t a, int32_t b) {
    return a > b ? a : b;
}

// The lower bound is tested first, so with Lo > Hi everything at or above Lo gives Hi.
inline int32_t Limit(int32_t x, int32_t lo, int32_t hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

inline int32_t RoundDown(int32_t x, int32_t step) {
    return x - x % step;
}
inline int32_t RoundUp(int32_t x, int32_t step) {
    return RoundDown(x + step - 1, step);
}

// Nearest multiple, an exact half downwards; negative values snap toward zero.
inline int32_t RoundToGrid(int32_t x, int32_t step) {
    int32_t r = x % step;
    return r > step / 2 ? x - r + step : x - r;
}

inline int32_t Sign(int32_t x) {
    return (x > 0) - (x < 0);
}
inline int64_t Sqr64(int32_t x) {
    return int64_t(x) * x;
}
inline int32_t Sqr16(int16_t x) {
    return int32_t(x) * x;
}
inline int64_t SumSqr64(int32_t x, int32_t y) {
    return Sqr64(x) + Sqr64(y);
}
inline int64_t Mul64(int32_t a, int32_t b) {
    return int64_t(a) * b;
}

// (A * B) div C with a 64-bit product, truncated toward zero. C is never 0.
inline int32_t MulDivTrunc(int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(Mul64(a, b) / c);
}

inline void OrWord(uint16_t& v, uint16_t mask) {
    v |= mask;
}

// ANDs Mask into N consecutive words starting at First.
inline void AndLongs(uint32_t* first, uint32_t mask, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        first[i] &= mask;
}

void SwapBlocks(void* a, void* b, std::size_t n);
inline void SwapInt(int32_t& a, int32_t& b) {
    int32_t t = a;
    a = b;
    b = t;
}

// Short strings are at most 255 characters, as stored in records and files.
constexpr std::size_t MaxShortString = 255;

std::string IntStr(int32_t x);
std::string IntStrWidth(int32_t x, int width);
// Pads with at most 40 blanks in one call; the result is cut at 255 characters.
void PadRight(const std::string& s, int width, std::string& out);
// Only the blank counts: tabs and other control characters are kept.
void TrimBlanks(const std::string& s, std::string& out);

} // namespace pcb
