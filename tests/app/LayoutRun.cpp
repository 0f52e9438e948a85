#include "tests/app/LayoutRun.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace pcb::test {

namespace {

constexpr int StartMs = 60000, EndMs = 60000;

} // namespace

TLayoutRun::TLayoutRun(const TempDir& dir, std::vector<std::string> env, const std::string& board)
    : backBuffer_(dir / "backbuffer.png") {
    env.push_back("PCB_BACK_BUFFER_FILE=" + backBuffer_.string());
    env.push_back("XDG_RUNTIME_DIR=" + dir.Path());
    env.push_back("HOME=" + dir.Path());
    // A sanitizer build of the program checks for leaks at its exit.
    env.push_back("LSAN_OPTIONS=suppressions=" + std::string(PCB_TEST_DATA_DIR) + "/lsan.supp");
    // Read in the current folder first: no run sees what another one saved.
    const std::string config = dir / "Layout.Cnf";
    if (!std::filesystem::exists(config))
        WriteFile(config, std::string("Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39));
    pid_ = StartChild({LayoutProgram, board}, env, -1, dir.Path());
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

int TLayoutRun::Wait() {
    if (pid_ <= 0) return -1;
    const int status = WaitChild(pid_, EndMs);
    pid_ = -1;
    return status;
}

QImage TLayoutRun::BackBuffer() const {
    return QImage(QString::fromStdString(backBuffer_.string()))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace pcb::test
