// The main window as Qt widgets: keys reach the key queue past the status panel's
// controls, clicks on the panel are no keys, a placement restored before the first show
// survives the show, the close event calls back into the shell, and the board shows below
// the panel.
#include "board/base/ModuleReset.h"
#include "platform/VirtualKeys.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtWindow.h"
#include "shell/view/GraphScreen.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::QtApp;

QRect Rect(const TScreenRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

class GraphScreenQtTest : public ::testing::Test {
protected:
    GraphScreenQtTest() { UndoRecording = false; }
    // This body runs before the members are destroyed, so the modules are reset while screen and
    // messages still exist.
    ~GraphScreenQtTest() override { ResetAllModules(); }

    QWidget* Widget() const { return static_cast<TQtWindow&>(screen.Window()).Widget(); }
    void ShowWindow() {
        screen.Window().Show();
        screen.Window().Activate();
        QtApp().Pump(false);
    }
    // Both events are only queued here; postEvent takes them over and they arrive when events are
    // next handled, so a test has to read keys or pump before it checks the outcome.
    void Key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QCoreApplication::postEvent(Widget(),
                                    new QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
        QCoreApplication::postEvent(Widget(),
                                    new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, text));
    }
    // Local is in the target's own coordinates. Only the press is posted, so whatever a click does
    // here must follow from the press alone.
    void Click(QWidget* target, QPointF local) {
        QCoreApplication::postEvent(
            target, new QMouseEvent(QEvent::MouseButtonPress, local, target->mapToGlobal(local),
                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }
    // The keys the queue serves within a second, modifier codes left out.
    std::vector<TKeyCode> ReadKeys(std::size_t count) {
        std::vector<TKeyCode> keys;
        // The deadline is 1000 ms away: if a key is lost, a shorter list comes back and the
        // comparison fails, rather than the loop running on. Keys past count stay unread.
        const int64_t end = QtApp().Now() + 1000;
        while (keys.size() < count && QtApp().Now() < end)
            if (const TKeyCode key = screen.Macros().ReadKey(); key != NoKey) keys.push_back(key);
        return keys;
    }

    TRecordingMessages messages;
    TGraphScreen screen{QtApp(), messages};
};

TEST_F(GraphScreenQtTest, EveryKeyReachesTheQueueAndTheFocusStaysOnTheWindow) {
    ShowWindow();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    Key(Qt::Key_Alt, Qt::NoModifier);
    Key(Qt::Key_F10, Qt::NoModifier);
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    Key(Qt::Key_Up, Qt::NoModifier);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    // Six keys go in and five codes come out, as Alt alone adds none. F10 is vkF1 + 9, nine places
    // after F1, marked with SpecialBit.
    EXPECT_EQ(ReadKeys(5),
              (std::vector<TKeyCode>{TabKey, SpecialBit | (vkF1 + 9), EscKey, UArrKey, EnterKey}));
    // Qt by default uses Tab to pass the focus on, so after the Tab above this would fail if a
    // panel control had taken it.
    EXPECT_EQ(QApplication::focusWidget(), Widget());
    EXPECT_TRUE(screen.IsForeground());
}

TEST_F(GraphScreenQtTest, AClickOnTheStatusPanelIsNoKeyAClickOnTheBoardIsEnter) {
    ShowWindow();
    QWidget* panel = Widget()->childAt(296, 10);
    ASSERT_NE(panel, nullptr);
    Click(panel, {5, 5});
    // Delivers the press first; otherwise the queue could be empty merely because the click was
    // still waiting.
    QtApp().Pump(false);
    EXPECT_EQ(screen.Macros().PeekKey(), NoKey);
    Click(Widget(), {400, 300});
    EXPECT_EQ(ReadKeys(1), std::vector<TKeyCode>{EnterKey});
}

TEST_F(GraphScreenQtTest, TheLabelsAreWidgetsWithTheirHintsInThePanel) {
    ShowWindow();
    screen.ShowBottomLine("Drawing . . . ", RGBColor(0, 128, 0), true);
    QtApp().Pump(false);
    const auto* bottom = qobject_cast<QLabel*>(Widget()->childAt(10, 34));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->text(), "Drawing . . . ");
    EXPECT_TRUE(bottom->font().italic());
    const auto* layer = qobject_cast<QLabel*>(Widget()->childAt(10, 10));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->toolTip(), "Default Layer");
    EXPECT_EQ(layer->geometry(), QRect(3, 4, 30, 17));
    EXPECT_EQ(layer->focusPolicy(), Qt::NoFocus);
}

