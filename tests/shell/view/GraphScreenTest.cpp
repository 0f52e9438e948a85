// The main window on the test desktop: the status panel's geometry and hints, the width
// rule of a restored placement, the resize redraw, the message lines and close handling.
#include "shell/view/GraphScreen.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ChangeInProgress.h"
#include "tests/shell/view/ViewFixture.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

class GraphScreenTest : public ::testing::Test {
protected:
    GraphScreenTest() {
        UndoRecording = false;
        GraphScreenState.QuitProgram = [this] {
            ++Quits;
            if (WhileQuitting) WhileQuitting();
            return QuitAnswer;
        };
    }
    ~GraphScreenTest() override { ResetAllModules(); }

    pcb::TTestWindow& window() { return static_cast<pcb::TTestWindow&>(screen.Window()); }
    // A loop's wait for the next key; each pump delivers one scripted event.
    TKeyCode NextKey() {
        TKeyCode key;
        while ((key = screen.Macros().ReadKey()) == NoKey) {}
        return key;
    }
    // A view on the window's buffer, as the program sets it up.
    void AttachView() {
        SetDrawWindows(&surface, nullptr, nullptr);
        BoardViewState.Form = &screen;
        GraphScreenState.CurrentEditor = &view;
        view.InitView();
        view.RedrawAll();
    }

    TViewDesktop app;
    TRecordingMessages messages;
    TGraphScreen screen{app, messages};
    TBoardSurface surface{screen.Window(), StatusPanelHeight};
    TTestView view;
    int Quits = 0;
    bool QuitAnswer = true;
    std::function<void()> WhileQuitting;
};

struct TControlRow {
    const char* name;
    const TControl* control;
    TScreenRect bounds;
    const char* hint;
};

TEST_F(GraphScreenTest, TheStatusPanelIsLaidOutAsDesigned) {
    TGraphScreen& s = screen;
    EXPECT_EQ(window().Caption, "Tavrino 4.40 Layout");
    EXPECT_EQ(window().Bounds(), (TScreenRect{100, 100, 900, 700}));
    EXPECT_EQ(window().MinimumSize, (TScreenPoint{640, 480}));
    EXPECT_EQ(window().Centerings, 1);
    EXPECT_FALSE(window().IsVisible());
    EXPECT_EQ(s.Panel->Bounds(), (TScreenRect{0, 0, 800, 48}));

    const TControlRow rows[] = {
        {"CoordsBevel", s.CoordsBevel.get(), {2, 3, 292, 22}, ""},
        {"CursorModeBevel", s.CursorModeBevel.get(), {300, 3, 455, 22}, ""},
        {"AdditionalBevel", s.AdditionalBevel.get(), {463, 3, 798, 22}, ""},
        {"BottomBevel", s.BottomBevel.get(), {2, 25, 798, 44}, ""},
        {"LayerLbl", s.LayerLbl.get(), {3, 4, 33, 21}, "Default Layer"},
        {"GridCoordsLbl",
         s.GridCoordsLbl.get(),
         {44, 4, 149, 21},
         "Cursor Coordinates [Grid Units]"},
        {"MouseCoordsLbl", s.MouseCoordsLbl.get(), {159, 4, 290, 21}, "Cursor Coordinates [mm]"},
        {"CursorModeLbl", s.CursorModeLbl.get(), {302, 4, 453, 21}, "Cursor Mode"},
        {"AdditionalLbl", s.AdditionalLbl.get(), {465, 4, 670, 21}, "Pin Number"},
        {"ElemTypeLbl", s.ElemTypeLbl.get(), {525, 4, 555, 21}, "Pad Type"},
        {"ElemDescrLbl", s.ElemDescrLbl.get(), {555, 4, 796, 21}, "Pad Shape and Size [mm]"},
        {"ViaTypeLbl", s.ViaTypeLbl.get(), {615, 4, 645, 21}, "Via Type"},
        {"ViaDescrLbl",
         s.ViaDescrLbl.get(),
         {645, 4, 796, 21},
         "Via Shape and Size (on Default Layer) [mm]"},
        {"AngleLbl",
         s.AngleLbl.get(),
         {645, 4, 796, 21},
         "Distance and Angle to Relative Zero [mm]"},
        {"BottomLine", s.BottomLine.get(), {4, 26, 796, 43}, ""},
        {"MacroMsgLine", s.MacroMsgLine.get(), {4, 26, 796, 43}, ""},
    };
    for (const TControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->Bounds(), row.bounds);
        EXPECT_EQ(row.control->Hint(), row.hint);
    }

    EXPECT_EQ(s.LayerLbl->Alignment(), TAlignment::Center);
    EXPECT_EQ(s.AngleLbl->Alignment(), TAlignment::Right);
    EXPECT_EQ(s.MacroMsgLine->Alignment(), TAlignment::Right);
    for (const TLabel* l : {s.AdditionalLbl.get(), s.ElemTypeLbl.get(), s.AngleLbl.get()})
        EXPECT_TRUE(l->Transparent());
    for (const TLabel* l : {s.LayerLbl.get(), s.ElemDescrLbl.get(), s.BottomLine.get()})
        EXPECT_FALSE(l->Transparent());
    EXPECT_EQ(s.GridCoordsLbl->Font(), (TFont{TFontFace::Sans, 13, true, false}));
    EXPECT_FALSE(s.MacroMsgLine->IsVisible());
}

