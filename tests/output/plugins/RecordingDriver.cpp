// A driver plug-in for tests that writes no output format: it keeps a text log of every
// call, one line each, which the test reads through RecordedCalls. Its variants are chosen
// at build time:
//   REC_FLAGS, REC_TOOLS    the descriptor's driver and tool flags
//   REC_EXT                 the default extension
//   REC_AUTO                no predefined apertures (automatic tool numbering)
//   REC_NO_ARC, REC_NO_FLASH, REC_NO_CLOSE   leave that export out
//   REC_BITMAP              OutputBitmap instead of the vector entry points
//   REC_COLORS              GetColors reports these letters
//   REC_BAD                 one fault of the descriptor (the cases below)
//   REC_WRITES              every logged call is also written through the host's writer
#include "drivers/DrvTypes.h"

#include <array>
#include <string>
#include <string_view>

#ifndef REC_FLAGS
#define REC_FLAGS 0x08
#endif
#ifndef REC_TOOLS
#define REC_TOOLS 0x00
#endif
#ifndef REC_EXT
#define REC_EXT ".Rec"
#endif
#ifndef REC_BAD
#define REC_BAD 0
#endif

using namespace pcb;

namespace {

enum : int {
    BadNone,
    BadApertureCount,   // more defined apertures than the table holds
    BadNegativeCount,   // a negative aperture count
    BadNoTable,         // no aperture table
    BadNoPredefined,    // defined apertures without their records
    BadParamCount,      // more parameters than the interface can reach
    BadParamKind,       // a parameter of an unknown kind
    BadParamRange,      // an integer parameter whose minimum exceeds its maximum
    BadUnits,           // no equipment units in X
    BadDistance,        // no distance the units refer to
    BadGranularityLow,  // a bitmap band of no rows
    BadGranularityHigh, // a bitmap band beyond 2048 rows
    BadAutoTable,       // automatic numbering with a table too small for it
};

std::string Log;
TWriteProc Writer = nullptr;

void Record(const std::string& line) {
    Log += line;
    Log += '\n';
#ifdef REC_WRITES
    if (Writer) {
        const std::string bytes = line + '\n';
        Writer(bytes.data(), int32_t(bytes.size()));
    }
#endif
}

std::string Args(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        s += ' ' + std::to_string(v);
    return s;
}

constexpr int Highest = REC_BAD == BadAutoTable ? 200 : 300;

TAperture Tool(std::string_view name, uint8_t shape, int32_t width, uint8_t usage, int32_t code) {
    TAperture a{};
    a.Name.Assign(name);
    a.Shape = shape;
    a.Width = width;
    a.Height = 1; // the host sets round and square heights to the width
    a.Usage = usage;
    a.Code = code;
    return a;
}

std::array<TAperture, 3> Predefined = {
    Tool("Round 500", ApertureRound, 500, UsageLines | UsagePads | UsageDrilling, 11),
    Tool("Square 1000", ApertureRectangle, 1000, UsagePads, 12),
    Tool("Ring 800", ApertureAnnulus, 800, UsagePads, 13),
};
std::array<TAperture, Highest + 1> Table{};

TDriverParam Param(std::string_view name, uint8_t kind) {
    TDriverParam p{};
    p.Name.Assign(name);
    p.Kind = kind;
    return p;
}

std::array<TDriverParam, 300> Params = [] {
    std::array<TDriverParam, 300> params{};
    params[0] = Param(">Mode", ParamChoice);
    params[0].Choices.Assign(">Fast|>Slow|>Best");
    params[0].Value = 1;
    params[1] = Param(">Speed", REC_BAD == BadParamKind ? 2 : ParamInteger);
    params[1].MinValue = REC_BAD == BadParamRange ? 100 : 1;
    params[1].MaxValue = REC_BAD == BadParamRange ? 1 : 100;
    params[1].Value = 10;
    for (std::size_t i = 2; i < params.size(); ++i)
        params[i] = Param("Spare", ParamChoice);
    return params;
}();

TDriverDescr Descr = [] {
    TDriverDescr d{};
    d.Title.Assign("Recording driver 1.0");
    d.VersionHi = 1;
    d.DriverFlags = REC_FLAGS;
    d.ToolFlags = REC_TOOLS;
    d.ParamCount = REC_BAD == BadParamCount ? 257 : 2;
    d.ShortName.Assign("Recorder");
    d.DefaultExt.Assign(REC_EXT);
#ifdef REC_AUTO
    d.ApertureCount = 0;
#else
    d.ApertureCount = REC_BAD == BadApertureCount   ? Highest + 1
                      : REC_BAD == BadNegativeCount ? -1
                                                    : int32_t(Predefined.size());
    d.PredefinedApertures = REC_BAD == BadNoPredefined ? nullptr : Predefined.data();
#endif
    d.HighestAperture = Highest;
    d.Apertures = REC_BAD == BadNoTable ? nullptr : Table.data();
    d.MaxX = 400;
    d.MaxY = 300;
    d.UnitsX = REC_BAD == BadUnits ? 0 : 100;
    d.UnitsY = 100;
    d.Distance = REC_BAD == BadDistance ? 0 : 1;
    d.RowGranularity = REC_BAD == BadGranularityLow ? 0 : REC_BAD == BadGranularityHigh ? 4096 : 8;
    return d;
}();

} // namespace

