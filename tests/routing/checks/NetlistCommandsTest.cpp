// The Netlist menu's commands on a board view: questions answered by keys queued before,
// the part list read through a scripted file dialog, its report windows read while they
// wait for a key, and the changes undone as one command.
#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/DialogRunner.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"
#include "tests/routing/checks/NetlistFixture.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/shell/QuietUndoShell.h"

#include <algorithm>

namespace pcb::test {
namespace {

class TOneFile : public TDialogRunner {
public:
    std::string Name; // empty: cancelled
    int Shown = 0;
    bool RunFileDialog(const TFileDialogRequest&, std::vector<std::string>& files) override {
        ++Shown;
        files = {Name};
        return !Name.empty();
    }
};

// The part list's report lines reach this module's windows.
class TReportHost : public TBoardFileHost {
public:
    void ReportLine(const std::string& window, const std::string& line) override {
        NetlistReportLine(window, line);
    }
};

class NetlistCommandsTest : public NetlistFixture {
protected:
    NetlistCommandsTest() {
        TextMsg.Form = &form;
        form.Window().SetBounds({0, 0, 800, 600});
        form.Window().Show();
        SetDrawWindows(&window, nullptr, nullptr);
        view.SetView(50, 0, 0);
        Netlist.Editor = &view;
        UndoRecording = true;
        SetUndoShell(&shell);
        previousRunner_ = SetDialogRunner(&dialog);
        RdWrElem.Host = &host;
    }
    ~NetlistCommandsTest() override {
        RdWrElem.Host = nullptr;
        SetDialogRunner(previousRunner_);
        SetUndoShell(nullptr);
        SetDrawWindows(nullptr, nullptr, nullptr);
        ResetAllModules();
    }

    // A part with pins 1..n at the points.
    std::vector<int32_t> ViewPart(const std::string& name, const std::vector<TPoint>& points) {
        std::vector<TestPin> pins;
        for (std::size_t i = 0; i < points.size(); ++i)
            pins.push_back({int32_t(i + 1), points[i].X, points[i].Y});
        const int32_t comp = AddComp(view, name, points[0].X, points[0].Y + 200, pins);
        std::vector<int32_t> handles;
        for (std::size_t i = 0; i < points.size(); ++i)
            handles.push_back(PinHandle(view, comp, int32_t(i + 1)));
        return handles;
    }
    void Answer(TKeyCode key) { form.Macros().PushKey(key); }
    // Reads each text window that opens and closes it with Esc.
    void ReadWindows(int count) {
        for (int i = 0; i < count; ++i)
            app.Then([this] {
                ASSERT_NE(MenuSyst.OpenMenuChain, nullptr);
                Windows.push_back(MenuWindowLines(*MenuSyst.OpenMenuChain));
                form.Macros().PushKey(EscKey);
            });
    }
    bool InNet(int32_t a, int32_t b) const {
        const std::vector<int32_t> ring = Ring(view, a);
        return std::find(ring.begin(), ring.end(), b) != ring.end();
    }

