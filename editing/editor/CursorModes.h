// The cursor modes: a row per mode with its name, its prompt, the mode Ctrl turns it into,
// the step Esc takes back and the properties the editor asks of it. The per-event actions
// of the modes stay with the editor's procedures; what only looks a property up reads the
// row.
#pragma once

#include "board/store/Comps.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace pcb {

// The cursor mode 0..59.
using TCursorMode = uint8_t;
constexpr int CursorModeCount = 60;
enum : TCursorMode {
    cmMarkElement = 0,
    cmMarkLink = 1,
    cmMarkTrack = 2,
    cmMarkNet = 3,
    cmWindowFirst = 4,
    cmWindowSecond = 5,
    cmDrawFirst = 6,
    cmDrawNext = 7,
    cmPlaceComponent = 8,
    cmPlacePad = 9,
    cmPlacePin = 10,
    cmPlaceRow = 11,
    cmArcCenter = 12,
    cmPlaceArc = 13,
    cmCircleCenter = 14,
    cmPlaceCircle = 15,
    cmPlaceText = 16,
    cmPlaceName = 17,
    cmPlaceValue = 18,
    cmPlacePackage = 19,
    cmEraseWindowFirst = 20,
    cmEraseWindowSecond = 21,
    cmMovePick = 22,
    cmMoveElement = 23,
    cmMoveComponent = 24,
    cmMoveGroupPick = 25,
    cmMoveGroupPlace = 26,
    cmMoveWindowFirst = 27,
    cmMoveWindowSecond = 28,
    cmMoveWindowPlace = 29,
    cmDragPick = 30,
    cmInsertVertex = 31,
    cmDragVertex = 32,
    cmDragSegment = 33,
    cmDragComponent = 34,
    cmDragGroupPick = 35,
    cmDragGroupPlace = 36,
    cmCopyGroupPick = 37,
    cmCopyGroupPlace = 38,
    cmCopyWindowFirst = 39,
    cmCopyWindowSecond = 40,
    cmCopyWindowPlace = 41,
    cmEditText = 42,
    cmDeleteElement = 43,
    cmDisconnect = 44,
    cmConnectFirst = 45,
    cmConnectNext = 46,
    cmRouteFirst = 47,
    cmRouteNext = 48,
    cmPourCopper = 49,
    cmDeleteLink = 50,
    cmArcVertex = 51,
    cmCirclePerimeter = 52,
    cmEraseLayerSecond = 53,
    cmMoveLayerSecond = 54,
    cmCopyLayerSecond = 55,
    cmMarkWindowSecond = 56,
    cmRectangleFirst = 57,
    cmRectangleSecond = 58,
    cmRouteTheRest = 59,
};

// What a mode is, for the editor's operations that ask; a row holds several.
enum TModeFlag : uint32_t {
    // The floating group turns with Tab; the angle label shows the orientation.
    mfFloating = 1u << 0,
    // A second step, or a mode whose click acts at once.
    mfSecondStep = 1u << 1,
    // The mode holds a lifted or picked element or group.
    mfPending = 1u << 2,
    // Entering one purges the hidden elements.
    mfPurge = 1u << 3,
    // Leaving one shows the hidden elements again.
    mfUnhide = 1u << 4,
    // Entering one takes the cursor as the first window corner.
    mfCorner = 1u << 5,
    // Placing that Esc breaks off to Mark when the editor settings ask it.
    mfEscBreaks = 1u << 6,
    // Places pads of the pad type, and Text places texts of the text line type and size:
    // the type keys step those.
    mfPlacesPads = 1u << 7,
    mfPlacesText = 1u << 8,
    // Draws lines, arcs or circles of the line type, which the type keys step.
    mfStepsLineType = 1u << 9,
    // The read-outs show the line type, and with the via type beside it.
    mfShowsLine = 1u << 10,
    mfShowsVia = 1u << 11,
    // The floating group is brought onto the cursor before a click acts.
    mfTracksFirst = 1u << 12,
    // Tab changes the layer of the moving line ends.
    mfTabLayer = 1u << 13,
    // The layer keys take a floating group that lies on the default layer along.
    mfLayerMovesGroup = 1u << 14,
};

// Esc's step when it enters no fixed mode: the editor menu, or the mode a move or drag of
// one element came from.
constexpr TCursorMode EscToMenu = 0xFF, EscToReturnMode = 0xFE;

// Row m of the table is mode m.
struct TModeRow {
    TCursorMode Mode;
    // As shown: blank-padded to 14 characters when shorter.
    const char* Name;
    // Prompt number in Layout.Prm and help context; 0 for none.
    uint16_t Prompt;
    // The mode acted on while Ctrl is held; the mode itself when Ctrl changes nothing.
    // Draw (Next) becomes Route the Rest only while the net hint has both its pins.
    TCursorMode Ctrl;
    // The mode Esc steps back to, EscToMenu or EscToReturnMode.
    TCursorMode Esc;
    uint32_t Flags;
    // What the smart identification looks for first under the cursor; 0 nothing first.
    TTypeSet Smart = 0;
};
extern const std::array<TModeRow, CursorModeCount> CursorModes;

inline bool ModeHas(int mode, TModeFlag flag) {
    return mode >= 0 && mode < CursorModeCount &&
           (CursorModes[std::size_t(mode)].Flags & flag) != 0;
}

// A set of modes, bit m for mode m: the modes a command accepts.
using TModeSet = uint64_t;
constexpr TModeSet Modes(std::initializer_list<int> modes) {
    TModeSet set = 0;
    for (int m : modes)
        set |= TModeSet(1) << m;
    return set;
}
constexpr bool InModes(TModeSet set, int mode) {
    return mode >= 0 && mode < CursorModeCount && ((set >> mode) & 1) != 0;
}

} // namespace pcb
