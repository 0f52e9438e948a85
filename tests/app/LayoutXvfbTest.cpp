// The real program under a real X server (Xvfb): the screen shows the board moved by the
// view's pan, the menus and panels over it, and the files the keys write.
#include "tests/app/ConfigBytes.h"
#include "tests/app/LayoutUnderX.h"
#include "tests/support/GoldenImage.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace pcb::test {
namespace {

// The shift Dx at which After shows Before moved left by Dx in most of Area; 0 for none.
int LeftShift(const QImage& before, const QImage& after, const QRect& area) {
    for (int dx = 1; dx < area.width() / 2; ++dx) {
        int same = 0, total = 0;
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x + dx <= area.right(); x += 3) {
                ++total;
                same += after.pixel(x, y) == before.pixel(x + dx, y);
            }
        if (total && same * 100 >= total * 97) return dx;
    }
    return 0;
}

TEST_F(LayoutUnderX, KeysFromOutsideMoveTheViewOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    // Walk the cursor past the right edge of the view, with a pause on the way: the second
    // steps go once the screen shows the first.
    std::vector<std::string> steps{"key", "--delay", "20"};
    steps.insert(steps.end(), 9, "Right");
    Xdotool(*x, steps);
    x->SettledScreen(board, before.copy(board));
    Xdotool(*x, steps);
    const QImage after = x->SettledScreen(board, before.copy(board));

    EXPECT_NE(before.copy(board), after.copy(board));
    EXPECT_GT(LeftShift(before, after, board), 0) << "the board did not move left";

    ASSERT_EQ(run->Close(), 0);
    // What the screen shows is what the program drew.
    EXPECT_EQ(after.copy(board), run->BackBuffer().copy(0, 48, 800, 600 - 48));
}

TEST_F(LayoutUnderX, SpaceOpensTheMainMenuAndEscLeavesTheWindowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "space"});
    const QImage menu = x->SettledScreen(board, before.copy(board));
    // The menu panel lies over the board's top left corner, below the status panel.
    EXPECT_NE(menu.copy(board.left(), board.top(), 100, 100),
              before.copy(board.left(), board.top(), 100, 100))
        << "no menu on the screen";
    Xdotool(*x, {"key", "Escape"});
    const QImage after = x->SettledScreen(board, menu.copy(board));

    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the menu";
    ASSERT_EQ(run->Close(), 0);
    EXPECT_EQ(run->BackBuffer().copy(0, 48, 800, 600 - 48), before.copy(board));
}

// Space B V opens the Library menu's file list over the main menu and the Library menu; three
// Esc close the list, the Library menu and the main menu.
TEST_F(LayoutUnderX, SpaceBVListsTheLibraryFilesAndThreeEscRestoreTheWindow) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "150", "space", "b"});
    const QImage library = x->SettledScreen(board, before.copy(board));
    Xdotool(*x, {"key", "v"});
    const QImage list = x->SettledScreen(board, library.copy(board));
    // The list lies right of the Library menu's left edge, over the board's top.
    EXPECT_NE(list.copy(board.left() + 60, board.top(), 300, 60),
              library.copy(board.left() + 60, board.top(), 300, 60))
        << "no list on the screen";
    Xdotool(*x, {"key", "--delay", "150", "Escape", "Escape", "Escape"});
    const QImage after = x->SettledScreen(board, list.copy(board));
    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the menus";
    ASSERT_EQ(run->Close(), 0);
}

