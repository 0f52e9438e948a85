// The 3-D scene export: the current editor's board as a POV-Ray scene beside the board
// file, a translucent plate with gold copper on layers 14 and 9, the drill holes cut
// through, white silkscreen of layer 23, a camera and lights placed from the board's size.
#pragma once

#include "board/fileio/BinFile.h"
#include "board/store/Elems.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <string>

namespace pcb {

// The scene being written and the store it shows; set only while a scene is written.
struct TPovRayState {
    TFileWriter* Scene = nullptr;
    const TElemList* Store = nullptr;
    void Reset() { *this = TPovRayState{}; }
};
extern TPovRayState PovRay;

double PovMM(int32_t x);
double PovLayerZ(int layer);
// Writers of the scene's objects; each writes whole CR LF lines to the open scene.
void PovPad(const TPoint& centre, uint16_t padTypeWord, int layer);
void PovSegment(const TPoint& p1, const TPoint& p2, uint16_t layerTypeWord);
void PovArc(int32_t cx, int32_t cy, int32_t radius, uint16_t layerTypeWord, int32_t fromDeg,
            int32_t toDeg);
void PovLayer(int layer);
void PovHoles();

// The scene of Store written to Name, which an older scene keeps until the new one is
// complete. An empty board gives "Nothing to output", an I/O error its text; false then.
bool WriteScene(const TElemList& store, const std::string& name);
// The Tools menu command: the scene of CurrentEditor beside the board file.
void ExportPovRay();
// The Tools menu's last item, for the menu that holds it.
TMenuCommand* NewPovRayItem(TMenuEntry* next);

} // namespace pcb
