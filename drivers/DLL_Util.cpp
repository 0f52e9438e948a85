/*
 * Builds parameter records, formats numbers as text and hands bytes to one shared write procedure,
 * which SetWriteProc must set before WriteStr or SendChar runs.
 */
#include "drivers/DLL_Util.h"

#include <bit>
#include <charconv>
#include <cstdlib>

namespace pcb {

namespace {
struct TDllUtilState {
    TWriteProc WriteProc = nullptr;
};
TDllUtilState State;
} // namespace

TDriverParam ChoiceParam(std::string_view name, std::string_view choices, int32_t value) {
    TDriverParam p{};
    p.Name.Assign(name);
    p.Value = value;
    p.Kind = ParamChoice;
    p.Choices.Assign(choices);
    return p;
}

TDriverParam IntegerParam(std::string_view name, int32_t lo, int32_t hi, int32_t value) {
    TDriverParam p{};
    p.Name.Assign(name);
    p.Value = value;
    // Kind tells a reader which union member holds: the range below overlays the bytes of Choices.
    p.Kind = ParamInteger;
    p.MinValue = lo;
    p.MaxValue = hi;
    return p;
}

void SetWriteProc(TWriteProc writeProc) {
    State.WriteProc = writeProc;
}

void WriteStr(std::string_view s) {
    State.WriteProc(s.data(), static_cast<int32_t>(s.size()));
}

void SendChar(uint8_t c) {
    State.WriteProc(&c, 1);
}

uint8_t EvenParity(uint8_t c) {
    // 0x43 has three 1 bits and becomes 0xC3; 0x41 has two and stays.
    return std::popcount(c) % 2 ? c | 0x80 : c;
}

std::string IntStr(int32_t value) {
    char buf[16];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    // to_chars writes no terminating zero, so the end pointer bounds the text.
    return {buf, end};
}

std::string ZeroPadInt(int32_t value, int32_t width) {
    char buf[24];
    // Widened first, because the magnitude of INT32_MIN, 2147483648, does not fit in 32 bits.
    auto end = std::to_chars(buf, buf + sizeof buf, std::abs(int64_t{value})).ptr;
    std::string digits(buf, end);
    // Without this test, the unsigned subtraction would wrap for longer numbers.
    if (static_cast<int32_t>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string FormatTwoDecimals(double value) {
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2).ptr;
    return {buf, end};
}

} // namespace pcb
