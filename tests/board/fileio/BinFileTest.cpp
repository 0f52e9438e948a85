/*
 * Runs the file readers and writers on small files in a temporary folder and compares the bytes,
 * positions, error codes and folder listing that result. A reader is built with a buffer size and
 * a signature, opened, read and closed; its first error stays in the object, so a test can look at
 * it after a whole run of calls. A writer gets its backup extension before Open, and the target is
 * read back only after Close, since that call completes the save. The buffers are mostly kept tiny
 * so that short contents still cross refills and flushes.
 */
#include "board/fileio/BinFile.h"

#include "board/fileio/FileIO.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What one ReadLine call gave. The defaulted comparison lets a whole list of them be checked in
// one EXPECT_EQ.
struct Line {
    std::string s;
    bool atEnd;
    bool operator==(const Line&) const = default;
};
// GoogleTest prints a failing list through this. The length comes first and the text is cut at 20
// bytes, so a 255-byte line stays readable: {"AB", false} prints as "2:AB".
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << '"' << l.s.size() << ":" << l.s.substr(0, 20) << '"' << (l.atEnd ? " end" : "");
}

// The call that reports the end adds its own entry too, so every expected list finishes with {"",
// true}. Reaching the end is no error: each ReadLine, the last included, has to return true.
std::vector<Line> ReadAllLines(const std::string& name, uint32_t bufSize) {
    TBufReader r(name, bufSize, "");
    EXPECT_TRUE(r.Open());
    std::vector<Line> lines;
    Line l{"", false};
    // The limit of 100 keeps a reader that never reports the end from hanging the test; the list
    // then differs from the expected one.
    while (!l.atEnd && lines.size() < 100) {
        EXPECT_TRUE(r.ReadLine(l.s, l.atEnd));
        lines.push_back(l);
    }
    r.Close();
    return lines;
}

// A last line without a terminator comes back with atEnd false, and only the following call
// reports the end. In "AB\r\r\nC" the first CR ends "AB" and the second ends an empty line. Ctrl-Z
// ends the text wherever it stands, so the "B" behind it is not delivered.
TEST(BinFile, ReadLineEndsLinesAtCrCrLfAndLoneLf) {
    // A line holds at most 255 bytes, so 300 come back as 255 and 45. The CR ends the second
    // piece, and the call that takes the LF finds nothing behind it and returns an empty line
    // before the end is reported.
    std::string x300(300, 'x');
    struct Case {
        std::string bytes;
        std::vector<Line> lines;
    };
    // The literal "A\x1A" "B\r" is in two parts because a hex escape takes in every hex digit that
    // follows, and B is one.
    for (const Case& c : {
             Case{"AB\r\nCD", {{"AB", false}, {"CD", false}, {"", true}}},
             Case{"AB\rCD\r", {{"AB", false}, {"CD", false}, {"", true}}},
             Case{"AB\nCD\n", {{"AB", false}, {"CD", false}, {"", true}}},
             Case{"A\n\nB", {{"A", false}, {"", false}, {"B", false}, {"", true}}},
             Case{"AB\r\r\nC", {{"AB", false}, {"", false}, {"C", false}, {"", true}}},
             // The LF of CR LF is taken by the next call, as is the final Ctrl-Z.
             Case{"AB\r\n", {{"AB", false}, {"", false}, {"", true}}},
             Case{"AB\r\n\x1A", {{"AB", false}, {"", false}, {"", true}}},
             Case{"A\x1A"
                  "B\r",
                  {{"AB", false}, {"", true}}},
             Case{"", {{"", true}}},
             Case{x300 + "\r\n",
                  {{std::string(255, 'x'), false},
                   {std::string(45, 'x'), false},
                   {"", false},
                   {"", true}}},
         }) {
        TempDir dir;
        WriteFile(dir / "f.txt", c.bytes);
        // A tiny buffer makes every line cross refills.
        for (uint32_t bufSize : {2048u, 3u, 1u})
            EXPECT_EQ(ReadAllLines(dir / "f.txt", bufSize), c.lines)
                << testing::PrintToString(c.bytes) << " buffer " << bufSize;
    }
}

