// The three orders in which a save replaces a file, each forced where the file system or
// the user's rights would force it, and what a save keeps of the old file and removes of
// the files a killed save left.
#include "board/fileio/BinFile.h"

#include "board/fileio/FileIO.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/ForcedCalls.h"

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The uid and gid of the second user; no account needs to exist for the kernel.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

struct stat Stat(const std::string& name) {
    struct stat st = {};
    EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
    return st;
}

uint16_t Save(const std::string& name, const std::string& contents, bool backup) {
    TBufWriter w(name, 8, "");
    if (backup) w.Backup(".PC$");
    if (w.Open()) w.Write(contents.data(), contents.size());
    w.Close();
    return w.Error();
}

enum class TPath { Swap, Copy, InPlace, Rename };

TEST(BinFileSave, EachPathLeavesTheNewBoardAndTheOldOneAsBackup) {
    struct Case {
        const char* what;
        TPath path;
        bool secondLink, noExchange, ownerNotSettable, backup;
    };
    for (const Case& c : {
             Case{"names swap", TPath::Swap, false, false, false, true},
             Case{"no swapping: a backup copy, one rename", TPath::Copy, false, true, false, true},
             Case{"a second hard link", TPath::InPlace, true, false, false, true},
             Case{"a second hard link, no swapping", TPath::InPlace, true, true, false, true},
             Case{"another user's file", TPath::InPlace, false, false, true, true},
             Case{"backups off", TPath::Rename, false, false, false, false},
             Case{"backups off, a second hard link", TPath::InPlace, true, false, false, false},
         }) {
        SCOPED_TRACE(c.what);
        // Only root can give the board to another user.
        if (c.ownerNotSettable && geteuid() != 0) continue;
        TempDir dir;
        const std::string board = dir / "X.PCB", backup = dir / "X.PC$", link = dir / "Y.PCB";
        WriteFile(board, "old");
        WriteFile(backup, "older");
        chmod(board.c_str(), 0640);
        if (c.secondLink) {
            ASSERT_EQ(::link(board.c_str(), link.c_str()), 0);
        }
        if (c.ownerNotSettable) {
            ASSERT_EQ(chown(board.c_str(), OtherUser, OtherGroup), 0);
        }
        const ino_t oldInode = Stat(board).st_ino;
        test::ForcedCalls forced;
        if (c.noExchange) forced.NoExchange();
        if (c.ownerNotSettable) forced.NoChown();

        ASSERT_EQ(Save(board, "new", c.backup), 0);
        EXPECT_EQ(ReadFile(board), "new");
        EXPECT_EQ(ReadFile(backup), c.backup ? "old" : "older");
        const struct stat after = Stat(board);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(after.st_ino == oldInode, c.path == TPath::InPlace);
        // Swapping keeps the old file itself as the backup; the other paths copy it.
        if (c.backup) {
            EXPECT_EQ(Stat(backup).st_ino == oldInode, c.path == TPath::Swap);
        }
        if (c.backup) {
            EXPECT_EQ(Stat(backup).st_mode & 07777, 0640u);
        }
        if (c.secondLink) {
            EXPECT_EQ(ReadFile(link), "new");
        }
        if (c.ownerNotSettable) {
            EXPECT_EQ(after.st_uid, OtherUser);
        }
        std::vector<std::string> files{"X.PC$", "X.PCB"};
        if (c.secondLink) files.push_back("Y.PCB");
        EXPECT_EQ(dir.Files(), files);
    }
}

