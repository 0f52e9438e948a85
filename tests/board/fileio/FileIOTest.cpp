/*
 * Checks the helpers for paths, message texts and error codes, mostly by tables of inputs with the
 * exact expected output. Many of them return their result through a reference, which several tests
 * fill with "old" first to show that it is replaced and not added to. The path and text tests work
 * on strings alone, while those for error mapping, file identity and the program's folder need
 * real files. The plain routines at the end keep their error outside any object, so that test has
 * to clear it before it starts.
 */
#include "board/fileio/FileIO.h"

#include "tests/support/TestFiles.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::TempDir;

// SplitPath cuts behind the last slash and leaves the slash with the folder, so folder plus name
// give the path again. Either part may be empty, and a colon does not separate.
TEST(FileIO, PathHelpers) {
    struct Case {
        std::string path, dir, name;
    };
    for (const Case& c :
         {Case{"/a/b/c.PCB", "/a/b/", "c.PCB"}, Case{"c.PCB", "", "c.PCB"}, Case{"/x/", "/x/", ""},
          Case{"dir.v2/file", "dir.v2/", "file"}, Case{"a:b", "", "a:b"}}) {
        std::string dir = "old", name = "old";
        SplitPath(c.path, dir, name);
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }

    // added is what AddDefaultExt makes of the path, changed is what ChangeExt makes of it.
    struct ExtCase {
        std::string path, ext, added, changed;
    };
    // A dot counts as the start of an extension only behind the last slash, so "dir.v2/file" has
    // none and both functions append to it. AddDefaultExt leaves a name alone that has an
    // extension of any kind, as "a.b.c" shows.
    for (const ExtCase& c : {
             ExtCase{"board", ".PCB", "board.PCB", "board.PCB"},
             ExtCase{"board.pcb", ".PC$", "board.pcb", "board.PC$"},
             // Only the last extension changes, so revisions keep their own backups.
             ExtCase{"board.rev2.PCB", ".PC$", "board.rev2.PCB", "board.rev2.PC$"},
             ExtCase{"a.b.c", ".x", "a.b.c", "a.b.x"},
             ExtCase{"dir.v2/file", ".x", "dir.v2/file.x", "dir.v2/file.x"},
             ExtCase{"/p/q.r/", ".x", "/p/q.r/.x", "/p/q.r/.x"},
         }) {
        // AddDefaultExt changes its argument in place and so gets a copy; ChangeExt leaves the
        // path as it is and writes to out.
        std::string name = c.path;
        AddDefaultExt(name, c.ext);
        EXPECT_EQ(name, c.added) << c.path;
        std::string out = "old";
        ChangeExt(c.path, c.ext, out);
        EXPECT_EQ(out, c.changed) << c.path;
    }
}

// A path stays whole only while it is shorter than the limit: 100 characters pass at 101 and are
// shortened at 100. The folder is dropped first, for ".../"; only if that is still too long is the
// name cut as well.
TEST(FileIO, ShortPathKeepsTheNameForMessages) {
    std::string name(20, 'n');
    // 1 + 78 + 1 + 20 = 100 characters, just at the limit that one of the cases uses.
    std::string longPath = "/" + std::string(78, 'd') + "/" + name;
    ASSERT_EQ(longPath.size(), 100u);
    // With ".../" in front, 90 characters make 94, over the limit of 80. The name is cut to 73,
    // because 4 + 73 + 3 for the closing "..." fill the 80 exactly.
    std::string longName(90, 'm');
    // A two-byte character counts as the one character it shows: the cut at 73 keeps it.
    std::string utf8Name = std::string(72, 'u') + "\xC3\xA9" + std::string(20, 'u');
    // 80 bytes of UTF-8, 40 characters shown.
    std::string umlauts;
    // Counted in bytes this would reach the limit of 80 and be cut; counted in characters it is 40
    // and passes whole, each as one byte of the code page.
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xBC";
    struct Case {
        std::string path;
        std::size_t maxLen;
        std::string expected;
    };
    for (const Case& c :
         {Case{"/short/x.PCB", 80, "/short/x.PCB"}, Case{longPath, 80, ".../" + name},
          Case{longPath, 101, longPath}, Case{longPath, 100, ".../" + name},
          Case{"/d/" + longName, 80, ".../" + std::string(73, 'm') + "..."},
          Case{"/d/" + utf8Name, 80, ".../" + std::string(72, 'u') + "\xE9..."},
          Case{umlauts, 80, std::string(40, '\xFC')}}) {
        std::string out;
        ShortPath(c.path, c.maxLen, out);
        EXPECT_EQ(out, c.expected) << c.path << " " << c.maxLen;
        EXPECT_LE(out.size(), c.maxLen);
    }
}

