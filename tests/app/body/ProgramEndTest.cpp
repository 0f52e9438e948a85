// Quit's questions over the documents a run changed, and the end of the run: the
// configuration, then the crash save after a fault in the edit loop.
#include "tests/app/ConfigBytes.h"
#include "tests/app/body/ProgramRun.h"

#include "board/boardfiles/RdWrElem.h"
#include "editing/files/PCBFiles.h"
#include "output/equipment/AWDriver.h"
#include "output/print/PrntMenu.h"
#include "shell/app/Config.h"
#include "shell/keys/MacroFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace pcb::test {
namespace {

// The documents Quit asks about, in its order, under names in Dir.
struct TDocument {
    TIOFile* file;
    const char* name;
};

std::vector<TDocument> QuitDocuments() {
    return {{&BoardFile, "Board.PCB"},
            {&LibraryFile, "Lib.PCB"},
            {&PrntMenu.ConfigFile, "WPrinter.Cfg"},
            {&ArtworkEquipment.ConfigDocument, "Plotix.Cfg"},
            {&DrillEquipment.ConfigDocument, "Holetape.Cfg"},
            {&MacroFile, "Layout.Mac"}};
}

struct TQuitCase {
    const char* what;
    std::vector<std::string> changed; // the documents changed before Quit
    std::deque<TAnswer> answers;
    bool quits;
    std::vector<std::string> asked, saved;
};

TEST_F(ProgramRunTest, QuitAsksForEachChangedDocumentInTurnAndTheFirstCancelKeepsItRunning) {
    const std::vector<std::string> all = {"Board.PCB",  "Lib.PCB",      "WPrinter.Cfg",
                                          "Plotix.Cfg", "Holetape.Cfg", "Layout.Mac"};
    const TQuitCase cases[] = {
        {"nothing changed", {}, {}, true, {}, {}},
        {"every document changed, Yes to each", all, std::deque<TAnswer>(6, ansYes), true, all,
         all},
        {"Cancel at the board", all, {ansCancel}, false, {"Board.PCB"}, {}},
        {"Yes, then Cancel at the library",
         all,
         {ansYes, ansCancel},
         false,
         {"Board.PCB", "Lib.PCB"},
         {"Board.PCB"}},
        {"Yes to the board, No to the rest but Cancel at the macros",
         all,
         {ansYes, ansNo, ansNo, ansNo, ansNo, ansCancel},
         false,
         all,
         {"Board.PCB"}},
        {"the printer and the macros changed, No and Yes",
         {"WPrinter.Cfg", "Layout.Mac"},
         {ansNo, ansYes},
         true,
         {"WPrinter.Cfg", "Layout.Mac"},
         {"Layout.Mac"}},
    };
    for (const TQuitCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : all)
            std::filesystem::remove(dir / name);
        TRunPanels panels;
        bool quitting = false;
        std::size_t firstAsked = 0;
        ASSERT_EQ(Run(dir / "Board.PCB",
                      [&](TTestProgramPlatform& p) {
                          p.App.Then([&] {
                              panels.Install();
                              panels.Answers = c.answers;
                              LibraryFile.Store = PCBFiles.Board;
                              for (const TDocument& d : QuitDocuments()) {
                                  d.file->Name = dir / d.name;
                                  d.file->ModifiedFlag =
                                      std::find(c.changed.begin(), c.changed.end(), d.name) !=
                                      c.changed.end();
                              }
                          });
                          p.Letters(" q");
                          if (c.quits) return;
                          p.App.Then([&] {
                              quitting = PCBFiles.Quitting;
                              firstAsked = panels.Asked.size();
                              panels.Answers = std::deque<TAnswer>(6, ansNo);
                              QuitProgram();
                          });
                      }),
                  0);
        EXPECT_FALSE(quitting) << "Cancel ended the run";
        // The first Quit's questions, by the document each names.
        std::vector<std::string> asked, saved;
        for (std::size_t i = 0; i < (c.quits ? panels.Asked.size() : firstAsked); ++i) {
            std::string named = panels.Asked[i];
            for (const std::string& name : all)
                if (named.find(name) != std::string::npos) named = name;
            asked.push_back(named);
        }
        EXPECT_EQ(asked, c.asked);
        for (const std::string& name : all)
            if (std::filesystem::exists(dir / name)) saved.push_back(name);
        // An answer given before the Cancel stays in force: that file is saved.
        EXPECT_EQ(saved, c.saved);
        EXPECT_TRUE(panels.Errors.empty()) << panels.Errors.front();
    }
}

