// The libraries of the library benchmarks: 20 files of 500 packages each.
#pragma once

#include <string>

namespace pcb {

constexpr int Libraries = 20, PackagesEach = 500;

// Package K of library L: a family by K, a number by K and L, so that libraries with the
// same L mod 3 share their names. Each has its three texts, four pins and an outline.
inline std::string LibraryText(int l) {
    static const char* const families[] = {"R", "C", "L", "D", "Q", "U", "J", "SOIC", "DIP", "TO"};
    std::string text = "Dimensions (0)\r\nComponents (\r\n";
    for (int k = 0; k < PackagesEach; ++k) {
        const std::string name = families[k % 10] + std::to_string(k / 10 * 3 + l % 3);
        const int x = 100 + k % 50 * 600, y = 100 + k / 50 * 600;
        auto at = [&](int dx, int dy) {
            return std::to_string(x + dx) + " " + std::to_string(y + dy);
        };
        text += "  ((\"" + name + "\" " + at(0, 300) + " 6 0 1 21) (\"\") (\"\")\r\n";
        text += "    Pins ((1 " + at(0, 0) + " 15) (2 " + at(100, 0) + " 4) (3 " + at(200, 0) +
                ") (4 " + at(300, 0) + "))\r\n";
        text += "    Lines ((" + at(-50, -50) + " " + at(350, -50) + " 2 21) (" + at(350, 50) +
                ")))\r\n";
    }
    return text + ")\r\n";
}

} // namespace pcb
