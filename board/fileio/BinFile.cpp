#include "board/fileio/BinFile.h"

#include "board/fileio/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

namespace {

constexpr uint8_t CR = 13, LF = 10, CtrlZ = 26;

std::string NewFileName(const std::string& target, uint32_t salt) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string dir, name;
    SplitPath(target, dir, name);
    std::string tail = ".";
    for (int i = 0; i < 6; ++i, salt /= 36)
        tail += digits[salt % 36];
    // Hidden, and short enough to fit beside any name the folder holds.
    return dir + "." + name.substr(0, 200) + tail + "~";
}

// Follows symbolic links to the file they finally name, which need not exist yet.
std::string ResolveLinks(std::string name) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        std::string link = std::filesystem::read_symlink(name, ec).string();
        if (ec || link.empty()) break;
        if (link[0] != '/') {
            std::string dir, file;
            SplitPath(name, dir, file);
            link.insert(0, dir);
        }
        name = link;
    }
    return name;
}

// An unnamed file can only be linked in through its descriptor's entry in /proc.
bool ProcFdUsable() {
    return access("/proc/self/fd", X_OK) == 0;
}

bool LinkUnnamed(int fd, const std::string& name) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool FolderClosed(int err) {
    return err == EACCES || err == EPERM || err == EROFS;
}

bool NoExchange(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

bool NoHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == EXDEV;
}

} // namespace

TBinFile::TBinFile(std::string name, std::string signature)
    : name_(std::move(name)), signature_(std::move(signature)) {}

TBinFile::~TBinFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TBinFile::SetErrno(int err, bool writing) {
    SetError(IOErrorFromErrno(err, name_, writing));
}

