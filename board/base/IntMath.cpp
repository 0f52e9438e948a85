/*
 * Holds the out-of-line helpers for swapping raw bytes and for formatting numbers and short
 * strings. PadRight and TrimBlanks build their result before assigning it, so the input and output
 * may be the same string.
 */
#include "board/base/IntMath.h"

#include <utility>

namespace pcb {

// Exchanges bytes without running constructors or assignments, so it suits trivially copyable
// data; the blocks must not partly overlap.
void SwapBlocks(void* a, void* b, std::size_t n) {
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i)
        std::swap(pa[i], pb[i]);
}

std::string IntStr(int32_t x) {
    return std::to_string(x);
}

std::string IntStrWidth(int32_t x, int width) {
    std::string s = IntStr(x);
    // A number wider than the field is returned whole, not cut.
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

void PadRight(const std::string& s, int width, std::string& out) {
    constexpr int maxBlanks = 40;
    std::string result = s;
    int missing = width - int(s.size());
    // A 3-character text padded to 60 gets 40 blanks and ends at 43.
    if (missing > 0) result.append(std::size_t(missing < maxBlanks ? missing : maxBlanks), ' ');
    if (result.size() > MaxShortString) result.resize(MaxShortString);
    out = std::move(result);
}

void TrimBlanks(const std::string& s, std::string& out) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        out.clear();
        return;
    }
    std::size_t last = s.find_last_not_of(' ');
    out = s.substr(first, last - first + 1);
}

} // namespace pcb