// In a folder that takes no new file, a save without a backup writes into the board itself:
// from its start to its end the board starts with a zero byte and holds nothing of the old
// one, so that no instant leaves a part of either that reads as a whole.
TEST(BinFileSave, WrittenIntoItselfABoardStartsWithAZeroByteUntilItIsWhole) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        int seekTo; // before the last piece, -1 for none
        std::string after;
    };
    for (const Case& c : {
             Case{"pieces past the buffer",
                  {"Layout ", "((1 2) (3 4)", ")"},
                  -1,
                  "Layout ((1 2) (3 4))"},
             Case{"one byte", {"L"}, -1, "L"},
             Case{"back to the start", {"hello world", "J"}, 0, "Jello world"},
             Case{"nothing", {}, -1, ""},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string board = dir / "X.PCB";
        WriteFile(board, "Setup (old board)");
        const ino_t inode = Stat(board).st_ino;
        test::ForcedCalls forced;
        forced.NoNewFiles();
        TBufWriter w(board, 8, "");
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(ReadFile(board), std::string(1, '\0'));
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            if (i + 1 == c.pieces.size() && c.seekTo >= 0) {
                ASSERT_TRUE(w.Seek(c.seekTo));
            }
            w.Write(c.pieces[i].data(), c.pieces[i].size());
            const std::string now = ReadFile(board);
            ASSERT_FALSE(now.empty());
            EXPECT_EQ(now[0], '\0');
            EXPECT_EQ(now.find("old"), std::string::npos);
        }
        ASSERT_TRUE(w.Close());
        EXPECT_EQ(ReadFile(board), c.after);
        EXPECT_EQ(Stat(board).st_ino, inode);
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"X.PCB"});
    }
}

TEST(BinFileSave, ANewBoardTakesTheUsualRights) {
    TempDir dir;
    const mode_t mask = umask(022);
    EXPECT_EQ(Save(dir / "X.PCB", "new", true), 0);
    umask(mask);
    EXPECT_EQ(ReadFile(dir / "X.PCB"), "new");
    EXPECT_EQ(test::FileMode(dir / "X.PCB"), 0644u);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"X.PCB"});
}

// A failing step puts every name back as it was.
TEST(BinFileSave, ABackupNameThatTakesNoFileLeavesEverythingAsItWas) {
    for (bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "no swapping" : "names swap");
        TempDir dir;
        WriteFile(dir / "X.PCB", "old");
        mkdir((dir / "X.PC$").c_str(), 0755);
        WriteFile(dir / "X.PC$/inside", "kept");
        test::ForcedCalls forced;
        if (noExchange) forced.NoExchange();
        EXPECT_NE(Save(dir / "X.PCB", "new", true), 0);
        EXPECT_EQ(ReadFile(dir / "X.PCB"), "old");
        EXPECT_EQ(ReadFile(dir / "X.PC$/inside"), "kept");
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"X.PC$", "X.PCB"}));
    }
}

constexpr const char* AclName = "system.posix_acl_access";

// An attribute of the user's own, and an access list that lets the second user read and
// write: its entries (tag, rights, id) after the version, little-endian.
bool SetAttributes(const std::string& name) {
    std::string acl{'\x02', 0, 0, 0};
    auto entry = [&acl](uint16_t tag, uint16_t rights, uint32_t id) {
        for (uint32_t v : {uint32_t(tag | rights << 16), id})
            for (int i = 0; i < 4; ++i)
                acl += char(v >> (8 * i) & 0xFF);
    };
    entry(0x01, 6, ~0u);       // owner
    entry(0x02, 6, OtherUser); // the second user
    entry(0x04, 4, ~0u);       // group
    entry(0x10, 6, ~0u);       // mask
    entry(0x20, 4, ~0u);       // others
    return setxattr(name.c_str(), "user.pcb", "kept", 4, 0) == 0 &&
           setxattr(name.c_str(), AclName, acl.data(), acl.size(), 0) == 0;
}

std::string Attribute(const std::string& name, const char* attribute) {
    char value[256];
    const ssize_t n = getxattr(name.c_str(), attribute, value, sizeof value);
    return n < 0 ? std::string("none") : std::string(value, std::size_t(n));
}

