// The output equipments around a test: both reset before and after, a small board to read,
// the board layer's messages and questions recorded, and the recording test drivers with
// their call logs.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "output/equipment/AWDriver.h"
#include "platform/DynamicLibrary.h"

#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {

inline std::string PluginPath(const std::string& name) {
    return std::string(PCB_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

inline std::string ProgramPlugin(const std::string& name) {
    return std::string(PCB_PROGRAM_DIR) + "/" + name + ".so";
}

// A second hold on a recording driver: the same instance the equipment loaded, whose log
// it reads and clears.
class TDriverLog {
public:
    explicit TDriverLog(const std::string& path) {
        LoadLibraryFile(path, module_);
        calls_ = reinterpret_cast<const char* (*)()>(LibrarySymbol(module_, "RecordedCalls"));
        clear_ = reinterpret_cast<void (*)()>(LibrarySymbol(module_, "ClearRecordedCalls"));
        if (clear_) clear_();
    }
    ~TDriverLog() { FreeLibraryFile(module_); }
    TDriverLog(const TDriverLog&) = delete;
    TDriverLog& operator=(const TDriverLog&) = delete;

    // The calls since the last Take.
    std::string Take() {
        if (!calls_) return "(no log)";
        std::string log = calls_();
        clear_();
        return log;
    }

private:
    TLibraryHandle module_ = nullptr;
    const char* (*calls_)() = nullptr;
    void (*clear_)() = nullptr;
};

inline std::vector<TToolChange> Entries(const TToolChangeList& list) {
    return {list.Items.begin(), list.Items.begin() + list.Count};
}

// Loads the test driver Name into Eq.
inline void Load(TDriverEquipment& eq, const std::string& name) {
    eq.DriverPath = PluginPath(name);
    eq.LoadDriver();
}

// The equipments on a board to read, the messages recorded; Base gives the desktop or none.
template <class Base> class TEquipmentFixture : public Base {
protected:
    TEquipmentFixture() { AWDriver.Board = &board; }
    ~TEquipmentFixture() override { ResetAllModules(); }

    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const ShownError& e : errors.shown)
            texts.push_back(e.text);
        return texts;
    }

    RecordingPanel errors;
    ScriptedQuestions questions;
    TElemList store{200};
    TStoreBoard board{store};
};

using EquipmentTest = TEquipmentFixture<::testing::Test>;

} // namespace pcb::test
