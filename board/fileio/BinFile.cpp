#include "board/fileio/BinFile.h"

#include "board/fileio/FileCalls.h"
#include "board/fileio/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pcb {

namespace {

constexpr uint8_t CR = 13, LF = 10, CtrlZ = 26;
// As far as the kernel itself follows a chain of symbolic links.
constexpr int MaxLinkHops = 40;
constexpr std::size_t OwnNameSalt = 6;

// The first part of the hidden names of the new files a save of Target makes beside it:
// "." + its name + "."; a long name is cut and marked by a hash of the whole, so that the
// names stay short enough for the folder and belong to this target alone.
std::string OwnNamePrefix(const std::string& target) {
    std::string dir, name;
    SplitPath(target, dir, name);
    if (name.size() > 200) {
        uint32_t hash = 2166136261u;
        for (unsigned char c : name)
            hash = (hash ^ c) * 16777619u;
        char mark[10];
        std::snprintf(mark, sizeof mark, "#%08x", hash);
        name = name.substr(0, 190) + mark;
    }
    return dir + "." + name + ".";
}

// The complete copy of the old file that a rewrite in place keeps beside it until the
// rewrite is complete: one of the save's own names, which no random one takes.
std::string KeptCopyName(const std::string& target) {
    return OwnNamePrefix(target) + "intact~";
}

std::string OwnName(const std::string& target, uint32_t salt) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = OwnNamePrefix(target);
    for (std::size_t i = 0; i < OwnNameSalt; ++i, salt /= 36)
        name += digits[salt % 36];
    return name + "~";
}

