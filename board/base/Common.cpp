/*
 * Compares names position by position, taking digit runs that start at the same place in both
 * names as units. A table of ordered pairs is run through the comparison during static
 * initialisation, and a pair out of order ends in a failed assertion.
 */
#include "board/base/Common.h"

#include "board/base/Assertions.h"

#include <cstddef>

namespace pcb {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t DigitRun(const std::string& s, std::size_t from) {
    std::size_t end = from;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    return end - from;
}

} // namespace

bool NameGreater(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (true) {
        // Equal names end here, so neither is greater; a name that is a prefix of the other sorts
        // first.
        if (i >= a.size()) return false;
        if (i >= b.size()) return true;
        std::size_t run = 1;
        if (IsDigit(a[i]) && IsDigit(b[i])) {
            std::size_t runA = DigitRun(a, i), runB = DigitRun(b, i);
            // The longer run wins whatever its digits: "R10" is greater than "R2" because its run
            // is 2 long against 1.
            if (runA != runB) return runA > runB;
            run = runA;
        }
        for (std::size_t end = i + run; i < end; ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
    }
}

void CheckNameOrder(const std::string& a, const std::string& b) {
    Assert(!NameGreater(a, b), "Common", 70);
    // Different names must also be greater the other way round, which catches a comparison that
    // treats them as equal.
    if (a != b) Assert(NameGreater(b, a), "Common", 72);
}

const TNamePair NameOrderPairs[17] = {
    {"", ""},
    {"", " "},
    {"ab", "abc"},
    {"abc", "ac"},
    {"R125", "R134"},
    {"R2", "R10"},
    {"R2A", "R10"},
    {"C2", "C01"},
    {"U01A20", "U001A1"},
    {"Q123A1", "Q123A2"},
    {"Q123A", "Q123A1"},
    {"Q123A", "Q123AB"},
    {"Q123A2", "Q123A12"},
    {"A1B22C333D", "A1B22C333D"},
    {"7440430012", "7440430020"},
    {"744043002", "7440430010"},
    {"744043002Z", "7440430010"},
};

namespace {

// The order is checked once when the program starts, before any name index is built.
const bool nameOrderChecked = [] {
    for (const TNamePair& pair : NameOrderPairs)
        CheckNameOrder(pair.Lower, pair.Upper);
    return true;
}();

} // namespace

} // namespace pcb
