/*
 * Turns errno values into the program's I/O codes and those codes into messages, and handles path
 * names: splitting them, changing extensions, shortening them for display, comparing and listing
 * them. An I/O result travels in two steps: SetIOResult leaves it pending, and IOFailed moves it
 * into the kept error, where it stays until ClearIOError.
 */
#include "board/fileio/FileIO.h"

#include "board/base/CodePage.h"
#include "board/base/FileMask.h"
#include "board/base/ModuleReset.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

namespace {

std::size_t NameStart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A name without a slash lies in the current folder, which is taken to exist.
bool FolderExists(const std::string& name) {
    std::string dir, file;
    SplitPath(name, dir, file);
    if (dir.empty()) return true;
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// The name matters for ENOENT alone, where a look at its folder tells a missing file from a
// missing path; writing matters for EIO alone.
uint16_t IOErrorFromErrno(int err, const std::string& name, bool writing) {
    switch (err) {
    case 0: return ioOK;
    case ENOENT: return FolderExists(name) ? ioFileNotFound : ioPathNotFound;
    case ENOTDIR: return ioPathNotFound;
    case EMFILE:
    case ENFILE: return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return ioAccessDenied;
    case EROFS: return ioWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ioDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    // These two would otherwise read as the end-of-file and disk-full codes.
    case ENETDOWN:
    case ENETUNREACH: return ioDriveNotReady;
    case EIO: return writing ? ioDeviceWriteFault : ioDeviceReadFault;
    case ENAMETOOLONG: return ioNameTooLong;
    case ELOOP: return ioLinkLoop;
    // Other values pass through as their own number, which IOErrorText prints unless it equals one
    // of its codes.
    default: return static_cast<uint16_t>(err);
    }
}

// The folder keeps its slash: "lib/a.pcb" gives "lib/" and "a.pcb". Both parts are taken before
// path can be overwritten, so dir or name may be the same string as path.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    std::size_t start = NameStart(path);
    std::string d = path.substr(0, start);
    name = path.substr(start);
    dir = std::move(d);
}

// The search starts after the last slash, so a dot in a folder's name does not count; ext must
// bring its own dot.
void AddDefaultExt(std::string& name, const std::string& ext) {
    if (name.find('.', NameStart(name)) == std::string::npos) name += ext;
}

void ChangeExt(const std::string& path, const std::string& ext, std::string& out) {
    std::size_t start = NameStart(path);
    std::size_t dot = path.rfind('.');
    // A last dot before the name belongs to a folder: with ".bak", "a.b/c" becomes "a.b/c.bak",
    // while "a.b/c.d" becomes "a.b/c.bak" by losing ".d".
    std::string stem = dot == std::string::npos || dot < start ? path : path.substr(0, dot);
    out = stem + ext;
}

std::string PathText(const std::string& path) {
    std::string text = Utf8ToCp1250(path);
    for (char& c : text) {
        // A control character would break a line or a caption; the code page's unused bytes
        // stand for control characters too.
        const char32_t shown = Cp1250ToCodePoint(uint8_t(c));
        if (shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) c = '?';
    }
    return text;
}

void ShortPath(const std::string& path, std::size_t maxLen, std::string& out) {
    // Lengths count the characters shown, one byte each in the code page.
    std::string text = PathText(path);
    if (text.size() < maxLen) {
        out = std::move(text);
        return;
    }
    std::string name = text.substr(NameStart(text));
    // The leading ".../" takes 4 characters and the trailing "..." 3. With maxLen 20 a name of 16
    // stays whole; one of 17 is cut to 13, which gives 4 + 13 + 3 = 20.
    if (maxLen < name.size() + 4) name = name.substr(0, maxLen > 7 ? maxLen - 7 : 0) + "...";
    // The final cut matters for a maxLen below 7, where the dots alone are too long.
    out = (".../" + name).substr(0, maxLen);
}

// Falls back to the current folder when the link cannot be read; the result ends in a slash either
// way, so a file name can be appended directly.
void ProgramDir(std::string& dir) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    dir = ec ? std::string("./") : exe.parent_path().string() + "/";
}

// Works on the text alone: "/a/b/../c" becomes "/a/c" even if b is a symbolic link, and the file
// need not exist.
std::string ExpandPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return abs.lexically_normal().string();
}

