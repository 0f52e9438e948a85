// Termination requests while Qt shows its own warning inside a file dialog that needs an
// existing file (a typed name that names none): the request ends the warning and the dialog
// at once and the close goes on as from a plain dialog. On an unchanged board the program
// ends; on a changed one Quit asks to save, and a second request, however soon after the
// first, writes the crash save, which holds the edit.
#include "tests/app/LayoutEditRun.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

struct TMustExistDialog {
    const char* id;
    std::vector<std::string> opening; // the keys that open it from the board
};

void PrintTo(const TMustExistDialog& dialog, std::ostream* out) {
    *out << dialog.id;
}

const TMustExistDialog MustExistDialogs[] = {
    {"LoadDriver", {"space", "f", "a", "l"}},
    {"ReadConfiguration", {"space", "f", "a", "r"}},
};

class LayoutCloseUnderX : public LayoutUnderX {
protected:
    // The copy of the example board shown, edited first when Edit, with Qt's warning for a
    // name that does not exist shown over Dialog.
    void WarningShownIn(const TMustExistDialog& dialog, bool edit) {
        copy = CopyOfExampleBoard();
        WriteStartupMacro(dir, edit ? DrawThenMarkKeys : "<Space><WRITEWND><Enter><Esc>");
        ASSERT_NO_FATAL_FAILURE(ShowBoard(copy));
        ASSERT_TRUE(Appears(dir / "Window.txt")) << "the macro did not end";
        std::vector<std::string> keys{"key", "--delay", "100"};
        keys.insert(keys.end(), dialog.opening.begin(), dialog.opening.end());
        Xdotool(*x, keys);
        const std::vector<std::string> shown = OtherWindowsWhen(1);
        ASSERT_EQ(shown.size(), 1u) << "no dialog";
        ASSERT_TRUE(FocusComesTo(shown[0]));
        Xdotool(*x, {"type", "--delay", "20", "Nothing"});
        Xdotool(*x, {"key", "Return"});
        ASSERT_EQ(OtherWindowsWhen(2).size(), 2u) << "no warning";
    }

    std::string copy;
    const std::string err = dir / "Copy.Err";
};

// One run a case: each has its own X server.
class LayoutCloseAtWarning : public LayoutCloseUnderX,
                             public ::testing::WithParamInterface<TMustExistDialog> {};

TEST_P(LayoutCloseAtWarning, ARequestEndsTheProgramOnAnUnchangedBoard) {
    ASSERT_NO_FATAL_FAILURE(WarningShownIn(GetParam(), false));
    EXPECT_EQ(run->Close(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LayoutCloseAtWarning, ::testing::ValuesIn(MustExistDialogs),
                         [](const auto& info) { return std::string(info.param.id); });

// The save question comes: No to it ends the program with the board as it was.
TEST_F(LayoutCloseUnderX, ARequestAtTheWarningOnAChangedBoardAsksToSave) {
    ASSERT_NO_FATAL_FAILURE(WarningShownIn(MustExistDialogs[0], true));
    run->Send(SIGHUP);
    ASSERT_TRUE(OtherWindowsWhen(0).empty()) << "the dialog stayed";
    ASSERT_TRUE(FocusComesTo(mainId));
    // A key sent before the question is drawn would go to the menu behind it.
    ASSERT_FALSE(x->SettledScreen(window, QImage()).isNull());
    Xdotool(*x, {"key", "n"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_FALSE(std::filesystem::exists(err));
}

// The second request a given time after the first: while the first still ends the dialogs,
// or once Quit asks.
class LayoutSecondRequestAtWarning : public LayoutCloseUnderX,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(LayoutSecondRequestAtWarning, SavesTheEditToErr) {
    ASSERT_NO_FATAL_FAILURE(WarningShownIn(MustExistDialogs[1], true));
    EXPECT_EQ(run->SendTwice(SIGTERM, GetParam()), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));
    EXPECT_EQ(LayoutSegments(ReadFile(err)), LayoutSegments(ReadFile(ExampleBoard)) + 1);
}

INSTANTIATE_TEST_SUITE_P(GapsMs, LayoutSecondRequestAtWarning, ::testing::Values(1, 1000));

} // namespace
} // namespace pcb::test
