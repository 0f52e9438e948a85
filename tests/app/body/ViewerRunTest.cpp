// The viewer's run: every command that writes a document runs and writes nothing, the
// output jobs are refused, the scene export is written; Quit asks nothing, and neither the
// end of the run nor a fault saves anything.
#include "tests/app/body/ProgramRun.h"

#include "app/MainMenu.h"
#include "board/base/Assertions.h"
#include "editing/files/PCBFiles.h"
#include "editing/files/RosterCommand.h"
#include "output/equipment/AWDriver.h"
#include "output/jobs/AWMenu.h"
#include "output/print/PrntMenu.h"
#include "output/scene/PovRay.h"
#include "shell/app/Config.h"
#include "shell/app/MacroMenu.h"
#include "shell/panels/MenuSyst.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <stdexcept>

namespace pcb::test {
namespace {

constexpr const char* NoSave = "The viewer does not save files";
constexpr const char* NoOutput = "The viewer does not write output files";

// Every file under Dir with its bytes.
std::map<std::string, std::string> Files(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), dir.Path())] = ReadFile(e.path());
    return files;
}

class ViewerRunTest : public ProgramRunTest {
protected:
    ViewerRunTest() {
        std::filesystem::copy_file(ExampleBoard, copy);
        // The output configurations as a user keeps them, so that a write would change them.
        for (const char* name : {"WPrinter.Cfg", "Plotix.Cfg", "Holetape.Cfg"})
            WriteFile(dir / name, std::string("kept ") + name);
        WriteFile(dir / "Layout.Mac", "Macros (\r\n)\r\n");
    }

    // A viewer run on the copy: the board changed by the user, then Command; then Quit.
    int RunViewer(const std::function<void(TTestProgramPlatform&)>& command) {
        return Run(
            copy,
            [&](TTestProgramPlatform& p) {
                p.App.Then([&] {
                    panels.Install();
                    BoardFile.ModifiedFlag = true;
                    PrntMenu.ConfigFile.Name = dir / "WPrinter.Cfg";
                    ArtworkEquipment.ConfigDocument.Name = dir / "Plotix.Cfg";
                    DrillEquipment.ConfigDocument.Name = dir / "Holetape.Cfg";
                    for (TIOFile* f : {static_cast<TIOFile*>(&PrntMenu.ConfigFile),
                                       static_cast<TIOFile*>(&ArtworkEquipment.ConfigDocument),
                                       static_cast<TIOFile*>(&DrillEquipment.ConfigDocument)})
                        f->ModifiedFlag = true;
                });
                command(p);
                p.Letters(" q");
            },
            TProgramVariant::Viewer);
    }
    // The save dialog's answer: Name in the run's folder.
    static void Answer(TTestProgramPlatform& p, const std::string& name) {
        p.DialogFactory.FileAnswers.push_back(std::vector<std::string>{name});
    }

    std::string copy = dir / "Copy.PCB";
    TRunPanels panels;
};

struct TWriteCase {
    const char* command;
    const char* answer; // the file the save dialog names, none for a job
    std::function<void()> run;
    const char* message;
};

