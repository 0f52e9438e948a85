// The output-driver plug-in ABI, shared by the host and every driver: three packed records
// that cross the library boundary byte for byte, the host's write procedure, and the
// entry points a driver exports under exactly these names with C linkage. Integers are
// 32-bit little-endian; a pointer field is a native pointer. Nothing here throws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pcb {

// A length byte followed by N character bytes; only the first Length of them count.
template <std::size_t N> struct __attribute__((packed)) TShortString {
    uint8_t Length;
    char Chars[N];

    std::string_view View() const { return {Chars, std::min<std::size_t>(Length, N)}; }
    constexpr void Assign(std::string_view s) {
        Length = static_cast<uint8_t>(std::min(s.size(), N));
        std::copy_n(s.begin(), Length, Chars);
    }
};

enum : uint8_t {
    ApertureRound = 0,
    ApertureRectangle = 1,
    ApertureAnnulus = 4,
    ApertureThermal = 5,
    ApertureNoShape = 7,
};

// Under automatic numbering the host defines each aperture with UsageDrilling alone when it
// flashes a pad that will be drilled (or that pad's hole mark), else with no usage bits.
enum : uint8_t {
    UsageLines = 0x01,
    UsagePads = 0x02,
    UsageDrilling = 0x04,
};

struct __attribute__((packed)) TAperture {
    TShortString<30> Name;
    uint8_t Shape;
    int32_t Width;  // round: diameter; annulus and thermal: inner diameter
    int32_t Height; // annulus and thermal: ring width
    uint8_t Usage;
    int32_t Code; // the tool number written in tool selections
};

enum : uint8_t {
    DriverBitmap = 0x01,
    DriverOptimisable = 0x02,
    DriverHasArc = 0x08,
    DriverHasText = 0x40,
};

enum : uint8_t {
    ToolAutoNumbering = 0x04,
    ToolWindowLimit = 0x10,
    ToolWindowOnly = 0x20,
    ToolHoleMarks = 0x40,
};

struct __attribute__((packed)) TDriverDescr {
    TShortString<24> Title;
    uint8_t VersionHi;
    uint8_t VersionLo;
    uint8_t DriverFlags;
    uint8_t ToolFlags;
    int32_t ParamCount;
    TShortString<8> ShortName;
    TShortString<4> DefaultExt;
    int32_t ApertureCount;
    TAperture* PredefinedApertures;
    int32_t HighestAperture;
    TAperture* Apertures;           // entries 0..HighestAperture, written by the host
    int32_t MinX, MinY, MaxX, MaxY; // plot area, mm
    int32_t UnitsX, UnitsY;         // equipment units per Distance mm
    int32_t Distance;
    int32_t RowGranularity;
};

enum : uint8_t {
    ParamInteger = 0,
    ParamChoice = 1,
};

struct __attribute__((packed)) TDriverParam {
    TShortString<30> Name;
    int32_t Value;
    uint8_t Kind;
    union {
        TShortString<255> Choices; // alternatives separated by '|'
        struct __attribute__((packed)) {
            int32_t MinValue;
            int32_t MaxValue;
        };
    };
};

static_assert(sizeof(TShortString<30>) == 31);
static_assert(sizeof(TAperture) == 45);
static_assert(offsetof(TAperture, Shape) == 31);
static_assert(offsetof(TAperture, Width) == 32);
static_assert(offsetof(TAperture, Height) == 36);
static_assert(offsetof(TAperture, Usage) == 40);
static_assert(offsetof(TAperture, Code) == 41);

static_assert(sizeof(void*) == 8, "the pointer fields are laid out for 64-bit hosts");
static_assert(sizeof(TDriverDescr) == 103);
static_assert(offsetof(TDriverDescr, VersionHi) == 25);
static_assert(offsetof(TDriverDescr, VersionLo) == 26);
static_assert(offsetof(TDriverDescr, DriverFlags) == 27);
static_assert(offsetof(TDriverDescr, ToolFlags) == 28);
static_assert(offsetof(TDriverDescr, ParamCount) == 29);
static_assert(offsetof(TDriverDescr, ShortName) == 33);
static_assert(offsetof(TDriverDescr, DefaultExt) == 42);
static_assert(offsetof(TDriverDescr, ApertureCount) == 47);
static_assert(offsetof(TDriverDescr, PredefinedApertures) == 51);
static_assert(offsetof(TDriverDescr, HighestAperture) == 59);
static_assert(offsetof(TDriverDescr, Apertures) == 63);
static_assert(offsetof(TDriverDescr, MinX) == 71);
static_assert(offsetof(TDriverDescr, MinY) == 75);
static_assert(offsetof(TDriverDescr, MaxX) == 79);
static_assert(offsetof(TDriverDescr, MaxY) == 83);
static_assert(offsetof(TDriverDescr, UnitsX) == 87);
static_assert(offsetof(TDriverDescr, UnitsY) == 91);
static_assert(offsetof(TDriverDescr, Distance) == 95);
static_assert(offsetof(TDriverDescr, RowGranularity) == 99);

