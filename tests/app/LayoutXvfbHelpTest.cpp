// The real programs under Xvfb: Help > Contents opens the help window, captioned as the
// help of both, while the main menu and the Help menu are open; it stands clear of them, Esc
// closes it, and the main window has the focus again, so that the next keys reach the menus.
#include "tests/app/LayoutUnderX.h"

#include <QImage>
#include <gtest/gtest.h>
#include <string>

namespace pcb::test {
namespace {

// The editor, or the viewer with a true parameter.
class HelpUnderX : public LayoutUnderX, public ::testing::WithParamInterface<bool> {
protected:
    HelpUnderX() {
        if (!GetParam()) return;
        program = BoardviewProgram;
        caption = "Tavrino 4.40 Boardview";
    }
};

TEST_P(HelpUnderX, HelpContentsOpensClearOfTheMenusAndEscClosesIt) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "100", "space", "h"});
    const QImage menus = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "c"});
    const std::vector<std::string> shown = OtherWindowsWhen(1);
    ASSERT_EQ(shown.size(), 1u) << "no help window";
    EXPECT_EQ(WindowName(shown[0]), "Layout Help");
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

INSTANTIATE_TEST_SUITE_P(Programs, HelpUnderX, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Boardview" : "Layout");
                         });

} // namespace
} // namespace pcb::test
