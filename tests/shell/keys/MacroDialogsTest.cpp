/*
 * Checks how file and colour dialogs behave when a macro may answer them. The fixture installs a
 * TMacroDialogRunner, so the ordinary dialog functions go through it, and a factory records what
 * would be shown and gives scripted answers. A test plays a macro up to the key before a dialog
 * and then opens one. Enter as the next macro key accepts the preset unseen, while WAIT suspends
 * the macro and shows the dialog.
 */
#include "shell/keys/MacroDialogs.h"

#include "board/fileio/FileIO.h"
#include "board/fileio/IOFile.h"
#include "platform/VirtualKeys.h"
#include "shell/keys/KbdForm.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDialogs.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

// SpecialBit marks an unmodified key that is no character. Without it the low byte 0x71 would read
// as 'q'.
constexpr TKeyCode F2 = SpecialBit | (vkF1 + 1);

// The runner holds on to the factory, window and macro system, so it is declared after them. The
// window and macros are references into the form.
class MacroDialogsTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the runner is complete when it is installed.
    MacroDialogsTest() { previous_ = SetDialogRunner(&runner); }
    // The earlier runner goes back before the members are destroyed, so the dialog functions are
    // not left with a dead runner.
    ~MacroDialogsTest() override { SetDialogRunner(previous_); }

    // Starts a macro of F2 that plays 'o', then Answer, then 'n'.
    void PlayUpToTheDialog(TKeyCode answer) {
        macros.SetMacro(macros.FindMacro(F2), "dlg", {'o', answer, 'n'});
        app.Press(window, vkF1 + 1);
        // Taking 'o' leaves the answer as the macro's next key, which is the one the dialog must
        // find.
        EXPECT_EQ(Next(), 'o');
    }
    TKeyCode Next() {
        for (;;)
            if (const TKeyCode key = macros.ReadKey(); key != NoKey) return key;
    }

    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TTestWindow& window = static_cast<TTestWindow&>(form.Window());
    TMacroSystem& macros = form.Macros();
    TTestDialogFactory factory;
    TMacroDialogRunner runner{factory, &window, macros};

private:
    TDialogRunner* previous_;
};

TEST_F(MacroDialogsTest, EnterInAMacroTakesThePresetName) {
    PlayUpToTheDialog(EnterKey);
    std::string name = "/boards/x.PCB";
    bool ok = false;
    OpenFileDialog("Open text file", 141, "PCB Files (*.PCB)|*.PCB", ok, name, ".PCB");
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, "/boards/x.PCB");
    EXPECT_TRUE(factory.FileShown.empty());
    // The dialog took the Enter itself, so the macro goes on with the key after it.
    EXPECT_EQ(Next(), 'n');

    // A multiple selection accepted unseen chose nothing.
    PlayUpToTheDialog(EnterKey);
    OpenFilesDialog("Add File(s) to Library", 0, "", ok, name, ".PCB");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(IOFileState.OpenFiles.empty());
}

TEST_F(MacroDialogsTest, WaitShowsTheDialogWithTheRequest) {
    PlayUpToTheDialog(WaitKey);
    // One answer only: the second dialog in this test finds none left and counts as cancelled.
    factory.FileAnswers.push_back(std::vector<std::string>{"/boards/Other.pcb"});
    bool suspended = false;
    // Samples the state while the dialog is up, because the suspension is over once the call
    // returns.
    factory.WhileShown = [&] { suspended = macros.Suspended(); };
    std::string name = "/boards/x.PC$";
    bool ok = false;
    SaveFileDialog("New target file name:", 642, DocumentSpecs[dkBoard].OpenFilter.data(), ok, name,
                   ".PCB");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(suspended);
    EXPECT_EQ(name, "/boards/Other.pcb");
    ASSERT_EQ(factory.FileShown.size(), 1u);
    const TFileDialogOptions& o = factory.FileShown[0];
    EXPECT_EQ(o.Mode, TFileDialogMode::Save);
    EXPECT_EQ(o.Title, "New target file name:");
    EXPECT_EQ(o.HelpContext, 642);
    EXPECT_EQ(o.FilterIndex, 2);
    EXPECT_EQ(o.FileName, "/boards/x.PC$");
    // The folder is taken from the preset name, and the default extension below loses its dot.
    EXPECT_EQ(o.InitialDir, "/boards/");
    EXPECT_EQ(o.DefaultExt, "PCB");
    EXPECT_TRUE(o.OverwritePrompt);
    EXPECT_FALSE(o.MustExist);
    // Accepted: the macro goes on.
    EXPECT_EQ(Next(), 'n');

    // Cancelled: the macro stops.
    PlayUpToTheDialog(WaitKey);
    OpenFileDialog("Open", 0, "", ok, name, ".PCB");
    EXPECT_FALSE(ok);
    // A cancelled dialog leaves the name from the previous one untouched.
    EXPECT_EQ(name, "/boards/Other.pcb");
    EXPECT_FALSE(macros.Playing());
}

TEST_F(MacroDialogsTest, TheColourDialogKeepsTheCustomColours) {
    std::array<TColor, CustomColorCount> custom{};
    // Marks one entry beforehand, to show that the dialog changes its own entry and keeps the
    // others.
    custom[5] = 0x00A0B0;
    TColor color = 0x112233;
    factory.CustomColor0 = 0xFF6000;
    // The first dialog is cancelled and the second accepted.
    factory.ColorAnswers = {std::nullopt, 0x445566};
    EXPECT_FALSE(runner.RunColorDialog(color, 77, custom));
    EXPECT_EQ(color, 0x112233u);
    // The custom colours are kept even when the dialog is cancelled, while the chosen colour is
    // not.
    EXPECT_EQ(custom[0], 0xFF6000u);
    EXPECT_EQ(custom[5], 0x00A0B0u);
    EXPECT_TRUE(runner.RunColorDialog(color, 77, custom));
    EXPECT_EQ(color, 0x445566u);
    EXPECT_EQ(factory.ColorShown, 2);
}

} // namespace
} // namespace pcb