// The pad-type list opens with the preview beside its panel, 10 pixels to the right at the
// panel's top, showing the highlighted type; the keyboard stays with the main window, so
// three Esc close the list, the Dimensions menu and the main menu, and the preview goes.
TEST_F(LayoutUnderX, SpaceDPShowsThePadTypeListWithThePreviewBesideIt) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "100", "space", "d", "p"});
    const std::vector<std::string> shown = OtherWindowsWhen(1);
    ASSERT_EQ(shown.size(), 1u) << "no preview beside the list";
    const QRect preview = Geometry(shown[0]);
    EXPECT_EQ(preview.size(), QSize(150, 372));
    EXPECT_TRUE(window.contains(preview.topLeft())) << "the preview lies off the window";
    // The type shown names the caption.
    EXPECT_NE(Xdotool(*x, {"getwindowname", shown[0]}), "PadStackView\n");
    // The list's panel ends 10 pixels left of the preview, at its top.
    const QPoint edge = preview.topLeft() + QPoint(-11, 5);
    const QRect shownArea = window.united(preview);
    const auto cut = [&](const QImage& shown) {
        return DownToPanelEnd(shown, before, shownArea, edge - QPoint(10, 0));
    };
    const QImage list =
        x->GoldenScreen(x->SettledScreen(board, before.copy(board)), "pad_type_list", cut);
    EXPECT_NE(list.pixel(edge), before.pixel(edge)) << "no panel left of the preview";
    EXPECT_EQ(list.pixel(edge + QPoint(5, 0)), before.pixel(edge + QPoint(5, 0)));
    // Above the main window, which has the keyboard back.
    const QRect over = preview & window;
    EXPECT_NE(list.copy(over), before.copy(over)) << "the preview lies under the main window";
    ExpectGoldenImage(cut(list), "pad_type_list");

    Xdotool(*x, {"key", "--delay", "100", "Escape", "Escape", "Escape"});
    EXPECT_TRUE(OtherWindowsWhen(0).empty()) << "the preview stayed";
    const QImage after = x->SettledScreen(board, list.copy(board));
    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the list";
    ASSERT_EQ(run->Close(), 0);
}

// All Layers of Check Violations on a board without violations: the report window, and
// one Esc closes it and every menu, leaving the board unmarked.
TEST_F(LayoutUnderX, SpaceDCAShowsTheCollisionStatisticsAndEscLeavesTheWindowAsItWas) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key", "--delay", "100", "space", "d", "c", "a"});
    const auto cut = [&](const QImage& shown) {
        return DownToPanelEnd(shown, before, window, board.topLeft() + QPoint(300, 60));
    };
    const QImage report =
        x->GoldenScreen(x->SettledScreen(board, before.copy(board)), "collision_statistics", cut);
    EXPECT_NE(report.copy(board), before.copy(board)) << "no report on the screen";
    ExpectGoldenImage(cut(report), "collision_statistics");

    Xdotool(*x, {"key", "Escape"});
    const QImage after = x->SettledScreen(board, report.copy(board));
    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the report";
    ASSERT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

// The pixels of Image in Colour.
int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The red pixels on the screen once Done takes their count, or when waiting ends.
int RedOnScreen(const TXServer& x, const std::function<bool(int)>& done) {
    int red = 0;
    WaitUntil([&] { return done(red = CountColour(x.Screen(), qRgb(255, 0, 0))); }, SettleMs, 100);
    return red;
}

// A FIFO named as the board would block a plain open for ever: the program shows the
// error panel instead and still ends when asked to.
TEST_F(LayoutUnderX, AFifoAsTheBoardShowsTheErrorAndTheProgramEndsOnRequest) {
    const std::string fifo = dir / "board.PCB";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(Start(fifo));
    Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "Tavrino 4.40 Layout"});
    // The title " ERROR: " of the error panel is red; the empty board shows no red.
    const int shown = RedOnScreen(*x, [](int red) { return red > 0; });
    EXPECT_GT(shown, 0) << "no error panel on the screen";
    EXPECT_EQ(run->Close(), 0);
}

// The board given is the board of the title; closing the window on an unchanged board asks
// nothing and ends the program.
TEST_F(LayoutUnderX, TheCaptionNamesTheBoardAndClosingEndsTheProgram) {
    const std::string board = dir / "Copy.PCB", status = dir / "status.txt";
    std::filesystem::copy_file(ExampleBoard, board);
    ASSERT_NO_FATAL_FAILURE(StartWith({"PCB_STATUS_FILE=" + status}, {board}));
    // Closed once the window names the board.
    Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "/Copy\\.PCB"});
    EXPECT_EQ(run->Close(), 0);
    std::ifstream in(status, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    EXPECT_EQ(caption, "Caption=Tavrino 4.40 Layout - [" + board + "]");
    EXPECT_FALSE(std::filesystem::exists(dir / "Copy.PC$"));
}