bool IsOwnName(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + OwnNameSalt + 1 || !entry.starts_with(prefix) ||
        entry.back() != '~')
        return false;
    for (std::size_t i = prefix.size(); i < entry.size() - 1; ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i])) &&
            !std::islower(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An exclusive lock marks a new file as in use until its writer ends, killed or not.
bool LockInUse(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Follows symbolic links to the name they finally lead to, which need not exist yet; 0 or
// the error that stops the walk.
int ResolveLinks(std::string& name) {
    for (int hop = 0;; ++hop) {
        struct stat st;
        if (lstat(name.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hop == MaxLinkHops) return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(name.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        link.resize(static_cast<std::size_t>(n));
        if (link.empty()) return ENOENT;
        if (link[0] != '/') {
            std::string dir, file;
            SplitPath(name, dir, file);
            link.insert(0, dir);
        }
        name = link;
    }
}

// A new file of the writer's own name for Target, locked; -1 with errno set when the
// folder takes none.
int CreateOwnFile(const std::string& target, std::string& name) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = OwnName(target, seed());
        if (name == KeptCopyName(target)) continue;
        const int fd = FileCalls.CreateNew(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A save that clears up may have taken the name before the lock: try another.
        struct stat mine, named;
        if (!LockInUse(fd) && fstat(fd, &mine) == 0 && stat(name.c_str(), &named) == 0 &&
            SameInode(mine, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the files of Target's own names that no living writer holds.
void RemoveLeftovers(const std::string& target) {
    const std::string prefix = OwnNamePrefix(target);
    std::string dir, first;
    SplitPath(prefix, dir, first);
    DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
    if (!folder) return;
    while (const dirent* e = readdir(folder)) {
        const std::string name = dir + e->d_name;
        if (!IsOwnName(name, prefix)) continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && !LockInUse(fd) &&
            stat(name.c_str(), &named) == 0 && SameInode(held, named))
            ::unlink(name.c_str());
        ::close(fd);
    }
    closedir(folder);
}

void SyncFolderOf(const std::string& name) {
    std::string dir, file;
    SplitPath(name, dir, file);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// From into To from byte Start on, To cut to From's length and synced; 0 or errno.
int CopyContents(int from, int to, off_t start = 0) {
    std::vector<uint8_t> block(1 << 16);
    off_t at = start;
    for (;;) {
        const ssize_t got = pread(from, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, block.data() + done, std::size_t(got - done), at + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return put < 0 ? errno : ENOSPC;
            done += put;
        }
        at += got;
    }
    if (ftruncate(to, at) != 0 || fsync(to) != 0) return errno;
    return 0;
}

int PutByte(int to, uint8_t b) {
    const ssize_t put = pwrite(to, &b, 1, 0);
    return put == 1 ? 0 : put < 0 ? errno : ENOSPC;
}

// A file is rewritten so that it never holds a mix of two versions: its first byte is
// cleared and the file cut to it, the new contents follow from their second byte on and,
// once they are synced, their first byte. Until then the file starts with a zero byte,
// which begins no document, so a reader refuses what a kill leaves instead of taking part
// of a file for the whole.
int StartRewrite(int to) {
    if (const int err = PutByte(to, 0); err != 0) return err;
    return ftruncate(to, 1) != 0 ? errno : 0;
}

int EndRewrite(int to, uint8_t first) {
    if (fsync(to) != 0) return errno;
    if (const int err = PutByte(to, first); err != 0) return err;
    return fsync(to) != 0 ? errno : 0;
}

// From written over To in that order.
int RewriteContents(int from, int to) {
    uint8_t first;
    const ssize_t got = pread(from, &first, 1, 0);
    if (got < 0) return errno;
    if (got == 0) return CopyContents(from, to);
    if (const int err = StartRewrite(to); err != 0) return err;
    if (const int err = CopyContents(from, to, 1); err != 0) return err;
    return EndRewrite(to, first);
}

// Gives the new file To the extended attributes of From and no others.
bool KeepAttributes(int from, int to) {
    auto names = [](int fd, std::vector<char>& list) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        list.resize(std::size_t(size));
        const ssize_t got = flistxattr(fd, list.data(), list.size());
        if (got < 0) return false;
        list.resize(std::size_t(got));
        return true;
    };
    std::vector<char> wanted, present;
    if (!names(from, wanted) || !names(to, present)) return false;
    bool kept = true;
    for (const char* n = present.data(); n < present.data() + present.size(); n += strlen(n) + 1)
        if (fgetxattr(from, n, nullptr, 0) < 0 && errno == ENODATA)
            kept &= fremovexattr(to, n) == 0;
    std::vector<char> value;
    for (const char* n = wanted.data(); n < wanted.data() + wanted.size(); n += strlen(n) + 1) {
        const ssize_t size = fgetxattr(from, n, nullptr, 0);
        value.resize(std::size_t(std::max<ssize_t>(size, 0)));
        const ssize_t got = size < 0 ? -1 : fgetxattr(from, n, value.data(), value.size());
        kept &= got >= 0 && fsetxattr(to, n, value.data(), std::size_t(got), 0) == 0;
    }
    return kept;
}

// Gives the new file To the owner, group, extended attributes and mode of the old file;
// false when the process may not set one of them.
bool KeepMetadata(int from, const struct stat& old, int to) {
    bool kept = FileCalls.Chown(to, old.st_uid, old.st_gid) == 0;
    if (!kept) {
        struct stat mine;
        kept = fstat(to, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
    }
    kept &= KeepAttributes(from, to);
    return fchmod(to, old.st_mode & 07777) == 0 && kept;
}

// The program has one thread, so the mask may be read by setting it.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool FolderClosed(int err) {
    return err == EACCES || err == EPERM || err == EROFS;
}

bool NoExchange(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// Target first, then the other names of the same file in its folder, sorted.
std::vector<std::string> NamesInFolder(const std::string& target, const struct stat& file) {
    std::vector<std::string> names;
    std::string dir, own;
    SplitPath(target, dir, own);
    if (DIR* folder = opendir(dir.empty() ? "." : dir.c_str())) {
        while (const dirent* e = readdir(folder)) {
            const std::string other = dir + e->d_name;
            struct stat st;
            if (e->d_name != own && lstat(other.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                SameInode(st, file))
                names.push_back(other);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), target);
    return names;
}

} // namespace

// A save keeps its copies beside the name it was given, so they are looked for beside
// every name of the file that can be found: those in its folder.
std::string CompleteCopyOf(const std::string& name, const std::string& backupExt,
                           const std::function<bool(const std::string&)>& readsWhole) {
    std::string target = name;
    struct stat file;
    if (ResolveLinks(target) != 0 || stat(target.c_str(), &file) != 0) return "";
    struct TCopy {
        std::string name;
        struct timespec written;
    };
    std::vector<TCopy> copies;
    for (const std::string& n : NamesInFolder(target, file)) {
        std::string backup;
        if (!backupExt.empty()) ChangeExt(n, backupExt, backup);
        for (const std::string& copy : {KeptCopyName(n), backup}) {
            struct stat st;
            if (!copy.empty() && stat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                !SameInode(st, file))
                copies.push_back({copy, st.st_mtim});
        }
    }
    // The copy of the version that the last save replaced is the one written last.
    std::stable_sort(copies.begin(), copies.end(), [](const TCopy& a, const TCopy& b) {
        return a.written.tv_sec != b.written.tv_sec ? a.written.tv_sec > b.written.tv_sec
                                                    : a.written.tv_nsec > b.written.tv_nsec;
    });
    for (const TCopy& copy : copies)
        if (readsWhole(copy.name)) return copy.name;
    return "";
}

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
    return stat(name_.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool TBinFile::OpenFile(const std::string& name, int flags, bool writing) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        SetErrno(errno, writing);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(ioNotRegularFile);
        return false;
    }
    fd_ = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        SetErrno(errno, writing);
        return false;
    }
    // The name may have changed its kind since it was looked at.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        TBinFile::Close();
        SetError(ioNotRegularFile);
        return false;
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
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
    if (Failed() || !OpenFile(GetName(), O_RDONLY, false)) return false;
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
    if (fd_ >= 0 && (direct_ || !newName_.empty())) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!newName_.empty()) ::unlink(newName_.c_str());
    newName_.clear();
    direct_ = false;
}

// Once per writer: the name the links lead to, refused when it is no regular file.
bool TFileWriter::CheckTarget() {
    if (checked_) return !Failed();
    checked_ = true;
    target_ = GetName();
    if (const int err = ResolveLinks(target_); err != 0) {
        SetErrno(err, true);
        return false;
    }
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            SetError(ioNotRegularFile);
        else if (IsReadOnly(target_))
            SetError(ioFileReadOnly);
    } else if (errno != ENOENT) {
        SetErrno(errno, true);
    }
    return !Failed();
}

bool TFileWriter::OpenToAppend() {
    if (Failed() || !CheckTarget() || !OpenFile(target_, O_RDWR, true)) return false;
    if (lseek(fd_, 0, SEEK_END) < 0) SetErrno(errno, true);
    return !Failed();
}

// 1. A new file of the writer's own name beside the target, after the ones a killed save
//    of the same target left are removed.
// 2. Else, when the folder takes no new file and no backup is to be made, the target
//    itself, rewritten as a rewrite in place does but with no copy of the old file: from
//    here on until Close has written the new file whole it starts with a zero byte.
bool TFileWriter::Open() {
    if (Failed() || !CheckTarget()) return false;
    RemoveLeftovers(target_);
    fd_ = CreateOwnFile(target_, newName_);
    if (fd_ < 0) {
        newName_.clear();
        const int err = errno;
        struct stat st;
        if (!FolderClosed(err) || !backupName_.empty() || stat(target_.c_str(), &st) != 0) {
            SetErrno(err, true);
            return false;
        }
        if (!OpenFile(target_, O_WRONLY, true)) return false;
        direct_ = true;
        firstHeld_ = false;
        if (const int err = StartRewrite(fd_); err != 0) SetErrno(err, true);
    }
    return Write(Signature().data(), Signature().size());
}

bool TFileWriter::Backup(const std::string& backupExt) {
    if (Failed() || !CheckTarget()) return false;
    std::string backup;
    ChangeExt(target_, backupExt, backup);
    struct stat st;
    if (stat(target_.c_str(), &st) != 0 || SameFile(backup, target_)) return true;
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
    // Written straight into the target, the first byte waits for the rest.
    if (direct_ && n > 0 && lseek(fd_, 0, SEEK_CUR) == 0) {
        first_ = *p++;
        --n;
        firstHeld_ = true;
        if (lseek(fd_, 1, SEEK_SET) < 0) SetErrno(errno, true);
    }
    while (n > 0 && !Failed()) {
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

bool TFileWriter::RenameNew() {
    if (std::rename(newName_.c_str(), target_.c_str()) != 0) {
        SetErrno(errno, true);
        return false;
    }
    newName_.clear();
    return true;
}

// A complete copy of the old file, synced, under a name of the writer's own, then renamed
// onto Name in one step; its descriptor, which holds the lock that keeps other saves from
// removing it, or -1.
int TFileWriter::CopyOld(int oldFd, const struct stat& old, const std::string& name) {
    std::string copyName;
    const int copy = CreateOwnFile(target_, copyName);
    if (copy < 0) {
        SetErrno(errno, true);
        return -1;
    }
    int err = CopyContents(oldFd, copy);
    // The copy takes what the process may give it of the old file's owner and rights.
    if (err == 0) KeepMetadata(oldFd, old, copy);
    if (err == 0 && std::rename(copyName.c_str(), name.c_str()) != 0) err = errno;
    if (err == 0) return copy;
    ::close(copy);
    ::unlink(copyName.c_str());
    SetErrno(err, true);
    return -1;
}

bool TFileWriter::CopyBackup(int oldFd, const struct stat& old) {
    const int copy = CopyOld(oldFd, old, backupName_);
    if (copy >= 0 && ::close(copy) != 0) SetErrno(errno, true);
    return copy >= 0 && !Failed();
}

// After the swap the writer's own name holds the old file, which moves onto the backup
// name; failing that, the names swap back.
bool TFileWriter::MoveOldToBackup() {
    if (std::rename(newName_.c_str(), backupName_.c_str()) == 0) {
        newName_.clear();
        return true;
    }
    const int err = errno;
    // Should even that fail, the old file stays under the writer's own name.
    if (FileCalls.Exchange(newName_.c_str(), target_.c_str()) != 0) newName_.clear();
    SetErrno(err, true);
    return false;
}

// Every name of the target and its owner see the new contents. The target is incomplete
// while it is rewritten, so a complete copy of the old file lies on disk beside it first:
// the backup, or else a copy of the writer's own, kept until the rewrite is complete, and
// left for a reader to name when the rewrite fails or is killed.
bool TFileWriter::RewriteInPlace(int oldFd, const struct stat& old) {
    // A target the process may not write stops the save before the backup is replaced.
    const int target = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target < 0) {
        SetErrno(errno, true);
        return false;
    }
    const bool keptCopy = backupName_.empty();
    const std::string copyName = keptCopy ? KeptCopyName(target_) : backupName_;
    const int copy = CopyOld(oldFd, old, copyName);
    if (copy >= 0) {
        SyncFolderOf(copyName);
        if (const int err = RewriteContents(fd_, target); err != 0) SetErrno(err, true);
    }
    if (::close(target) != 0) SetErrno(errno, true);
    if (copy >= 0) {
        if (keptCopy && !Failed()) ::unlink(copyName.c_str());
        ::close(copy);
    }
    return !Failed();
}

bool TFileWriter::CommitOver(int oldFd) {
    struct stat old;
    if (fstat(oldFd, &old) != 0) {
        SetErrno(errno, true);
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        SetError(ioNotRegularFile);
        return false;
    }
    // Another save of the same target leaves the old file alone while it is moved.
    flock(oldFd, LOCK_EX | LOCK_NB);
    if (old.st_nlink > 1 || !KeepMetadata(oldFd, old, fd_)) return RewriteInPlace(oldFd, old);
    if (backupName_.empty()) return RenameNew();
    if (FileCalls.Exchange(newName_.c_str(), target_.c_str()) == 0) return MoveOldToBackup();
    if (!NoExchange(errno)) {
        SetErrno(errno, true);
        return false;
    }
    return CopyBackup(oldFd, old) && RenameNew();
}

// The new file, complete and synced, takes the target's place; written straight into the
// target, it gets its first byte last.
bool TFileWriter::Commit() {
    if (direct_) {
        // A new file without a byte leaves nothing after the cut.
        const int err = firstHeld_ ? EndRewrite(fd_, first_) : ftruncate(fd_, 0) != 0 ? errno : 0;
        if (err != 0) SetErrno(err, true);
    } else if (fsync(fd_) != 0) {
        SetErrno(errno, true);
    } else {
        const int oldFd = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (oldFd >= 0) {
            CommitOver(oldFd);
            ::close(oldFd);
        } else if (errno != ENOENT || fchmod(fd_, NewFileMode()) != 0) {
            SetErrno(errno, true);
        } else {
            RenameNew();
        }
        if (!Failed()) SyncFolderOf(target_);
    }
    if (::close(fd_) != 0) SetErrno(errno, true);
    fd_ = -1;
    direct_ = false;
    return !Failed();
}

bool TFileWriter::Close() {
    if (newName_.empty() && !direct_) return TBinFile::Close();
    if (Failed() || !Commit()) Abandon();
    // Rewritten in place: the new file has served.
    if (!newName_.empty()) ::unlink(newName_.c_str());
    newName_.clear();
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
