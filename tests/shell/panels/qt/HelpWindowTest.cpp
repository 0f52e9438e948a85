#include "platform/qt/QtHelpWindow.h"
#include "shell/panels/Help.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pcb {
namespace {

namespace fs = std::filesystem;

// The help window as the program shows it, on Qt's offscreen desktop.
TEST(HelpWindow, ShowsContentsContextAndMissingPagesAndClosesAtExit) {
    test::QtApp();
    const fs::path pages =
        fs::temp_directory_path() / ("help_window_" + std::to_string(::getpid()));
    fs::create_directories(pages);
    std::ofstream(pages / "contexts.map") << "690 index.html\n665 syntax.html\n";
    std::ofstream(pages / "index.html") << "<h1>Contents</h1><a href=\"syntax.html\">Syntax</a>";
    std::ofstream(pages / "syntax.html") << "<h1>Syntax error</h1>";

    TQtHelpWindow window;
    SetHelpWindow(&window);
    SetHelpFolder(pages.string());
    EXPECT_FALSE(window.IsVisible());

    ShowHelp(HelpFinderContext);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(fs::path(window.CurrentPage()).filename(), "index.html");
    EXPECT_EQ(window.Notice(), "");

    ShowHelp(665);
    EXPECT_EQ(fs::path(window.CurrentPage()).filename(), "syntax.html");

    ShowHelp(4321);
    EXPECT_EQ(fs::path(window.CurrentPage()).filename(), "index.html");
    EXPECT_EQ(window.Notice(), "There is no help page for topic 4321; the contents are shown.");

    ShutDownHelp();
    EXPECT_FALSE(window.IsVisible());
    SetHelpWindow(nullptr);
    Help.Reset();
    fs::remove_all(pages);
}

} // namespace
} // namespace pcb
