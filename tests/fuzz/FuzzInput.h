// Shared by the token fuzz targets: the input as a file, a walk of the parse helpers over
// it, and token copies between the two forms in a scratch folder.
#pragma once

#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/Parser.h"
#include "tests/support/board/TokenCopy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace pcb::fuzz {

// The input bytes behind a file name that the readers can open.
class InputFile {
public:
    InputFile(const uint8_t* data, std::size_t size) : fd_(memfd_create("fuzz", 0)) {
        if (fd_ < 0 || write(fd_, data, size) != static_cast<ssize_t>(size)) std::abort();
        name_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~InputFile() { close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& Name() const { return name_; }

private:
    int fd_;
    std::string name_;
};

// A folder for written files: tmpfs where there is one, so that the flush costs nothing.
// It goes when the fuzzer exits.
class ScratchFolder {
public:
    ScratchFolder() {
        path_ = access("/dev/shm", W_OK) == 0 ? "/dev/shm/pcbfuzz.XXXXXX" : "/tmp/pcbfuzz.XXXXXX";
        if (!mkdtemp(path_.data())) std::abort();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline const ScratchFolder& ScratchDir() {
    static const ScratchFolder dir;
    return dir;
}

class CountingPanel : public ErrorPanel {
public:
    void ShowError(const std::string&, uint16_t helpNumber) override {
        if (helpNumber != SyntaxErrorHelp) std::abort();
        ++shown;
    }
    int shown = 0;
};

// Reads sections of records the way the body readers do; every loop must end, and at
// most one syntax error may be shown.
inline void WalkSections(TTokenReader& reader) {
    CountingPanel panel;
    ErrorPanel* previous = SetErrorPanel(&panel);
    ParserState.Reset();
    CurrentReader = &reader;
    while (!ParseFailed && !NextCharIs('\r')) {
        ReadKeyword(0x7FFF);
        ExpectOpen();
        while (MoreItems()) {
            if (!NextCharIs('(')) {
                SkipList();
                continue;
            }
            ExpectOpen();
            while (MoreItems()) {
                std::string s;
                int32_t v = 0;
                if (NextCharIs('"'))
                    ReadString(255, s, 72);
                else if (NextCharIs('<'))
                    ReadKeyName(s, 31);
                else if (NextCharIs('('))
                    SkipToClose(), SkipList();
                else
                    ReadOptInt(0, 32000, v);
            }
            ExpectClose();
        }
        ExpectClose();
    }
    ParserState.Reset();
    SetErrorPanel(previous);
    if (panel.shown > 1) std::abort();
}

// The bytes written by copying the tokens of From into To; empty when the copy fails.
inline std::string CopyFile(const std::string& from, bool fromBinary, const std::string& to,
                            bool toBinary) {
    const std::string sig(BoardSignature);
    TBinTokenReader binIn(from, 64, sig);
    TTokenReader textIn(from, 64, "");
    TTokenReader& r = fromBinary ? static_cast<TTokenReader&>(binIn) : textIn;
    TBinTokenWriter binOut(to, 64, sig);
    TTokenWriter textOut(to, 64);
    TTokenWriter& w = toBinary ? static_cast<TTokenWriter&>(binOut) : textOut;
    if (!r.Open() || !w.Open()) return "";
    // Any kept error makes Close drop the new file.
    if (!test::CopyTokens(r, w)) w.SetError(ioAccessDenied);
    if (!w.Close()) return "";
    std::ifstream in(to, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies Input in its own form, then that copy again and through the other form back; once a
// writer has made a file, every later copy must give the same bytes.
inline void CheckCopies(const std::string& input, bool binary) {
    const std::string first = ScratchDir() / "first", again = ScratchDir() / "again";
    const std::string other = ScratchDir() / "other";
    std::string canonical = CopyFile(input, binary, first, binary);
    if (canonical.empty()) return;
    if (CopyFile(first, binary, again, binary) != canonical) std::abort();
    std::string converted = CopyFile(first, binary, other, !binary);
    if (!converted.empty() && CopyFile(other, !binary, again, binary) != canonical) std::abort();
}

} // namespace pcb::fuzz
