// The file objects through which every file is read or written. They never throw: each
// keeps the first error that happened to it and skips every later operation but Close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
    bool IsOpen() const { return fd_ >= 0; }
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

// Writes go to a new file beside the target (unnamed where the file system allows it),
// which replaces the target only when Close found no error; the previous target then
// becomes the backup when one was asked for. The target's name is present at every
// instant, and a writer killed at any moment leaves the old or the new file under it. A
// symbolic link is followed and kept. Without a backup, a folder that takes no new file
// has its writable target written in place.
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
    const std::string& Target();
    bool CreateNew();
    bool CreateNamed(const std::string& name);
    bool LinkNew(const std::string& name);
    bool ReplaceKeepingBackup();
    bool Commit();
    void Abandon();
    std::string target_;  // the name with its symbolic links followed
    std::string newName_; // empty while the new file is unnamed
    bool unnamed_ = false;
    bool inPlace_ = false;
    std::string backupName_;
};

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