static_assert(sizeof(TDriverParam) == 292);
static_assert(offsetof(TDriverParam, Value) == 31);
static_assert(offsetof(TDriverParam, Kind) == 35);
static_assert(offsetof(TDriverParam, Choices) == 36);
static_assert(offsetof(TDriverParam, MinValue) == 36);
static_assert(offsetof(TDriverParam, MaxValue) == 40);

// The host's output sink: true when all Count bytes were accepted.
using TWriteProc = bool (*)(const void* Buffer, int32_t Count);

// The entry points, in the order of their arguments. Comment and GetColors take a short
// string by reference; Planes of OutputBitmap addresses PlaneCount arrays of RowCount rows.
extern "C" {
using TGetDescrPtr440 = TDriverDescr* (*)();
using TGetParamPtr = TDriverParam* (*)(uint8_t Index);
using TSetParamValue = void (*)(uint8_t Index, int32_t Value);
using TOpenEquip = void (*)(TWriteProc WriteProc, int32_t XMin, int32_t YMin, int32_t XMax,
                            int32_t YMax);
using TComment = void (*)(const TShortString<255>* Text);
using TCloseEquip = void (*)();
using TOpenLayer = void (*)(int32_t Layer, int32_t Reserved);
using TDrawLine = void (*)(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Aperture);
using TFlashPad = void (*)(int32_t X, int32_t Y, int32_t Aperture);
using TDrawArc = void (*)(int32_t XC, int32_t YC, int32_t Radius, int32_t StartAngle,
                          int32_t EndAngle, int32_t Aperture);
using TOutputBitmap = void (*)(int32_t BytesPerRow, int32_t RowCount, int32_t PlaneCount,
                               uint8_t* const* const* Planes);
using TDrillHole = void (*)(int32_t X, int32_t Y, int32_t Aperture);
using TGetColors = void (*)(TShortString<255>* Letters);
}

// A host's bindings of a driver's exports, in slot order; DrawText's arguments are not
// fixed, only its presence counts.
struct TDriverEntries {
    TGetDescrPtr440 GetDescrPtr440 = nullptr;
    TGetParamPtr GetParamPtr = nullptr;
    TSetParamValue SetParamValue = nullptr;
    TOpenEquip OpenEquip = nullptr;
    TComment Comment = nullptr;
    TOutputBitmap OutputBitmap = nullptr;
    TOpenLayer OpenLayer = nullptr;
    TDrawLine DrawLine = nullptr;
    TDrawArc DrawArc = nullptr;
    void* DrawText = nullptr;
    TFlashPad FlashPad = nullptr;
    TDrillHole DrillHole = nullptr;
    TCloseEquip CloseEquip = nullptr;
    TGetColors GetColors = nullptr;
};

inline constexpr const char* GetDescrPtr440Name = "GetDescrPtr440";
inline constexpr const char* GetParamPtrName = "GetParamPtr";
inline constexpr const char* SetParamValueName = "SetParamValue";
inline constexpr const char* OpenEquipName = "OpenEquip";
inline constexpr const char* CommentName = "Comment";
inline constexpr const char* CloseEquipName = "CloseEquip";
inline constexpr const char* OpenLayerName = "OpenLayer";
inline constexpr const char* DrawLineName = "DrawLine";
inline constexpr const char* FlashPadName = "FlashPad";
inline constexpr const char* DrawArcName = "DrawArc";
inline constexpr const char* DrawTextName = "DrawText";
inline constexpr const char* OutputBitmapName = "OutputBitmap";
inline constexpr const char* DrillHoleName = "DrillHole";
inline constexpr const char* GetColorsName = "GetColors";

// What a host writes into a loaded driver's table: entry 0 is the rejected tool; without
// automatic numbering the predefined apertures go into entries 1..ApertureCount, round and
// square ones as high as they are wide.
inline void FillApertureTable(TDriverDescr& d) {
    d.Apertures[0].Name.Assign("- >Rejected -");
    if (d.ToolFlags & ToolAutoNumbering) {
        d.ApertureCount = 1;
        return;
    }
    for (int32_t i = 1; i <= d.ApertureCount; ++i) {
        TAperture& a = d.Apertures[i];
        a = d.PredefinedApertures[i - 1];
        if (a.Shape == ApertureRound || a.Shape == ApertureRectangle) a.Height = a.Width;
    }
}

} // namespace pcb

// Marks a driver's entry point: the one kind of symbol a driver library exports.
#define PCB_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))
