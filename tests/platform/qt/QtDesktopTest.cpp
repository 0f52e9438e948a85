/*
 * Feeds made-up events to the Qt side and checks what comes out on the platform's own interfaces:
 * key codes in the form's queue, callbacks of windows and timers, and results of modal forms.
 * Input in the desktop tests is posted, so it takes effect only when events are processed, by Pump
 * or while ReadKeys polls. Those tests start from a fixture with one keyboard form and its shown
 * window. The dialog tests queue their input or start a timer before ShowModal, which holds the
 * caller until the form closes.
 */
#include "platform/Controls.h"
#include "platform/VirtualKeys.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/QtHints.h"
#include "platform/qt/QtWindow.h"
#include "shell/keys/KbdForm.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::QtApp;

class QtDesktopTest : public ::testing::Test {
protected:
    // Pumps once at the end, so that the events of showing and activating the window are handled
    // before a test posts its own. The bounds are left, top, right and bottom, here 640 by 480.
    QtDesktopTest() {
        window.SetBounds({100, 100, 740, 580});
        window.Show();
        window.Activate();
        QtApp().Pump(false);
    }

    QWidget* Widget() const { return static_cast<TQtWindow&>(window).Widget(); }

    // Posts a press and then a release. The event queue owns posted events and deletes them, hence
    // new without delete.
    void Key(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers,
             const QString& text = {}) {
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, text));
    }
    // Posts a press without a release. The button is passed twice, as the one that changed and as
    // the set now held down.
    void Click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        const QPointF local(20, 30);
        QCoreApplication::postEvent(Widget(), new QMouseEvent(QEvent::MouseButtonPress, local,
                                                              Widget()->mapToGlobal(local), button,
                                                              button, modifiers));
    }
    void Move(QPointF local) {
        QCoreApplication::postEvent(
            Widget(), new QMouseEvent(QEvent::MouseMove, local, Widget()->mapToGlobal(local),
                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    }
    // The delta is in Qt's angle units, 120 to a usual wheel notch and negative for turning down.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF local(20, 30);
        QCoreApplication::postEvent(Widget(),
                                    new QWheelEvent(local, Widget()->mapToGlobal(local), QPoint(),
                                                    QPoint(0, delta), Qt::NoButton, modifiers,
                                                    Qt::NoScrollPhase, false));
    }
    // The keys the queue serves within a second, modifier codes left out.
    std::vector<TKeyCode> ReadKeys(std::size_t count) {
        std::vector<TKeyCode> keys;
        // The deadline turns a missing key into a short list and a failed comparison instead of an
        // endless loop. Nothing is pumped here, so the posted events have to be delivered through
        // ReadKey.
        const int64_t end = QtApp().Now() + 1000;
        while (keys.size() < count && QtApp().Now() < end)
            if (const TKeyCode key = form.Macros().ReadKey(); key != NoKey) keys.push_back(key);
        return keys;
    }

    TRecordingMessages messages;
    // Declared after messages, which it is given when built, so messages is built first and
    // destroyed last. The window reference comes from the form and therefore follows it.
    TKbdForm form{QtApp(), messages};
    TWindow& window = form.Window();
};

