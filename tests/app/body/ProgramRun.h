// The program body run whole on the test platform, on its virtual clock: keys and answers
// come from the test application's script, which runs inside the program's waits.
#pragma once

#include "app/Program.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/QuestionPanel.h"
#include "editing/files/PCBFiles.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ExampleBoard.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/TestDialogs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/output/TestPrinter.h"
#include "tests/support/shell/ConfigFixture.h"
#include "tests/support/shell/RecordingHelpWindow.h"
#include "tests/support/shell/TestToolWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pcb::test {

class TTestProgramPlatform : public TProgramPlatform {
public:
    TApplication& StartApplication() override {
        ++Starts;
        return App;
    }
    std::string FileArgument() const override { return File; }
    TDialogFactory& Dialogs() override { return DialogFactory; }
    THelpWindow& HelpWindow() override { return Help; }
    TDesktop& Desktop() override { return DesktopStub; }
    TToolWindowKit& ToolWindows() override { return Tools; }
    TProcessStarter& Processes() override { return Starter; }
    std::unique_ptr<TPrintDialog> CreatePrintDialog(TWindow*) override {
        return std::make_unique<TTestPrintDialog>(Printer, false, PrintDialogsShown);
    }
    bool OnAScreen(const TScreenRect&) const override { return true; }
    std::string WindowCaption(TWindow& window) override {
        return static_cast<::pcb::TTestWindow&>(window).Caption;
    }
    bool SaveBackBuffer(TWindow&, const std::string&) override { return false; }
    bool InstallsCrashHandlers() const override { return CrashHandlers; }

    // The main window: the first window the program made.
    ::pcb::TTestWindow& Main() {
        for (TSurface* s : App.Surfaces)
            if (auto* w = dynamic_cast<::pcb::TTestWindow*>(s)) return *w;
        throw std::logic_error("no main window yet");
    }
    // Scripted keys on the main window.
    void Keys(const std::vector<int>& keys) {
        for (int key : keys)
            App.Then([this, key] { TTestApplication::PressNow(Main(), key); });
    }
    void Letters(const std::string& letters) {
        for (char c : letters)
            App.Then([this, c] {
                TTestApplication::PressNow(Main(), std::toupper(uint8_t(c)), 0, uint8_t(c));
            });
    }

    TTestApplication App;
    std::string File;
    int Starts = 0;
    TTestDialogFactory DialogFactory;
    RecordingHelpWindow Help;
    TRecordingDesktop DesktopStub;
    TTestToolWindowKit Tools{App};
    TRecordingStarter Starter;
    TTestPrinter Printer;
    int PrintDialogsShown = 0;
    // The program's own handlers of assertions and fatal signals, for a death test.
    bool CrashHandlers = false;
};

// The questions and errors of a run, answered from a script; the program's own panels
// come back when the run has gone.
class TRunPanels : public TQuestionPanel, public ErrorPanel {
public:
    // From within the run: the program has put its own panels up by then.
    void Install() {
        SetQuestionPanel(this);
        SetErrorPanel(this);
    }
    TAnswer AskYesNoCancel(const std::string& line1, const std::string& line2, uint16_t) override {
        Asked.push_back(line1 + line2);
        if (Answers.empty()) return ansCancel;
        const TAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) override {
        return AskYesNoCancel(line1, line2, help) == ansYes;
    }
    void ShowBusy(const std::string&) override {}
    void EndBusy() override {}
    void ShowError(const std::string& text, uint16_t) override { Errors.push_back(text); }

    std::deque<TAnswer> Answers;
    std::vector<std::string> Asked, Errors;
};

// A run in a folder of its own, as the current folder and the user's home.
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.Path());
        setenv("HOME", dir.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        // Read here first: no run sees what a run in another folder saved.
        WriteFile(dir / "Layout.Cnf", ConfigSignature);
    }
    ~ProgramRunTest() override {
        std::filesystem::current_path(previous_);
        SetQuestionPanel(nullptr);
        SetErrorPanel(nullptr);
        ResetAllModules();
    }

    // Runs the program on a platform of its own; Script adds the run's events.
    int Run(const std::string& file, const std::function<void(TTestProgramPlatform&)>& script,
            TProgramVariant variant = TProgramVariant::Editor) {
        // What a run keeps for the next is in its files, as between two processes: the run
        // starts every module from its defaults.
        platform = std::make_unique<TTestProgramPlatform>();
        platform->File = file;
        script(*platform);
        const int status = RunProgram(*platform, variant);
        SetQuestionPanel(nullptr);
        SetErrorPanel(nullptr);
        EXPECT_TRUE(platform->App.ScriptDone()) << "the run ended before its script";
        return status;
    }
    TempDir dir;
    std::unique_ptr<TTestProgramPlatform> platform;

private:
    std::filesystem::path previous_;
};

} // namespace pcb::test
