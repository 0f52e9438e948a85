// The records that cross into the part-list plug-in: a 40-byte header and one 150-byte
// record per component, little-endian byte images without padding. Reals are 80-bit
// extended floats, encoded here bit by bit so that the image is the same whatever the
// compiler makes of long double. The plug-in side reads them with the same code.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace pcb {

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

constexpr std::size_t ExtendedSize = 10;

// Sign, 15-bit exponent biased by 16383, 64-bit significand with its integer bit.
inline void EncodeExtended(double x, uint8_t* out) {
    uint64_t mantissa = 0;
    uint16_t exponent = 0;
    if (std::isnan(x)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000u;
    } else if (std::isinf(x)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000u;
    } else if (x != 0) {
        int e = 0;
        const double m = std::frexp(std::fabs(x), &e); // 0.5 <= m < 1, exact
        mantissa = uint64_t(std::ldexp(m, 64));
        exponent = uint16_t(e - 1 + 16383);
    }
    if (std::signbit(x)) exponent |= 0x8000;
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = uint8_t(mantissa >> (8 * i));
    out[8] = uint8_t(exponent);
    out[9] = uint8_t(exponent >> 8);
}

inline double DecodeExtended(const uint8_t* in) {
    uint64_t mantissa = 0;
    for (std::size_t i = 0; i < 8; ++i)
        mantissa |= uint64_t(in[i]) << (8 * i);
    const int word = in[8] | in[9] << 8;
    const int exponent = word & 0x7FFF;
    double x = 0;
    if (exponent == 0x7FFF)
        x = (mantissa << 1) != 0 ? std::numeric_limits<double>::quiet_NaN()
                                 : std::numeric_limits<double>::infinity();
    else if (mantissa != 0)
        x = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (word & 0x8000) != 0 ? -x : x;
}

namespace roster {
// Header fields.
constexpr std::size_t Count = 0, X0 = 4, Y0 = 14, FirstConductive = 24, LastConductive = 28;
constexpr std::size_t LayerA = 32, LayerB = 36, HeaderSize = 40;
// Record fields.
constexpr std::size_t Name = 0, Value = 32, Package = 64, X = 96, Y = 106, Orientation = 116;
constexpr std::size_t Mirrored = 120, Marked = 121, Pins = 122, PinLayers = 126, Layers = 130;
constexpr std::size_t RecordSize = 150, StringField = 32;
} // namespace roster

using TRosterHeader = std::array<uint8_t, roster::HeaderSize>;
using TRosterRecord = std::array<uint8_t, roster::RecordSize>;

// The WriteLine procedure: S is a short string, length byte first.
using TRosterWriteLine = void (*)(const uint8_t* s);
// ProcessRoster (Records, HighIndex, Header, WriteLine), the plug-in's entry.
using TProcessRoster = void (*)(const uint8_t* const* records, int32_t highIndex,
                                const uint8_t* header, TRosterWriteLine writeLine);

inline int32_t RosterInt(const uint8_t* image, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, image + offset, sizeof v);
    return v;
}
inline uint32_t RosterMask(const uint8_t* image, std::size_t offset) {
    return uint32_t(RosterInt(image, offset));
}
inline double RosterReal(const uint8_t* image, std::size_t offset) {
    return DecodeExtended(image + offset);
}
inline std::string RosterString(const uint8_t* image, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(image + offset + 1), image[offset]);
}

} // namespace pcb