void RelativePath(const std::string& path, std::string& out) {
    std::string expanded = ExpandPath(path);
    std::string current = ExpandPath("./");
    // The closing slash keeps "/work2/x" from passing as a file inside "/work". A path outside the
    // current folder is returned as given, not expanded.
    if (current.empty() || current.back() != '/') current += '/';
    out = expanded.starts_with(current) ? expanded.substr(current.size()) : path;
}

// Tests the owner's write bit, whoever runs the program; a name that cannot be looked up counts as
// not read-only.
bool IsReadOnly(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    // Comparing the text first also matches two spellings of a file that does not exist yet;
    // device and inode then catch symbolic and hard links.
    if (ExpandPath(a) == ExpandPath(b)) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Folds ASCII letters only and compares bytes as unsigned, so those from 0x80 up sort last. Names
// equal but for case fall back to plain order, "A" before "a", so that only identical names tie.
bool CaseBlindLess(const std::string& a, const std::string& b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    const auto folded = [&](char x, char y) { return uint8_t(fold(x)) < uint8_t(fold(y)); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    return a < b;
}

void ListFolder(const std::string& folder, const TFileMask& mask, std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error on the way ends the loop and
    // keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError) && mask.Matches(name)) names.push_back(std::move(name));
    }
    // The listing's order is arbitrary; this one is total, so any sort gives it.
    std::sort(names.begin(), names.end(), CaseBlindLess);
}

void IOErrorText(uint16_t code, const std::string& name, std::string& text) {
    std::string n;
    ShortPath(name, 80, n);
    switch (code) {
    case ioOK: text.clear(); break;
    case ioFileNotFound: text = "File " + n + " not found"; break;
    // Shows the whole path, since the shortened form may drop the very folder that is missing.
    case ioPathNotFound: text = "Path " + PathText(name) + " not found"; break;
    case ioTooManyOpenFiles: text = "Too many open files"; break;
    case ioAccessDenied: text = "File access denied (Read-only, directory full ?)"; break;
    case ioReadPastEnd: text = "Unexpected end of file " + n; break;
    case ioDiskFull: text = "Disk full"; break;
    case ioWriteProtected: text = "Disk is write-protected"; break;
    case ioDriveNotReady: text = "Drive not ready"; break;
    case ioCrcError: text = "CRC error in data"; break;
    case ioSectorNotFound: text = "Sector not found"; break;
    case ioPrinterOutOfPaper: text = "Printer out of paper"; break;
    case ioDeviceWriteFault: text = "Device write fault"; break;
    case ioDeviceReadFault: text = "Device read fault"; break;
    case ioImproperFileType: text = "Improper file type (" + n + ")"; break;
    case ioFileReadOnly: text = "File " + n + " is read-only"; break;
    case ioBackupReadOnly: text = "Existing backup file is read-only"; break;
    case ioNumberNotStorable: text = "Number out of range for the format of file " + n; break;
    case ioStringNotStorable: text = "Text cannot be stored in the format of file " + n; break;
    case ioLineTooLong: text = "Line too long for file " + n; break;
    case ioNameTooLong: text = "File name too long"; break;
    case ioLinkLoop: text = "Too many symbolic links (" + n + ")"; break;
    case ioNotRegularFile: text = "File " + n + " is not a regular file"; break;
    default: text = "I/O error (File " + n + ", Error code " + std::to_string(code) + ")"; break;
    }
}

constinit TFileIOState FileIOState;
const TModuleReset FileIOStateReset{FileIOState};

void SetIOResult(uint16_t code) {
    FileIOState.PendingResult = code;
}

bool IOFailed() {
    // The first nonzero result wins: after 5 and then 3, each followed by this call, 5 is still
    // kept. Clearing the pending code keeps it from being collected again after the kept error is
    // cleared.
    if (FileIOState.KeptError == 0) FileIOState.KeptError = FileIOState.PendingResult;
    FileIOState.PendingResult = 0;
    return FileIOState.KeptError != 0;
}

// Does not collect: a result set since the last IOFailed does not show here yet.
uint16_t KeptIOError() {
    return FileIOState.KeptError;
}

void ClearIOError() {
    FileIOState.Reset();
}

} // namespace pcb
