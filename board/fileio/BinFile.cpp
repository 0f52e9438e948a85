#include "board/fileio/BinFile.h"

#include "board/fileio/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

void TFileWriter::Abandon() {
    if (newName_.empty()) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(newName_.c_str());
    newName_.clear();
}

bool TFileWriter::CreateNew() {
    if (IsReadOnly(GetName())) {
        SetError(ioFileReadOnly);
        return false;
    }
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NewFileName(GetName(), seed());
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            newName_ = name;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        SetErrno(errno, true);
        return false;
    }
    struct stat st;
    if (stat(GetName().c_str(), &st) == 0) fchmod(fd_, st.st_mode & 07777);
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
    ChangeExt(GetName(), backupExt, backup);
    if (!Exists() || SameFile(backup, GetName())) return true;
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

// 1. Flush the new file to the disk and close it.
// 2. Move the previous target to the backup name, replacing the old backup.
// 3. Move the new file to the target name; when that fails, put the target back.
bool TFileWriter::Commit() {
    if (fsync(fd_) != 0) SetErrno(errno, true);
    if (::close(fd_) != 0) SetErrno(errno, true);
    fd_ = -1;
    if (Failed()) return false;
    bool backedUp = false;
    if (!backupName_.empty()) {
        if (std::rename(GetName().c_str(), backupName_.c_str()) == 0)
            backedUp = true;
        else if (errno != ENOENT) {
            SetErrno(errno, true);
            return false;
        }
    }
    if (std::rename(newName_.c_str(), GetName().c_str()) != 0) {
        SetErrno(errno, true);
        if (backedUp) std::rename(backupName_.c_str(), GetName().c_str());
        return false;
    }
    newName_.clear();
    return true;
}

bool TFileWriter::Close() {
    if (newName_.empty()) return TBinFile::Close();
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