// Open reads as many bytes as the signature has and compares them. Wrong bytes and a file too
// short to hold them give different errors, and an empty signature leaves the whole file as
// content.
TEST(BinFile, SignatureCheck) {
    TempDir dir;
    struct Case {
        std::string bytes, signature;
        uint16_t error;
        std::string rest;
    };
    for (const Case& c : {
             Case{"SIG!rest", "SIG!", 0, "rest"},
             Case{"SIX!rest", "SIG!", ioImproperFileType, ""},
             Case{"SI", "SIG!", ioReadPastEnd, ""},
             Case{"SIG!rest", "", 0, "SIG!rest"},
         }) {
        std::string name = dir / "f.PCB";
        WriteFile(name, c.bytes);
        // Both classes are driven through the base pointer, so the plain and the buffered reader
        // must give the same results and the same codes.
        for (bool buffered : {false, true}) {
            std::unique_ptr<TFileReader> r;
            if (buffered)
                r = std::make_unique<TBufReader>(name, 2048, c.signature);
            else
                r = std::make_unique<TFileReader>(name, c.signature);
            EXPECT_EQ(r->Open(), c.error == 0);
            EXPECT_EQ(r->Error(), c.error) << c.bytes;
            if (c.error == 0) {
                // The buffer has exactly the size of what should remain, so this read succeeds and
                // one more byte must fail. For "SIG!rest" that is 4 bytes read and the fifth
                // refused, which shows that Open took the signature and nothing more.
                std::string rest(c.rest.size(), '\0');
                EXPECT_TRUE(r->Read(rest.data(), rest.size()));
                EXPECT_EQ(rest, c.rest);
                char more;
                EXPECT_FALSE(r->Read(&more, 1));
            }
            r->Close();
        }
    }
    // The same file name is rewritten for each message, and ErrorText replaces what the string
    // held before.
    WriteFile(dir / "f.PCB", "SIX!");
    TFileReader r(dir / "f.PCB", "SIG!");
    r.Open();
    std::string text;
    r.ErrorText(text);
    EXPECT_EQ(text, "Improper file type (" + (dir / "f.PCB") + ")");
    WriteFile(dir / "f.PCB", "SI");
    TFileReader shortFile(dir / "f.PCB", "SIG!");
    shortFile.Open();
    shortFile.ErrorText(text);
    EXPECT_EQ(text, "Unexpected end of file " + (dir / "f.PCB"));
}

// The signature must come out ahead of the data and exactly once, however often the buffer is
// flushed.
TEST(BinFile, WriterWritesTheSignatureFirst) {
    TempDir dir;
    for (std::string signature : {"", "HDR\r\n\x1A"}) {
        TBufWriter w(dir / "f.bin", 4, signature);
        ASSERT_TRUE(w.Open());
        // Ten bytes do not fit the 4-byte buffer while the next two do, so large and small writes
        // have to keep their order.
        w.Write("0123456789", 10);
        w.Write("ab", 2);
        EXPECT_TRUE(w.Close());
        EXPECT_EQ(ReadFile(dir / "f.bin"), signature + "0123456789ab");
    }
}

