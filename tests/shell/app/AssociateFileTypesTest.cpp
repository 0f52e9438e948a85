// Associate File Types in a data folder of the test's own, checked by the desktop's tools:
// the entry passes desktop-file-validate, xdg-mime names our types, and gio launches the
// program by the entry with its path intact.
#include "platform/Process.h"
#include "shell/app/Config.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace pcb::test {
namespace {

bool Installed(const std::string& tool) {
    return RunProgram({"sh", "-c", "command -v \"$0\"", tool});
}

// The tool's standard output, the command given as arguments, never as shell text.
std::string OutputOf(const TempDir& dir, std::vector<std::string> args) {
    const std::string out = dir / "output.txt";
    args.insert(args.begin(), {"sh", "-c", "\"$@\" > \"$0\"", out});
    if (!RunProgram(args)) return "(failed)";
    std::string text = ReadFile(out);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class AssociateFileTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"desktop-file-validate", "xdg-mime", "update-mime-database",
                                 "update-desktop-database", "gio"})
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) oldDataHome_ = old;
        hadDataHome_ = old != nullptr;
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    void TearDown() override {
        if (hadDataHome_)
            setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    TempDir dir;
    const std::string data = dir / "data";

private:
    std::string oldDataHome_;
    bool hadDataHome_ = false;
};

TEST_F(AssociateFileTypesTest, TheDesktopKnowsOurTypesAndStartsTheProgramByItsEntry) {
    // A program whose path holds a blank, a double quote, a dollar and a backslash; it
    // records how it was started.
    const std::string folder = dir / "bin dir";
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/Lay\"out $HOME\\x";
    const std::string launched = dir / "launched.txt";
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + launched + "'\n");
    chmod(program.c_str(), 0755);

    std::string error;
    ASSERT_TRUE(AssociateFileTypesIn(data, program, RunProgram, error)) << error;
    const std::string entry = data + "/applications/tavrino-layout.desktop";
    EXPECT_EQ(OutputOf(dir, {"desktop-file-validate", entry}), "");

    for (const auto& [name, type] : {std::pair{"x.PCB", "application/x-tavrino-pcb"},
                                     std::pair{"x.pc$", "application/x-tavrino-pc-backup"},
                                     std::pair{"y.Pnl", "application/x-tavrino-pnl"},
                                     std::pair{"y.PN$", "application/x-tavrino-pn-backup"}}) {
        WriteFile(dir / name, "");
        EXPECT_EQ(OutputOf(dir, {"xdg-mime", "query", "filetype", dir / name}), type) << name;
    }
    EXPECT_EQ(OutputOf(dir, {"xdg-mime", "query", "default", "application/x-tavrino-pcb"}),
              "tavrino-layout.desktop");

    ASSERT_TRUE(RunProgram({"gio", "launch", entry, dir / "x.PCB"}));
    for (int i = 0; i < 100 && !std::filesystem::exists(launched); ++i)
        RunProgram({"sleep", "0.05"});
    EXPECT_EQ(ReadFile(launched), program + "\n" + (dir / "x.PCB") + "\n");
}

TEST_F(AssociateFileTypesTest, OtherDefaultsOfTheUserStay) {
    std::filesystem::create_directories(data + "/applications");
    const std::string list = data + "/applications/mimeapps.list";
    WriteFile(list, "[Default Applications]\ntext/plain=editor.desktop\n"
                    "application/x-tavrino-pcb=old.desktop\n[Added Associations]\n"
                    "image/png=viewer.desktop;\n");
    std::string error;
    ASSERT_TRUE(AssociateFileTypesIn(data, "/opt/layout/Layout", RunProgram, error)) << error;
    const std::string now = ReadFile(list);
    EXPECT_NE(now.find("text/plain=editor.desktop\n"), std::string::npos);
    EXPECT_NE(now.find("[Added Associations]\nimage/png=viewer.desktop;\n"), std::string::npos);
    EXPECT_EQ(now.find("old.desktop"), std::string::npos);
    EXPECT_NE(now.find("application/x-tavrino-pn-backup=tavrino-layout.desktop\n"),
              std::string::npos);
}

TEST_F(AssociateFileTypesTest, AFailureIsReported) {
    std::string error;
    EXPECT_FALSE(AssociateFileTypesIn("relative/data", "/opt/layout/Layout", RunProgram, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(AssociateFileTypesIn(data, "/opt/lay\nout", RunProgram, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    const auto failingTool = [](const std::vector<std::string>&) { return false; };
    EXPECT_FALSE(AssociateFileTypesIn(data, "/opt/layout/Layout", failingTool, error));
    EXPECT_EQ(error, "update-mime-database failed");
    // A data folder that cannot be written.
    WriteFile(dir / "file", "");
    error.clear();
    EXPECT_FALSE(AssociateFileTypesIn(dir / "file", "/opt/layout/Layout", RunProgram, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AssociateFileTypesTest, TheCommandShowsAFailureInAnErrorPanel) {
    WriteFile(data, "a file where the data folder should be");
    RecordingPanel errors;
    AssociateFileTypes();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].help, 505);
}

} // namespace
} // namespace pcb::test
