// The crash save: after a fault in the edit loop, a failed assertion, a terminate or a
// fatal signal, the board goes in text form to ".Err" (an older one to ".Er$") with the
// fault's values in its Setup.
#include "board/base/Assertions.h"
#include "board/fileio/ProgramVariant.h"
#include "tests/support/editing/PCBFilesFixture.h"

#include <csignal>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace pcb::test {
namespace {

// Every key it is given fails.
class TFaultyEditor : public TBoardEditor {
public:
    using TBoardEditor::TBoardEditor;
    void HandleKey(TKeyCode) override { throw std::runtime_error("injected fault"); }
};

class CrashSaveTest : public PCBFilesTest {
protected:
    CrashSaveTest() {
        boardName = MakeBoard("crash.PCB", 1200);
        bytes = ReadFile(boardName);
        LoadBoardFile(boardName);
        WriteFile(dir / "crash.Err", "older");
        TextMsg.ClosingAll = false;
    }
    // The version record of the saved file's Setup, empty when there is none.
    static std::smatch Version(const std::string& text) {
        std::smatch m;
        static const std::regex version(R"(\(4 40 99 0 (\d+) (\d+) (\d+) (\d+)\))");
        std::regex_search(text, m, version);
        return m;
    }
    // The saved file next to the untouched board and the older file as backup.
    void ExpectSaved() {
        EXPECT_EQ(ReadFile(boardName), bytes);
        EXPECT_EQ(ReadFile(dir / "crash.Er$"), "older");
        TCompList back(100, 10);
        TBoardFile doc;
        doc.Store = &back;
        doc.Name = dir / "crash.Err";
        bool ok = false, isNew = false;
        doc.Read(ok, isNew);
        EXPECT_TRUE(ok);
        ASSERT_EQ(back.Count(), 1);
        EXPECT_EQ(back.ElemAt(1)->X(), 1200);
    }

    std::string boardName, bytes;
};
using CrashSaveDeathTest = CrashSaveTest;

TEST_F(CrashSaveTest, AFaultInTheEditLoopSavesTheBoardToErr) {
    TFaultyEditor faulty(4000, 200);
    faulty.InitView();
    SetCurrentEditor(&faulty);
    TEditorFileHost faultyHost(faulty);
    RdWrElem.Host = &faultyHost;
    PCBFiles.Board = &faulty;
    LoadBoardFile(boardName);
    RdWrElem.FileFormat = ffBinary;
    faulty.SetCursorMode(cmDrawFirst);
    TextMsg.ClosingAll = false;
    screen.Macros().PushKey(TKeyCode('x'));
    errors.shown.clear();

    EXPECT_FALSE(RunInCrashFrame([&faulty] {
        while (!PCBFiles.Quitting)
            faulty.EditLoop();
    }));
    EXPECT_NE(PCBFiles.CrashAddress, 0u);
    SaveOnRuntimeError(1);
    ASSERT_EQ(Errors(),
              (std::vector<std::string>{"injected fault", "Internal error.  PCB saved in file " +
                                                              dir / "crash.Err"}));
    EXPECT_EQ(errors.shown[1].help, 689);
    EXPECT_EQ(BoardFile.Name, dir / "crash.Err");
    const std::string text = ReadFile(dir / "crash.Err");
    const std::smatch v = Version(text);
    ASSERT_FALSE(v.empty()) << text.substr(0, 200);
    EXPECT_EQ(std::stoi(v[1]), cmDrawFirst);
    EXPECT_EQ(std::stoi(v[2]), 1);
    EXPECT_NE(std::stoi(v[3]) + std::stoi(v[4]), 0);
    ExpectSaved();

    // Once only; a later board write carries no crash values.
    SaveOnRuntimeError(1);
    EXPECT_EQ(errors.shown.size(), 2u);
    TCompList plain(10, 1);
    const std::string written = ReadFile(WriteBoard(plain, "plain.PCB"));
    EXPECT_TRUE(Version(written).empty());
    SetCurrentEditor(&board);
    RdWrElem.Host = &host;
}

TEST_F(CrashSaveDeathTest, AFailedAssertionIsShownThenTheBoardIsSaved) {
    EXPECT_DEATH(
        {
            SetErrorPanel(nullptr);
            InstallCrashHandlers();
            Assert(false, "CrashTest", 42);
        },
        "CrashTest.*42.*Internal error.  PCB saved in file .*crash.Err");
    const std::string text = ReadFile(dir / "crash.Err");
    const std::smatch v = Version(text);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(std::stoi(v[2]), 128 + SIGABRT);
    ExpectSaved();
}

TEST_F(CrashSaveDeathTest, TerminateSavesTheBoard) {
    EXPECT_DEATH(
        {
            SetErrorPanel(nullptr);
            InstallCrashHandlers();
            std::terminate();
        },
        "Internal error.  PCB saved in file .*crash.Err");
    ExpectSaved();
}

TEST_F(CrashSaveDeathTest, AFatalSignalSavesTheBoardThenEndsTheProgramWithIt) {
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        SCOPED_TRACE(signal);
        WriteFile(dir / "crash.Err", "older");
        std::filesystem::remove(dir / "crash.Er$");
        EXPECT_EXIT(
            {
                InstallCrashHandlers();
                std::raise(signal);
            },
            testing::KilledBySignal(signal), "Internal error.  PCB saved in file .*crash.Err");
        const std::string text = ReadFile(dir / "crash.Err");
        const std::smatch v = Version(text);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(std::stoi(v[2]), 128 + signal);
        ExpectSaved();
    }
}

// Recursion without end, a kilobyte of stack a level: the stack overflows.
volatile int OverflowDepth = 0;
[[gnu::noinline]] int Overflow(int level) {
    volatile char frame[1024] = {};
    frame[0] = char(level);
    OverflowDepth = level;
    return level < OverflowDepth + 1 ? Overflow(level + 1) + frame[0] : 0;
}

// The handler runs on a stack of its own.
TEST_F(CrashSaveDeathTest, AStackOverflowIsSavedToo) {
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            Overflow(0);
        },
        testing::KilledBySignal(SIGSEGV), "Internal error.  PCB saved in file .*crash.Err");
    ExpectSaved();
}

// Its board check faults: the first signal's save ends at the second fault, which ends the
// program; the viewer writes nothing and ends with the signal.
class TTrappingHost : public TEditorFileHost {
public:
    using TEditorFileHost::TEditorFileHost;
    void TakeSetupView(const TCompList&, TBoardSetup&) override { __builtin_trap(); }
};

TEST_F(CrashSaveDeathTest, AFaultDuringTheSaveEndsTheProgramAtOnceAndTheViewerSavesNone) {
    TTrappingHost trapping(board);
    EXPECT_EXIT(
        {
            RdWrElem.Host = &trapping;
            InstallCrashHandlers();
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGILL), "");
    EXPECT_EXIT(
        {
            ProgramVariant.Variant = TProgramVariant::Viewer;
            InstallCrashHandlers();
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(ReadFile(dir / "crash.Err"), "older");
    EXPECT_FALSE(std::filesystem::exists(dir / "crash.Er$"));
}

} // namespace
} // namespace pcb::test
