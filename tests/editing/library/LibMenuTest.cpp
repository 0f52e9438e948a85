// The Library menu: its items and their enabling, adding files through the dialog, the
// file list's text, the library loaded as the board, the second instance's argument list
// and the library folder beside the program.
#include "editing/library/LibMenu.h"

#include "board/base/ModuleReset.h"
#include "editing/library/LibCorePick.h"
#include "tests/support/PathNames.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/editing/PCBFilesFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pcb::test {
namespace {

class LibMenuTest : public PCBFilesTest {
protected:
    LibMenuTest() {
        LibraryList.SetBoard(&board);
        // The starter and the error output are replaced by recorders, so opening a library starts
        // no program and an error waits for no answer. Both are members, already constructed when
        // this body runs.
        LibMenu.Starter = &starter;
        LibMenu.ShowError = [this](const std::string& text, uint16_t help) {
            // The help number is appended to the text, so one string comparison checks the message
            // and its help topic together.
            Shown.push_back(text + " /" + std::to_string(help));
        };
    }
    // Resets the modules while the starter and the Shown list that the menu's hooks refer to are
    // still alive, since members are destroyed after this body.
    ~LibMenuTest() override { ResetAllModules(); }

    std::string Library(const std::string& name, int gridUnit = 0) {
        // Two packages with one pin each and no lines, so each loads as five elements: the
        // component, three texts and the pin.
        WriteFile(dir / name,
                  "Dimensions (" + std::to_string(gridUnit) +
                      ")\r\nComponents (\r\n"
                      "  ((\"A\" 100 100) (\"\") (\"\") Pins ((1 100 100 4)))\r\n"
                      "  ((\"B\" 300 100) (\"\") (\"\") Pins ((1 300 100 4)))\r\n)\r\n");
        return dir / name;
    }
    // The enabled state of each item, in menu order.
    std::vector<bool> Enabling() {
        std::vector<bool> on;
        // Enabled is asked anew on every call, so the same menu can be checked again after the
        // library list changes, without being rebuilt.
        for (TMenuEntry* e = menu->FirstItem; e; e = e->Next)
            on.push_back(e->Enabled());
        return on;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        // Library entries are numbered from 1 to Count, and that order is their priority.
        for (int32_t a = 1; a <= LibraryList.Count(); ++a)
            paths.push_back(LibraryList.Entry(a).Path);
        return paths;
    }
    // Each key after a pause, so that the list shows in between.
    void Press(int key) {
        // The keys wait in the queue until the command under test opens its list, so they are
        // pressed before the command is called.
        app.Idle(200);
        app.Press(window(), key);
    }

