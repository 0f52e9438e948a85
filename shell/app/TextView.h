// The text-file viewer's settings: whether text files open in the desktop's editor or in a
// text window of the menu system, and the file last viewed.
#pragma once

#include <cstdint>
#include <string>

namespace pcb {

struct TTextViewState {
    uint8_t UseNotepad = 1;
    std::string TextFileName;

    void Reset() { *this = TTextViewState{}; }
};
extern TTextViewState TextView;

} // namespace pcb
