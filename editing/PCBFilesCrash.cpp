#include "board/base/Assertions.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/ProgramVariant.h"
#include "editing/PCBFiles.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace pcb {

namespace {

// The status a program ended by abort() reports to its shell.
constexpr int32_t AbortExitCode = 128 + SIGABRT;
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Where a fatal signal struck, for the core dump that the default action leaves.
std::atomic<uintptr_t> FaultAddress{0};
std::terminate_handler PreviousTerminate = nullptr;

[[noreturn]] void CrashOnAssertion(const AssertionInfo& info) {
    CurrentErrorPanel().ShowError(AssertionText(info), 0);
    RecordCrashAddress();
    SaveOnRuntimeError(AbortExitCode);
    std::abort();
}

[[noreturn]] void CrashOnTerminate() {
    RecordCrashAddress();
    SaveOnRuntimeError(AbortExitCode);
    if (PreviousTerminate) PreviousTerminate();
    std::abort();
}

// Only what is safe in a signal handler: a lock-free store, then the signal again with its
// default action (SA_RESETHAND), which ends the program as it would have.
void OnFatalSignal(int signal, siginfo_t* info, void*) {
    FaultAddress.store(reinterpret_cast<uintptr_t>(info->si_addr), std::memory_order_relaxed);
    std::raise(signal);
}

} // namespace

bool RunInCrashFrame(const std::function<void()>& run) {
    try {
        run();
        return true;
    } catch (...) {
        RecordCrashAddress();
        std::string text = "Unknown exception";
        try {
            throw;
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {}
        CurrentErrorPanel().ShowError(text, 0);
    }
    return false;
}

void RecordCrashAddress() {
    if (PCBFiles.CrashAddress == 0)
        PCBFiles.CrashAddress =
            reinterpret_cast<uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)));
}

void InstallCrashHandlers() {
    SetAssertionHandler(CrashOnAssertion);
    PreviousTerminate = std::set_terminate(CrashOnTerminate);
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

void SaveOnRuntimeError(int32_t exitCode) {
    // The viewer writes no file; a fault during the save itself does not save again.
    if (ViewerProgram() || PCBFiles.CrashSaved || !PCBFiles.Board) return;
    PCBFiles.CrashSaved = true;
    const uintptr_t address = PCBFiles.CrashAddress;
    PCBFiles.CrashAddress = 0;
    TBoardEditor& board = *PCBFiles.Board;
    SetCurrentEditor(&board);
    RdWrElem.FileFormat = ffText;
    RdWrElem.CrashValues =
        std::array<int32_t, 4>{int32_t(board.Mode), exitCode, int32_t((address >> 16) & 0xFFFF),
                               int32_t(address & 0xFFFF)};
    std::string name;
    ChangeExt(BoardFile.Name, ".Err", name);
    BoardFile.Name = name;
    BoardFile.BackupExt = ".Er$";
    BoardFile.Backup = true;
    BoardFile.Store = &board;
    bool ok = false;
    BoardFile.Write(ok);
    RdWrElem.CrashValues.reset();
    // A failed write has shown its own message.
    if (ok)
        CurrentErrorPanel().ShowError("Internal error.  PCB saved in file " + name, CrashSaveHelp);
}

} // namespace pcb