    // CreateLibraryMenu hands over a menu the fixture owns and frees. It is built before the
    // constructor body sets the hooks, so the commands have to look them up when they run.
    std::unique_ptr<TSubMenu> menu{CreateLibraryMenu()};
    TRecordingStarter starter;
    std::vector<std::string> Shown;
};

TEST_F(LibMenuTest, TheMenuHoldsItsEightItems) {
    EXPECT_EQ(menu->CaptionText, "Li>brary");
    EXPECT_EQ(menu->Help, 146);
    // Captions are compared raw: '>' stands before the hot letter and '|' asks for a separator.
    // The whole vector is compared, so an added, missing or moved item fails as well.
    const std::vector<std::pair<std::string, uint16_t>> items = {
        {">Add File(s)", 147},
        {">Delete File\x07\xBB", 148},
        {">Highest Priority\x07\xBB", 149},
        {">Lowest Priority|\x07\xBB", 150},
        {">View File List", 151},
        {"Load Library >File\x07\xBB", 0},
        {">Open Library File|\x07\xBB", 0},
        {">Release Memory", 152},
    };
    std::vector<std::pair<std::string, uint16_t>> shown;
    for (TMenuEntry* e = menu->FirstItem; e; e = e->Next)
        shown.emplace_back(std::string(e->CaptionText), e->Help);
    EXPECT_EQ(shown, items);
}

TEST_F(LibMenuTest, EnablingWithAnEmptyListAFullOneAndNothingLoaded) {
    // Add, Delete, Highest, Lowest, View, Load, Open, Release.
    EXPECT_EQ(Enabling(),
              (std::vector<bool>{true, false, false, false, false, false, false, false}));
    // Adding a path only lists it. The items that need an entry become enabled, while Release
    // Memory waits until a library is loaded.
    LibraryList.Add(Library("one.PCB"));
    EXPECT_EQ(Enabling(), (std::vector<bool>{true, true, true, true, true, true, true, false}))
        << "listed, nothing loaded";
    ASSERT_TRUE(LibraryList.Refresh(1));
    EXPECT_TRUE(Enabling().back()) << "one library loaded";
    // These files do not exist, which does not matter because Add does not open them. They bring
    // the list to 99 entries, the number at which Add is disabled.
    for (int n = 2; n <= 99; ++n)
        LibraryList.Add(dir / ("lib" + std::to_string(n) + ".PCB"));
    ASSERT_EQ(LibraryList.Count(), 99);
    EXPECT_EQ(Enabling(), (std::vector<bool>{false, true, true, true, true, true, true, true}));
    ReleaseLibraries();
    EXPECT_FALSE(Enabling().back());
    // Releasing drops the loaded contents, and with none loaded the last item is disabled again.
    EXPECT_EQ(LibraryList.CountLoaded(), 0);
}

TEST_F(LibMenuTest, AddFilesAsksInTheLibraryFolderAndTakesEveryChosenFile) {
    // The mask is both the name the dialog proposes and the place where the last chosen name is
    // kept, so the next dialog starts in the same folder.
    LibraryMask = "/progs/lib/*.PCB";
    dialogs.answers.push_back(std::vector<std::string>{Library("a.PCB"), Library("b.PCB")});
    AddLibraryFiles();
    ASSERT_EQ(dialogs.requests.size(), 1U);
    const TFileDialogRequest& r = dialogs.requests[0];
    EXPECT_EQ(r.Title, "Add File(s) to Library");
    EXPECT_EQ(r.Filter, "PCB Files (*.PCB)|*.PCB|Any Files (*.*)|*.*");
    EXPECT_EQ(r.DefaultExt, "PCB");
    EXPECT_EQ(r.FileName, "/progs/lib/*.PCB");
    EXPECT_TRUE(r.MultiSelect);
    EXPECT_EQ(Paths(), (std::vector<std::string>{dir / "a.PCB", dir / "b.PCB"}));
    EXPECT_EQ(LibraryMask, dir / "b.PCB") << "the dialog's last name";
    // Cancelled: nothing changes.
    dialogs.Cancel();
    AddLibraryFiles();
    EXPECT_EQ(LibraryList.Count(), 2);
    EXPECT_EQ(LibraryMask, dir / "b.PCB");
    EXPECT_TRUE(Shown.empty());
}

TEST_F(LibMenuTest, AddFilesBeyondTheListsRoomSaysHowManyWereNotAdded) {
    for (int n = 1; n <= 97; ++n)
        LibraryList.Add(dir / ("lib" + std::to_string(n) + ".PCB"));
    std::vector<std::string> chosen;
    for (const char* name : {"x.PCB", "y.PCB", "z.PCB", "w.PCB", "v.PCB"})
        chosen.push_back(dir / name);
    // 97 entries leave room for two, so x and y are taken in the order chosen and z, w and v are
    // counted as not added: 97 + 5 - 99 = 3. The help number is that of the Add item.
    dialogs.answers.push_back(chosen);
    AddLibraryFiles();
    EXPECT_EQ(LibraryList.Count(), 99);
    EXPECT_EQ(LibraryList.Entry(99).Path, dir / "y.PCB");
    EXPECT_EQ(Shown, (std::vector<std::string>{
                         "The library list holds 99 files: 3 files were not added. /147"}));
}

TEST_F(LibMenuTest, TheFileListShowsPathsAsTheyAreAndWhatLoadedLibrariesHold) {
    LibraryList.Add(Library("metric.PCB", 1));
    LibraryList.Add(dir / "a>b|c.PCB");
    LibraryList.Add("/lib/" + Latin1Name + UmlautName + ".PCB");
    // Only the first library is loaded, so only its path is followed by a line of details; the
    // other two show the path alone. Its 10 elements are two packages of five.
    ASSERT_TRUE(LibraryList.Refresh(1));
    std::vector<std::string> lines;
    LibraryListLines(lines);
    // Each package is its component, three texts and a pin; a path shows as the code
    // page's text.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         dir / "metric.PCB", "  Metric, 2 packages, 10 elements", dir / "a>b|c.PCB",
                         "/lib/" + Latin1Text + UmlautText + ".PCB"}));
    // The window's rows show the '>' and '|' of a path, with no hot letter or separator.
    TLiteralTextWindow window("Library Files:", ViewLibraryListHelp);
    std::unique_ptr<TMenuEntry> row(window.CreateRow(lines[2], 0));
    std::string text;
    // Both start with the opposite of what is expected, so Caption must set them itself: -1 for no
    // hot letter, false for no separator.
    int hot = 0;
    bool separator = true;
    row->Caption(text, hot, separator);
    EXPECT_NE(text.find("a>b|c.PCB"), std::string::npos) << text;
    EXPECT_EQ(hot, -1);
    EXPECT_FALSE(separator);
}

