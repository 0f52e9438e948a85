// The editor, view, router and pour values that every board file carries in its Setup
// section. The board layer keeps them in one plain struct with their defaults and the
// ranges its reader accepts; the editor, the view, the router and the pour bind to it.
#pragma once

#include "board/base/SettingRange.h"

#include <cstdint>

namespace pcb {

// One column of the router's Costs & Weights menu.
struct TSetupCosts {
    int32_t HorizA = 0, VertA = 0, DiagA = 0;
    int32_t HorizB = 0, VertB = 0, DiagB = 0;
    int32_t ViaCost = 0;
    int32_t TraceHugging = 0;
    int32_t Spare = 0; // read and written back, used nowhere
    int32_t Approach90 = 0;
    int32_t Chaining = 0;
    bool operator==(const TSetupCosts&) const = default;
};

struct TBoardSetup {
    // View.
    int32_t Zoom = 20;
    int32_t CursorX = 0, CursorY = 0;
    int32_t RelZeroX = 0, RelZeroY = 0;
    // The marked window, as written: the reader normalises it.
    int32_t WindowX1 = 0, WindowY1 = 0, WindowX2 = 0, WindowY2 = 0;
    int32_t GridStep = 50;
    // Editor.
    int32_t LayerA = 9, LayerB = 14, DefaultLayer = 9;
    int32_t PadType = 4, ViaType = 2;
    int32_t LineType = 4, TextLineType = 1;
    int32_t TextSize = 96;
    // Pour.
    int32_t PourSpacingX = 0, PourSpacingY = 50;
    int32_t PourLineType = 4;
    // Router.
    int32_t RouterGridStep = 50;
    uint8_t SetToCursorGrid = 1, EndpointsWindow = 1, RoutingInWindow = 1;
    int32_t WindowMargin = 100;
    uint8_t RetryImmediately = 1, SecondaryTargets = 1, RouteScope = 0;
    uint8_t MarkNewTracks = 1, ViasAtPads = 1;
    TSetupCosts FirstCosts{10, 30, 32, 30, 10, 32, 200, 0, 0, 2, 20};
    TSetupCosts SecondCosts{10, 11, 15, 11, 10, 15, 400, 0, 0, 0, 20};
    bool operator==(const TBoardSetup&) const = default;

    void Reset() { *this = TBoardSetup{}; }
};

// What the reader, the menus and the configuration accept for each value.
namespace setup {
constexpr TSettingRange Zoom{1, 800}, Coord{0, 32000}, Layer{0, 23}, GridStep{1, 4000};
constexpr TSettingRange PadType{0, 255}, LineType{0, 31}, TextSize{0, 6000}, PourSpacing{0, 1000};
constexpr TSettingRange RouterGridStep{1, 100}, Flag{0, 1}, WindowMargin{0, 2000};
constexpr TSettingRange Cost{0, 99}, ViaCost{0, 800}, TraceHugging{0, 2}, OldTraceHugging{0, 4};
constexpr TSettingRange Spare{0, 2}, Approach90{0, 800}, Chaining{0, 800};
} // namespace setup

extern TBoardSetup BoardSetup;

} // namespace pcb
