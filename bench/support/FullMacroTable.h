// The largest macro table: 204 user macros of 10,000 keys each, in a macro system of the
// test platform, with the macro file named in the temporary folder.
#pragma once

#include "board/base/ModuleReset.h"
#include "shell/keys/KbdForm.h"
#include "shell/keys/MacroFile.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestPlatform.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace pcb {

// Every module at its defaults before the members bind to them: the form binds the macro
// file to its macro system.
struct TFromDefaults {
    TFromDefaults() { ResetAllModules(); }
};

struct TFullTable : TFromDefaults {
    TFullTable() {
        std::vector<TKeyCode> keys;
        keys.reserve(MaxMacroKeys);
        for (TKeyCode i = 0; i < TKeyCode(MaxMacroKeys); ++i)
            keys.push_back(i % 3 ? 'a' + i % 26 : ShiftBit | CtrlBit | (0x21 + i % 8));
        for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
            macros.SetMacro(slot, "macro " + std::to_string(slot), keys);
        MacroFile.Name = (std::filesystem::temp_directory_path() /
                          ("bench-macros-" + std::to_string(getpid()) + ".Mac"))
                             .string();
        MacroFile.Backup = false;
    }
    ~TFullTable() {
        std::remove(MacroFile.Name.c_str());
        ResetAllModules();
    }

    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TMacroSystem& macros = form.Macros();
};

} // namespace pcb
