// The file objects through which every file is read or written. They never throw: each
// keeps the first error that happened to it and skips every later operation but Close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pcb {

class TBinFile {
public:
    TBinFile(std::string name, std::string signature);
    // Releases a file that is still open; the owner should have closed it.
    virtual ~TBinFile();
    TBinFile(const TBinFile&) = delete;
    TBinFile& operator=(const TBinFile&) = delete;

    uint16_t Error() const { return error_; }
    void ClearError() { error_ = 0; }
    // The first error sticks.
    void SetError(uint16_t code) {
        if (error_ == 0) error_ = code;
    }
    bool Failed() const { return error_ != 0; }
    // False only when the name leads to nothing; a folder and a name that cannot be looked
    // up (a link loop, a name too long) count as there, so that opening them reports why.
    bool Exists() const;
    const std::string& GetName() const { return name_; }
    const std::string& Signature() const { return signature_; }
    int64_t Size();
    void ErrorText(std::string& text) const;

    virtual bool Seek(int64_t position);
    // Closes also when an error is kept; true when none is.
    virtual bool Close();
    virtual bool Open() = 0;

protected:
    void SetErrno(int err, bool writing);
    // Opens Name, which must be a regular file: anything else is refused before it is
    // opened, and the open itself never waits (for a FIFO's writer, say).
    bool OpenFile(const std::string& name, int flags, bool writing);
    int fd_ = -1;

private:
    std::string name_;
    std::string signature_;
    uint16_t error_ = 0;
};

class TFileReader : public TBinFile {
public:
    using TBinFile::TBinFile;
    // Opens the existing file; a signature that differs closes it again with error 700.
    bool Open() override;
    // Exactly N bytes; fewer is error 100.
    virtual bool Read(void* buffer, std::size_t n);
    virtual int64_t Position();
    // Up to N bytes; reaching the end is no error.
    bool ReadCount(void* buffer, std::size_t n, std::size_t& got);
    bool ReadInt32(int32_t& value);
};

class TBufReader : public TFileReader {
public:
    TBufReader(std::string name, uint32_t bufSize, std::string signature);
    bool Open() override;
    bool Seek(int64_t position) override;
    bool Read(void* buffer, std::size_t n) override;
    int64_t Position() override;
    bool ReadByte(uint8_t& b);
    // A line ends at CR, at CR LF and at a lone LF; Ctrl-Z is dropped. Longer lines come in
    // pieces of 255 characters. AtEnd is true only when no byte at all was left.
    bool ReadLine(std::string& s, bool& atEnd);

private:
    bool Refill();
    std::vector<uint8_t> buffer_;
    uint32_t pos_ = 0;
    uint32_t count_ = 0;
    bool afterCR_ = false;
};

// Writes go to a new file of the writer's own name beside the target, which replaces the
// target only when Close found no error. At every instant the target's name holds the old
// or the new file, complete, and the backup name the previous backup or the old file:
// - where names can be swapped, the new file and the target swap, then the old file is
//   renamed onto the backup name;
// - elsewhere the backup is written as a complete copy of the old file first and the new
//   file renamed onto the target;
// - a target with a second hard link, or whose owner, group, mode or extended attributes
//   the new file cannot take, is rewritten in place, so that every name and the owner see
//   the new file: after a complete copy of the old file (the backup, or a hidden copy kept
//   until the rewrite is complete), and so that until it is complete the target starts with
//   a zero byte and holds nothing of the old file; a kill leaves a file that readers refuse
//   beside that copy.
// Symbolic links are followed and kept; a loop, a chain past the limit and a target that
// is no regular file are refused before anything is written. A save removes the files of
// its own name that a killed save of the same target left. Without a backup, a folder that
// takes no new file has its writable target rewritten in place with no copy of the old
// file: a kill leaves a file that readers refuse, and no complete copy.
class TFileWriter : public TBinFile {
public:
    using TBinFile::TBinFile;
    ~TFileWriter() override;
    bool Open() override;
    // Before Open: checks that target and backup may be replaced and keeps the backup name.
    virtual bool Backup(const std::string& backupExt);
    virtual bool Write(const void* buffer, std::size_t n);
    bool Close() override;

protected:
    bool OpenToAppend();

private:
    bool CheckTarget();
    bool Commit();
    bool CommitOver(int oldFd);
    bool MoveOldToBackup();
    int CopyOld(int oldFd, const struct stat& old, const std::string& name);
    bool CopyBackup(int oldFd, const struct stat& old);
    bool RewriteInPlace(int oldFd, const struct stat& old);
    bool RenameNew();
    void Abandon();
    std::string target_; // the name with its symbolic links followed
    bool checked_ = false;
    std::string newName_;    // the new file while it is written beside the target
    bool direct_ = false;    // written straight into the target
    bool firstHeld_ = false; // its first byte, written last
    uint8_t first_ = 0;
    std::string backupName_;
};

// Where a complete earlier copy of the file Name lies, for the message of a read that
// fails: the copy that a rewrite in place keeps until it is complete or the backup of that
// extension, beside Name or beside another name of the same file in Name's folder (a save
// keeps them beside the name it was given); of those that ReadsWhole takes for whole, the
// one written last; empty when there is none.
std::string CompleteCopyOf(const std::string& name, const std::string& backupExt,
                           const std::function<bool(const std::string&)>& readsWhole);

class TBufWriter : public TFileWriter {
public:
    TBufWriter(std::string name, uint32_t bufSize, std::string signature);
    bool Write(const void* buffer, std::size_t n) override;
    bool Seek(int64_t position) override;
    bool Close() override;

private:
    bool Flush();
    std::vector<uint8_t> buffer_;
    uint32_t pos_ = 0;
};

class TAppendWriter : public TBufWriter {
public:
    using TBufWriter::TBufWriter;
    bool Open() override;
    bool Backup(const std::string& backupExt) override;
    bool Append = false;
};

} // namespace pcb
