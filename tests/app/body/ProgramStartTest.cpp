// The program's start-up in its order, on the test platform's clock: what each step finds
// of the steps before it.
#include "tests/app/body/ProgramRun.h"

#include "editing/files/PCBFiles.h"
#include "shell/app/AboutBox.h"
#include "shell/view/GraphScreen.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

constexpr TScreenRect Placement{40, 30, 860, 650};

// What one moment of a run showed.
struct TSeen {
    bool mainShown = false;
    TScreenRect mainBounds;
    std::string board, caption, title;
    std::vector<int64_t> aboutShown, aboutClosed;
};

class ProgramStartTest : public ProgramRunTest {
protected:
    // A scripted event that notes what the run shows then.
    void Note(TTestProgramPlatform& p, TSeen& seen) {
        p.App.Then([&p, &seen] {
            seen.mainShown = p.Main().IsVisible();
            seen.mainBounds = p.Main().NormalBounds();
            seen.board = BoardFile.Name;
            seen.caption = p.Main().Caption;
            seen.title = p.App.Title;
            seen.aboutShown = p.App.DialogForms.front()->ShownAt;
            seen.aboutClosed = p.App.DialogForms.front()->ClosedAt;
        });
    }
    std::string copy = dir / "Copy.PCB";
};

// Run by run: the placement and the recent board that a run keeps come back after the
// start screen of the next run without an argument; the option and the file decide
// whether that board opens.
TEST_F(ProgramStartTest, WithoutAnArgumentTheStartScreenComesFirstThenTheKeptWindowAndBoard) {
    std::filesystem::copy_file(ExampleBoard, copy);
    TSeen first;
    ASSERT_EQ(Run(copy,
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&p] { p.Main().SetNormalBounds(Placement); });
                      Note(p, first);
                      p.Letters(" q");
                  }),
              0);
    EXPECT_TRUE(first.aboutShown.empty()) << "a start screen with an argument";

    TSeen during, after;
    ASSERT_EQ(Run("",
                  [&](TTestProgramPlatform& p) {
                      Note(p, during);
                      // Nothing comes before the box's own timer.
                      p.App.Idle(AboutTimerMs);
                      Note(p, after);
                      p.App.Then([] { PCBFiles.Settings.OpenRecentAtStart = 0; });
                      p.Letters(" q");
                  }),
              0);
    EXPECT_EQ(after.aboutShown, (std::vector<int64_t>{0}));
    EXPECT_EQ(after.aboutClosed, (std::vector<int64_t>{AboutTimerMs}));
    EXPECT_EQ(during.title, ApplicationTitle);
    EXPECT_FALSE(during.mainShown) << "the main window came before the start screen closed";
    // Still the default name: the configuration is read after the start screen.
    EXPECT_EQ(during.board, NewBoardName);
    EXPECT_TRUE(after.mainShown);
    EXPECT_EQ(after.mainBounds, Placement);
    EXPECT_EQ(after.board, copy);
    EXPECT_EQ(after.caption, std::string(MainWindowCaption) + " - [" + copy + "]");

    // The option off: a new board beside the recent one; Enter closes the start screen.
    TSeen off;
    ASSERT_EQ(Run("",
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&p] { p.App.DialogForms.front()->Press(vkReturn); });
                      Note(p, off);
                      p.App.Then([] { PCBFiles.Settings.OpenRecentAtStart = 1; });
                      p.Letters(" q");
                  }),
              0);
    EXPECT_EQ(off.aboutClosed, (std::vector<int64_t>{10}));
    EXPECT_EQ(off.board, dir / "NewBoard.PCB");

    // The option on again, the file gone: a new board too.
    std::filesystem::remove(copy);
    TSeen gone;
    ASSERT_EQ(Run("",
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&p] { p.App.DialogForms.front()->Press(vkEscape); });
                      Note(p, gone);
                      p.Letters(" q");
                  }),
              0);
    EXPECT_EQ(gone.board, dir / "NewBoard.PCB");
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(ProgramStartTest, ABoardThatDoesNotExistShowsNoStartScreenAndBecomesANewBoard) {
    TSeen seen;
    ASSERT_EQ(Run("BOARD",
                  [&](TTestProgramPlatform& p) {
                      Note(p, seen);
                      p.Letters(" q");
                  }),
              0);
    EXPECT_TRUE(seen.aboutShown.empty());
    EXPECT_TRUE(seen.mainShown);
    EXPECT_EQ(seen.board, dir / "BOARD.PCB");
    EXPECT_NE(seen.caption.find("BOARD.PCB"), std::string::npos) << seen.caption;
    // Nothing was drawn on it, so Quit asked nothing and nothing was written but the
    // configuration.
    EXPECT_FALSE(std::filesystem::exists(dir / "BOARD.PCB"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Layout.Cnf"));
}

// The macro file is read once the window shows, before the board named on the command
// line: its error waits in a panel over the shown window.
TEST_F(ProgramStartTest, AMacroFileWithASyntaxErrorShowsItsPanelOverTheShownWindow) {
    std::filesystem::copy_file(ExampleBoard, copy);
    WriteFile(dir / "Layout.Mac", "Macros (\r\n  <Ctrl-Alt-S> \"STARTUP\" 17 (<q>)\r\n)\r\n");
    TSeen atPanel, later;
    ASSERT_EQ(Run(copy,
                  [&](TTestProgramPlatform& p) {
                      Note(p, atPanel);
                      p.Keys({vkEscape});
                      Note(p, later);
                      p.Letters(" q");
                  }),
              0);
    EXPECT_TRUE(atPanel.mainShown);
    EXPECT_EQ(atPanel.board, dir / "NewBoard.PCB") << "the board came before the macro file";
    EXPECT_EQ(later.board, copy);
}

} // namespace
} // namespace pcb::test
