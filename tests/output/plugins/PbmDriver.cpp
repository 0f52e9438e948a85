// A bitmap driver plug-in for tests and benchmarks: each job becomes a binary PBM stream
// written through the host's writer, one image per colour plane, top row first.
//   PBM_COLORS              GetColors reports these letters (one plane without)
//   PBM_UNITS, PBM_DISTANCE pixels per that many millimetres
#include "drivers/DrvTypes.h"

#include <array>
#include <string>
#include <vector>

#ifndef PBM_UNITS
#define PBM_UNITS 100
#endif
#ifndef PBM_DISTANCE
#define PBM_DISTANCE 1
#endif

using namespace pcb;

namespace {

std::array<TAperture, 2> Table{};
std::array<TDriverParam, 1> Params{};

TDriverDescr Descr = [] {
    TDriverDescr d{};
    d.Title.Assign("PBM test driver");
    d.VersionHi = 1;
    d.DriverFlags = DriverBitmap;
    d.ShortName.Assign("Pbm");
    d.DefaultExt.Assign(".pbm");
    d.HighestAperture = 1;
    d.Apertures = Table.data();
    d.MaxX = 400;
    d.MaxY = 300;
    d.UnitsX = PBM_UNITS;
    d.UnitsY = PBM_UNITS;
    d.Distance = PBM_DISTANCE;
    d.RowGranularity = 8;
    return d;
}();

TWriteProc Writer = nullptr;
int32_t Width = 0, Height = 0;
std::vector<std::vector<uint8_t>> Planes; // the rows of each plane, top first

} // namespace

PCB_DRIVER_EXPORT TDriverDescr* GetDescrPtr440() {
    return &Descr;
}

PCB_DRIVER_EXPORT TDriverParam* GetParamPtr(uint8_t index) {
    return &Params[index % Params.size()];
}

PCB_DRIVER_EXPORT void SetParamValue(uint8_t, int32_t) {}

PCB_DRIVER_EXPORT void OpenEquip(TWriteProc writer, int32_t, int32_t, int32_t xMax, int32_t yMax) {
    Writer = writer;
    Width = xMax + 1;
    Height = yMax + 1;
    Planes.clear();
}

PCB_DRIVER_EXPORT void Comment(const TShortString<255>*) {}

PCB_DRIVER_EXPORT void OutputBitmap(int32_t bytesPerRow, int32_t rowCount, int32_t planeCount,
                                    uint8_t* const* const* planes) {
    Planes.resize(std::size_t(planeCount));
    for (int32_t p = 0; p < planeCount; ++p) {
        std::vector<uint8_t>& image = Planes[std::size_t(p)];
        for (int32_t r = 0; r < rowCount; ++r) {
            if (int64_t(image.size()) >= int64_t(Height) * bytesPerRow) break;
            image.insert(image.end(), planes[p][r], planes[p][r] + bytesPerRow);
        }
    }
}

PCB_DRIVER_EXPORT void CloseEquip() {
    for (const std::vector<uint8_t>& image : Planes) {
        const std::string header =
            "P4\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n";
        if (!Writer(header.data(), int32_t(header.size()))) break;
        if (!Writer(image.data(), int32_t(image.size()))) break;
    }
    Planes.clear();
    Writer = nullptr;
}

#ifdef PBM_COLORS
PCB_DRIVER_EXPORT void GetColors(TShortString<255>* letters) {
    letters->Assign(PBM_COLORS);
}
#endif
