/*
 * Tests the two halves of the help module: short prompts read from one binary file, and help pages
 * opened through a context map. The fixture writes real files into a temporary folder and installs
 * a recording display, so tests can compare what was shown, cleared or reported. Prompts have to
 * be loaded before they can be looked up or shown, and freeing them returns lookups to empty text.
 * Page tests also install a recording window and remove it before it goes out of scope.
 */
#include "shell/panels/Help.h"

#include "board/base/ModuleReset.h"
#include "tests/support/shell/RecordingHelpWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pcb {
namespace {

namespace fs = std::filesystem;

// Stands in for the message line. It keeps texts in the order shown, so a suppressed repeat
// appears as a missing entry.
struct RecordingDisplay : TPromptDisplay {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, uint16_t>> errors;
    int clears = 0;
    void ShowPromptLine(const std::string& text) override { lines.push_back(text); }
    void ClearMessageLine() override { ++clears; }
    void ShowError(const std::string& text, uint16_t help) override {
        errors.emplace_back(text, help);
    }
};

using test::RecordingHelpWindow;

class HelpTest : public testing::Test {
protected:
    void SetUp() override {
        SetPromptDisplay(&display);
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("help_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The module holds a pointer to a member of this fixture, so it must let go before the
        // fixture is destroyed.
        SetPromptDisplay(nullptr);
        ResetAllModules();
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A body of Table offsets followed by Texts, each text a short string.
    static std::string Body(const std::vector<uint16_t>& table, const std::string& texts = "") {
        std::string body;
        for (uint16_t offset : table)
            body += char(offset & 0xFF), body += char(offset >> 8);
        return body + texts;
    }
    std::string PromptFile(const std::string& body) {
        return Write("Layout.Prm", std::string(PromptFileSignature) + body);
    }
    RecordingDisplay display;
    fs::path dir;
};

// The limit applies to the body alone, without the signature. A body that is too large is reported
// to the user, while a file with a wrong or short header is refused silently. A header with no
// body still counts as loaded.
TEST_F(HelpTest, TheLoaderTakesBodiesUpToTheLimitAndNothingElse) {
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        std::size_t errors;
    } cases[] = {
        {"largest body", std::string(PromptFileSignature) + std::string(MaxPromptSize, '\0'), true,
         0},
        {"one byte more", std::string(PromptFileSignature) + std::string(MaxPromptSize + 1, '\0'),
         false, 1},
        {"header differs in its last byte",
         std::string(PromptFileSignature.substr(0, 33)) + "\x1B" + Body({4}, "\x01x"), false, 0},
        {"header only", std::string(PromptFileSignature), true, 0},
        {"shorter than the header", "Tavrino", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case's prompts, so that the loaded state comes from this file
        // alone.
        Help.Reset();
        display.errors.clear();
        LoadPromptsFrom(Write("Layout.Prm", c.bytes));
        EXPECT_EQ(PromptsLoaded(), c.loads);
        EXPECT_EQ(PromptItemEnabled(), c.loads);
        ASSERT_EQ(display.errors.size(), c.errors);
        if (c.errors) {
            EXPECT_EQ(display.errors[0].first, "Not enough memory to load prompts");
            EXPECT_EQ(display.errors[0].second, 687);
        }
    }
    Help.Reset();
    LoadPromptsFrom((dir / "missing.Prm").string());
    EXPECT_FALSE(PromptsLoaded());
    EXPECT_TRUE(display.errors.empty());
    // A FIFO in the prompt file's place is no prompt file, and looking at it never waits.
    const std::string fifo = (dir / "fifo.Prm").string();
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here;
    // a loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    LoadPromptsFrom(fifo);
    EXPECT_FALSE(PromptsLoaded());
    EXPECT_TRUE(display.errors.empty());
}

TEST_F(HelpTest, LookupsOutsideTheBodyGiveEmptyPrompts) {
    // Entries: 0 -> "ok", 1 -> past the end, 2 -> a length running past the end, 3 -> the
    // last byte of the body as an empty text; entry 4 lies beyond the body.
    const std::string body = Body({8, 200, 11, 14}, std::string("\x02ok") +
                                                        "\x09"
                                                        "ab" +
                                                        std::string(1, '\0'));
    LoadPromptsFrom(PromptFile(body));
    ASSERT_TRUE(PromptsLoaded());
    const std::pair<uint16_t, const char*> cases[] = {{0, "ok"}, {1, ""}, {2, ""},
                                                      {3, ""},   {4, ""}, {65535, ""}};
    for (const auto& [number, expected] : cases) {
        // The old content shows that a failed lookup empties the text instead of leaving it
        // untouched.
        std::string text = "stale";
        GetPrompt(number, text);
        EXPECT_EQ(text, expected) << number;
    }
    FreePrompts();
    std::string text = "stale";
    GetPrompt(0, text);
    EXPECT_EQ(text, "");
}

// A prompt equal to the last one shown is skipped, so five calls give three lines.
// ForgetLastPrompt lifts that for the next call and makes the fourth. With MenuPromptsOn false
// nothing new is shown, yet clearing still works.
TEST_F(HelpTest, APromptShowsOnceUntilAnotherMessageReplacesIt) {
    LoadPromptsFrom(PromptFile(Body({4, 7}, "\x02on\x03two")));
    ShowPrompt(0);
    ShowPrompt(0);
    ShowPrompt(1);
    ShowPrompt(1);
    ShowPrompt(0);
    EXPECT_EQ(display.lines, (std::vector<std::string>{"on", "two", "on"}));
    ForgetLastPrompt(); // a warning was shown over it
    ShowPrompt(0);
    EXPECT_EQ(display.lines.size(), 4u);
    Help.Settings.MenuPromptsOn = false;
    ShowPrompt(1);
    EXPECT_EQ(display.lines.size(), 4u);
    ClearPrompt();
    EXPECT_EQ(display.clears, 1);
    // Freeing loaded prompts clears the message line as well, which accounts for the second clear.
    FreePrompts();
    EXPECT_EQ(display.clears, 2);
    ClearPrompt(); // nothing loaded: the message line is left alone
    EXPECT_EQ(display.clears, 2);
}

TEST_F(HelpTest, HelpOpensContextsContentsFirstAndRemembersThePrevious) {
    const fs::path pages = dir / "help";
    fs::create_directories(pages);
    // The map names gone.html, but the loop below does not create it; that gives topic 12 an entry
    // without a page.
    std::ofstream(pages / "contexts.map") << "# context page\n690 index.html\n665 syntax.html\n"
                                             "47 helponhelp.html\n12 gone.html\n";
    for (const char* page : {"index.html", "syntax.html", "helponhelp.html"})
        std::ofstream(pages / page) << "<p>" << page << "</p>";
    RecordingHelpWindow window;
    SetHelpWindow(&window);
    SetHelpFolder(pages.string());
    EXPECT_EQ(LastHelpContext(), HelpFinderContext); // Previous Help at start-up: contents

    ShowHelp(690);
    ShowHelp(665);
    ShowHelp(12);  // mapped, but its page is missing
    ShowHelp(999); // not mapped
    using Shown = std::pair<std::string, std::string>;
    EXPECT_EQ(window.shown,
              (std::vector<Shown>{
                  {"index.html", ""},
                  {"syntax.html", ""},
                  {"index.html", "There is no help page for topic 12; the contents are shown."},
                  {"index.html", "There is no help page for topic 999; the contents are shown."},
              }));
    // The number asked for is remembered, even though the contents page was shown in its place.
    EXPECT_EQ(LastHelpContext(), 999);
    ShutDownHelp();
    EXPECT_FALSE(window.visible);
    SetHelpWindow(nullptr);
}

// Without the folder no page is shown at all, not even the contents. Only the first request
// reports the error, but the second still updates the remembered context.
TEST_F(HelpTest, AMissingHelpFolderIsReportedOnce) {
    RecordingHelpWindow window;
    SetHelpWindow(&window);
    SetHelpFolder((dir / "nohelp").string());
    ShowHelp(690);
    ShowHelp(665);
    EXPECT_TRUE(window.shown.empty());
    ASSERT_EQ(display.errors.size(), 1u);
    EXPECT_NE(display.errors[0].first.find("help pages are missing"), std::string::npos);
    EXPECT_EQ(LastHelpContext(), 665);
    SetHelpWindow(nullptr);
}

} // namespace
} // namespace pcb