// Paths are UTF-8 and texts are in the code page: every name shows, one '?' for each
// character the code page cannot show and for each byte of a name that is not UTF-8.
TEST(FileIO, PathTextShowsEveryNameInTheCodePage) {
    struct Case {
        const char* what;
        std::string path, text;
    };
    // Some literals are split because a hex escape would otherwise take in a following b, d or f.
    // A valid character gives one '?' whatever its length, so two letters of 3 bytes and an emoji
    // of 4 give three. Bytes that are not valid UTF-8 count singly, so the 3 of the surrogate also
    // give three. The overlong slash must not turn into a real one, as it would then look like a
    // folder.
    for (const Case& c : {
             Case{"ASCII", "/b/x-1.PCB", "/b/x-1.PCB"},
             Case{"u-umlaut and micro",
                  "/b/Pr\xC3\xBC"
                  "f_\xC2\xB5.PCB",
                  "/b/Pr\xFC"
                  "f_\xB5.PCB"},
             Case{"S caron and a no-break space", "\xC5\xA0\xC2\xA0", "\x8A\xA0"},
             Case{"e grave is not in the code page", "\xC3\xA8.PCB", "?.PCB"},
             Case{"two CJK letters and an emoji", "\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80",
                  "???"},
             Case{"Latin-1 bytes",
                  "Pr\xFC"
                  "f.PCB",
                  "Pr?f.PCB"},
             Case{"a sequence cut short", "a\xC3", "a?"},
             Case{"an overlong slash is no separator",
                  "a\xC0\xAF"
                  "b",
                  "a??b"},
             Case{"a surrogate", "\xED\xA0\x80", "???"},
             Case{"control characters",
                  "a\nb\tc\x7F"
                  "d\r",
                  "a?b?c?d?"},
             Case{"a C1 control character", "\xC2\x81\xC2\x9F", "??"},
         }) {
        EXPECT_EQ(PathText(c.path), c.text) << c.what;
        // All these names are shorter than 80, so ShortPath has nothing to cut and must give the
        // same text as PathText.
        std::string shown;
        ShortPath(c.path, 80, shown);
        EXPECT_EQ(shown, c.text) << c.what;
    }
}

TEST(FileIO, ErrorTexts) {
    // 107 characters. Code 2 shows only the file name of it, while code 3 shows the path in full,
    // since there the folder is what was not found.
    std::string longName = "/" + std::string(100, 'd') + "/f.PCB";
    struct Case {
        uint16_t code;
        std::string name, text;
    };
    // A code without a text of its own falls back to the general message with its number, up to
    // 65535, the largest the type holds. Names are converted to the code page here too, so a stray
    // \xFF shows as '?'.
    for (const Case& c : {
             Case{0, "x", ""},
             Case{2, "a.PCB", "File a.PCB not found"},
             Case{2, longName, "File .../f.PCB not found"},
             Case{3, longName, "Path " + longName + " not found"},
             Case{2, "/b/\xC2\xB5\xFF.PCB", "File /b/\xB5?.PCB not found"},
             Case{3, "/n\xC3\xBC/\xFF.PCB", "Path /n\xFC/?.PCB not found"},
             Case{4, "x", "Too many open files"},
             Case{5, "x", "File access denied (Read-only, directory full ?)"},
             Case{100, "a.PCB", "Unexpected end of file a.PCB"},
             Case{101, "x", "Disk full"},
             Case{150, "x", "Disk is write-protected"},
             Case{152, "x", "Drive not ready"},
             Case{154, "x", "CRC error in data"},
             Case{158, "x", "Sector not found"},
             Case{159, "x", "Printer out of paper"},
             Case{160, "x", "Device write fault"},
             Case{161, "x", "Device read fault"},
             Case{700, "a.PCB", "Improper file type (a.PCB)"},
             Case{710, "a.PCB", "File a.PCB is read-only"},
             Case{711, "a.PCB", "Existing backup file is read-only"},
             Case{723, "a.PCB", "File name too long"},
             Case{724, "a.PCB", "Too many symbolic links (a.PCB)"},
             Case{725, "a.PCB", "File a.PCB is not a regular file"},
             Case{725, longName, "File .../f.PCB is not a regular file"},
             Case{40, "a.PCB", "I/O error (File a.PCB, Error code 40)"},
             Case{65535, "a", "I/O error (File a, Error code 65535)"},
         }) {
        // Code 0 has to empty the string, not just leave it alone.
        std::string text = "old";
        IOErrorText(c.code, c.name, text);
        EXPECT_EQ(text, c.text) << c.code;
    }
}