TEST_F(GraphScreenTest, AWiderRestoredPlacementPutsTheRightHandLabelsAtTheRightEdge) {
    MainWindowRect = {50, 60, 1050, 760};
    MainWindowState = TWindowState::Maximized;
    screen.RestoreWindowPlacement();

    EXPECT_EQ(window().NormalBounds(), (TScreenRect{50, 60, 1050, 760}));
    EXPECT_EQ(window().State(), TWindowState::Maximized);
    EXPECT_EQ(screen.Panel->Bounds(), (TScreenRect{0, 0, 1000, 48}));
    EXPECT_EQ(screen.AdditionalBevel->Bounds(), (TScreenRect{463, 3, 998, 22}));
    EXPECT_EQ(screen.BottomBevel->Bounds(), (TScreenRect{2, 25, 998, 44}));
    EXPECT_EQ(screen.BottomLine->Bounds(), (TScreenRect{4, 26, 996, 43}));
    EXPECT_EQ(screen.AngleLbl->Bounds(), (TScreenRect{845, 4, 996, 21}));
    EXPECT_EQ(screen.MacroMsgLine->Bounds(), (TScreenRect{204, 26, 996, 43}));
    // The labels that are not anchored stay where the design put them.
    EXPECT_EQ(screen.ElemDescrLbl->Bounds(), (TScreenRect{555, 4, 796, 21}));
    EXPECT_EQ(screen.CursorModeBevel->Bounds(), (TScreenRect{300, 3, 455, 22}));

    // Shown, the anchors follow every resize; narrower again gives the design back.
    window().Show();
    window().SetBounds({100, 100, 900, 700});
    EXPECT_EQ(screen.AngleLbl->Bounds(), (TScreenRect{645, 4, 796, 21}));
    EXPECT_EQ(screen.MacroMsgLine->Bounds(), (TScreenRect{4, 26, 796, 43}));
    EXPECT_EQ(screen.AdditionalBevel->Bounds(), (TScreenRect{463, 3, 798, 22}));
}

TEST_F(GraphScreenTest, SavingThePlacementKeepsTheNormalBoundsAndTheState) {
    window().SetBounds({10, 20, 910, 720});
    window().SetState(TWindowState::Minimized);
    screen.SaveWindowPlacement();
    EXPECT_EQ(MainWindowRect, (TScreenRect{10, 20, 910, 720}));
    EXPECT_EQ(MainWindowState, TWindowState::Minimized);
}

TEST_F(GraphScreenTest, AResizeRedrawsAtOnceOrAtTheNextPassByTheSetting) {
    AttachView();
    window().Show();
    for (bool immediately : {true, false}) {
        SCOPED_TRACE(immediately ? "Redraw Immediately" : "redraw later");
        RedrawImmediately = immediately;
        view.RedrawPending = false;
        const int width = immediately ? 900 : 1000;
        window().SetBounds({100, 100, 100 + width, 700});
        EXPECT_EQ(view.RedrawPending, !immediately);
        // The view fits the new drawing area either way.
        EXPECT_EQ(Scr.Right - Scr.Left + 1, width);
    }
}

TEST_F(GraphScreenTest, TheMessageLinesShowWhatThePanelsSend) {
    screen.ShowBottomLine("Drawing . . . ", RGBColor(0, 128, 0), true);
    EXPECT_TRUE(screen.BottomLineVisible());
    EXPECT_EQ(screen.BottomLine->Text(), "Drawing . . . ");
    EXPECT_EQ(screen.BottomLine->TextColor(), RGBColor(0, 128, 0));
    EXPECT_TRUE(screen.BottomLine->Font().Italic);
    screen.ShowBottomLine("Pad", 0, false);
    EXPECT_FALSE(screen.BottomLine->Font().Italic);
    screen.HideBottomLine();
    EXPECT_FALSE(screen.BottomLineVisible());

    screen.ShowMacroLine("Recording", RGBColor(0, 0, 255));
    EXPECT_TRUE(screen.MacroMsgLine->IsVisible());
    EXPECT_EQ(screen.MacroMsgLine->TextColor(), RGBColor(0, 0, 255));
    screen.ShowMacroLine("", 0);
    EXPECT_FALSE(screen.MacroMsgLine->IsVisible());
}

TEST_F(GraphScreenTest, ACloseWhileALoopWaitsForAKeyRunsQuitAtOnce) {
    window().Show();
    window().SetState(TWindowState::Minimized);
    for (bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "Quit done" : "Quit cancelled");
        QuitAnswer = quitting;
        app.CloseRequest(window());
        app.Type(window(), "x");
        EXPECT_EQ(NextKey(), 'x');
        ASSERT_EQ(app.CloseAnswers.size(), quitting ? 2u : 1u);
        EXPECT_EQ(app.CloseAnswers.back(), quitting);
    }
    EXPECT_EQ(Quits, 2);
    EXPECT_EQ(window().State(), TWindowState::Normal);
    EXPECT_FALSE(window().IsVisible());
}

