// Tool assignment: every pad type and line type on a layer, and every drilled pad type,
// gets an aperture of the driver's table and the way it is produced. A tool list gives the
// nearest suitable aperture within the equipment's tolerances; automatic numbering gives
// fixed numbers. The tool changes go on top, and the checks tell whether any type that
// occurs on the board is left without a tool.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/Elems.h"

#include <array>
#include <cstdint>

namespace pcb {

class TDriverEquipment;
class TToolChangeList;

// Methods: none when the type has no shape or no size on the layer.
constexpr uint8_t tmNone = 0, tmFlash = 1, tmDraw = 2, tmEmulate = 3;

struct TToolAssignment {
    int32_t Tool = 0; // aperture index, 0 = rejected
    uint8_t Method = tmNone;
    bool operator==(const TToolAssignment&) const = default;
};

using TPadToolTable = std::array<TToolAssignment, PadTypeCount>;
using TLineToolTable = std::array<TToolAssignment, LineTypeCount>;

// Aperture shape of each pad shape; ApertureNoShape for shapes no aperture has.
extern const std::array<uint8_t, 6> PadShapeToAperture;

// Usage bits searched for.
enum : uint8_t {
    auDrawing = 0,
    auFlashing = 1,
    auDrilling = 2,
};

// Automatic numbers: line type t gets t + 1, pad type t gets t + 33, a hole t + 1.
constexpr int32_t FirstAutoPadTool = LineTypeCount + 1;
constexpr int32_t AutoPadToolCount = LineTypeCount + PadTypeCount;
constexpr int32_t AutoHoleToolCount = PadTypeCount;

struct TApertureState {
    // The number automatic numbering gives the type being assigned.
    int32_t RunningToolNumber = 0;

    void Reset() { *this = TApertureState{}; }
};
extern TApertureState ApertureState;
inline auto& RunningToolNumber = ApertureState.RunningToolNumber;

// The nearest aperture 1..ApertureCount of Shape with the Usage bit, larger than Size by at
// most PlusTolerance; the lowest index among equally near ones; 0 for none.
int32_t FindAperture(const TDriverEquipment& eq, int32_t size, uint8_t shape, uint8_t usage);
// Index is not 0 and its width falls short of Size by at most MinusTolerance.
bool AcceptAperture(const TDriverEquipment& eq, int32_t index, int32_t size);

// Sizes in micrometres.
void AssignPadAperture(const TDriverEquipment& eq, int32_t sizeA, int32_t sizeB, uint8_t padShape,
                       TToolAssignment& tool);
void AssignLineAperture(const TDriverEquipment& eq, int32_t width, TToolAssignment& tool);
void AssignHoleAperture(const TDriverEquipment& eq, int32_t diameter, TToolAssignment& tool);

// The tools of all pad types on Layer; with automatic numbering the table's count is set.
void AssignLayerPadTools(TDriverEquipment& eq, int layer, TPadToolTable& table);
// The tools of all pad types by their hole.
void AssignHoleTools(TDriverEquipment& eq, TPadToolTable& table);
void AssignLineTools(const TDriverEquipment& eq, int layer, TLineToolTable& table);
// The equipment's pad tools with the changes for Layer (-1: only those for all layers).
void ApplyPadToolChanges(TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                         TPadToolTable& table);
void ApplyLineToolChanges(const TDriverEquipment& eq, int layer, const TToolChangeList& changes,
                          TLineToolTable& table);

// A tool is undefined when it is 0 or lies beyond the table while the type is produced.
bool ToolUndefined(const TDriverEquipment& eq, const TToolAssignment& tool);
// False when a pad type that occurs on the board has an undefined tool.
bool CheckPadTools(const TDriverEquipment& eq, const TPadTypeCounts& padUse,
                   const TPadToolTable& table);
// False when a line type used on Layer has an undefined tool.
bool CheckLineTools(const TDriverEquipment& eq, const TLineTypeCounts& lineUse, int layer,
                    const TLineToolTable& table);

} // namespace pcb
