// Path helpers, the texts of I/O errors and the sticky error of plain file routines.
// Paths are UTF-8 bytes with '/' as separator; they are never converted or truncated, and
// they are shown only through PathText (or ShortPath), which gives texts of the code page.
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
// The text that shows Path where a path joins what the program shows (messages, questions,
// captions, lists, texts on the board), since texts are in the code page and paths UTF-8:
// a character the code page holds becomes its byte (0xFC for u-umlaut, 0xB5 for micro); a
// character it lacks, a control character and each byte outside a valid UTF-8 sequence
// become '?', so any name reads, one mark for each character it cannot show. Only the text
// changes: the path itself stays as it is and still opens its file.
std::string PathText(const std::string& path);
// Path for messages: its PathText, and when that has MaxLen or more characters, ".../" and
// the text of its name part, cut to MaxLen characters.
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
