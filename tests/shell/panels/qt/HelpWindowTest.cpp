#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtWindow.h"
#include "shell/panels/Help.h"
#include "tests/support/QtApp.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

    TQtHelpWindow window("Layout");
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

// The place of a 640 by 560 help window on a screen of 1920 by 1080 (its free area from
// row 30), beside the owner: clear of the owner where 320 pixels beside it (or 200 above or
// below it) are free, else clear of its open panels, else at the screen's right edge.
TEST(HelpWindow, StandsBesideTheOwnerOrClearOfItsPanels) {
    const QRect screen(0, 30, 1920, 1050);
    const QSize size(640, 560);
    struct Case {
        const char* Name;
        QRect Owner;
        std::vector<QRect> Panels;
        QRect Place;
    } cases[] = {
        {"room on the right", {100, 50, 800, 600}, {}, {900, 50, 640, 560}},
        {"more room on the left", {1100, 50, 800, 600}, {}, {460, 50, 640, 560}},
        {"narrower beside it", {0, 50, 1500, 600}, {}, {1500, 50, 420, 560}},
        {"kept on the screen below", {0, 900, 800, 600}, {}, {800, 520, 640, 560}},
        {"maximised: beside the panels",
         {0, 30, 1920, 1050},
         {{0, 60, 400, 300}, {200, 100, 600, 50}},
         {800, 30, 640, 560}},
        {"maximised, panels left of the middle",
         {0, 30, 1920, 1050},
         {{1500, 60, 300, 300}},
         {860, 30, 640, 560}},
        {"maximised, no panel", {0, 30, 1920, 1050}, {}, {1280, 30, 640, 560}},
        {"panels across the screen: below them",
         {0, 30, 1920, 1050},
         {{100, 60, 1700, 300}},
         {0, 360, 640, 560}},
        {"the screen full of panels",
         {0, 30, 1920, 1050},
         {{0, 30, 1920, 1050}},
         {1280, 30, 640, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HelpWindowPlace(screen, c.Owner, c.Panels, size), c.Place);
    }
}

// The window that asks for help has a question panel open, and in some cases another window
// of the program stands on top beside the panel (as the package preview does beside its
// list); the help window opens clear of the window, or of the panel and the other window
// where the screen has no room beside the window; Esc closes it and the window gets the
// focus back. The caption and the contents name the program that runs.
TEST(HelpWindow, OpensClearOfTheOpenPanelAndEscClosesIt) {
    test::QtApp();
    const fs::path pages = fs::temp_directory_path() / ("help_place_" + std::to_string(::getpid()));
    fs::create_directories(pages);
    std::ofstream(pages / "contexts.map") << "690 index.html\n";
    std::ofstream(pages / "index.html") << "<h1><span class=\"program\">Layout</span> Help</h1>"
                                           "<p><span class=\"program\">Layout</span> is a "
                                           "keyboard-driven editor.</p>";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        int Width;
        const char* Program;
        bool Preview;
    } cases[] = {
        {screen.width() / 2, "Layout", false},
        {screen.width(), "Layout", false},
        {screen.width() / 2, "Boardview", true},
        {screen.width(), "Boardview", true},
    };
    for (const auto& c : cases) {
        const int width = c.Width;
        SCOPED_TRACE(std::to_string(width) + " " + c.Program +
                     (c.Preview ? " with a preview" : ""));
        TQtWindow main;
        main.SetBounds({screen.left(), screen.top(), screen.left() + width, screen.bottom() + 1});
        main.Show();
        std::unique_ptr<TSurface> panel = main.CreateChild({20, 60, 220, 160});
        panel->Show();
        QWidget preview(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        if (c.Preview) {
            preview.setGeometry(main.Widget()->mapToGlobal(QPoint(230, 60)).x(),
                                main.Widget()->mapToGlobal(QPoint(230, 60)).y(), 150, 372);
            preview.show();
        }
        main.Activate();
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                test::QtApp().Pump(false);
                return QApplication::activeWindow() == main.Widget();
            },
            5000));
        TQtHelpWindow window(c.Program);
        SetHelpWindow(&window);
        SetHelpFolder(pages.string());
        ShowHelp(HelpFinderContext);
        ASSERT_TRUE(window.IsVisible());
        EXPECT_EQ(window.Window()->windowTitle().toStdString(), std::string(c.Program) + " Help");
        const std::string contents =
            window.Window()->findChild<QTextBrowser*>()->toPlainText().toStdString();
        EXPECT_NE(contents.find(std::string(c.Program) + " is a keyboard-driven editor."),
                  std::string::npos)
            << contents;
        EXPECT_EQ(contents.find(std::string(c.Program) == "Layout" ? "Boardview" : "Layout"),
                  std::string::npos)
            << contents;
        const QRect help = window.Window()->frameGeometry();
        const QRect panelOnScreen(main.Widget()->mapToGlobal(QPoint(20, 60)), QSize(200, 100));
        EXPECT_FALSE(help.intersects(panelOnScreen)) << "over the panel";
        if (c.Preview) {
            EXPECT_FALSE(help.intersects(preview.frameGeometry())) << "under the other window";
        }
        if (width < screen.width()) {
            EXPECT_FALSE(help.intersects(main.Widget()->frameGeometry())) << "over the window";
        }
        EXPECT_TRUE(screen.contains(help))
            << help.x() << "," << help.y() << " " << help.width() << "x" << help.height() << " on "
            << screen.width() << "x" << screen.height();

        ASSERT_TRUE(test::WaitUntil(
            [&] {
                test::QtApp().Pump(false);
                return QApplication::activeWindow() == window.Window();
            },
            5000));
        QWidget* focus =
            window.Window()->focusWidget() ? window.Window()->focusWidget() : window.Window();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &esc);
        EXPECT_FALSE(window.IsVisible()) << "Esc left it open";
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                test::QtApp().Pump(false);
                return QApplication::activeWindow() == main.Widget();
            },
            5000))
            << "the focus did not come back";
        SetHelpWindow(nullptr);
        Help.Reset();
    }
    fs::remove_all(pages);
}

} // namespace
} // namespace pcb