TEST_F(LibMenuTest, DeleteAndPriorityWorkOnTheChosenFile) {
    for (const char* name : {"a.PCB", "b.PCB", "c.PCB"})
        LibraryList.Add(dir / name);
    // Down and Return choose the second row, b, which moves to the top: a b c becomes b a c.
    Press(vkDown);
    Press(vkReturn);
    RaiseLibraryPriority();
    EXPECT_EQ(Paths(), (std::vector<std::string>{dir / "b.PCB", dir / "a.PCB", dir / "c.PCB"}));
    // The list remembers the row and not the file. Row 2 now holds a, which goes to the end and
    // gives b c a; the later Return finds c in that row, so c is the one deleted.
    Press(vkReturn); // the previous row is preselected
    LowerLibraryPriority();
    EXPECT_EQ(Paths(), (std::vector<std::string>{dir / "b.PCB", dir / "c.PCB", dir / "a.PCB"}));
    Press(vkEscape);
    DeleteLibraryFile();
    EXPECT_EQ(LibraryList.Count(), 3);
    Press(vkReturn);
    DeleteLibraryFile();
    EXPECT_EQ(Paths(), (std::vector<std::string>{dir / "b.PCB", dir / "a.PCB"}));
}

TEST_F(LibMenuTest, LoadLibraryFileLoadsTheLibraryAsTheBoard) {
    LibraryList.Add(Library("parts.PCB"));
    Press(vkReturn);
    LoadLibraryAsBoard();
    // The board takes the library's own path as its file name, and the two packages become two
    // components.
    EXPECT_EQ(BoardFile.Name, dir / "parts.PCB");
    EXPECT_EQ(board.NameCount(), 2);
}

TEST_F(LibMenuTest, OpenLibraryFileStartsOurOwnProgramWithTwoDashesAndThePath) {
    LibraryList.Add(dir / "x.PCB");
    for (const std::string& path :
         std::vector<std::string>{"/a b/lib's \"q\"; $(x) `y`.PCB", "-odd.PCB", dir / "x.PCB"}) {
        // The path is overwritten in the entry, so hostile-looking names need no real file. They
        // must arrive as one unchanged argument, with no shell to split or expand them, and the
        // two dashes keep "-odd.PCB" from being read as an option.
        LibraryList.Entry(1).Path = path;
        Press(vkReturn);
        OpenLibraryInNewWindow();
        EXPECT_EQ(starter.Arguments, (std::vector<std::string>{OwnExecutablePath(), "--", path}));
        EXPECT_EQ(starter.Folder, "") << "our current folder";
    }
    EXPECT_EQ(starter.Arguments[0].front(), '/');
    EXPECT_TRUE(Shown.empty());
    // A start that fails must be reported. The successful starts before it left Shown empty, so
    // this is the first message.
    starter.Result = false;
    Press(vkReturn);
    OpenLibraryInNewWindow();
    EXPECT_EQ(Shown, (std::vector<std::string>{
                         "Cannot open the library in a new window: No such file or directory /0"}));
    // With no starter at all the command reports an error too, instead of using the null pointer;
    // the count goes from one to two.
    LibMenu.Starter = nullptr;
    Press(vkReturn);
    OpenLibraryInNewWindow();
    EXPECT_EQ(Shown.size(), 2U);
}

TEST_F(LibMenuTest, WithoutALibraryFolderBesideTheProgramTheDialogStartsOnStarPcb) {
    // The test program's folder holds no lib/.
    LibraryFolder = "x";
    InitLibraryFolder();
    EXPECT_EQ(LibraryFolder, "");
    EXPECT_EQ(LibraryMask, "*.PCB");
}

} // namespace
} // namespace pcb::test
