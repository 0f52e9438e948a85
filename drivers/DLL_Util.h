// Output routines every driver links: bytes go to the write procedure of the current job,
// numbers are formatted without regard to the locale. The write results are ignored; the
// host watches its own target.
#pragma once

#include "drivers/DrvTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

// Entry Index of a driver's table, null outside it, so a stray index from the host reads
// and writes no memory beyond the table.
template <class T, std::size_t N> T* TableEntry(std::array<T, N>& table, int64_t index) {
    return index >= 0 && index < static_cast<int64_t>(table.size()) ? &table[index] : nullptr;
}

// A parameter record of each kind, zero beyond its fields.
TDriverParam ChoiceParam(std::string_view name, std::string_view choices, int32_t value);
TDriverParam IntegerParam(std::string_view name, int32_t lo, int32_t hi, int32_t value);

// The job's sink, kept from OpenEquip until the next one.
void SetWriteProc(TWriteProc writeProc);

void WriteStr(std::string_view s);
void SendChar(uint8_t c);

// c with bit 7 set when it has an odd number of 1 bits, so the result has an even number.
uint8_t EvenParity(uint8_t c);

// The host's IntStr (board/base) is out of reach: a plug-in links the standard library
// only and is loaded local to itself, so it carries its own formatting.
std::string IntStr(int32_t value);
// |value| right-aligned in width characters, padded with '0', then '-' in front when
// negative; longer numbers are not cut (-5 in width 3 is -005).
std::string ZeroPadInt(int32_t value, int32_t width);
// value rounded to two decimals with a '.' (0.6 gives 0.60).
std::string FormatTwoDecimals(double value);

} // namespace pcb