TEST_F(QtDesktopTest, KeyEventsReachTheQueueAsKeyCodes) {
    Key(Widget(), Qt::Key_A, Qt::ControlModifier, "\x01");
    Key(Widget(), Qt::Key_A, Qt::ShiftModifier, "A");
    // The Qt key says nothing, so the code must come from the text: č is the single byte 0xE8 in
    // Windows-1250.
    Key(Widget(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("č"));
    Key(Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Widget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    Key(Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Widget(), Qt::Key_Left, Qt::ShiftModifier);
    Key(Widget(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, "\x13");
    Key(Widget(), Qt::Key_Equal, Qt::ControlModifier, "=");
    Key(Widget(), Qt::Key_F5, Qt::AltModifier);
    Key(Widget(), Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier, "*");
    // Yields no key code: 13 keys are posted and 12 expected, with 'z' following directly on
    // 0x26A.
    Key(Widget(), Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "\x11");
    Key(Widget(), Qt::Key_Z, Qt::NoModifier, "z");
    // Modifiers are added to the key: 0x100 for Shift, 0x200 for Ctrl, 0x400 for Alt. Ctrl+A is
    // 0x200 + 0x41, Shift+Tab 0x100 + 9 and Alt+F5 0x400 + 0x74. For a typed letter Shift shows
    // only in the character, 'A'.
    EXPECT_EQ(ReadKeys(12), (std::vector<TKeyCode>{0x241, 'A', 0xE8, EnterKey, TabKey, 0x109, 0x125,
                                                   StartupKey, CtrlEqualKey, 0x474, 0x26A, 'z'}));
}

TEST_F(QtDesktopTest, ModifierKeysAreTracked) {
    // This press carries no modifier yet, and the release below still carries Ctrl, so the tracked
    // state has to follow the key itself and not the event's modifiers.
    QCoreApplication::postEvent(Widget(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier));
    QtApp().Pump(false);
    EXPECT_EQ(form.Macros().PeekKey(), CtrlPressedKey);
    form.Macros().ReadKey();
    EXPECT_TRUE(form.Macros().CtrlDown());
    QCoreApplication::postEvent(
        Widget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier));
    QtApp().Pump(false);
    form.Macros().ReadKey();
    EXPECT_FALSE(form.Macros().CtrlDown());
}

TEST_F(QtDesktopTest, CtrlBreakEmptiesTheQueue) {
    // A key already waiting, so that Ctrl+Break has something to discard.
    Key(Widget(), Qt::Key_X, Qt::NoModifier, "x");
    Key(Widget(), Qt::Key_Pause, Qt::ControlModifier);
    QtApp().Pump(false);
    EXPECT_TRUE(form.Macros().CtrlBreakPressed());
    EXPECT_EQ(form.Macros().PeekKey(), NoKey);
}

TEST_F(QtDesktopTest, MouseButtonsAndTheWheelBecomeKeys) {
    Click(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    Click(Qt::RightButton, Qt::AltModifier);
    Click(Qt::MiddleButton, Qt::ControlModifier);
    Click(Qt::LeftButton, Qt::NoModifier);
    Wheel(120, Qt::NoModifier);
    Wheel(-240, Qt::ControlModifier);
    Wheel(60, Qt::NoModifier); // half notches add up
    Wheel(60, Qt::NoModifier);
    // The left, right and middle buttons act as Enter, Esc and Tab: 0x30D is Shift 0x100 + Ctrl
    // 0x200 + 0x0D, and 0x209 is Ctrl + 9. Alt leaves no trace on the right button's Esc. The turn
    // by -240 is two notches and gives two keys.
    EXPECT_EQ(ReadKeys(8), (std::vector<TKeyCode>{0x30D, EscKey, 0x209, EnterKey, WheelUpKey,
                                                  CtrlWheelDownKey, CtrlWheelDownKey, WheelUpKey}));
}

TEST_F(QtDesktopTest, KeysOfAChildSurfaceReachItsWindow) {
    auto child = window.CreateChild({10, 20, 110, 70});
    child->Show();
    EXPECT_EQ(child->ClientToScreen({0, 0}).x, window.ClientToScreen({10, 20}).x);
    EXPECT_EQ(child->ClientToScreen({0, 0}).y, window.ClientToScreen({10, 20}).y);
    QWidget* childWidget = static_cast<TQtSurface&>(*child).Widget();
    Key(childWidget, Qt::Key_B, Qt::ControlModifier, "\x02");
    EXPECT_EQ(ReadKeys(1), std::vector<TKeyCode>{0x242});
}

TEST_F(QtDesktopTest, PointerMovesEndAPause) {
    // Gives the pause a known pointer position to start from.
    Move({50, 50});
    QtApp().Pump(false);
    form.StartPause();
    Move({54, 54});
    QtApp().Pump(false);
    EXPECT_FALSE(form.PauseOver());
    // Only one pixel from the last move, but 5 columns from where the pause began; the move by 4
    // both ways was too small to end it.
    Move({55, 54});
    QtApp().Pump(false);
    EXPECT_TRUE(form.PauseOver());
}

TEST_F(QtDesktopTest, WindowServices) {
    // 0xB9 is ą in Windows-1250 but š in ISO 8859-2, so the title also shows in which code page
    // the bytes are read.
    window.SetCaption("Deska \xe8\xed\xb9");
    EXPECT_EQ(Widget()->windowTitle(), QString::fromUtf8("Deska číą"));

    int paints = 0;
    TScreenRect clip;
    window.OnPaint = [&](TSurface&, const TScreenRect& r) {
        ++paints;
        clip = r;
    };
    // Nothing is pumped before the checks, so the handler has to run, once and for the whole
    // client area, before Repaint returns.
    window.Repaint();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(clip, (TScreenRect{0, 0, window.ClientWidth(), window.ClientHeight()}));

    int resizes = 0;
    window.OnResize = [&](TSurface&) { ++resizes; };
    window.SetBounds({100, 100, 900, 700});
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(window.ClientWidth(), 800);

    bool allow = false;
    // Captures allow by reference, so the same handler first refuses to close and later agrees.
    window.OnCloseQuery = [&] { return allow; };
    Widget()->close();
    EXPECT_TRUE(window.IsVisible());
    allow = true;
    Widget()->close();
    EXPECT_FALSE(window.IsVisible());

    std::string text;
    ASSERT_TRUE(QtApp().SetClipboardText("R\xf8"));
    ASSERT_TRUE(QtApp().ClipboardText(text));
    EXPECT_EQ(text, "R\xf8");

    auto timer = QtApp().CreateTimer();
    int fired = 0;
    timer->OnTimer = [&] { ++fired; };
    timer->Start(10);
    const int64_t end = QtApp().Now() + 1000;
    while (fired == 0 && QtApp().Now() < end)
        QtApp().Pump(true);
    EXPECT_GT(fired, 0);
}

// Hints shown before and after the style was set take its colour and pause.
TEST_F(QtDesktopTest, HintsTakeTheApplicationsColourAndHidePause) {
    auto early = window.CreateChild({0, 0, 50, 20});
    early->SetHint("Vrstva");
    QtApp().SetHintStyle(0xBBECFF, 4000);
    auto later = window.CreateChild({0, 30, 50, 50});
    later->SetHint("Mm\xb9");
    auto panel = window.CreatePanel({0, 60, 100, 90});
    auto label = panel->CreateLabel({0, 0, 50, 20}, TFont{});
    label->SetHint("Grid");

    // A TColor keeps red in its low byte: 0xBBECFF is red 0xFF, green 0xEC and blue 0xBB.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xEC, 0xBB));
    for (TSurface* s : {early.get(), later.get()})
        EXPECT_EQ(static_cast<TQtSurfaceOf<TSurface>*>(s)->Widget()->toolTipDuration(), 4000);
    EXPECT_EQ(static_cast<TQtSurfaceOf<TSurface>&>(*later).Widget()->toolTip(),
              QString::fromUtf8("Mm\u0105"));
    // The label's widget is looked up by its hint among all widgets. The count proves that the
    // check inside the loop ran, and that one widget alone carries the hint.
    int labels = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (w->toolTip() == "Grid") {
            ++labels;
            EXPECT_EQ(w->toolTipDuration(), 4000);
        }
    EXPECT_EQ(labels, 1);
    // The tool tip palette is shared by the whole process, so this test's style must not stay
    // behind for later ones.
    QtHints.Reset();
}

// A form whose OK button is default and cancel, beside a plain button that counts its clicks.
struct TQtFormFixture {
    TQtFormFixture() : form(QtApp().CreateDialogForm()) {
        form->SetCaption("Form");
        form->SetClientSize(300, 120);
        // Created before the OK button, which makes it the first QPushButton among the dialog's
        // children; a test below finds it that way. No ModalResult is set here, and a click on it
        // leaves the form open.
        other = form->CreateButton({10, 80, 90, 110}, "Other");
        other->OnClick = [this] { ++otherClicks; };
        ok = form->CreateButton({200, 80, 290, 110}, "OK");
        ok->SetDefault(true);
        ok->SetCancel(true);
        ok->ModalResult = TModalResult::Ok;
    }
    QDialog* Dialog() const { return static_cast<TQtDialogForm&>(*form).Dialog(); }
    // Key sent to the form once its modal loop runs.
    void KeyWhenShown(int key) const {
        QDialog* dialog = Dialog();
        // A zero timer waits for an event loop, here the one inside ShowModal, so this must be
        // called before ShowModal. sendEvent delivers at once and does not take ownership, so the
        // event can live on the stack.
        QTimer::singleShot(0, dialog, [dialog, key] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &press);
        });
    }

    // Declared before the buttons, so it is destroyed after them.
    std::unique_ptr<TDialogForm> form;
    std::unique_ptr<TPushButton> other, ok;
    int otherClicks = 0;
};

TEST(QtDialogForm, EnterAndEscClickTheOkButtonAndAClickOnAnotherKeepsTheFormOpen) {
    TQtFormFixture f;
    EXPECT_EQ(f.Dialog()->size(), QSize(300, 120));
    // One form is shown for both keys and once more below, so closing it must leave it ready for
    // another ShowModal.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        f.KeyWhenShown(key);
        EXPECT_EQ(f.form->ShowModal(), TModalResult::Ok) << key;
        EXPECT_FALSE(f.form->Showing());
    }
    QTimer::singleShot(0, f.Dialog(), [&f] {
        f.Dialog()->findChildren<QPushButton*>().front()->click();
        EXPECT_TRUE(f.form->Showing());
        // Ends the modal loop, since the click on the other button did not.
        f.form->Close(TModalResult::Cancel);
    });
    EXPECT_EQ(f.form->ShowModal(), TModalResult::Cancel);
    EXPECT_EQ(f.otherClicks, 1);
}

// The application's timers fire in the form's modal loop; without a cancel button Esc
// closes the form with the cancel result.
TEST(QtDialogForm, TimersRunWhileItIsShownAndEscWithoutACancelButtonCancels) {
    TQtFormFixture f;
    std::unique_ptr<TTimer> timer = QtApp().CreateTimer();
    timer->OnTimer = [&f] { f.form->Click(*f.ok); };
    timer->Start(50);
    EXPECT_EQ(f.form->ShowModal(), TModalResult::Ok);
    // Another tick would click OK and could end the second showing with Ok before Esc is tested.
    timer->Stop();
    f.ok->SetCancel(false);
    f.form->SetSystemMenu(true);
    EXPECT_TRUE(f.Dialog()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    f.KeyWhenShown(Qt::Key_Escape);
    EXPECT_EQ(f.form->ShowModal(), TModalResult::Cancel);
}

} // namespace
} // namespace pcb
