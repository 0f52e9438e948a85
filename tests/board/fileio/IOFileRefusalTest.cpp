// Names that lead to no regular file: reading and saving them shows why, writes nothing
// and never waits.
#include "board/fileio/IOFile.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::TempDir;

// Leaves a socket file behind: bind creates it, and closing the descriptor does not remove it. The
// name must be shorter than sun_path, as copy writes no null character and the zeroed structure
// supplies it.
bool MakeSocket(const std::string& name) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || name.size() >= sizeof address.sun_path) return false;
    name.copy(address.sun_path, name.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// Each name with the kind of what it is, so that a change to any of them shows.
std::vector<std::pair<std::string, mode_t>> Listing(const TempDir& dir) {
    std::vector<std::pair<std::string, mode_t>> entries;
    for (const std::string& name : dir.Files()) {
        struct stat st = {};
        // lstat describes a link itself, so loops and dangling links are listed too, and a link
        // replaced by a file shows.
        lstat((dir / name).c_str(), &st);
        entries.emplace_back(name, st.st_mode);
    }
    return entries;
}

// Each round makes one kind of entry in a new folder, reads it as a file that must exist and then,
// except for a missing one, as a file that may be new, and finally saves to it.
TEST(IOFileRefusal, NamesOfNoRegularFileAreRefusedWithTheirMessage) {
    test::ScriptedQuestions questions;
    test::RecordingPanel errors;
    test::StringDocument doc;
    // One byte more than the 255 that Linux file systems commonly allow in a name.
    const std::string longName(256, 'n');
    struct Case {
        const char* what;
        std::string name;
        std::function<bool(const TempDir&)> make;
        std::string readText, writeText; // <name> for the name's text in messages
    };
    const std::string loop = "Too many symbolic links (<name>)";
    const std::string kind = "File <name> is not a regular file";
    for (const Case& c : {
             Case{"a symbolic link loop", "loop.PCB",
                  [](const TempDir& d) {
                      // The targets are relative, so each link leads to the other within the same
                      // folder.
                      return symlink("loop2.PCB", (d / "loop.PCB").c_str()) == 0 &&
                             symlink("loop.PCB", (d / "loop2.PCB").c_str()) == 0;
                  },
                  loop, loop},
             Case{"a dangling chain past the limit", "l0.PCB",
                  [](const TempDir& d) {
                      bool made = true;
                      // This makes 41 links, l0 to l40, and no l41. Linux gives up after following
                      // 40, so the error about links comes before the absent target is noticed.
                      for (int i = 0; i <= 40; ++i)
                          made &= symlink(("l" + std::to_string(i + 1) + ".PCB").c_str(),
                                          (d / ("l" + std::to_string(i) + ".PCB")).c_str()) == 0;
                      return made;
                  },
                  loop, loop},
             Case{"a dangling link into a missing folder", "lost.PCB",
                  [](const TempDir& d) {
                      // The folder gone does not exist either, so saving cannot create the target
                      // through the link.
                      return symlink("gone/x.PCB", (d / "lost.PCB").c_str()) == 0;
                  },
                  "File <name> not found", "File <name> not found"},
             Case{"a FIFO", "fifo.PCB",
                  [](const TempDir& d) { return mkfifo((d / "fifo.PCB").c_str(), 0644) == 0; },
                  kind, kind},
             Case{"a device", "device.PCB",
                  [](const TempDir& d) {
                      // Opening /dev/null succeeds and takes whatever is written, so it is the
                      // file's type that has to decide the refusal.
                      return symlink("/dev/null", (d / "device.PCB").c_str()) == 0;
                  },
                  kind, kind},
             Case{"a socket", "socket.PCB",
                  [](const TempDir& d) { return MakeSocket(d / "socket.PCB"); }, kind, kind},
             Case{"a folder", "folder.PCB",
                  [](const TempDir& d) { return mkdir((d / "folder.PCB").c_str(), 0755) == 0; },
                  kind, kind},
             Case{"a 256-byte name", longName, [](const TempDir&) { return true; },
                  "File name too long", "File name too long"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(c.make(dir));
        const auto before = Listing(dir);
        const std::string name = dir / c.name;
        std::string shown;
        ShortPath(name, 80, shown);
        auto message = [&](std::string text) {
            if (std::size_t at = text.find("<name>"); at != std::string::npos)
                text.replace(at, 6, shown);
            return text;
        };
        for (bool mayBeNew : {false, true}) {
            errors.shown.clear();
            doc.Name = name;
            bool ok = true, isNew = mayBeNew;
            doc.Read(ok, isNew);
            EXPECT_FALSE(ok);
            ASSERT_EQ(errors.shown.size(), 1u) << (mayBeNew ? "may be new" : "must exist");
            EXPECT_EQ(errors.shown[0].text, message(c.readText));
            // A missing name that may be new is no read error, as ReadTable shows, so the second
            // pass is left out for it.
            if (c.readText.starts_with("File <name> not found")) break;
        }

        errors.shown.clear();
        doc.contents = "new";
        doc.ModifiedFlag = true;
        bool ok = true;
        doc.Write(ok);
        EXPECT_FALSE(ok);
        // The changes are still unsaved, so the flag has to stay set.
        EXPECT_TRUE(doc.ModifiedFlag);
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, message(c.writeText));
        // Modes are compared as well as names, so a save that put a regular file in place of the
        // FIFO or a link would show, as would a leftover temporary or backup file.
        EXPECT_EQ(Listing(dir), before);
    }
}

} // namespace
} // namespace pcb
