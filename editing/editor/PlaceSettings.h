// What the next placing puts down, as the placing modes read it when they preload the
// floating group and place it: pin numbers and rows of pins, the text and its mirroring,
// the bends of drawn segments, whether placed lines replace those they overlap, and the
// layer and orientation of placed texts. The Place menu edits these; the text height is
// the board's (BoardSetup.TextSize).
#pragma once

#include "board/boardfiles/BoardSetup.h"
#include "shell/panels/MenuSyst.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pcb {

// The ranges of the settings.
namespace placerange {
constexpr TSettingRange PinNumber{1, 999}, RowPinCount{2, 999}, RowIncrement{1, 999};
constexpr TSettingRange RowSpacing{0, 10000}, TextSize{6, 6000};
constexpr std::size_t TextStringLength = 72;
} // namespace placerange

struct TPlaceSettings {
    int32_t PinNumber = 1;
    int32_t RowPinCount = 2;
    int32_t RowIncrement = 1;
    int32_t RowSpacingX = 100, RowSpacingY = 0;
    std::string TextString;
    uint8_t TextMirroring = 0; // 0 none, 1 in X, 2 in Y
    uint8_t SegmentAngle = 1;  // 0 arbitrary, 1 45 degrees, 2 90 degrees
    uint8_t FlippedSegments = 0;
    uint8_t ReplaceMode = 1;
    // What the text modes place: the layer and orientation when Place was chosen.
    int32_t TextLayer = 0;
    uint16_t TextOrientation = 0;

    void Reset() { *this = TPlaceSettings{}; }
};
extern TPlaceSettings PlaceSettings;

inline auto& TextSize = BoardSetup.TextSize;

} // namespace pcb
