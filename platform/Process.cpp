#include "platform/Process.h"

#include <filesystem>
#include <system_error>

namespace pcb {

std::string OwnExecutablePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

} // namespace pcb