// After a failure each further call returns false and leaves the code alone, so callers may run a
// series of calls and check Error once at the end.
TEST(BinFile, TheFirstErrorSticks) {
    TempDir dir;
    TBufReader r(dir / "missing.PCB", 2048, "");
    EXPECT_FALSE(r.Open());
    uint8_t b;
    std::string line;
    bool atEnd;
    EXPECT_FALSE(r.ReadByte(b));
    // A failed ReadLine sets atEnd to true; otherwise a loop that reads until the end would not
    // stop on a reader that failed to open.
    EXPECT_FALSE(r.ReadLine(line, atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_FALSE(r.Seek(0));
    EXPECT_FALSE(r.Close());
    EXPECT_EQ(r.Error(), ioFileNotFound);
    // A later error does not replace the kept one; ClearError is what makes the object free of
    // errors again.
    r.SetError(ioDiskFull);
    EXPECT_EQ(r.Error(), ioFileNotFound);
    r.ClearError();
    EXPECT_FALSE(r.Failed());

    // Reading past the end is the error; the bytes that were there are delivered.
    WriteFile(dir / "short.bin", "abc");
    // Five bytes are asked of a 3-byte file through a 2-byte buffer, so the end is met only after
    // a refill.
    TBufReader s(dir / "short.bin", 2, "");
    ASSERT_TRUE(s.Open());
    char buf[8] = {};
    EXPECT_FALSE(s.Read(buf, 5));
    EXPECT_EQ(s.Error(), ioReadPastEnd);
    EXPECT_FALSE(s.Read(buf, 1));
    EXPECT_EQ(s.Error(), ioReadPastEnd);

    // Here the folder is missing and not just the file, so the message speaks of the path.
    TBufWriter w(dir / "nofolder/x.PCB", 16, "");
    EXPECT_FALSE(w.Open());
    EXPECT_FALSE(w.Write("x", 1));
    EXPECT_FALSE(w.Close());
    std::string text;
    w.ErrorText(text);
    EXPECT_EQ(text, "Path " + (dir / "nofolder/x.PCB") + " not found");
}

TEST(BinFile, BufferedReadsAndPositions) {
    TempDir dir;
    std::string bytes;
    // Neighbouring bytes differ by 7 and the pattern repeats only after 256, so a read that is off
    // by a few bytes cannot pass.
    for (int i = 0; i < 1000; ++i)
        bytes += char(i * 7);
    WriteFile(dir / "f.bin", bytes);
    TBufReader r(dir / "f.bin", 16, "");
    ASSERT_TRUE(r.Open());
    EXPECT_EQ(r.Size(), 1000);
    uint8_t b;
    ASSERT_TRUE(r.ReadByte(b));
    EXPECT_EQ(b, uint8_t(bytes[0]));
    std::string block(100, '\0'); // larger than the buffer: read directly
    ASSERT_TRUE(r.Read(block.data(), block.size()));
    EXPECT_EQ(block, bytes.substr(1, 100));
    // The position counts bytes handed out, not bytes fetched into the buffer: 1 + 100 = 101. The
    // next single byte must then be number 101 and not one left in the buffer from before the
    // direct read.
    EXPECT_EQ(r.Position(), 101);
    ASSERT_TRUE(r.ReadByte(b));
    EXPECT_EQ(b, uint8_t(bytes[101]));
    // Exactly four bytes remain after 996. They are 0x3C, 0x43, 0x4A and 0x51, lowest first, so
    // the value is 0x514A433C and the next ReadByte runs past the end.
    ASSERT_TRUE(r.Seek(996));
    EXPECT_EQ(r.Position(), 996);
    int32_t v;
    ASSERT_TRUE(r.ReadInt32(v));
    EXPECT_EQ(uint32_t(v), uint8_t(bytes[996]) | uint8_t(bytes[997]) << 8 |
                               uint8_t(bytes[998]) << 16 | uint32_t(uint8_t(bytes[999])) << 24);
    EXPECT_FALSE(r.ReadByte(b));
    EXPECT_EQ(r.Error(), ioReadPastEnd);
}

// All 11 bytes still fit the 64-byte buffer when Seek is called. They have to reach the file at
// their old position before it moves, and the single byte written afterwards replaces only the
// first one without shortening the file.
TEST(BinFile, BufferedWriterSeeksAfterWhatItHolds) {
    TempDir dir;
    TBufWriter w(dir / "f.bin", 64, "");
    ASSERT_TRUE(w.Open());
    w.Write("hello world", 11);
    ASSERT_TRUE(w.Seek(0));
    w.Write("J", 1);
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(ReadFile(dir / "f.bin"), "Jello world");
}

// A folder before and after one save of X.PCB. An empty backupExt means that Backup is not called,
// and the names in after must stand in the order in which TempDir lists them.
struct SaveCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> before; // name, contents
    std::vector<std::string> readOnly;
    std::string backupExt;
    uint16_t error;
    std::vector<std::pair<std::string, std::string>> after;
};

// Close is called even if Open failed. As the first error is kept, the code read after Close
// stands for the whole save.
void Save(const TempDir& dir, const std::string& name, const std::string& backupExt,
          const std::string& contents, uint16_t& error) {
    TBufWriter w(dir / name, 8, "");
    if (!backupExt.empty()) w.Backup(backupExt);
    if (w.Open()) w.Write(contents.data(), contents.size());
    w.Close();
    error = w.Error();
}

// The old contents replace any earlier backup, and a file that did not exist yields none. If the
// backup extension is the file's own, the backup would be the target itself, so the save goes
// through without one. A read-only target or backup stops the save with both files unchanged.
TEST(BinFile, SavingKeepsOneBackup) {
    for (const SaveCase& c : {
             SaveCase{"no old backup",
                      {{"X.PCB", "old"}},
                      {},
                      ".PC$",
                      0,
                      {{"X.PC$", "old"}, {"X.PCB", "new"}}},
             SaveCase{"an existing backup",
                      {{"X.PCB", "old"}, {"X.PC$", "older"}},
                      {},
                      ".PC$",
                      0,
                      {{"X.PC$", "old"}, {"X.PCB", "new"}}},
             SaveCase{"a new file", {}, {}, ".PC$", 0, {{"X.PCB", "new"}}},
             SaveCase{"backups off",
                      {{"X.PCB", "old"}, {"X.PC$", "older"}},
                      {},
                      "",
                      0,
                      {{"X.PC$", "older"}, {"X.PCB", "new"}}},
             SaveCase{"backup extension of the file",
                      {{"X.PCB", "old"}},
                      {},
                      ".PCB",
                      0,
                      {{"X.PCB", "new"}}},
             SaveCase{"a read-only target",
                      {{"X.PCB", "old"}, {"X.PC$", "older"}},
                      {"X.PCB"},
                      ".PC$",
                      ioFileReadOnly,
                      {{"X.PC$", "older"}, {"X.PCB", "old"}}},
             SaveCase{"a read-only target, backups off",
                      {{"X.PCB", "old"}},
                      {"X.PCB"},
                      "",
                      ioFileReadOnly,
                      {{"X.PCB", "old"}}},
             SaveCase{"a read-only backup",
                      {{"X.PCB", "old"}, {"X.PC$", "older"}},
                      {"X.PC$"},
                      ".PC$",
                      ioBackupReadOnly,
                      {{"X.PC$", "older"}, {"X.PCB", "old"}}},
             SaveCase{"another revision",
                      {{"X.r1.PCB", "r1"}, {"X.PCB", "old"}},
                      {},
                      ".PC$",
                      0,
                      {{"X.PC$", "old"}, {"X.PCB", "new"}, {"X.r1.PCB", "r1"}}},
         }) {
        TempDir dir;
        for (const auto& [name, contents] : c.before)
            WriteFile(dir / name, contents);
        // The rights are set only after the contents are written. A rename needs rights to the
        // folder and not to the file it replaces, so the refusal cannot be left to the file
        // system.
        for (const auto& name : c.readOnly)
            chmod((dir / name).c_str(), 0444);
        uint16_t error;
        Save(dir, "X.PCB", c.backupExt, "new", error);
        EXPECT_EQ(error, c.error) << c.what;
        std::vector<std::string> names;
        for (const auto& [name, contents] : c.after) {
            names.push_back(name);
            EXPECT_EQ(ReadFile(dir / name), contents) << c.what << ": " << name;
        }
        // Nothing else is left behind, no temporary file in particular.
        EXPECT_EQ(dir.Files(), names) << c.what;
    }
}

TEST(BinFile, AFailedWriteLeavesTargetAndBackupAsTheyWere) {
    TempDir dir;
    WriteFile(dir / "X.PCB", "old");
    WriteFile(dir / "X.PC$", "older");
    chmod((dir / "X.PCB").c_str(), 0640);
    // The 24 bytes exceed the 8-byte buffer, so some have left it when SetError plays the part of
    // a full disk. Close must then give up the replacement and remove what was written.
    TBufWriter w(dir / "X.PCB", 8, "");
    ASSERT_TRUE(w.Backup(".PC$"));
    ASSERT_TRUE(w.Open());
    w.Write("half of the new contents", 24);
    w.SetError(ioDiskFull);
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(ReadFile(dir / "X.PCB"), "old");
    EXPECT_EQ(ReadFile(dir / "X.PC$"), "older");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"X.PC$", "X.PCB"}));

    // A writer dropped without Close leaves nothing either.
    {
        // The inner block ends the writer's life before the folder is listed, so its destructor
        // has to do the removal.
        TBufWriter dropped(dir / "Y.PCB", 8, "");
        dropped.Open();
    }
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"X.PC$", "X.PCB"}));

    // A normal save still works after the failed one, and the new file takes the 0640 set on the
    // old file above.
    uint16_t error;
    Save(dir, "X.PCB", ".PC$", "new", error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(test::FileMode(dir / "X.PCB"), 0640u);
}

