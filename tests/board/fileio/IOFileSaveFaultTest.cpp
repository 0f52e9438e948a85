#include "board/fileio/IOFile.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/board/ForcedCalls.h"
#include "tests/support/board/SaveKiller.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::Sig;
using test::TempDir;
using test::WriteFile;

class IOFileSaveFault : public ::testing::Test {
protected:
    void Save(const std::string& name, const std::string& contents, bool& ok) {
        doc.Name = name;
        doc.contents = contents;
        doc.ModifiedFlag = true;
        doc.Write(ok);
    }
    TempDir dir;
    test::ScriptedQuestions questions;
    test::RecordingPanel errors;
    test::StringDocument doc;
};

// Board number Seq: its number at both ends and a length of its own, so that a board cut
// short or mixed from two saves reads as none.
std::string NumberedBoard(int seq) {
    const std::string number = std::to_string(seq) + ";";
    return number + std::string(3000 + std::size_t(seq % 7) * 500, char('a' + seq % 26)) + number;
}

// The number of the board a file holds in full, -1 for none, -2 when there is no file.
int BoardNumber(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) return -2;
    const std::string bytes = ReadFile(name);
    if (!bytes.starts_with(Sig)) return -1;
    const int seq = std::atoi(bytes.c_str() + Sig.size());
    return bytes == Sig + NumberedBoard(seq) ? seq : -1;
}

constexpr int KillsPerPath = test::KillCount(30);

// Children save numbered boards one after the other until they are killed at a random
// moment. After each kill the board is complete, the old or the new one, and the backup
// complete and never newer; then the next save leaves no file but board and backup. A
// rewrite in place may be cut short; its backup, written first, is then the old board.
TEST_F(IOFileSaveFault, KilledSavesKeepBoardAndBackupWhole) {
    struct Case {
        const char* what;
        bool noExchange, secondLink;
    };
    for (const Case& c : {
             Case{"names swap", false, false},
             Case{"a backup copy and one rename", true, false},
             Case{"in place for a second link", false, true},
         }) {
        SCOPED_TRACE(c.what);
        TempDir fast(test::FastFolder());
        const std::string name = fast / "x.PCB", backup = fast / "x.PC$", link = fast / "y.PCB";
        bool ok;
        Save(name, NumberedBoard(1), ok);
        ASSERT_TRUE(ok);
        if (c.secondLink) {
            ASSERT_EQ(::link(name.c_str(), link.c_str()), 0);
        }
        std::vector<std::string> files{"x.PC$", "x.PCB"};
        if (c.secondLink) files.push_back("y.PCB");
        test::ForcedCalls forced;
        if (c.noExchange) forced.NoExchange();
        // The kills spread over the next few saves, however long a save takes here.
        test::SaveKiller killer(std::chrono::microseconds{400});
        int board = 1;
        for (int kill = 0; kill < KillsPerPath; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            ASSERT_NO_FATAL_FAILURE(killer.KillSavingChild(board + 1, [&](int seq) {
                bool saved;
                Save(name, NumberedBoard(seq), saved);
            }));
            const int now = BoardNumber(name), kept = BoardNumber(backup);
            if (now == -1 && c.secondLink) {
                // Cut short in place: the backup holds the board it replaced, which the
                // user takes back before going on.
                ASSERT_GE(kept, board);
                board = kept;
                WriteFile(name, Sig + NumberedBoard(board));
            } else {
                ASSERT_GE(now, board);
                ASSERT_TRUE(kept >= 1 && kept <= now) << kept << " " << now;
                board = now;
            }
            ASSERT_TRUE(killer.Timed([&] {
                Save(name, NumberedBoard(++board), ok);
                return ok;
            }));
            ASSERT_EQ(BoardNumber(name), board);
            ASSERT_EQ(BoardNumber(backup), board - 1);
            if (c.secondLink) {
                ASSERT_EQ(BoardNumber(link), board);
            }
            ASSERT_EQ(fast.Files(), files);
        }
    }
}

// A file-size limit stands in for a full file system: the write fails with no space left.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit saved_;
};

TEST_F(IOFileSaveFault, AFailedSaveLeavesBoardAndBackupAsTheyWere) {
    struct Case {
        const char* what;
        uint16_t writeError; // 0: the file system is full
        std::string message;
    };
    for (const Case& c : {
             Case{"a full file system", 0, "Disk full"},
             Case{"a failing write", ioDeviceWriteFault, "Device write fault"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir d;
        WriteFile(d / "x.PCB", Sig + "old");
        WriteFile(d / "x.PC$", Sig + "older");
        errors.shown.clear();
        doc.writeError = c.writeError;
        bool ok = true;
        {
            FileSizeLimit limit(c.writeError ? RLIM_INFINITY : 1000);
            Save(d / "x.PCB", std::string(4000, 'n'), ok);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(doc.ModifiedFlag);
        EXPECT_EQ(ReadFile(d / "x.PCB"), Sig + "old");
        EXPECT_EQ(ReadFile(d / "x.PC$"), Sig + "older");
        EXPECT_EQ(d.Files(), (std::vector<std::string>{"x.PC$", "x.PCB"}));
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, c.message);
    }
}

TEST_F(IOFileSaveFault, SavingThroughASymbolicLinkUpdatesItsFile) {
    mkdir((dir / "real").c_str(), 0755);
    WriteFile(dir / "real/x.PCB", Sig + "old");
    ASSERT_EQ(symlink("real/x.PCB", (dir / "x.PCB").c_str()), 0);
    ASSERT_EQ(symlink("real/fresh.PCB", (dir / "fresh.PCB").c_str()), 0);
    for (const char* name : {"x.PCB", "fresh.PCB"}) {
        SCOPED_TRACE(name);
        bool ok = false;
        Save(dir / name, "new", ok);
        EXPECT_TRUE(ok);
        struct stat st;
        ASSERT_EQ(lstat((dir / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(dir / ("real/" + std::string(name))), Sig + "new");
    }
    // The backup lies beside the file itself.
    EXPECT_EQ(ReadFile(dir / "real/x.PC$"), Sig + "old");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"fresh.PCB", "real", "x.PCB"}));
}

TEST_F(IOFileSaveFault, WithoutBackupsAClosedFolderHasItsFileWrittenInPlace) {
    mkdir((dir / "closed").c_str(), 0755);
    const std::string name = dir / "closed/x.PCB";
    WriteFile(name, Sig + "old");
    bool ok = false;
    {
        test::ClosedFolder closed(dir / "closed");
        if (!closed.Closed()) GTEST_SKIP() << "the folder cannot be closed to new files here";
        Save(name, "new", ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadFile(name), Sig + "old");
        ASSERT_EQ(errors.shown.size(), 1u);
        doc.Backup = false;
        Save(name, "new", ok);
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(name), Sig + "new");
    EXPECT_EQ(errors.shown.size(), 1u);
}

} // namespace
} // namespace pcb