    TTestApplication app;
    TRecordingMessages messages;
    TKbdForm form{app, messages};
    TRecordingCanvas canvas;
    TTestWindow window{canvas, 800, 600, 48};
    TNetlistView view;
    TQuietUndoShell shell{view};
    TOneFile dialog;
    TReportHost host;
    TempDir dir;
    std::vector<std::vector<std::string>> Windows;

private:
    TDialogRunner* previousRunner_ = nullptr;
};

TEST_F(NetlistCommandsTest, EraseNetlistAsksAndIsUndoneAsOneCommand) {
    const std::vector<int32_t> u = ViewPart("U1", {{1000, 1000}, {1200, 1000}, {1400, 1000}});
    view.Sort();
    view.JoinNets(u[0], u[1]);
    view.JoinNets(u[1], u[2]);
    MarkUndoCommand(view);

    Answer('N');
    EraseNetlist();
    EXPECT_TRUE(InNet(u[0], u[2]));

    Answer('Y');
    EraseNetlist();
    EXPECT_FALSE(view.AnyConnection());
    UndoCommand();
    EXPECT_TRUE(InNet(u[0], u[1]) && InNet(u[0], u[2]));
}

TEST_F(NetlistCommandsTest, AddTracksTurnsCopperIntoNets) {
    const std::vector<int32_t> u = ViewPart("U1", {{1000, 1000}, {1200, 1000}, {1400, 1400}});
    const std::vector<int32_t> w = ViewPart("U2", {{1000, 1600}, {1600, 1600}});
    view.AddLine(1000, 1000, 1200, 1000, 4, 9);
    view.AddLine(1200, 1000, 1200, 1600, 4, 9);
    view.AddLine(1200, 1600, 1600, 1600, 4, 9);
    view.Sort();
    MarkUndoCommand(view);

    Answer(EscKey);
    AddTracks();
    EXPECT_FALSE(view.AnyConnection());

    Answer('Y');
    AddTracks();
    EXPECT_TRUE(InNet(u[0], u[1]) && InNet(u[0], w[1]));
    EXPECT_FALSE(InNet(u[0], u[2]) || InNet(u[0], w[0]));
    EXPECT_EQ(Busy, std::vector<std::string>{"Computing board netlist . . . "});
    UndoCommand();
    EXPECT_FALSE(view.AnyConnection());
}

TEST_F(NetlistCommandsTest, LoadNetlistWithCancelYesAndNo) {
    const std::vector<int32_t> r1 = ViewPart("R1", {{1000, 1000}, {1200, 1000}});
    const std::vector<int32_t> r2 = ViewPart("R2", {{1000, 1400}, {1200, 1400}});
    const std::vector<int32_t> j1 = ViewPart("J1", {{2000, 2000}});
    view.Sort();
    view.JoinNets(r1[0], j1[0]); // a net that exists before
    const std::string file = dir / "parts.PNL";
    WriteFile(file, "Components (\r\n"
                    "  (\"R1\" \"1k\" \"DIP\")\r\n"
                    "  (\"R2\" \"22k\" \"DIP\")\r\n"
                    "  (\"R9\" \"1k\" \"0603\"))\r\n"
                    "Netlist ((\"R1\" 2 \"R2\" 1))\r\n");
    dialog.Name = file;

    Answer(EscKey);
    LoadNetlist();
    EXPECT_EQ(dialog.Shown, 0);
    EXPECT_TRUE(InNet(r1[0], j1[0]));

    Answer('N');
    ReadWindows(2);
    LoadNetlist();
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_TRUE(InNet(r1[0], j1[0]));
    EXPECT_TRUE(InNet(r1[1], r2[0]));
    ASSERT_EQ(Windows.size(), 2u);
    EXPECT_EQ(Windows[0],
              (std::vector<std::string>{"Packages not found in the library:", "0603    for R9"}));
    EXPECT_EQ(Windows[1], (std::vector<std::string>{"Differences in Packages and Values:",
                                                    "Value of   R2      changed to   22k"}));
    // J1 is not in the part list: counted and marked.
    EXPECT_EQ(Errors,
              (std::vector<TShownError>{{"WARNING: 1 superfluous component(s) on the PCB", 663}}));
    EXPECT_TRUE(view.Elem(j1[0])->Has(efMarked));

    // The load ended by closing all menus; the editor's loop takes that back.
    EXPECT_TRUE(TextMsg.ClosingAll);
    TextMsg.ClosingAll = false;
    // R2 has its value now: the second window is empty and is not shown.
    Answer('Y');
    ReadWindows(1);
    LoadNetlist();
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_EQ(Windows.size(), 3u);
    EXPECT_FALSE(InNet(r1[0], j1[0]));
    EXPECT_TRUE(InNet(r1[1], r2[0]));
}

// Yes erases the nets before the file is chosen: a cancelled dialog or a file that stops
// on an error brings them back, and a net the file gave before its error is gone again.
TEST_F(NetlistCommandsTest, LoadNetlistThatReadsNoPartListKeepsTheNets) {
    const std::vector<int32_t> r1 = ViewPart("R1", {{1000, 1000}, {1200, 1000}});
    const std::vector<int32_t> r2 = ViewPart("R2", {{1000, 1400}, {1200, 1400}});
    view.Sort();
    view.JoinNets(r1[0], r2[0]);
    const std::string file = dir / "broken.PNL";
    WriteFile(file, "Netlist ((\"R1\" 2 \"R2\" 2))\r\nComponents (\r\n");
    for (const std::string& chosen : {std::string(), file}) {
        SCOPED_TRACE(chosen);
        dialog.Name = chosen;
        RecordingPanel syntax;
        Answer('Y');
        LoadNetlist();
        EXPECT_EQ(syntax.shown.size(), chosen.empty() ? 0u : 1u);
        EXPECT_TRUE(InNet(r1[0], r2[0]));
        EXPECT_FALSE(view.IsConnected(r1[1]) || view.IsConnected(r2[1]));
    }
}

} // namespace
} // namespace pcb::test
