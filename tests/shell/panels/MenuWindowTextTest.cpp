/*
 * Checks the text that a menu gives to the clipboard and to the window file. A test builds a menu,
 * queues the copy or write key with an Esc behind it and runs the menu, then compares the whole
 * text. For the file, the dialogs and the question about an existing file are answered from
 * scripts set up before the run.
 */
#include "board/fileio/IOFile.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/shell/MenuFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pcb::test {
namespace {

namespace fs = std::filesystem;

class MenuWindowTextTest : public MenuTest {
protected:
    MenuWindowTextTest() {
        // WindowFile outlives the test, so its name is kept here and put back by the destructor.
        savedName = WindowFile.Name;
        // The process number keeps test programs running side by side out of each other's
        // directory.
        dir = fs::path(::testing::TempDir()) / ("menu_text_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~MenuWindowTextTest() override {
        WindowFile.Name = savedName;
        fs::remove_all(dir);
    }
    // Grid with a value, a choice, a submenu with its marker, a separator and a '&'.
    std::unique_ptr<TSubMenu> Build() {
        // The byte 7 parts a caption from its value. The literal is split after it because the
        // digits 25 would otherwise be read as part of the hex escape.
        return std::make_unique<TSubMenu>(
            ">Options", 1, NoMenuAction,
            new TMenuEntry(
                ">Grid\x07"
                "25",
                2,
                new TMenuChoice(">Hints", 3, hints, "O>ff|>On",
                                new TSubMenu(">Colors", 4, NoMenuAction,
                                             new TMenuEntry(">Red", 5, nullptr),
                                             new TMenuEntry("Save & >Quit|", 6, nullptr)))),
            nullptr);
    }
    static std::string Read(const fs::path& p) {
        // Binary mode keeps the \r\n pairs that the checks compare.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    uint8_t hints = 1;
    std::string savedName;
    fs::path dir;
    // Values begin two columns after the longest caption: "Save & Quit" has 11 characters, so they
    // start at column 13. The '>' and '|' marks are dropped, the '&' stays.
    const std::string expected = "Options\r\n"
                                 "Grid         25\r\n"
                                 "Hints        On\r\n"
                                 "Colors       \xBB\r\n"
                                 "Save & Quit\r\n";
};

TEST_F(MenuWindowTextTest, CtrlInsCopiesTheInnermostMenu) {
    auto menu = Build();
    Push({0x22D, EscKey});
    menu->Execute();
    EXPECT_EQ(app.Clipboard, expected);
    EXPECT_EQ(Bells(TBeepKind::Simple), 0);

    app.ClipboardFails = true;
    Push({0x22D, EscKey});
    menu->Execute();
    EXPECT_EQ(Bells(TBeepKind::Simple), 1);
}

TEST_F(MenuWindowTextTest, TheWindowFileIsAppendedOverwrittenOrLeftByTheAnswer) {
    const fs::path file = dir / "Window.txt";
    ScriptedDialogs dialogs;
    ScriptedQuestions questions;
    auto menu = Build();

    // A new file: no question.
    dialogs.Choose(file.string());
    Push({WriteWndKey, EscKey});
    menu->Execute();
    // An empty line follows the menu in the file, though not on the clipboard.
    EXPECT_EQ(Read(file), expected + "\r\n");
    EXPECT_TRUE(questions.asked.empty());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Filter, "Text Files (*.txt)|*.txt|Any Files (*.*)|*.*");
    EXPECT_EQ(dialogs.requests[0].FileName, "Window.txt");

    struct Case {
        TAnswer answer;
        std::string contents;
    };
    const Case cases[] = {
        {ansYes, "old\r\n" + expected + "\r\n"}, // Yes appends
        {ansNo, expected + "\r\n"},              // No overwrites
        {ansCancel, "old\r\n"},                  // Cancel writes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The temporary stream closes at the end of this statement, so the old contents are on
        // disk before the menu writes.
        std::ofstream(file, std::ios::binary) << "old\r\n";
        questions.asked.clear();
        questions.answers = {c.answer};
        dialogs.Choose(file.string());
        Push({WriteWndKey, EscKey});
        menu->Execute();
        EXPECT_EQ(Read(file), c.contents);
        const AskedQuestion append{
            " File already exists: ", " Append to file " + file.string() + "? ", 145};
        EXPECT_EQ(questions.asked, std::vector<AskedQuestion>{append});
    }
}

TEST_F(MenuWindowTextTest, ItemsScrolledOutOfViewAreCopiedToo) {
    metrics.Height = 150; // three rows fit
    std::vector<std::string> rows;
    rows.reserve(12);
    for (int i = 0; i < 12; ++i)
        rows.push_back("Row " + std::to_string(i));
    TListMenu list("Rows", 1, rows, nullptr);
    // Making the last item current scrolls the list, so the rows missing from view are those at
    // the top.
    SetMenuCurrent(list, 11);
    Push({0x22D, EscKey});
    list.Execute();
    // Guards the premise: if all twelve rows fitted, the comparison below would prove nothing
    // about scrolling.
    EXPECT_EQ(list.VisibleRows, 3);
    std::string all = "Rows\r\n";
    for (const std::string& r : rows)
        all += r + "\r\n";
    EXPECT_EQ(app.Clipboard, all);
}

} // namespace
} // namespace pcb::test
