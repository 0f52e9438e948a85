// The macro file's reader on any bytes: it stops with at most one message, never records
// into a built-in slot, and the table it leaves is written and read back unchanged.
#include "FuzzInput.h"

#include "shell/keys/KbdForm.h"
#include "shell/keys/MacroFile.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"

namespace {

pcb::TTableOfMacros Table(const pcb::TMacroSystem& macros) {
    pcb::TTableOfMacros t;
    for (int slot = 0; slot < pcb::MacroSlotCount; ++slot)
        t[std::size_t(slot)] = macros.Slot(slot);
    return t;
}

bool Same(const pcb::TTableOfMacros& a, const pcb::TTableOfMacros& b) {
    for (int slot = 0; slot < pcb::MacroSlotCount; ++slot)
        if (a[std::size_t(slot)].Name != b[std::size_t(slot)].Name ||
            a[std::size_t(slot)].Keys != b[std::size_t(slot)].Keys)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace pcb;
    using namespace pcb::fuzz;
    static TTestApplication app;
    static TRecordingMessages messages;
    static TKbdForm form{app, messages};
    TMacroSystem& macros = form.Macros();
    InputFile input(data, size);
    CountingPanel panel;
    ErrorPanel* previous = SetErrorPanel(&panel);
    MacroFile.KeepTable = false;
    MacroFile.Backup = false;
    MacroFile.Name = input.Name();
    bool ok = false, isNew = false;
    MacroFile.Read(ok, isNew);
    if (panel.shown > 1 || macros.Recording()) std::abort();
    for (int slot = 0; slot < BuiltInMacroCount; ++slot)
        if (macros.Slot(slot).Keys !=
            std::vector<TKeyCode>{CtrlHomeKey, macros.KeyOfSlot(slot) & 0xFF})
            std::abort();
    const TTableOfMacros read = Table(macros);
    MacroFile.Name = ScratchDir() / "copy.Mac";
    MacroFile.Write(ok);
    // A key without a name ("?") cannot be written so that it reads back.
    bool nameless = false;
    for (const TMacroRec& rec : read)
        for (TKeyCode key : rec.Keys)
            nameless = nameless || KeyToText(key) == "?";
    if (ok && !nameless) {
        MacroFile.Read(ok, isNew);
        if (!ok || !Same(read, Table(macros))) std::abort();
    }
    SetErrorPanel(previous);
    return 0;
}
