// Temporary folders, whole-file reads and writes, and an error panel that records.
#pragma once

#include "board/fileio/ErrorPanel.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pcb::test {

class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}
    explicit TempDir(const std::string& base) {
        std::string pattern = base + "/pcbtest.XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names of the files it holds, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// In memory where it can be, where syncing costs nothing, so that kills fall on every
// step of a save alike.
inline std::string FastFolder() {
    struct stat st;
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
               ? "/dev/shm"
               : std::filesystem::temp_directory_path().string();
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline mode_t FileMode(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder in which no new file can be made, while its files stay writable: immutable for
// root, whom permission bits do not stop.
class ClosedFolder {
public:
    explicit ClosedFolder(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            closed_ = chmod(path.c_str(), 0555) == 0;
            return;
        }
        fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            closed_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ClosedFolder() {
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            close(fd_);
        } else {
            chmod(path_.c_str(), 0755);
        }
    }
    bool Closed() const { return closed_; }

private:
    std::string path_;
    int fd_ = -1;
    bool closed_ = false;
};

struct ShownError {
    std::string text;
    uint16_t help;
};

// Installed while alive.
class RecordingPanel : public ErrorPanel {
public:
    RecordingPanel() : previous_(SetErrorPanel(this)) {}
    ~RecordingPanel() override { SetErrorPanel(previous_); }
    void ShowError(const std::string& text, uint16_t helpNumber) override {
        shown.push_back({text, helpNumber});
    }
    std::vector<ShownError> shown;

private:
    ErrorPanel* previous_;
};

} // namespace pcb::test