// The number alone does not settle the code. ENOENT becomes "file not found" if the folder exists
// and "path not found" if it does not, so these two names lie in a real folder. EIO is split by
// whether the failed call was writing. An error without a counterpart, such as EXDEV, keeps its
// own number.
TEST(FileIO, OperatingSystemErrorsMapOntoTheKnownCodes) {
    TempDir dir;
    struct Case {
        int err;
        std::string name;
        bool writing;
        uint16_t code;
    };
    for (const Case& c : {
             Case{ENOENT, dir / "missing.PCB", false, ioFileNotFound},
             Case{ENOENT, dir / "nofolder/missing.PCB", false, ioPathNotFound},
             Case{ENOTDIR, dir / "x", false, ioPathNotFound},
             Case{EMFILE, "x", false, ioTooManyOpenFiles},
             Case{EACCES, "x", true, ioAccessDenied},
             Case{EISDIR, "x", false, ioAccessDenied},
             Case{EROFS, "x", true, ioWriteProtected},
             Case{ENOSPC, "x", true, ioDiskFull},
             Case{EIO, "x", true, ioDeviceWriteFault},
             Case{EIO, "x", false, ioDeviceReadFault},
             Case{ENETDOWN, "x", false, ioDriveNotReady},
             Case{ELOOP, "x", false, ioLinkLoop},
             Case{ENAMETOOLONG, "x", true, ioNameTooLong},
             Case{EXDEV, "x", true, uint16_t(EXDEV)},
         })
        EXPECT_EQ(IOErrorFromErrno(c.err, c.name, c.writing), c.code) << c.err << " " << c.name;
}

// Identity goes by the file and not by the spelling of its path: a detour through "./" and a
// second hard link are the same file, while two names that differ in case are not.
TEST(FileIO, ReadOnlyAndIdentityFollowTheFileItself) {
    TempDir dir;
    std::string a = dir / "a.PCB", b = dir / "b.PCB", link = dir / "link.PCB";
    test::WriteFile(a, "a");
    test::WriteFile(b, "b");
    // The local variable link hides the system call of that name, hence the leading colons.
    ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
    EXPECT_FALSE(IsReadOnly(a));
    chmod(a.c_str(), 0444); // holds even when the tests run as root
    EXPECT_TRUE(IsReadOnly(a));
    // A missing file is not read-only; otherwise a new file could not be told from a protected
    // one.
    EXPECT_FALSE(IsReadOnly(dir / "missing"));

    EXPECT_TRUE(SameFile(a, dir / "./a.PCB"));
    EXPECT_TRUE(SameFile(a, link));
    EXPECT_FALSE(SameFile(a, b));
    EXPECT_FALSE(SameFile(a, dir / "A.PCB"));
    // Neither file exists, so there is nothing to compare on disk, and two different names must
    // not pass as one file.
    EXPECT_FALSE(SameFile(dir / "x.PC$", dir / "x.PCB"));
}

// A path below the current folder loses that folder and the slash behind it; one that lies
// elsewhere comes back unchanged. The files named here are not created.
TEST(FileIO, RelativePathBelowTheCurrentFolder) {
    std::string cwd = ExpandPath(".");
    std::string out;
    RelativePath(cwd + "/sub/x.PCB", out);
    EXPECT_EQ(out, "sub/x.PCB");
    RelativePath("/elsewhere-not-below/x.PCB", out);
    EXPECT_EQ(out, "/elsewhere-not-below/x.PCB");
}

// The folder ends in a slash, so a file name can be appended directly. The test looks for its own
// executable there and therefore depends on the program being built as test_board_fileio.
TEST(FileIO, ProgramDirHoldsTheProgram) {
    std::string dir;
    ProgramDir(dir);
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(access((dir + "test_board_fileio").c_str(), X_OK), 0) << dir;
}

TEST(FileIO, PlainRoutinesKeepTheFirstError) {
    // Tests that ran earlier in the same process may have left an error behind.
    ClearIOError();
    EXPECT_FALSE(IOFailed());
    SetIOResult(ioAccessDenied);
    EXPECT_TRUE(IOFailed());
    // The second result is dropped in favour of the first. Asking IOFailed does not clear the
    // error either, so KeptIOError still returns ioAccessDenied afterwards.
    SetIOResult(ioFileNotFound);
    EXPECT_TRUE(IOFailed());
    EXPECT_EQ(KeptIOError(), ioAccessDenied);
    ClearIOError();
    EXPECT_FALSE(IOFailed());
    EXPECT_EQ(KeptIOError(), 0);
}

} // namespace
} // namespace pcb