bool TBinFile::Exists() const {
    struct stat st;
    return stat(name_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int64_t TBinFile::Size() {
    if (Failed()) return 0;
    struct stat st;
    if (fstat(fd_, &st) != 0) {
        SetErrno(errno, false);
        return 0;
    }
    return st.st_size;
}

void TBinFile::ErrorText(std::string& text) const {
    IOErrorText(error_, name_, text);
}

bool TBinFile::Seek(int64_t position) {
    if (Failed()) return false;
    if (lseek(fd_, position, SEEK_SET) < 0) SetErrno(errno, false);
    return !Failed();
}

bool TBinFile::Close() {
    if (fd_ >= 0) {
        if (::close(fd_) != 0) SetErrno(errno, false);
        fd_ = -1;
    }
    return !Failed();
}

bool TFileReader::Open() {
    if (Failed()) return false;
    fd_ = ::open(GetName().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        SetErrno(errno, false);
        return false;
    }
    if (Signature().empty()) return true;
    std::string header(Signature().size(), '\0');
    if (Read(header.data(), header.size()) && header != Signature()) {
        TBinFile::Close();
        SetError(ioImproperFileType);
    }
    return !Failed();
}

bool TFileReader::ReadCount(void* buffer, std::size_t n, std::size_t& got) {
    got = 0;
    if (Failed()) return false;
    auto* p = static_cast<uint8_t*>(buffer);
    while (got < n) {
        ssize_t r = ::read(fd_, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            SetErrno(errno, false);
            break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return !Failed();
}

bool TFileReader::Read(void* buffer, std::size_t n) {
    std::size_t got;
    if (ReadCount(buffer, n, got) && got < n) SetError(ioReadPastEnd);
    return !Failed();
}

int64_t TFileReader::Position() {
    if (Failed()) return 0;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        SetErrno(errno, false);
        return 0;
    }
    return at;
}

bool TFileReader::ReadInt32(int32_t& value) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
    return true;
}

TBufReader::TBufReader(std::string name, uint32_t bufSize, std::string signature)
    : TFileReader(std::move(name), std::move(signature)), buffer_(std::max<uint32_t>(bufSize, 1)) {}

bool TBufReader::Open() {
    pos_ = count_ = 0;
    afterCR_ = false;
    return TFileReader::Open();
}

bool TBufReader::Seek(int64_t position) {
    bool ok = TBinFile::Seek(position);
    pos_ = count_ = 0;
    afterCR_ = false;
    return ok;
}

int64_t TBufReader::Position() {
    return TFileReader::Position() - count_ + pos_;
}

bool TBufReader::Refill() {
    std::size_t got;
    bool ok = ReadCount(buffer_.data(), buffer_.size(), got);
    pos_ = 0;
    count_ = static_cast<uint32_t>(got);
    return ok;
}

bool TBufReader::Read(void* buffer, std::size_t n) {
    if (Failed()) return false;
    std::size_t m = std::min<std::size_t>(n, count_ - pos_);
    std::memcpy(buffer, buffer_.data() + pos_, m);
    pos_ += static_cast<uint32_t>(m);
    if (m == n) return true;
    TFileReader::Read(static_cast<uint8_t*>(buffer) + m, n - m);
    Refill();
    return !Failed();
}

bool TBufReader::ReadByte(uint8_t& b) {
    if (Failed()) return false;
    if (pos_ >= count_) return Read(&b, 1);
    b = buffer_[pos_++];
    return true;
}

bool TBufReader::ReadLine(std::string& s, bool& atEnd) {
    s.clear();
    atEnd = true;
    bool ok = !Failed();
    while (ok) {
        if (pos_ == count_) {
            ok = Refill();
            if (count_ == 0) break;
        }
        uint8_t b = buffer_[pos_++];
        atEnd = false;
        bool afterCR = afterCR_;
        afterCR_ = b == CR;
        if (b == CR) break;
        // A lone LF ends a line too; the LF of CR LF belongs to the line already ended.
        if (b == LF && !afterCR) break;
        if (b == LF || b == CtrlZ) continue;
        s += static_cast<char>(b);
        if (s.size() == 255) break;
    }
    return ok;
}

TFileWriter::~TFileWriter() {
    Abandon();
}

const std::string& TFileWriter::Target() {
    if (target_.empty()) target_ = ResolveLinks(GetName());
    return target_;
}

void TFileWriter::Abandon() {
    if (fd_ >= 0 && (unnamed_ || inPlace_ || !newName_.empty())) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!newName_.empty()) ::unlink(newName_.c_str());
    newName_.clear();
    unnamed_ = inPlace_ = false;
}

bool TFileWriter::CreateNamed(const std::string& name) {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    newName_ = name;
    return true;
}

// 1. An unnamed file in the target's folder, which a killed writer cannot leave behind.
// 2. Else a hidden file of a fresh name there.
// 3. Else, when the folder takes no new file and no backup is to be made, the target
//    itself, truncated, as a plain overwrite would.
bool TFileWriter::CreateNew() {
    if (IsReadOnly(GetName())) {
        SetError(ioFileReadOnly);
        return false;
    }
    std::string dir, file;
    SplitPath(Target(), dir, file);
    if (ProcFdUsable()) {
        fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt)
            if (CreateNamed(NewFileName(Target(), seed())) || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int err = errno;
        if (!FolderClosed(err) || !backupName_.empty() || !Exists()) {
            SetErrno(err, true);
            return false;
        }
        fd_ = ::open(Target().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) {
            SetErrno(errno, true);
            return false;
        }
        inPlace_ = true;
        return true;
    }
    struct stat st;
    if (stat(Target().c_str(), &st) == 0) fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool TFileWriter::OpenToAppend() {
    if (IsReadOnly(GetName())) {
        SetError(ioFileReadOnly);
        return false;
    }
    fd_ = ::open(GetName().c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 || lseek(fd_, 0, SEEK_END) < 0) SetErrno(errno, true);
    return !Failed();
}

bool TFileWriter::Open() {
    if (Failed() || !CreateNew()) return false;
    return Write(Signature().data(), Signature().size());
}

bool TFileWriter::Backup(const std::string& backupExt) {
    if (Failed()) return false;
    if (IsReadOnly(GetName())) {
        SetError(ioFileReadOnly);
        return false;
    }
    std::string backup;
    ChangeExt(Target(), backupExt, backup);
    if (!Exists() || SameFile(backup, Target())) return true;
    if (IsReadOnly(backup)) {
        SetError(ioBackupReadOnly);
        return false;
    }
    backupName_ = backup;
    return true;
}

bool TFileWriter::Write(const void* buffer, std::size_t n) {
    if (Failed()) return false;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (n > 0) {
        ssize_t r = ::write(fd_, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            SetErrno(errno, true);
            break;
        }
        if (r == 0) {
            SetError(ioDiskFull);
            break;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return !Failed();
}

// Gives the new file the name Name, atomically replacing a file of that name; an unnamed
// file is linked in under a fresh hidden name first, as a link cannot replace.
bool TFileWriter::LinkNew(const std::string& name) {
    if (unnamed_) {
        std::random_device seed;
        std::string temp;
        int err = EEXIST;
        for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
            temp = NewFileName(Target(), seed());
            err = LinkUnnamed(fd_, temp) ? 0 : errno;
        }
        if (err != 0) {
            SetErrno(err, true);
            return false;
        }
        newName_ = temp;
        unnamed_ = false;
    }
    if (std::rename(newName_.c_str(), name.c_str()) != 0) {
        SetErrno(errno, true);
        return false;
    }
    newName_.clear();
    return true;
}

// 1. The old backup goes; the old file is now the only previous copy.
// 2. The new file takes the backup's name.
// 3. Target and backup swap names in one step.
// Where the file system cannot swap: the new file moves aside again, the old file gets
// the backup's name as a second link (or by a rename where there are no hard links), and
// the new file is renamed over the target.
bool TFileWriter::ReplaceKeepingBackup() {
    const std::string& target = Target();
    if (::unlink(backupName_.c_str()) != 0 && errno != ENOENT) {
        SetErrno(errno, true);
        return false;
    }
    if (unnamed_) {
        if (!LinkUnnamed(fd_, backupName_)) {
            SetErrno(errno, true);
            return false;
        }
        unnamed_ = false;
    } else if (std::rename(newName_.c_str(), backupName_.c_str()) != 0) {
        SetErrno(errno, true);
        return false;
    }
    newName_ = backupName_;
    if (renameat2(AT_FDCWD, backupName_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        newName_.clear();
        return true;
    }
    if (!NoExchange(errno)) {
        SetErrno(errno, true);
        return false;
    }
    std::random_device seed;
    std::string aside = NewFileName(target, seed());
    if (std::rename(backupName_.c_str(), aside.c_str()) != 0) {
        SetErrno(errno, true);
        return false;
    }
    newName_ = aside;
    bool moved = false;
    if (::link(target.c_str(), backupName_.c_str()) != 0) {
        if (!NoHardLinks(errno) || std::rename(target.c_str(), backupName_.c_str()) != 0) {
            SetErrno(errno, true);
            return false;
        }
        moved = true;
    }
    if (!LinkNew(target)) {
        if (moved) std::rename(backupName_.c_str(), target.c_str());
        return false;
    }
    return true;
}

bool TFileWriter::Commit() {
    if (fsync(fd_) != 0) SetErrno(errno, true);
    if (!Failed() && !inPlace_) {
        if (!backupName_.empty() && Exists())
            ReplaceKeepingBackup();
        else
            LinkNew(Target());
    }
    if (::close(fd_) != 0) SetErrno(errno, true);
    fd_ = -1;
    inPlace_ = false;
    return !Failed();
}

bool TFileWriter::Close() {
    if (!unnamed_ && !inPlace_ && newName_.empty()) return TBinFile::Close();
    if (Failed() || !Commit()) Abandon();
    return !Failed();
}

TBufWriter::TBufWriter(std::string name, uint32_t bufSize, std::string signature)
    : TFileWriter(std::move(name), std::move(signature)), buffer_(std::max<uint32_t>(bufSize, 1)) {}

bool TBufWriter::Flush() {
    bool ok = TFileWriter::Write(buffer_.data(), pos_);
    pos_ = 0;
    return ok;
}

bool TBufWriter::Write(const void* buffer, std::size_t n) {
    if (Failed()) return false;
    bool ok = true;
    if (pos_ + n > buffer_.size()) ok = Flush();
    if (n > buffer_.size()) return TFileWriter::Write(buffer, n);
    std::memcpy(buffer_.data() + pos_, buffer, n);
    pos_ += static_cast<uint32_t>(n);
    return ok;
}

// The held bytes belong before the new position.
bool TBufWriter::Seek(int64_t position) {
    return Flush() && TFileWriter::Seek(position);
}

bool TBufWriter::Close() {
    Flush();
    return TFileWriter::Close();
}

bool TAppendWriter::Open() {
    if (!Append) return TBufWriter::Open();
    if (Failed() || !OpenToAppend()) return false;
    return Write(Signature().data(), Signature().size());
}

bool TAppendWriter::Backup(const std::string& backupExt) {
    if (Append) return !Failed();
    return TBufWriter::Backup(backupExt);
}

} // namespace pcb
