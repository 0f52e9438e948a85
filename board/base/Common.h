// The natural order of names, in which digit runs compare as numbers: "R2" before "R10".
#pragma once

#include <string>

namespace pcb {

// True when A sorts after B. Digit runs compare by length first, then digit by digit,
// so leading zeros make a run greater ("C01" after "C2").
bool NameGreater(const std::string& a, const std::string& b);

// Stops the program unless A sorts before B or equals it.
void CheckNameOrder(const std::string& a, const std::string& b);

// Pairs in natural order, checked once when the program starts.
struct TNamePair {
    const char* Lower;
    const char* Upper;
};
extern const TNamePair NameOrderPairs[17];

} // namespace pcb