// When appending, the old contents stay in the file, so Backup is accepted but no w.tx$ appears.
TEST(BinFile, AppendWriter) {
    TempDir dir;
    WriteFile(dir / "w.txt", "one\r\n");
    TAppendWriter a(dir / "w.txt", 8, "");
    a.Append = true;
    EXPECT_TRUE(a.Backup(".tx$"));
    ASSERT_TRUE(a.Open());
    a.Write("two\r\n", 5);
    ASSERT_TRUE(a.Close());
    EXPECT_EQ(ReadFile(dir / "w.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"w.txt"});

    // Append is off unless set, and the writer then replaces the file and keeps a backup.
    TAppendWriter o(dir / "w.txt", 8, "");
    ASSERT_TRUE(o.Backup(".tx$"));
    ASSERT_TRUE(o.Open());
    o.Write("three", 5);
    ASSERT_TRUE(o.Close());
    EXPECT_EQ(ReadFile(dir / "w.txt"), "three");
    EXPECT_EQ(ReadFile(dir / "w.tx$"), "one\r\ntwo\r\n");

    // Appending to a read-only file is refused by Open already, before anything is written.
    chmod((dir / "w.txt").c_str(), 0444);
    TAppendWriter ro(dir / "w.txt", 8, "");
    ro.Append = true;
    EXPECT_FALSE(ro.Open());
    EXPECT_EQ(ro.Error(), ioFileReadOnly);
}

} // namespace
} // namespace pcb
