#include "board/fileio/IOFile.h"

#include "DocumentTestSupport.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "tests/support/TestFiles.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string Sig(BoardSignature);

class IOFileSaveFault : public ::testing::Test {
protected:
    IOFileSaveFault() { ResetIOFileState(); }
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

// In memory, where syncing costs nothing, the kills fall on every step of a save alike.
std::string FastFolder() {
    struct stat st;
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
               ? "/dev/shm"
               : std::filesystem::temp_directory_path().string();
}

TEST_F(IOFileSaveFault, AKilledSaveLeavesTheOldOrTheNewBoardAndNothingElse) {
    TempDir fast(FastFolder());
    const std::string name = fast / "x.PCB";
    const std::string boards[] = {std::string(4096, 'a'), std::string(3000, 'b')};
    bool ok;
    Save(name, boards[0], ok);
    ASSERT_TRUE(ok);
    std::mt19937 random(20261216);
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 1;; ++i) {
                bool saved;
                Save(name, boards[i % 2], saved);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 400)(random));
        ::kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
        const std::vector<std::string> files = fast.Files();
        ASSERT_TRUE(files == std::vector<std::string>{"x.PCB"} ||
                    files == (std::vector<std::string>{"x.PC$", "x.PCB"}))
            << "after kill " << kill << ": " << testing::PrintToString(files);
        const std::string board = ReadFile(name);
        ASSERT_TRUE(board == Sig + boards[0] || board == Sig + boards[1])
            << "after kill " << kill << ": " << board.size() << " bytes";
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
