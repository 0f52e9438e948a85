#include "board/base/FileMask.h"

#include <array>

namespace pcb {

namespace {

constexpr std::array<uint8_t, 256> UpCaseTable() {
    std::array<uint8_t, 256> up{};
    for (int c = 0; c < 256; ++c)
        up[c] = uint8_t(c);
    for (int c = 'a'; c <= 'z'; ++c)
        up[c] = uint8_t(c - 32);
    // The letters of the upper half whose capitals do not lie 32 below them.
    constexpr std::array<std::array<uint8_t, 2>, 10> pairs{{{0x9A, 0x8A},
                                                            {0x9C, 0x8C},
                                                            {0x9D, 0x8D},
                                                            {0x9E, 0x8E},
                                                            {0x9F, 0x8F},
                                                            {0xB3, 0xA3},
                                                            {0xB9, 0xA5},
                                                            {0xBA, 0xAA},
                                                            {0xBE, 0xBC},
                                                            {0xBF, 0xAF}}};
    for (const auto& [lower, upper] : pairs)
        up[lower] = upper;
    // 0xF7 is the division sign; 0xDF (sharp s) and 0xFF (dot above) have no capital.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) up[c] = uint8_t(c - 32);
    return up;
}

constexpr std::array<uint8_t, 256> UpCase = UpCaseTable();

} // namespace

uint8_t UpCaseCp1250(uint8_t c) {
    return UpCase[c];
}

TFileMask::TFileMask(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && valid_; ++i) {
        TPiece piece;
        switch (text[i]) {
        case '*': piece.Star = true; break;
        case '?': piece.Chars.set(); break;
        case '[': valid_ = ParseSet(text, i, piece); break;
        default: piece.Chars.set(UpCase[uint8_t(text[i])]); break;
        }
        // Runs of stars match as one.
        if (!(piece.Star && !pieces_.empty() && pieces_.back().Star)) pieces_.push_back(piece);
    }
    if (!valid_) pieces_.clear();
}

// I is at the '['; it is left at the ']'.
bool TFileMask::ParseSet(std::string_view text, std::size_t& i, TPiece& piece) {
    ++i;
    const bool complement = i < text.size() && text[i] == '!';
    if (complement) ++i;
    bool any = false;
    for (; i < text.size() && text[i] != ']'; ++i) {
        auto lo = uint8_t(text[i]), hi = lo;
        if (i + 2 < text.size() && text[i + 1] == '-' && text[i + 2] != ']') {
            hi = uint8_t(text[i + 2]);
            i += 2;
        }
        if (hi < lo) return false;
        for (int c = lo; c <= hi; ++c)
            piece.Chars.set(UpCase[c]);
        any = true;
    }
    if (i >= text.size() || !any) return false;
    if (complement) piece.Chars.flip();
    return true;
}

bool TFileMask::PieceTakes(const TPiece& piece, char c) const {
    return !piece.Star && piece.Chars.test(UpCase[uint8_t(c)]);
}

bool TFileMask::Matches(std::string_view name) const {
    if (!valid_) return false;
    // Greedy walk; on a mismatch the last star takes one character more. An earlier star
    // never needs to take more than a later one allows, so there is no deeper backtracking.
    std::size_t p = 0, n = 0, afterStar = 0, starName = 0;
    bool star = false;
    while (n < name.size()) {
        if (p < pieces_.size() && pieces_[p].Star) {
            star = true;
            afterStar = ++p;
            starName = n;
        } else if (p < pieces_.size() && PieceTakes(pieces_[p], name[n])) {
            ++p;
            ++n;
        } else if (star) {
            p = afterStar;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pieces_.size() && pieces_[p].Star)
        ++p;
    return p == pieces_.size();
}

} // namespace pcb