// A termination request while Load Board's open dialog is shown cancels the dialog and ends
// the program as closing its window does on an unchanged board.
TEST_F(LayoutUnderX, ATerminationRequestWhileTheOpenDialogIsShownEndsTheProgram) {
    const std::string copy = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
    Xdotool(*x, {"key", "--delay", "150", "space", "f", "l"});
    const std::vector<std::string> shown = OtherWindowsWhen(1);
    ASSERT_EQ(shown.size(), 1u) << "no dialog";
    EXPECT_EQ(Xdotool(*x, {"getwindowname", shown[0]}), "Open\n");
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

// A board whose name begins with '-', given after "--", is the board of the window's title;
// the caption is the board's alone, the program's title (the board's name) is the icon's.
TEST_F(LayoutUnderX, AfterTwoDashesABoardNamedLikeAnOptionIsTheBoardOfTheTitle) {
    const std::string board = dir / "-odd.PCB";
    std::filesystem::copy_file(ExampleBoard, board);
    ASSERT_NO_FATAL_FAILURE(StartWith({}, {"--", "-odd.PCB"}));
    const std::string window =
        Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "/-odd\\.PCB"});
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    EXPECT_EQ(WindowName(id), "Tavrino 4.40 Layout - [" + board + "]");
    EXPECT_EQ(IconName(id), "-odd");
    EXPECT_EQ(run->Close(), 0);
}

// A configuration of another kind: its error shows once the window is there, Enter closes
// it, and the file is left as it was when Space Q ends the program.
TEST_F(LayoutUnderX, AConfigurationOfAnotherKindShowsItsErrorAndIsLeftAlone) {
    const std::string other =
        "Layout Configuration (Ver. 4.30 P97)\r\n\x1A" + std::string(900, 'x');
    WriteFile(dir / "Layout.Cnf", other);
    x = std::make_unique<TXServer>(dir);
    ASSERT_FALSE(x->Display.empty()) << "Xvfb did not start";
    run = std::make_unique<TLayoutRun>(
        dir, std::vector<std::string>{"DISPLAY=" + x->Display, "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(run->Started());
    Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "Tavrino 4.40 Layout"});
    const int withPanel = RedOnScreen(*x, [](int red) { return red > 0; });
    EXPECT_GT(withPanel, 0) << "no error panel on the screen";
    Xdotool(*x, {"key", "Return"});
    EXPECT_LT(RedOnScreen(*x, [withPanel](int red) { return red < withPanel; }), withPanel)
        << "the error panel stayed";
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), other);
}

// The keys a user types: Space F S Enter saves the board under its own name and keeps the
// old file as its backup; Space Q then ends the program without a question.
TEST_F(LayoutUnderX, SpaceFSEnterSavesTheBoardWithItsBackupAndSpaceQEndsTheProgram) {
    const std::string board = CopyOfExampleBoard();
    ASSERT_NO_FATAL_FAILURE(ShowBoard(board));
    // Enter waits for the save dialog to have the focus.
    ASSERT_FALSE(RunDialog({"space", "f", "s"}, "", "Return").empty()) << "no save dialog";
    ASSERT_TRUE(Appears(dir / "Copy.PC$")) << "no backup after the save";
    EXPECT_EQ(ReadFile(dir / "Copy.PC$"), ReadFile(ExampleBoard));
    EXPECT_FALSE(ReadFile(board).empty());

    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
}

// Space Q in a folder whose configuration holds only its header: the whole file of the
// defaults is written with the board as its newest recent file, the old one as the backup.
TEST_F(LayoutUnderX, SpaceQWritesTheWholeConfigurationBesideTheOldOne) {
    WriteFile(dir / "Layout.Cnf", ConfigHeader);
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
    ExpectDefaultsWrittenAfter(ReadFile(dir / "Layout.Cnf"), ExampleBoard);
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), ConfigHeader);
}

} // namespace
} // namespace pcb::test
