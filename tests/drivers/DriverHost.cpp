/*
 * Takes a driver plug-in through one job at a time: the constructor loads the library and binds
 * its entry points, OpenJob hands over the descriptor copy and a write procedure, and CloseJob
 * returns the collected bytes. The write procedure receives no host pointer, so the bytes of every
 * host land in the one static Capture, and the jobs of two hosts must not overlap. Entry points
 * are called without a null check, so Loaded() must be true first.
 */
#include "tests/drivers/DriverHost.h"

#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace pcb {

namespace {

struct TCaptureState {
    std::string Output;
};
TCaptureState Capture;

bool WriteTargetFile(const void* buffer, int32_t count) {
    Capture.Output.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    return true;
}

template <class T> void Bind(void* module, const char* name, T& entry) {
    // A name the library does not export gives null, which is how an absent optional entry point
    // shows.
    entry = reinterpret_cast<T>(dlsym(module, name));
}

} // namespace

std::string DriverPath(std::string_view shortName) {
    return std::string(PCB_PROGRAM_DIR) + "/" + std::string(shortName) + ".so";
}

TDriverHost::TDriverHost(const std::string& path) {
    Module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Module) {
        LoadError = dlerror();
        return;
    }
    Bind(Module, GetDescrPtr440Name, Entries.GetDescrPtr440);
    Bind(Module, GetParamPtrName, Entries.GetParamPtr);
    Bind(Module, SetParamValueName, Entries.SetParamValue);
    Bind(Module, OpenEquipName, Entries.OpenEquip);
    Bind(Module, CommentName, Entries.Comment);
    Bind(Module, CloseEquipName, Entries.CloseEquip);
    Bind(Module, OpenLayerName, Entries.OpenLayer);
    Bind(Module, DrawLineName, Entries.DrawLine);
    Bind(Module, FlashPadName, Entries.FlashPad);
    Bind(Module, DrawArcName, Entries.DrawArc);
    Bind(Module, DrawTextName, Entries.DrawText);
    Bind(Module, OutputBitmapName, Entries.OutputBitmap);
    Bind(Module, DrillHoleName, Entries.DrillHole);
    Bind(Module, GetColorsName, Entries.GetColors);
    // These six are required; the drawing and drilling entries may stay null, and a caller must
    // know which ones the driver has.
    if (!Entries.GetDescrPtr440 || !Entries.GetParamPtr || !Entries.SetParamValue ||
        !Entries.OpenEquip || !Entries.Comment || !Entries.CloseEquip) {
        LoadError = "Improper DLL driver";
        dlclose(Module);
        // Cleared so that the destructor does not close the handle a second time and Loaded()
        // reports the failure.
        Module = nullptr;
        return;
    }
    std::memcpy(&Descr, Entries.GetDescrPtr440(), sizeof Descr);
    FillApertureTable(Descr);
}

TDriverHost::~TDriverHost() {
    if (Module) dlclose(Module);
}

void TDriverHost::DefineAperture(int index, uint8_t shape, int32_t width, int32_t height) {
    TAperture& a = Aperture(index);
    a.Shape = shape;
    a.Width = width;
    a.Height = height;
}

void TDriverHost::OpenJob(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    // Bytes left from an earlier job are dropped before OpenEquip can write new ones.
    Capture = TCaptureState{};
    std::memcpy(Entries.GetDescrPtr440(), &Descr, sizeof Descr);
    Entries.OpenEquip(WriteTargetFile, xMin, yMin, xMax, yMax);
}

std::string TDriverHost::TakeOutput() {
    return std::exchange(Capture.Output, {});
}

std::string TDriverHost::CloseJob() {
    Entries.CloseEquip();
    return TakeOutput();
}

} // namespace pcb
