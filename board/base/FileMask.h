// File-name masks as the package and selection commands take them: '*' stands for any run
// of characters, '?' for one character, "[set]" for one character of a set of characters and
// ranges ("[A-C0-9]", "[!...]" for the others). Letters of the code page match either case.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pcb {

// What the commands show for a mask that is not well formed.
inline constexpr const char* ImproperMaskText = "Improper mask";

// The capital of a Windows-1250 letter; every other byte is its own.
uint8_t UpCaseCp1250(uint8_t c);

class TFileMask {
public:
    // An unclosed or empty set and a range whose ends are reversed make the mask improper;
    // an improper mask matches nothing.
    explicit TFileMask(std::string_view text);
    bool Valid() const { return valid_; }
    // The whole name must match.
    bool Matches(std::string_view name) const;

private:
    // One position of the mask: a star, or the capitals one character may have.
    struct TPiece {
        bool Star = false;
        std::bitset<256> Chars;
    };
    bool ParseSet(std::string_view text, std::size_t& i, TPiece& piece);
    bool PieceTakes(const TPiece& piece, char c) const;

    std::vector<TPiece> pieces_;
    bool valid_ = true;
};

} // namespace pcb
