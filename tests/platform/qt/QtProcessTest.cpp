// Programs started with an argument list: what arrives is exactly what was given, a
// program without an absolute path is never looked up, and a failed start says why.
#include "platform/qt/QtProcess.h"
#include "platform/Process.h"
#include "tests/support/TestFiles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace pcb {
namespace {

// Starts a helper program through the starter under test and compares what the helper wrote down
// with what was asked for. The fixture puts the path of a record file into the environment, which
// the child inherits, so this has to happen before Start. The helper renames its finished file
// into place, so once the name exists the contents are complete and polling for the name is
// enough.
const std::string Recorder = PCB_RECORD_ARGS_PROGRAM;

// The folder and arguments the recorder wrote, or nothing when it did not run in time.
std::vector<std::string> Recorded(const std::string& file) {
    // Waits at most 500 x 10 ms, about 5 s; after that the open fails and the result is empty.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    // Each part ends at its NUL, so an empty argument still yields an empty part: "/d\0a\0\0"
    // gives "/d", "a" and "".
    for (std::size_t from = 0, end; (end = bytes.find('\0', from)) != std::string::npos;
         from = end + 1)
        parts.push_back(bytes.substr(from, end - from));
    return parts;
}

class QtProcessTest : public ::testing::Test {
protected:
    QtProcessTest() { setenv("PCB_RECORD_ARGS", record.c_str(), 1); }
    ~QtProcessTest() override { unsetenv("PCB_RECORD_ARGS"); }

    test::TempDir dir;
    std::string record = dir / "args";
    TQtProcessStarter starter;
    std::string error;
};

TEST_F(QtProcessTest, TheArgumentsArriveAsGivenInTheGivenFolder) {
    const std::vector<std::string> arguments = {
        Recorder, "--", "-odd lib's \"x\"; $(x) `y` *.PCB > out | more", "", "\xC3\xA9"};
    ASSERT_TRUE(starter.Start(arguments, dir.Path(), error)) << error;
    std::vector<std::string> expected = arguments;
    // getcwd in the child reports the folder with symbolic links resolved, so the expected path
    // has to be canonical too.
    expected.insert(expected.begin(), std::filesystem::canonical(dir.Path()).string());
    EXPECT_EQ(Recorded(record), expected);
}

TEST_F(QtProcessTest, WithoutAFolderTheProgramRunsInOurs) {
    ASSERT_TRUE(starter.Start({Recorder}, "", error)) << error;
    const std::vector<std::string> parts = Recorded(record);
    // The folder and argv[0].
    ASSERT_EQ(parts.size(), 2U);
    EXPECT_EQ(parts[0], std::filesystem::current_path().string());
}

TEST_F(QtProcessTest, AMissingProgramOrABareNameDoesNotStartAndSaysWhy) {
    for (const std::string& program : {dir / "missing", std::string("sh"), std::string()}) {
        error.clear();
        EXPECT_FALSE(starter.Start({program, "-c", "true"}, "", error)) << program;
        EXPECT_FALSE(error.empty()) << program;
    }
    EXPECT_FALSE(starter.Start({}, "", error));
}

TEST(OwnExecutablePath, IsTheRunningTestProgram) {
    const std::string path = OwnExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform_qt");
}

} // namespace
} // namespace pcb
