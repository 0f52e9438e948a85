// The real program offscreen on Copy.PCB, a copy of the example board in the test's folder,
// with a start-up macro that types an edit: the tests end the run their own way and look at
// the copy and at Copy.Err, the crash save beside it.
#pragma once

#include "tests/app/LayoutUnderX.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pcb::test {

// A segment from (1000, 1450) four grid steps to the right, then the main menu's text to
// Window.txt, which tells the test that the edit is done.
inline const std::string DrawThenMarkKeys = "<Space>jo1000<Enter>1450<Enter>"
                                            "<Space>pld<Enter><RArr><RArr><RArr><RArr><Enter><Esc>"
                                            "<Space><WRITEWND><Enter><Esc>";

class LayoutEditRun : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(ExampleBoard, copy); }

    // The program started on the copy.
    void Launch() {
        run = std::make_unique<TLayoutRun>(
            dir, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}, copy);
        ASSERT_TRUE(run->Started());
    }
    // Started with a start-up macro of Keys, once that has written Window.txt.
    void StartEdit(const std::string& keys) {
        WriteStartupMacro(dir, keys);
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not end";
    }

    TempDir dir;
    const std::string copy = dir / "Copy.PCB", err = dir / "Copy.Err";
    std::unique_ptr<TLayoutRun> run;
};

} // namespace pcb::test
