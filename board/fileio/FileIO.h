// Path helpers, the texts of I/O errors and the sticky error of plain file routines.
// Paths are UTF-8 bytes with '/' as separator; they are never converted or truncated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

class TFileMask;

// The codes that the messages and callers know; any other is an operating-system error.
enum : uint16_t {
    ioOK = 0,
    ioFileNotFound = 2,
    ioPathNotFound = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadPastEnd = 100,
    ioDiskFull = 101,
    ioWriteProtected = 150,
    ioDriveNotReady = 152,
    ioCrcError = 154,
    ioSectorNotFound = 158,
    ioPrinterOutOfPaper = 159,
    ioDeviceWriteFault = 160,
    ioDeviceReadFault = 161,
    ioImproperFileType = 700,
    ioFileReadOnly = 710,
    ioBackupReadOnly = 711,
    // A token writer refuses what its own reader could not read back.
    ioNumberNotStorable = 720,
    ioStringNotStorable = 721,
    ioLineTooLong = 722,
    // Names the file layer refuses before it opens anything.
    ioNameTooLong = 723,
    ioLinkLoop = 724,
    ioNotRegularFile = 725,
};

// The error code of errno Err from an operation on Name; Writing picks the device fault.
uint16_t IOErrorFromErrno(int err, const std::string& name, bool writing);

// Dir := the path up to and including its last '/' (empty when there is none), Name := the rest.
void SplitPath(const std::string& path, std::string& dir, std::string& name);
// Appends Ext (with its dot) when the name part of Name has no '.'.
void AddDefaultExt(std::string& name, const std::string& ext);
// Replaces the last extension of the name part by Ext, or appends Ext when there is none.
void ChangeExt(const std::string& path, const std::string& ext, std::string& out);
// Path for messages: a path of MaxLen or more characters becomes ".../" and its name part.
void ShortPath(const std::string& path, std::size_t maxLen, std::string& out);
// The folder of the running program with its trailing '/'.
void ProgramDir(std::string& dir);
// The absolute, lexically normal form of Path.
std::string ExpandPath(const std::string& path);
// Path relative to the current folder when it lies below it, else Path unchanged.
void RelativePath(const std::string& path, std::string& out);
// The file exists and its owner may not write it; permission bits count even for root.
bool IsReadOnly(const std::string& name);
// Both names are the same file: equal expanded paths, or the same device and inode.
bool SameFile(const std::string& a, const std::string& b);
// Case-blind order (ASCII letters folded), ties by the names' bytes: a total order.
bool CaseBlindLess(const std::string& a, const std::string& b);
// The regular files of Folder (hidden ones too) whose names match Mask, in CaseBlindLess
// order; nothing for a folder that cannot be listed.
void ListFolder(const std::string& folder, const TFileMask& mask, std::vector<std::string>& names);

void IOErrorText(uint16_t code, const std::string& name, std::string& text);

// Plain file routines report their result here; IOFailed keeps the first error.
void SetIOResult(uint16_t code);
bool IOFailed();
uint16_t KeptIOError();
void ClearIOError();

// The module's state: the result of the last plain file routine and the first error kept.
struct TFileIOState {
    uint16_t PendingResult = 0;
    uint16_t KeptError = 0;

    void Reset() { *this = TFileIOState{}; }
};
extern TFileIOState FileIOState;

} // namespace pcb