struct Keeps {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string attribute, acl;
    bool operator==(const Keeps&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Keeps& k) {
    return os << k.owner << ":" << k.group << " " << std::oct << k.mode << std::dec << " "
              << k.attribute << " " << testing::PrintToString(k.acl);
}

Keeps KeepsOf(const std::string& name) {
    const struct stat st = Stat(name);
    return {st.st_uid, st.st_gid, st.st_mode & 07777, Attribute(name, "user.pcb"),
            Attribute(name, AclName)};
}

// Root gives the new file the old one's owner, group, mode and attributes and renames it
// in; a second user, who may not, has the file rewritten in place.
TEST(BinFileSave, OwnerGroupModeAndAttributesStay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files as, and act as, a second user";
    struct Case {
        const char* what;
        uid_t fileOwner, saver;
        gid_t fileGroup;
        mode_t mode;
        bool inPlace;
    };
    for (const Case& c : {
             Case{"root saves another user's file", OtherUser, 0, OtherGroup, 0640, false},
             Case{"a second user saves root's file", 0, OtherUser, 0, 0666, true},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        chmod(dir.Path().c_str(), 0777);
        const std::string board = dir / "X.PCB";
        WriteFile(board, "old");
        if (!SetAttributes(board))
            GTEST_SKIP() << "the temporary folder keeps no user attributes or access lists";
        ASSERT_EQ(chown(board.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(chmod(board.c_str(), c.mode), 0);
        const Keeps before = KeepsOf(board);
        const ino_t oldInode = Stat(board).st_ino;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.saver != 0 &&
                (setgroups(0, nullptr) != 0 || setgid(OtherGroup) != 0 || setuid(c.saver) != 0))
                _exit(2);
            _exit(Save(board, "new", true) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadFile(board), "new");
        EXPECT_EQ(ReadFile(dir / "X.PC$"), "old");
        EXPECT_EQ(KeepsOf(board), before);
        EXPECT_EQ(Stat(board).st_ino == oldInode, c.inPlace);
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"X.PC$", "X.PCB"}));
    }
}

// A child killed in the middle of a save leaves its new file behind.
void KilledSave(const std::string& name) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TBufWriter w(name, 8, "");
        w.Backup(".PC$");
        w.Open();
        w.Write("half", 4);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

std::set<std::string> FilesOf(const TempDir& dir) {
    const std::vector<std::string> files = dir.Files();
    return {files.begin(), files.end()};
}

// What A holds and B does not.
std::set<std::string> Without(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> rest;
    for (const std::string& f : a)
        if (!b.contains(f)) rest.insert(f);
    return rest;
}

TEST(BinFileSave, ASaveRemovesWhatKilledSavesOfItsOwnBoardLeftAndNothingElse) {
    TempDir dir;
    // Two long names alike in their first 200 bytes.
    const std::string longA = std::string(230, 'a') + ".PCB",
                      longB = std::string(200, 'a') + ".PCB";
    for (const std::string& name : {std::string("X.PCB"), std::string("Z.PCB"), longA, longB})
        WriteFile(dir / name, "old");
    for (const char* decoy :
         {".X.PCB.abc12~", ".X.PCB.ABCDEF~", ".X.PCB.abcdef", "X.PCB.abcdef~", ".X.PCB.abcdefg~"})
        WriteFile(dir / decoy, "not a save's");
    // A save of X that is still running keeps its new file.
    std::set<std::string> before = FilesOf(dir);
    TBufWriter running(dir / "X.PCB", 8, "");
    ASSERT_TRUE(running.Open());
    running.Write("running", 7);
    const std::set<std::string> runningFile = Without(FilesOf(dir), before);
    ASSERT_EQ(runningFile.size(), 1u);
    std::map<std::string, std::set<std::string>> leftovers;
    for (const std::string& name : {std::string("X.PCB"), std::string("Z.PCB"), longA, longB}) {
        before = FilesOf(dir);
        KilledSave(dir / name);
        leftovers[name] = Without(FilesOf(dir), before);
        ASSERT_EQ(leftovers[name].size(), 1u) << name;
    }

    before = FilesOf(dir);
    ASSERT_EQ(Save(dir / "X.PCB", "new", false), 0);
    EXPECT_EQ(Without(before, FilesOf(dir)), leftovers["X.PCB"]);
    EXPECT_TRUE(Without(FilesOf(dir), before).empty());

    ASSERT_TRUE(running.Close());
    EXPECT_EQ(ReadFile(dir / "X.PCB"), "running");
    EXPECT_EQ(Without(before, FilesOf(dir)),
              (std::set<std::string>{*leftovers["X.PCB"].begin(), *runningFile.begin()}));

    before = FilesOf(dir);
    ASSERT_EQ(Save(dir / longA, "new", false), 0);
    EXPECT_EQ(Without(before, FilesOf(dir)), leftovers[longA]);
    EXPECT_TRUE(FilesOf(dir).contains(*leftovers[longB].begin()));
    EXPECT_TRUE(FilesOf(dir).contains(*leftovers["Z.PCB"].begin()));
}

} // namespace
} // namespace pcb
