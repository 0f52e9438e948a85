// The EIA RS-244 punched-tape code of the drill driver: channel 1 is bit 0 .. channel 8 is
// bit 7, channel 5 (0x10) the parity channel that makes every code but the end of block
// odd. Lower-case letters punch like upper-case ones; characters without a code of their
// own punch as the blank.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace pcb {

inline constexpr uint8_t EiaBlank = 0x10;
inline constexpr uint8_t EiaEndOfBlock = 0x80;
inline constexpr uint8_t EiaRewindStop = 0x0B;

inline constexpr std::string_view EiaDigits = "0123456789";
inline constexpr uint8_t EiaDigitCodes[10] = {0x20, 0x01, 0x02, 0x13, 0x04,
                                              0x15, 0x16, 0x07, 0x08, 0x19};
inline constexpr std::string_view EiaLetters = "abcdefghijklmnopqrstuvwxyz";
inline constexpr uint8_t EiaLetterCodes[26] = {
    0x61, 0x62, 0x73, 0x64, 0x75, 0x76, 0x67, 0x68, 0x79, // a-i
    0x51, 0x52, 0x43, 0x54, 0x45, 0x46, 0x57, 0x58, 0x49, // j-r
    0x32, 0x23, 0x34, 0x25, 0x26, 0x37, 0x38, 0x29};      // s-z
inline constexpr std::string_view EiaSigns = "+-.,/%";
inline constexpr uint8_t EiaSignCodes[6] = {0x70, 0x40, 0x6B, 0x3B, 0x31, EiaRewindStop};

constexpr std::array<uint8_t, 256> BuildEiaCodes() {
    std::array<uint8_t, 256> codes{};
    codes.fill(EiaBlank);
    for (std::size_t i = 0; i < EiaDigits.size(); ++i)
        codes[static_cast<uint8_t>(EiaDigits[i])] = EiaDigitCodes[i];
    for (std::size_t i = 0; i < EiaLetters.size(); ++i) {
        codes[static_cast<uint8_t>(EiaLetters[i])] = EiaLetterCodes[i];
        codes[static_cast<uint8_t>(EiaLetters[i] - 'a' + 'A')] = EiaLetterCodes[i];
    }
    for (std::size_t i = 0; i < EiaSigns.size(); ++i)
        codes[static_cast<uint8_t>(EiaSigns[i])] = EiaSignCodes[i];
    codes['\n'] = EiaEndOfBlock;
    codes[';'] = EiaEndOfBlock;
    return codes;
}

inline constexpr std::array<uint8_t, 256> EiaCodes = BuildEiaCodes();

constexpr bool EiaCodesHaveOddParity() {
    for (uint8_t code : EiaCodes)
        if (code != EiaEndOfBlock && std::popcount(code) % 2 == 0) return false;
    return true;
}
static_assert(EiaCodesHaveOddParity());

} // namespace pcb
