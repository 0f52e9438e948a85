/*
 * Runs the program as a child process whose configuration, home and back buffer all lie in the
 * test's own folder, and signals and reaps it there. A start-up macro has to be written before the
 * constructor, which launches the child and returns once it handles SIGTERM or the start has
 * failed. From then on pid_ carries the state: positive while there is a child to signal or wait
 * for, -1 once it was waited for or never came up, which the later calls check first.
 */
#include "tests/app/LayoutRun.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pcb::test {

namespace {

constexpr int StartMs = 60000, EndMs = 60000;

} // namespace

std::string StartupMacroFile(const std::string& keys) {
    std::string list;
    int count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t end = keys[i] == '<' ? keys.find('>', i + 1) : i;
        const std::string key =
            end == i ? "<" + keys.substr(i, 1) + ">" : keys.substr(i, end - i + 1);
        // Six keys to a row: keys 0, 6, 12 and so on open a new line. "<RArr>x" comes out as
        // "<RArr> <x>".
        list += (count++ % 6 == 0 ? "\r\n    " : " ") + key;
        i = end;
    }
    return "Macros (\r\n  <Ctrl-Alt-S> \"STARTUP\" (" + list + ")\r\n)\r\n";
}

void WriteStartupMacro(const TempDir& dir, const std::string& keys) {
    std::filesystem::create_directories(UserConfigDir(dir));
    WriteFile(UserConfigDir(dir) + "Layout.Mac", StartupMacroFile(keys));
}

TLayoutRun::TLayoutRun(const TempDir& dir, std::vector<std::string> env, const std::string& board)
    : TLayoutRun(dir, std::move(env), std::vector<std::string>{board}) {}

TLayoutRun::TLayoutRun(const TempDir& dir, std::vector<std::string> env,
                       const std::vector<std::string>& arguments, const std::string& program)
    : backBuffer_(dir / "backbuffer.png") {
    env.push_back("PCB_BACK_BUFFER_FILE=" + backBuffer_.string());
    env.push_back("XDG_RUNTIME_DIR=" + dir.Path());
    env.push_back("HOME=" + dir.Path());
    // The / binds tighter than the +, so the folder's path is joined before the prefix goes on.
    env.push_back("XDG_CONFIG_HOME=" + dir / ".config");
    // A sanitizer build of the program checks for leaks at its exit.
    env.push_back("LSAN_OPTIONS=suppressions=" + std::string(PCB_TEST_DATA_DIR) + "/lsan.supp");
    // Read in the current folder first: no run sees what another one saved.
    const std::string config = dir / "Layout.Cnf";
    // The length 39 is 36 characters of text, CR LF and the closing 0x1A byte. A configuration the
    // test wrote beforehand stays.
    if (!std::filesystem::exists(config))
        WriteFile(config, std::string("Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39));
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = StartChild(argv, env, -1, dir.Path());
    // Until it catches the request, the request would kill it.
    if (pid_ > 0 && !WaitForHandler(pid_, SIGTERM, StartMs)) {
        WaitChild(pid_, 0);
        pid_ = -1;
    }
}

TLayoutRun::~TLayoutRun() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        WaitChild(pid_, EndMs);
    }
}

int TLayoutRun::Close() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    return Wait();
}

void TLayoutRun::Send(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

bool TLayoutRun::SendTaken(int signal) const {
    if (pid_ <= 0) return false;
    kill(pid_, signal);
    // Signal n is bit n - 1 of the hexadecimal masks in /proc: SIGTERM, 15, is 0x4000. Both the
    // process's and the thread's pending masks count.
    const uint64_t bit = uint64_t(1) << (signal - 1);
    return WaitUntil(
        [this, bit] {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            uint64_t pending = 0;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
                    pending |= std::stoull(line.substr(7), nullptr, 16);
            return (pending & bit) == 0;
        },
        EndMs, 1);
}

int TLayoutRun::SendTwice(int signal, int gapMs) {
    if (!SendTaken(signal)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    Send(signal);
    return Wait();
}

int TLayoutRun::SendUntilEnded(int signal) {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t done = 0;
    const bool ended = WaitUntil(
        [&] {
            kill(pid_, signal);
            // waitpid gives 0 while the child runs; its pid or an error, -1, ends the loop.
            return (done = waitpid(pid_, &status, WNOHANG)) != 0;
        },
        EndMs, 200);
    if (!ended) return Wait();
    // Already reaped here, so the destructor must not signal a number the system may reuse.
    pid_ = -1;
    if (done < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int TLayoutRun::Wait() {
    if (pid_ <= 0) return -1;
    const int status = WaitChild(pid_, EndMs);
    // Cleared after a timeout too: a second Wait returns -1 at once.
    pid_ = -1;
    return status;
}

QImage TLayoutRun::BackBuffer() const {
    return QImage(QString::fromStdString(backBuffer_.string()))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace pcb::test