TEST_F(GraphScreenTest, ACloseDuringALongOperationWaitsForTheNextKeyWait) {
    window().Show();
    app.CloseRequest(window());
    // A long operation or a dialog pumps the events without waiting for a key.
    app.Pump(true);
    EXPECT_FALSE(screen.Macros().EscPressed());
    EXPECT_EQ(app.CloseAnswers, std::vector<bool>{false});
    EXPECT_TRUE(screen.CloseHeld());
    EXPECT_EQ(Quits, 0);

    // The loop's next wait for a key runs Quit; the window then closes.
    app.Type(window(), "x");
    EXPECT_EQ(NextKey(), 'x');
    EXPECT_EQ(Quits, 1);
    EXPECT_FALSE(screen.CloseHeld());
    EXPECT_FALSE(window().IsVisible());
}

TEST_F(GraphScreenTest, ASecondCloseWhileQuitAsksIsIgnored) {
    window().Show();
    // Quit asks a question: its key loop meets a second close.
    WhileQuitting = [this] {
        app.CloseRequest(window());
        app.Type(window(), "n");
        EXPECT_EQ(NextKey(), 'n');
        app.Type(window(), "x");
    };
    app.CloseRequest(window());
    EXPECT_EQ(NextKey(), 'x');
    EXPECT_EQ(Quits, 1);
    EXPECT_EQ(app.CloseAnswers, (std::vector<bool>{false, true}));
    EXPECT_FALSE(screen.CloseHeld());
}

// A command that has the board half changed waits for a key (its error panel): a close
// that comes then, or that was held before, ends that wait instead of running Quit inside
// it; Quit runs at the first wait for a key after the command.
TEST_F(GraphScreenTest, ACloseDuringAChangeInProgressEndsItsWaitAndQuitsAfterIt) {
    for (bool heldBefore : {false, true}) {
        SCOPED_TRACE(heldBefore ? "held before" : "during the wait");
        window().Show();
        TextMsg.ClosingAll = false;
        if (heldBefore) {
            app.CloseRequest(window());
            app.Pump(true);
        }
        {
            const TChangeInProgress change;
            if (!heldBefore) app.CloseRequest(window());
            app.Type(window(), "k");
            // The command's own wait gets what is pending, and then the closing of all waits.
            EXPECT_EQ(NextKey(), 'k');
            EXPECT_TRUE(TextMsg.ClosingAll);
            EXPECT_TRUE(screen.CloseHeld());
            EXPECT_EQ(Quits, 0);
        }
        // The edit loop clears the closing after each key; its next wait runs Quit.
        TextMsg.ClosingAll = false;
        app.Type(window(), "x");
        EXPECT_EQ(NextKey(), 'x');
        EXPECT_EQ(Quits, 1);
        EXPECT_FALSE(screen.CloseHeld());
        Quits = 0;
    }
}

// The crash save's end of the program, which never returns.
struct TEndedOnSecondRequest {};

// The second termination request counts from the moment the first is received: held by a
// change in progress or by a long operation (a dialog), it is acted on at the next wait for
// a key with no change in progress; at Quit's question, at once. A first request that Quit
// answers with Cancel is over.
class TerminationTest : public GraphScreenTest {
protected:
    TerminationTest() {
        GraphScreenState.EndOnSecondRequest = [] { throw TEndedOnSecondRequest{}; };
        window().Show();
    }
};

TEST_F(TerminationTest, ASecondRequestDuringAChangeInProgressEndsTheProgramAfterIt) {
    {
        const TChangeInProgress change;
        app.Then([this] { screen.RequestTermination(); });
        app.Then([this] { screen.RequestTermination(); });
        app.Type(window(), "k");
        EXPECT_EQ(NextKey(), 'k');
        EXPECT_TRUE(TextMsg.ClosingAll);
    }
    TextMsg.ClosingAll = false;
    app.Type(window(), "x");
    EXPECT_THROW(NextKey(), TEndedOnSecondRequest);
    EXPECT_EQ(Quits, 0);
}

TEST_F(TerminationTest, ASecondRequestDuringALongOperationEndsTheProgramAtTheNextKeyWait) {
    screen.RequestTermination();
    screen.RequestTermination();
    EXPECT_EQ(Quits, 0);
    app.Type(window(), "x");
    EXPECT_THROW(NextKey(), TEndedOnSecondRequest);
}

TEST_F(TerminationTest, AFirstRequestThatQuitCancelsIsOver) {
    QuitAnswer = false;
    app.Then([this] { screen.RequestTermination(); });
    app.Type(window(), "x");
    EXPECT_EQ(NextKey(), 'x');
    EXPECT_EQ(Quits, 1);
    // A first request again: Quit asks, and the second, at its question, ends the program.
    WhileQuitting = [this] { screen.RequestTermination(); };
    app.Then([this] { screen.RequestTermination(); });
    EXPECT_THROW(NextKey(), TEndedOnSecondRequest);
    EXPECT_EQ(Quits, 2);
}

} // namespace
} // namespace pcb::test
