// The real program started without an argument under Xvfb: the About box as its start
// screen comes first, and the main window takes the keyboard once it is closed.
#include "tests/app/ConfigBytes.h"
#include "tests/app/LayoutUnderX.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace pcb::test {
namespace {

class LayoutStartUnderX : public LayoutUnderX {
protected:
    // The id of the shown window of that name once there is one, empty when none came.
    std::string WindowNamed(const std::string& name) const {
        std::istringstream ids(Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", name}));
        std::string id;
        ids >> id;
        return id;
    }
    bool Shown(const std::string& name) const {
        int status = -1;
        const std::string ids = RunTool({"xdotool", "search", "--onlyvisible", "--name", name},
                                        {"DISPLAY=" + x->Display}, ToolMs, status);
        return !ids.empty();
    }
    // The start screen shown alone, then Enter: the main window's id, focused.
    void CloseStartScreenByEnter() {
        const std::string about = WindowNamed("About Tavrino");
        ASSERT_FALSE(about.empty()) << "no start screen";
        EXPECT_EQ(WindowName(about), "About Tavrino");
        EXPECT_EQ(IconName(about), "PCB Layout Editor");
        EXPECT_FALSE(Shown("Tavrino 4.40 Layout")) << "the main window came first";
        ASSERT_TRUE(FocusComesTo(about)) << "the start screen has no keyboard";
        Xdotool(*x, {"key", "Return"});
        mainId = WindowNamed("Tavrino 4.40 Layout");
        ASSERT_FALSE(mainId.empty()) << "no main window after the start screen";
        EXPECT_TRUE(FocusComesTo(mainId)) << "the main window has no keyboard";
        EXPECT_FALSE(Shown("About Tavrino"));
    }
};

TEST_F(LayoutStartUnderX, WithoutAnArgumentEnterClosesTheStartScreenAndTheMainWindowStays) {
    WriteFile(dir / "Layout.Cnf", ConfigHeader);
    ASSERT_NO_FATAL_FAILURE(StartWith({}, {}));
    ASSERT_NO_FATAL_FAILURE(CloseStartScreenByEnter());
    // The edit loop answers a key in the window: Space opens the main menu over the board.
    window = Geometry(mainId);
    const QImage shown = x->SettledScreen(window, QImage());
    const QImage menu = ShownAfterKey("space", shown);
    EXPECT_NE(menu.copy(window), shown.copy(window)) << "no menu after the start screen";
    EXPECT_TRUE(Shown("Tavrino 4.40 Layout")) << "the main window went with the start screen";
    EXPECT_EQ(run->Close(), 0);
}

// A termination request while the start screen shows ends the run before the
// configuration is read, so it is not written either.
TEST_F(LayoutStartUnderX, ATerminationRequestDuringTheStartScreenLeavesTheConfigurationAlone) {
    WriteFile(dir / "Layout.Cnf", ConfigHeader);
    ASSERT_NO_FATAL_FAILURE(StartWith({}, {}));
    ASSERT_FALSE(WindowNamed("About Tavrino").empty()) << "no start screen";
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), ConfigHeader);
    EXPECT_FALSE(std::filesystem::exists(dir / "Layout.Cn$"));
}

// The board of the run before comes back after the start screen: Space F S saves it beside
// its backup, and no new board appears.
TEST_F(LayoutStartUnderX, AfterTheStartScreenTheMostRecentBoardOpensAndSavesInPlace) {
    const std::string board = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(board));
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);

    run = std::make_unique<TLayoutRun>(
        dir, std::vector<std::string>{"DISPLAY=" + x->Display, "QT_QPA_PLATFORM=xcb"},
        std::vector<std::string>{});
    ASSERT_TRUE(run->Started());
    ASSERT_NO_FATAL_FAILURE(CloseStartScreenByEnter());
    // The board loads after the window shows: its name comes into the caption then.
    const std::string title = "Tavrino 4.40 Layout - [" + board + "]";
    EXPECT_EQ(CaptionWith(title), title);
    EXPECT_EQ(IconName(mainId), "Copy");
    ASSERT_FALSE(RunDialog({"space", "f", "s"}, "", "Return").empty()) << "no save dialog";
    ASSERT_TRUE(Appears(dir / "Copy.PC$")) << "no backup after the save";
    EXPECT_FALSE(std::filesystem::exists(dir / "NewBoard.PCB"));
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
}

} // namespace
} // namespace pcb::test
