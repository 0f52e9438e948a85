// The help data beside the program covers the code: every help number the code passes to
// a message, a question, a prompt or the help window has a page.
#include "shell/panels/Help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace pcb {
namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = fs::path(PCB_TEST_DATA_DIR) / "../../..";

// Help numbers appear in the code as constants named ...Help, as the help argument of the
// calls that take one, or after a menu caption.
std::map<unsigned, std::string> HelpNumbersInCode() {
    static const std::regex forms[] = {
        std::regex(R"(\b\w*Help\w*\s*=\s*(\d+)\b)"),
        std::regex(R"(\bShowError\s*\([^;]*,\s*(\d+)\s*\))"),
        std::regex(R"(\bAsk\w*\s*\([^;]*,\s*(\d+)\s*[,)])"),
        std::regex(R"(\bShow(?:Help|Prompt)\s*\(\s*(\d+)\s*\))"),
        // A menu caption (it has a hot-letter mark) followed by its help number.
        std::regex(R"("[^"\n]*>[^"\n]*"\s*,\s*(\d+)\s*,)"),
    };
    std::map<unsigned, std::string> numbers;
    for (const char* folder : {"board", "shell", "editing", "routing", "output", "app"}) {
        if (!fs::exists(SourceRoot / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(SourceRoot / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (const std::regex& form : forms)
                for (std::sregex_iterator m(source.begin(), source.end(), form), end; m != end; ++m)
                    numbers.emplace(std::stoul((*m)[1]), entry.path().filename().string());
        }
    }
    return numbers;
}

std::map<unsigned, std::string> HelpMap() {
    std::ifstream map(SourceRoot / "help/pages/contexts.map");
    std::map<unsigned, std::string> pages;
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream fields(line);
        unsigned number;
        std::string page;
        if (line.empty() || line[0] == '#' || !(fields >> number >> page)) continue;
        pages[number] = page;
    }
    return pages;
}

TEST(HelpPages, EveryHelpNumberOfTheCodeHasAPage) {
    const auto numbers = HelpNumbersInCode();
    const auto pages = HelpMap();
    ASSERT_FALSE(numbers.empty());
    EXPECT_TRUE(numbers.count(665)) << "the scan no longer finds the syntax-error help";
    for (const auto& [number, file] : numbers) {
        const auto page = pages.find(number);
        EXPECT_TRUE(page != pages.end()) << "help " << number << " (" << file << ") has no page";
    }
    for (const auto& [number, page] : pages)
        EXPECT_TRUE(fs::exists(SourceRoot / "help/pages" / page)) << number << " " << page;
    EXPECT_TRUE(pages.count(HelpFinderContext));
    EXPECT_TRUE(pages.count(HelpOnHelpContext));
}

TEST(HelpPages, TheBuiltPromptFileHasAPromptForEveryPage) {
    LoadPromptsFrom(std::string(PCB_PROGRAM_DIR) + "/Layout.Prm");
    ASSERT_TRUE(PromptsLoaded());
    for (const auto& [number, page] : HelpMap()) {
        if (number == 0) continue; // no topic of its own
        std::string text;
        GetPrompt(uint16_t(number), text);
        EXPECT_FALSE(text.empty()) << "help " << number << " has no prompt";
    }
    Help.Reset();
}

} // namespace
} // namespace pcb
