// Associate File Types in data folders of the test's own, checked by the desktop's tools: the
// entry passes desktop-file-validate, xdg-mime and gio name our types also where a type of
// another package claims *.pcb, and gio launches the program by the entry with its path
// intact. The desktop's database is a copy of shared-mime-info's own beside that other type,
// so nothing installed on the machine changes what the tools answer.
#include "platform/Process.h"
#include "shell/app/Config.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace pcb::test {
namespace {

const std::string OtherLayoutType = "application/x-other-layout";
// What another editor's package would install: a type that claims *.pcb in either case at
// the default weight.
const std::string OtherLayoutPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"" +
    OtherLayoutType +
    "\">\n    <comment>Layout of another editor</comment>\n"
    "    <glob pattern=\"*.pcb\"/>\n    <glob pattern=\"*.PCB\"/>\n  </mime-type>\n</mime-info>\n";
const std::string BinaryBoard = std::string("Tavrino PCB File (Ver. 1.0)\r\n\x1A", 30) + "\xFF";
const std::string TextBoard = "Setup (\r\n  (4 40 99 0)\r\n)\r\n\x1A";
const std::string Group = "Dimensions (0\r\n)\r\n\x1A";
const std::string PartList = "Components (\r\n  (\"R1\" \"10k\" \"R0207\")\r\n)\r\n";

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

// The type the desktop's own resolver gives the file: xdg-mime's on a desktop it does not
// know (File::MimeInfo: the contents' high rules first, then the first database that names
// the extension), and GLib's of the GNOME desktops (the names by their weights, then the
// contents).
std::string XdgMimeType(const TempDir& dir, const std::string& file) {
    return OutputOf(dir, {"xdg-mime", "query", "filetype", file});
}
std::string GioType(const TempDir& dir, const std::string& file) {
    const std::string info = OutputOf(dir, {"gio", "info", "-a", "standard::content-type", file});
    const std::string key = "standard::content-type: ";
    const std::size_t at = info.find(key);
    return at == std::string::npos ? info : info.substr(at + key.size());
}

class AssociateFileTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"desktop-file-validate", "xdg-mime", "mimetype",
                                 "update-mime-database", "update-desktop-database", "gio"})
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(SystemDatabaseBuilt()) << "no MIME database in " << System().Path();
    }

    // The desktop's shared data folder: shared-mime-info's database and the other editor's
    // type. Built once, for every test, after XDG_DATA_DIRS names it.
    static const TempDir& System() {
        static const TempDir system;
        return system;
    }
    static bool SystemDatabaseBuilt() {
        static const bool built = [] {
            const std::string packages = System() / "mime/packages";
            std::filesystem::create_directories(packages);
            std::error_code ec;
            std::filesystem::copy_file("/usr/share/mime/packages/freedesktop.org.xml",
                                       packages + "/freedesktop.org.xml", ec);
            WriteFile(packages + "/other-layout.xml", OtherLayoutPackage);
            return !ec && RunProgram({"update-mime-database", System() / "mime"});
        }();
        return built;
    }

    TempDir dir;
    const std::string data = dir / "data";
    TScopedEnv dataHome{"XDG_DATA_HOME", data};
    TScopedEnv dataDirs{"XDG_DATA_DIRS", System().Path()};
    TScopedEnv configHome{"XDG_CONFIG_HOME", dir / "config"};
    TScopedEnv configDirs{"XDG_CONFIG_DIRS", dir / "none"};
    // xdg-mime takes the same road on any desktop.
    TScopedEnv desktop{"XDG_CURRENT_DESKTOP", "X-Generic"};
};

TEST_F(AssociateFileTypesTest, TheDesktopKnowsOurTypesAndStartsTheProgramByItsEntry) {
    // A program whose path holds a blank, a double quote, a dollar and a backslash; it
    // records how it was started.
    const std::string folder = dir / "bin dir";
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/Lay\"out $HOME\\x";
    const std::string launched = dir / "launched.txt";
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + launched + ".new' && mv '" +
                           launched + ".new' '" + launched + "'\n");
    chmod(program.c_str(), 0755);

    std::string error;
    ASSERT_TRUE(AssociateFileTypesIn(data, program, RunProgram, error)) << error;
    const std::string entry = data + "/applications/tavrino-layout.desktop";
    EXPECT_EQ(OutputOf(dir, {"desktop-file-validate", entry}), "");

    // A backup holds the bytes of its file, so only its name tells it apart: GLib goes by
    // the name first, File::MimeInfo by the contents, and there it reads as its file.
    struct Case {
        const char* name;
        std::string bytes;
        const char *byXdgMime, *byGio;
    };
    for (const Case& c :
         {Case{"x.PCB", TextBoard, "application/x-tavrino-pcb", "application/x-tavrino-pcb"},
          Case{"x.pc$", TextBoard, "application/x-tavrino-pcb", "application/x-tavrino-pc-backup"},
          Case{"y.Pnl", PartList, "application/x-tavrino-pnl", "application/x-tavrino-pnl"},
          Case{"y.PN$", PartList, "application/x-tavrino-pnl",
               "application/x-tavrino-pn-backup"}}) {
        WriteFile(dir / c.name, c.bytes);
        EXPECT_EQ(XdgMimeType(dir, dir / c.name), c.byXdgMime) << c.name;
        EXPECT_EQ(GioType(dir, dir / c.name), c.byGio) << c.name;
    }
    EXPECT_EQ(OutputOf(dir, {"xdg-mime", "query", "default", "application/x-tavrino-pcb"}),
              "tavrino-layout.desktop");

    ASSERT_TRUE(RunProgram({"gio", "launch", entry, dir / "x.PCB"}));
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(launched); }, 30000));
    EXPECT_EQ(ReadFile(launched), program + "\n" + (dir / "x.PCB") + "\n");
}

// Our files go by their own first bytes, also after a comment written by hand, before the
// other package's name, and by the heavier name where the desktop weighs the names first.
TEST_F(AssociateFileTypesTest, OurFilesKeepOurTypesWhereAnotherPackageClaimsTheExtension) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"binary.PCB", BinaryBoard, "application/x-tavrino-pcb"},
        {"text.pcb", TextBoard, "application/x-tavrino-pcb"},
        {"group.PCB", Group, "application/x-tavrino-pcb"},
        {"commented.PCB", "{ drawn by hand\r\n  in mil }\r\n" + TextBoard,
         "application/x-tavrino-pcb"},
        {"parts.PNL", PartList, "application/x-tavrino-pnl"},
        {"commented.pnl", "{ exported }\n" + PartList, "application/x-tavrino-pnl"}};
    for (const Case& c : cases)
        WriteFile(dir / c.name, c.bytes);
    // Another editor's layout: only its name could make it ours.
    WriteFile(dir / "other.pcb", "{ another editor's layout }\nSetup: none\n");
    ASSERT_EQ(XdgMimeType(dir, dir / "binary.PCB"), OtherLayoutType) << "no other type";
    ASSERT_EQ(GioType(dir, dir / "text.pcb"), OtherLayoutType) << "no other type";

    std::string error;
    ASSERT_TRUE(AssociateFileTypesIn(data, "/opt/layout/Layout", RunProgram, error)) << error;
    for (const Case& c : cases) {
        EXPECT_EQ(XdgMimeType(dir, dir / c.name), c.type) << c.name;
        EXPECT_EQ(GioType(dir, dir / c.name), c.type) << c.name;
    }
    EXPECT_EQ(XdgMimeType(dir, dir / "other.pcb"), OtherLayoutType);
    EXPECT_EQ(GioType(dir, dir / "other.pcb"), "application/x-tavrino-pcb");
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