TEST_F(ViewerRunTest, EveryWritePathWritesNothingAndSaysWhyOnce) {
    const TWriteCase cases[] = {
        {"Save Board", "Copy.PCB", SaveBoard, NoSave},
        {"Save Board under a new name", "Other.PCB", SaveBoard, NoSave},
        {"Write Group", "Group.PCB", WriteGroup, NoSave},
        {"Save Macros", "Layout.Mac", SaveMacros, NoSave},
        {"Save Configuration", "Layout.Cnf", SaveConfiguration, NoSave},
        {"Printer: Write Configuration", "WPrinter.Cfg",
         [] {
             bool ok = false;
             PrntMenu.ConfigFile.SaveAs(ok);
         },
         NoSave},
        {"Artwork: Write Configuration", "Plotix.Cfg",
         [] { ArtworkEquipment.WriteConfigCommand(); }, NoSave},
        {"NC Drill: Write Configuration", "Holetape.Cfg",
         [] { DrillEquipment.WriteConfigCommand(); }, NoSave},
        {"Roster", "Copy.Csv", WritePartsList, NoSave},
        {"menu text copy", "Window.txt", [] { WriteWindowText(*PCBFiles.Board->EditorMenu); },
         NoSave},
        {"Print: Go", nullptr, PrintBoard, "The viewer does not print"},
        {"Artwork: Go", nullptr, ArtworkGoCommand, NoOutput},
        {"NC Drill: Go", nullptr, DrillGoCommand, NoOutput},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.command);
        const auto before = Files(dir);
        panels.Errors.clear();
        panels.Asked.clear();
        ASSERT_EQ(RunViewer([&](TTestProgramPlatform& p) {
                      if (c.answer) Answer(p, dir / c.answer);
                      p.App.Then(c.run);
                  }),
                  0);
        EXPECT_EQ(Files(dir), before);
        EXPECT_EQ(panels.Errors, std::vector<std::string>{c.message});
        // Nothing to save, so nothing to ask, also about the changed board.
        EXPECT_EQ(panels.Asked, std::vector<std::string>{});
        // A job is refused before its dialog.
        if (!c.answer) {
            EXPECT_TRUE(platform->DialogFactory.FileShown.empty());
        }
        EXPECT_EQ(platform->PrintDialogsShown, 0);
        EXPECT_TRUE(platform->Printer.Log.empty());
    }

    // In one run, the documents' message comes once.
    const auto before = Files(dir);
    panels.Errors.clear();
    ASSERT_EQ(RunViewer([&](TTestProgramPlatform& p) {
                  for (const TWriteCase& c : cases)
                      if (c.answer) {
                          Answer(p, dir / c.answer);
                          p.App.Then(c.run);
                      }
              }),
              0);
    EXPECT_EQ(Files(dir), before);
    EXPECT_EQ(panels.Errors, std::vector<std::string>{NoSave});
}

TEST_F(ViewerRunTest, TheSceneExportIsWrittenBesideTheBoard) {
    ASSERT_EQ(RunViewer([](TTestProgramPlatform& p) { p.App.Then(ExportPovRay); }), 0);
    EXPECT_TRUE(panels.Errors.empty()) << panels.Errors.front();
    const std::string scene = ReadFile(dir / "Copy.pov");
    EXPECT_NE(scene.find("camera"), std::string::npos);
}

TEST_F(ViewerRunTest, ItsCaptionAndAboutBoxNameTheViewer) {
    std::string caption, version;
    ASSERT_EQ(RunViewer([&](TTestProgramPlatform& p) {
                  p.App.Then([&] {
                      caption = p.Main().Caption;
                      version = MainMenuState.AboutBox->Version->Text();
                  });
              }),
              0);
    EXPECT_EQ(caption.rfind("Tavrino 4.40 Boardview - [", 0), 0u) << caption;
    EXPECT_NE(version.find("BOARDVIEW"), std::string::npos) << version;
}

// A fault and a failed assertion end the viewer's run without an ".Err" board; the editor
// writes one in both cases.
TEST_F(ViewerRunTest, AFaultOrAFailedAssertionWritesNoErrBoard) {
    // The child is a fork of this process, so that it writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const TProgramVariant variant : {TProgramVariant::Viewer, TProgramVariant::Editor}) {
        const bool viewer = variant == TProgramVariant::Viewer;
        SCOPED_TRACE(viewer ? "viewer" : "editor");
        std::filesystem::remove(dir / "Copy.Err");
        panels.Errors.clear();
        EXPECT_EQ(Run(
                      copy,
                      [&](TTestProgramPlatform& p) {
                          p.App.Then([&] { panels.Install(); });
                          p.App.Then([] { throw std::runtime_error("Scripted fault"); });
                      },
                      variant),
                  EXIT_FAILURE);
        EXPECT_EQ(std::filesystem::exists(dir / "Copy.Err"), !viewer);
        EXPECT_EQ(panels.Errors.size(), viewer ? 1u : 2u);

        std::filesystem::remove(dir / "Copy.Err");
        EXPECT_EXIT(
            {
                TTestProgramPlatform p;
                p.File = copy;
                p.CrashHandlers = true;
                p.App.Then([this] { panels.Install(); });
                p.App.Then([] { AssertionFailed("Scripted", 1); });
                RunProgram(p, variant);
            },
            testing::KilledBySignal(SIGABRT), "");
        EXPECT_EQ(std::filesystem::exists(dir / "Copy.Err"), !viewer);
    }
}

} // namespace
} // namespace pcb::test
