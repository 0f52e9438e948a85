// The real programs under Xvfb: Help > Contents opens the help window, captioned with the
// program's name, while the main menu and the Help menu are open; it stands clear of them,
// Esc closes it, and the main window has the focus again, so that the next keys reach the
// menus. Help asked in the package list stands clear of the package preview.
#include "tests/app/LayoutUnderX.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace pcb::test {
namespace {

// The editor, or the viewer with a true parameter.
class HelpUnderX : public LayoutUnderX, public ::testing::WithParamInterface<bool> {
protected:
    // Whether window Upper lies above window Lower: xwininfo lists the screen's windows from
    // the top down.
    bool StackedAbove(const std::string& upper, const std::string& lower) const {
        int status = -1;
        const std::string tree =
            RunTool({"xwininfo", "-root", "-children"}, {"DISPLAY=" + x->Display}, ToolMs, status);
        const auto at = [&tree](const std::string& id) {
            std::ostringstream hex;
            hex << "0x" << std::hex << std::stoul(id);
            return tree.find(hex.str() + " ");
        };
        return at(upper) != std::string::npos && at(upper) < at(lower);
    }
    // Whether window Id asks a window manager to keep it above the others, as the preview
    // does.
    bool KeptAbove(const std::string& id) const {
        int status = -1;
        return RunTool({"xprop", "-id", id, "_NET_WM_STATE"}, {"DISPLAY=" + x->Display}, ToolMs,
                       status)
                   .find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }
    HelpUnderX() {
        if (!GetParam()) return;
        program = BoardviewProgram;
        caption = "Tavrino 4.40 Boardview";
        name = "Boardview";
    }
    std::string name = "Layout";
};

TEST_P(HelpUnderX, HelpContentsOpensClearOfTheMenusAndEscClosesIt) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "100", "space", "h"});
    const QImage menus = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "c"});
    const std::vector<std::string> shown = OtherWindowsWhen(1);
    ASSERT_EQ(shown.size(), 1u) << "no help window";
    EXPECT_EQ(WindowName(shown[0]), name + " Help");
    const QRect help = Geometry(shown[0]);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(help));
    // The menus are the blocks of the screen that differ from the board alone (the hidden
    // cursor marker's lines are thinner).
    const auto differs = [&](int px, int py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (menus.pixel(px + dx, py + dy) == before.pixel(px + dx, py + dy)) return false;
        return true;
    };
    int covered = 0, panels = 0;
    for (int py = board.top() + 1; py < board.bottom(); ++py)
        for (int px = board.left() + 1; px < board.right(); ++px)
            if (differs(px, py)) {
                ++panels;
                if (help.contains(px, py)) ++covered;
            }
    ASSERT_GT(panels, 0) << "no menus";
    EXPECT_EQ(covered, 0) << "the help window covers the menus";
    ASSERT_TRUE(FocusComesTo(shown[0]));
    Xdotool(*x, {"key", "Escape"});
    EXPECT_TRUE(OtherWindowsWhen(0).empty()) << "Esc left the help window open";
    EXPECT_TRUE(FocusComesTo(mainId)) << "the focus did not come back";
    // Three Esc close the two menus and leave the board as it was.
    Xdotool(*x, {"key", "--delay", "100", "Escape", "Escape"});
    EXPECT_EQ(x->SettledScreen(board, menus.copy(board)).copy(board), before.copy(board));
    Xdotool(*x, {"key", "--delay", "100", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
}

// Place > Component > Get Package (by Name) with the mask "*" lists the example library's packages
// with the preview of the first beside the list; Alt+H there opens the help window, and no part of
// it lies under the preview, which stays on top.
TEST_P(HelpUnderX, HelpInThePackageListIsNotHiddenByThePreview) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "150", "space", "p", "c", "g", "asterisk", "Return"});
    const std::vector<std::string> preview = OtherWindowsWhen(1);
    ASSERT_EQ(preview.size(), 1u) << "no preview beside the package list";
    Xdotool(*x, {"key", "alt+h"});
    const std::vector<std::string> shown = OtherWindowsWhen(2);
    ASSERT_EQ(shown.size(), 2u) << "no help window";
    const std::string help = shown[0] == preview[0] ? shown[1] : shown[0];
    EXPECT_EQ(WindowName(help), name + " Help");
    const QRect helpFrame = Geometry(help), previewFrame = Geometry(preview[0]);
    EXPECT_TRUE(KeptAbove(preview[0]));
    EXPECT_TRUE(!helpFrame.intersects(previewFrame) ||
                (KeptAbove(help) && StackedAbove(help, preview[0])))
        << "the preview covers the help window: help " << helpFrame.x() << "," << helpFrame.y()
        << " " << helpFrame.width() << "x" << helpFrame.height() << ", preview " << previewFrame.x()
        << "," << previewFrame.y() << " " << previewFrame.width() << "x" << previewFrame.height();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(helpFrame));
    ASSERT_TRUE(FocusComesTo(help));
    Xdotool(*x, {"key", "Escape"});
    EXPECT_EQ(OtherWindowsWhen(1).size(), 1u) << "Esc left the help window open";
    // Esc closes the list and the preview goes; the menus close and the program quits.
    Xdotool(*x, {"key", "--delay", "150", "Escape"});
    EXPECT_TRUE(OtherWindowsWhen(0).empty()) << "the preview stayed";
    Xdotool(*x, {"key", "--delay", "150", "Escape", "Escape", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpUnderX, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Boardview" : "Layout");
                         });

} // namespace
} // namespace pcb::test
