// The output configurations' reader on any bytes, as the artwork and as the drill
// configuration: each read loads the driver the bytes name (beside the target, as beside the
// program) and hands it the parameters read; it ends, and a configuration read without a
// message is written again and reads back without one.
#include "FuzzInput.h"

#include "board/base/ModuleReset.h"
#include "output/equipment/AWDriver.h"
#include "platform/DynamicLibrary.h"

#include <cstdlib>

namespace {

using namespace pcb;

class AnyPanel : public ErrorPanel {
public:
    void ShowError(const std::string&, uint16_t) override { ++shown; }
    int shown = 0;
};

// Held for the whole run: a driver the equipment frees and loads again for each input
// stays loaded, so that no load waits for the plug-in probe.
const bool DriversHeld = [] {
    std::string dir;
    ProgramDir(dir);
    for (const char* driver : {"Inkpage.so", "Holetape.so"}) {
        TLibraryHandle held = nullptr;
        if (LoadLibraryFile(dir + driver, held) != LibraryLoaded) std::abort();
    }
    return true;
}();

bool Read(TDriverEquipment& eq, const std::string& name) {
    bool ok = false, isNew = false;
    eq.ConfigDocument.ReadNamed(name, ok, isNew);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace pcb::fuzz;
    InputFile input(data, size);
    AnyPanel panel;
    ErrorPanel* previous = SetErrorPanel(&panel);
    for (TDriverEquipment* eq : {static_cast<TDriverEquipment*>(&ArtworkEquipment),
                                 static_cast<TDriverEquipment*>(&DrillEquipment)}) {
        ResetAllModules();
        panel.shown = 0;
        if (!Read(*eq, input.Name()) || panel.shown != 0) continue;
        eq->ConfigDocument.Name = ScratchDir() / "again.Cfg";
        bool written = false;
        eq->ConfigDocument.Write(written);
        if (!written || !Read(*eq, ScratchDir() / "again.Cfg") || panel.shown != 0) std::abort();
    }
    ResetAllModules();
    SetErrorPanel(previous);
    return 0;
}
