#include "board/base/Assertions.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/ProgramVariant.h"
#include "board/fileio/QuestionPanel.h"
#include "editing/files/PCBFiles.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <sys/mman.h>
#include <unistd.h>

namespace pcb {

namespace {

// The status a program ended by abort() reports to its shell.
constexpr int32_t AbortExitCode = 128 + SIGABRT;
constexpr int32_t TerminatedExitCode = 128 + SIGTERM;
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A crash save that does not end (a lock the fault left taken, a loop in a broken store)
// is cut short by the alarm's default action.
constexpr unsigned CrashSaveSeconds = 30;
// The handler's own stack, so that a stack overflow is saved too.
constexpr std::size_t CrashStackBytes = std::size_t(1) << 20;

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

// The save runs inside the handler, best effort: the heap, the store or the file layer may
// be what failed, and little of it is safe in a signal handler. What bounds it: every fatal
// signal is blocked while the handler runs and has its default action back before the save
// starts, so a second fault ends the program at once; the alarm ends a save that hangs; the
// panels are the plain ones, so no key loop runs inside the fault.
void OnFatalSignal(int signal, siginfo_t* info, void*) {
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    for (int fatal : FatalSignals)
        sigaction(fatal, &plain, nullptr);
    alarm(CrashSaveSeconds);
    // A fault's own address; a signal another process sent has none.
    if (info->si_code > 0 && PCBFiles.CrashAddress == 0)
        PCBFiles.CrashAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    SetErrorPanel(nullptr);
    SetQuestionPanel(nullptr);
    SaveOnRuntimeError(128 + signal);
    // Held until the handler returns; then its default action ends the program as the
    // signal would have.
    std::raise(signal);
}

void UseCrashStack() {
    static void* const stack =
        mmap(nullptr, CrashStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t alternate = {};
    alternate.ss_sp = stack;
    alternate.ss_size = CrashStackBytes;
    sigaltstack(&alternate, nullptr);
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

void SaveAndEndOnTermination() {
    // No panel may wait for a key now.
    SetErrorPanel(nullptr);
    SetQuestionPanel(nullptr);
    SaveOnRuntimeError(TerminatedExitCode);
    std::_Exit(TerminatedExitCode);
}

void InstallCrashHandlers() {
    SetAssertionHandler(CrashOnAssertion);
    PreviousTerminate = std::set_terminate(CrashOnTerminate);
    UseCrashStack();
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : FatalSignals)
        sigaddset(&action.sa_mask, signal);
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
        CurrentErrorPanel().ShowError("Internal error.  PCB saved in file " + PathText(name),
                                      CrashSaveHelp);
}

} // namespace pcb