TEST_F(GraphScreenQtTest, APlacementRestoredBeforeTheFirstShowSurvivesTheShow) {
    MainWindowRect = {50, 60, 1050, 760};
    screen.RestoreWindowPlacement();
    ShowWindow();
    EXPECT_EQ(screen.Window().ClientWidth(), 1000);
    EXPECT_EQ(Rect(screen.AngleLbl->Bounds()), QRect(845, 4, 151, 17));
    EXPECT_EQ(Rect(screen.MacroMsgLine->Bounds()), QRect(204, 26, 792, 17));
    EXPECT_EQ(Rect(screen.AdditionalBevel->Bounds()), QRect(463, 3, 535, 19));

    // Shown, the anchored controls follow a resize.
    screen.Window().SetBounds({50, 60, 950, 760});
    QtApp().Pump(false);
    // Anchored to the right: 845 + 151 = 996 left a gap of four in a width of 1000; at 900 the
    // label keeps width and gap and starts at 745.
    EXPECT_EQ(Rect(screen.AngleLbl->Bounds()), QRect(745, 4, 151, 17));
    EXPECT_EQ(Rect(screen.Panel->Bounds()), QRect(0, 0, 900, 48));
}

TEST_F(GraphScreenQtTest, TheCloseEventRunsQuitOnlyWhileALoopWaitsForAKey) {
    int quits = 0;
    GraphScreenState.QuitProgram = [&quits] { return ++quits > 0; };
    ShowWindow();
    // In the middle of an operation: held.
    Widget()->close();
    EXPECT_TRUE(screen.Window().IsVisible());
    EXPECT_TRUE(screen.CloseHeld());
    EXPECT_EQ(quits, 0);
    // The next wait for a key runs Quit, and the window closes.
    screen.Macros().KeyPressed(true);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(screen.Window().IsVisible());

    // Shown again, a close while a loop waits acts at once.
    ShowWindow();
    // The close is queued, not called, so that it arrives while KeyPressed(true) is already
    // waiting; a direct call would be held as above.
    QTimer::singleShot(0, Widget(), [this] { Widget()->close(); });
    screen.Macros().KeyPressed(true);
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(screen.Window().IsVisible());
}

TEST_F(GraphScreenQtTest, TheBoardShowsBelowThePanelAndAResizeRedrawsItAtOnce) {
    TBoardSurface surface(screen.Window(), StatusPanelHeight);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &screen;
    TBoardView view(100, 10);
    view.AddLine(1200, 2300, 1700, 2300, 9, 9);
    GraphScreenState.CurrentEditor = &view;
    ShowWindow();
    view.InitView();
    // (1200 + 1700) / 2 = 1450, so the middle of the track lies at the centre of the view.
    view.ZoomAt(100, 1450, 2300);
    view.RedrawAll();
    QtApp().Pump(false);

    const auto shown = [this] {
        return Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto buffer = [this] {
        return BackBufferOf(screen.Window()).Image().convertToFormat(QImage::Format_RGB32);
    };
    // The grab includes the panel's child widgets, so only the 600 - 48 = 552 rows below it are
    // compared with the back buffer.
    const QRect board(0, StatusPanelHeight, 800, 600 - StatusPanelHeight);
    EXPECT_EQ(shown().copy(board), buffer().copy(board));
    EXPECT_EQ(shown().pixel(296, 10), qRgb(240, 240, 240));

    screen.Window().SetBounds({100, 100, 1000, 700});
    QtApp().Pump(false);
    // No edit loop runs here to serve a pending redraw, so a false flag means the resize itself
    // was enough.
    EXPECT_FALSE(view.RedrawPending);
    ASSERT_EQ(buffer().width(), 900);
    // The new centre is at x = 900 / 2 = 450 and y = (48 + 600) / 2 = 324, the pixel probed below.
    const QRect wider(0, StatusPanelHeight, 900, 600 - StatusPanelHeight);
    EXPECT_EQ(shown().copy(wider), buffer().copy(wider));
    // The track crosses the new centre of the drawing area.
    EXPECT_NE(buffer().pixel(450, 324), buffer().pixel(450, 100));
    // view and surface are locals, so the global pointers to them are cleared before they go out
    // of scope.
    GraphScreenState.CurrentEditor = nullptr;
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace pcb
