// A test host that loads a driver plug-in as the editor will: dlopen of an absolute path,
// every entry point looked up by its name, the descriptor copied out after loading and
// written back before each job, the tool list copied into the driver's table, and the
// job's bytes collected through the host's write procedure.
#pragma once

#include "drivers/DrvTypes.h"

#include <string>
#include <string_view>

namespace pcb {

// The absolute path of the plug-in ShortName in the programs' folder.
std::string DriverPath(std::string_view shortName);

class TDriverHost {
public:
    // Loads the library and binds its exports; Loaded() tells whether that worked.
    explicit TDriverHost(const std::string& path);
    ~TDriverHost();
    TDriverHost(const TDriverHost&) = delete;
    TDriverHost& operator=(const TDriverHost&) = delete;

    bool Loaded() const { return Module != nullptr; }

    TDriverParam& Param(int index) { return *Entries.GetParamPtr(static_cast<uint8_t>(index)); }
    void SetParam(int index, int32_t value) {
        Entries.SetParamValue(static_cast<uint8_t>(index), value);
    }
    TAperture& Aperture(int index) { return Descr.Apertures[index]; }
    // Writes an aperture entry as the host does under automatic tool numbering.
    void DefineAperture(int index, uint8_t shape, int32_t width, int32_t height);

    // Writes the descriptor copy back and starts a job with the capturing write procedure.
    void OpenJob(int32_t xMin = 0, int32_t yMin = 0, int32_t xMax = 0, int32_t yMax = 0);
    // The bytes written since the last call.
    std::string TakeOutput();
    // CloseEquip, then the bytes written since the last TakeOutput.
    std::string CloseJob();

    std::string LoadError;
    TDriverEntries Entries;
    TDriverDescr Descr{}; // the host's copy

private:
    void* Module = nullptr;
};

} // namespace pcb