// A termination request while Write Group's dialog is shown cancels the dialog, then ends
// the run as closing the window does: Quit asks for the changed board, No ends it.
TEST_F(ProgramRunTest, ATerminationRequestInAFileDialogCancelsItThenQuits) {
    TRunPanels panels;
    EXPECT_EQ(Run(dir / "Board.PCB",
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&] {
                          panels.Install();
                          panels.Answers = {ansNo};
                          BoardFile.ModifiedFlag = true;
                      });
                      p.DialogFactory.FileAnswers = {std::vector<std::string>{dir / "Group.PCB"}};
                      p.DialogFactory.WhileShown = [&p] { p.App.OnTerminate(); };
                      p.Letters(" fw");
                  }),
              0);
    ASSERT_EQ(platform->DialogFactory.FileShown.size(), 1u);
    EXPECT_EQ(platform->DialogFactory.FileShown[0].Mode, TFileDialogMode::Save);
    ASSERT_EQ(panels.Asked.size(), 1u);
    EXPECT_NE(panels.Asked[0].find("Board.PCB"), std::string::npos) << panels.Asked[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "Group.PCB"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Board.PCB"));
}

// A configuration saved with Save on Exit No is left as it is by every later run, whatever
// that run changes.
TEST_F(ProgramRunTest, SaveOnExitNoLeavesTheConfigurationByteIdentical) {
    const std::string copy = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, copy);
    ASSERT_EQ(Run(copy,
                  [](TTestProgramPlatform& p) {
                      p.App.Then([] {
                          Config.SaveOnExit = 0;
                          bool ok = false;
                          ConfigFile.Write(ok);
                      });
                      p.Letters(" q");
                  }),
              0);
    const std::string saved = ReadFile(dir / "Layout.Cnf");
    const std::string backup = ReadFile(dir / "Layout.Cn$");
    ASSERT_GT(saved.size(), ConfigHeader.size());

    ASSERT_EQ(Run("",
                  [](TTestProgramPlatform& p) {
                      p.App.Then([&p] {
                          p.App.DialogForms.front()->Press(vkReturn);
                          p.Main().SetNormalBounds({10, 10, 700, 500});
                          PCBFiles.Settings.OpenRecentAtStart = 0;
                      });
                      p.Letters(" q");
                  }),
              0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), saved);
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), backup);
}

// A fault that leaves the edit loop (here a scripted event that throws inside its wait)
// ends the run with the configuration written first, naming the board as it was, and then
// the board saved under ".Err", which reads back whole.
TEST_F(ProgramRunTest, AFaultInTheEditLoopWritesTheConfigurationThenTheErrBoard) {
    const std::string copy = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, copy);
    TRunPanels panels;
    int32_t elements = 0;
    EXPECT_EQ(Run(copy,
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&] {
                          panels.Install();
                          elements = PCBFiles.Board->Count();
                      });
                      p.App.Then([] { throw std::runtime_error("Scripted fault"); });
                  }),
              EXIT_FAILURE);
    const std::string err = dir / "Copy.Err";
    EXPECT_EQ(panels.Errors, (std::vector<std::string>{
                                 "Scripted fault", "Internal error.  PCB saved in file " + err}));
    const std::string config = ReadFile(dir / "Layout.Cnf");
    ASSERT_GT(config.size(), 5310u);
    EXPECT_EQ(TextAt(config, 702), copy); // the recent board
    EXPECT_EQ(TextAt(config, 5310), copy);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    ASSERT_TRUE(std::filesystem::exists(err));

    TRunPanels again;
    int32_t read = -1;
    ASSERT_EQ(Run(err,
                  [&](TTestProgramPlatform& p) {
                      p.App.Then([&] {
                          again.Install();
                          read = PCBFiles.Board->Count();
                      });
                      p.Letters(" q");
                  }),
              0);
    EXPECT_GT(elements, 0);
    EXPECT_EQ(read, elements);
    EXPECT_TRUE(again.Errors.empty()) << again.Errors.front();
}

// A termination request on a changed board brings Quit's save question; a second one while
// it waits (the desktop's kill comes next) writes the crash save and ends the run at once
// with the status of a termination. A run that ends so never returns: it runs in a child.
TEST_F(ProgramRunTest, ASecondTerminationRequestAtTheSaveQuestionWritesTheCrashSave) {
    // Forked as it is: the child's run sees the fixture's folder.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string copy = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, copy);
    EXPECT_EXIT(Run(copy,
                    [](TTestProgramPlatform& p) {
                        p.App.Then([&p] {
                            BoardFile.ModifiedFlag = true;
                            p.App.OnTerminate();
                        });
                        p.App.Then([&p] { p.App.OnTerminate(); });
                    }),
                ::testing::ExitedWithCode(128 + SIGTERM), "PCB saved in file .*Copy.Err");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EQ(ReadFile(copy), ReadFile(ExampleBoard));
    EXPECT_TRUE(std::filesystem::exists(dir / "Copy.Err"));
}

} // namespace
} // namespace pcb::test
