// The Options menu: grid and coordinates, panning, detection, editor, menu and sound
// settings, the file types, and the configuration loaded and saved by hand. The editor's
// settings bind their configuration blocks here.
#pragma once

#include "editing/component/Editors.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>

namespace pcb {

constexpr uint16_t OptionsMenuHelp = 460, GridMenuHelp = 461;

// The Grid & Coordinates menu's working copies, taken when it opens.
struct TOptionsState {
    int32_t CursorGridItem = 50;
    uint8_t RelCoordsItem = 0;
    uint8_t GridRelativePrev = 0;

    void Reset() { *this = TOptionsState{}; }
};
extern TOptionsState Options;

// The hook of Grid & Coordinates: 0 takes the copies, 1 applies what an item changed.
void GridMenuHook(int code);

// The items of ">Options" (help 460), for the main menu's submenu of that caption.
TMenuEntry* CreateOptionsMenu();

// The editor's settings and the board's relative zero bound to their blocks.
void BindEditorConfigBlocks(TBoardEditor& board);

} // namespace pcb