PCB_DRIVER_EXPORT TDriverDescr* GetDescrPtr440() {
    Record("GetDescrPtr440");
    return &Descr;
}

PCB_DRIVER_EXPORT TDriverParam* GetParamPtr(uint8_t index) {
    return &Params[index];
}

PCB_DRIVER_EXPORT void SetParamValue(uint8_t index, int32_t value) {
    Record("SetParamValue" + Args({index, value}));
    Params[index].Value = value;
}

PCB_DRIVER_EXPORT void OpenEquip(TWriteProc writer, int32_t xMin, int32_t yMin, int32_t xMax,
                                 int32_t yMax) {
    Writer = writer;
    Record("OpenEquip" + Args({xMin, yMin, xMax, yMax}));
}

PCB_DRIVER_EXPORT void Comment(const TShortString<255>* text) {
    Record("Comment " + std::string(text->View()));
}

#ifndef REC_NO_CLOSE
PCB_DRIVER_EXPORT void CloseEquip() {
    Record("CloseEquip");
    Writer = nullptr;
}
#endif

#ifdef REC_BITMAP
PCB_DRIVER_EXPORT void OutputBitmap(int32_t bytesPerRow, int32_t rowCount, int32_t planeCount,
                                    uint8_t* const* const*) {
    Record("OutputBitmap" + Args({bytesPerRow, rowCount, planeCount}));
}
#else
PCB_DRIVER_EXPORT void OpenLayer(int32_t layer, int32_t reserved) {
    Record("OpenLayer" + Args({layer, reserved}));
}

PCB_DRIVER_EXPORT void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t aperture) {
    Record("DrawLine" + Args({x1, y1, x2, y2, aperture}));
}

#ifndef REC_NO_FLASH
PCB_DRIVER_EXPORT void FlashPad(int32_t x, int32_t y, int32_t aperture) {
    Record("FlashPad" + Args({x, y, aperture}));
}
#endif

#ifndef REC_NO_ARC
PCB_DRIVER_EXPORT void DrawArc(int32_t xc, int32_t yc, int32_t radius, int32_t start, int32_t end,
                               int32_t aperture) {
    Record("DrawArc" + Args({xc, yc, radius, start, end, aperture}));
}
#endif
#endif

PCB_DRIVER_EXPORT void DrillHole(int32_t x, int32_t y, int32_t aperture) {
    Record("DrillHole" + Args({x, y, aperture}));
}

#ifdef REC_COLORS
PCB_DRIVER_EXPORT void GetColors(TShortString<255>* letters) {
    Record("GetColors");
    letters->Assign(REC_COLORS);
}
#endif

// The log since the last call of ClearRecordedCalls.
PCB_DRIVER_EXPORT const char* RecordedCalls() {
    return Log.c_str();
}

PCB_DRIVER_EXPORT void ClearRecordedCalls() {
    Log.clear();
}
