// The edit loop on the main window as Qt widgets: after the first frame it sleeps, so a
// second of waiting brings no paint and no wake of the key wait, and a cursor step paints
// only the parts of the window where the marker was and is. Counted, not timed: the
// second only gives the loop the time to misbehave.
#include "platform/VirtualKeys.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtWindow.h"
#include "shell/draw/GraphDrv.h"
#include "shell/view/GraphScreen.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::QtApp;

// The Qt desktop, counting the waits that slept and woke.
class TCountingApplication : public TApplication {
public:
    void SetTitle(const std::string& title) override { QtApp().SetTitle(title); }
    void Pump(bool wait) override {
        QtApp().Pump(wait);
        if (wait) ++Wakes;
    }
    int64_t Now() const override { return QtApp().Now(); }
    std::unique_ptr<TTimer> CreateTimer() override { return QtApp().CreateTimer(); }
    std::unique_ptr<TWindow> CreateWindow() override { return QtApp().CreateWindow(); }
    std::unique_ptr<TDialogForm> CreateDialogForm() override { return QtApp().CreateDialogForm(); }
    TScreenPoint PointerPos() const override { return QtApp().PointerPos(); }
    void SetPointerPos(const TScreenPoint& p) override { QtApp().SetPointerPos(p); }
    void Beep(TBeepKind kind) override { QtApp().Beep(kind); }
    bool ClipboardText(std::string& text) override { return QtApp().ClipboardText(text); }
    bool SetClipboardText(const std::string& text) override {
        return QtApp().SetClipboardText(text);
    }
    TTextSize TextExtent(const TFont& font, const std::string& text) const override {
        return QtApp().TextExtent(font, text);
    }

    int Wakes = 0;
};

// Every paint of the window and of its labels, with the parts it painted.
class TPaintLog : public QObject {
public:
    struct TPaint {
        QWidget* Widget;
        QRegion Region;
        int Wakes;
    };
    TPaintLog(QWidget* window, const TCountingApplication& app) : window_(window), app_(app) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPaintLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        // The offscreen desktop moves the pointer into the window as it shows, and a
        // pointer that moves brings a hint due: the pointer here stays where it is.
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) return true;
        if (event->type() == QEvent::Paint && widget &&
            (widget == window_ || widget->window() == window_))
            Paints.push_back({widget, static_cast<QPaintEvent*>(event)->region(), app_.Wakes});
        return false;
    }
    std::vector<TPaint> Paints;

private:
    QWidget* window_;
    const TCountingApplication& app_;
};

class TQuitView : public TBoardView {
public:
    TQuitView() : TBoardView(100, 10) {}
    void HandleKey(TKeyCode key) override {
        if (key == 'Q') LeaveLoop = true;
    }
};

TEST(ViewPaintQt, ASecondOfWaitingPaintsNothingAndACursorStepOnlyTheMarkersPlaces) {
    UndoRecording = false;
    TCountingApplication app;
    TRecordingMessages messages;
    TGraphScreen screen(app, messages);
    QWidget* widget = static_cast<TQtWindow&>(screen.Window()).Widget();
    TBoardSurface surface(screen.Window(), StatusPanelHeight);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &screen;
    TQuitView view;
    view.AddLine(1200, 2300, 1700, 2300, 9, 9);
    view.AddPad(1470, 2320, 1);
    GraphScreenState.CurrentEditor = &view;
    // Not the active window, so the pointer neither moves the cursor nor is moved to it:
    // only the keys act, and no hint comes due.
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    screen.Window().Show();
    while (!widget->isVisible() || !widget->windowHandle()->isExposed())
        app.Pump(false);
    app.Pump(false);
    TPaintLog log(widget, app);
    view.SetView(100, 1000, 2000);
    view.SetCursor(1500, 2300);
    view.RedrawPending = true;
    const int32_t a = BoardToScreenX(1500), b = BoardToScreenY(2300);

    std::size_t idlePaints = 0;
    int idleWakes = -1;
    QTimer::singleShot(1000, widget, [&] {
        idlePaints = log.Paints.size();
        idleWakes = app.Wakes;
        for (auto [key, text] : {std::pair{Qt::Key_Right, ""}, std::pair{Qt::Key_Q, "q"}}) {
            QCoreApplication::postEvent(widget,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(
                widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
    });
    view.EditLoop();
    app.Pump(false);

    // The first frame, painted before the loop first slept, and nothing more until the
    // second had passed.
    ASSERT_GE(idlePaints, 1u);
    for (std::size_t i = 0; i < idlePaints; ++i) {
        EXPECT_EQ(log.Paints[i].Widget, widget);
        EXPECT_EQ(log.Paints[i].Wakes, 0);
    }
    EXPECT_EQ(log.Paints[0].Region.boundingRect(), QRect(0, StatusPanelHeight, 800, 552));
    EXPECT_EQ(idleWakes, 0);

    // The step: only the window paints (no label changed), only the marker's row and its
    // two columns.
    EXPECT_EQ(view.CursorX, 1550);
    ASSERT_GT(log.Paints.size(), idlePaints);
    QRegion allowed(0, b, 800, 1);
    allowed += QRect(a, 0, 1, 600);
    allowed += QRect(a + 50, 0, 1, 600);
    QRegion painted;
    for (std::size_t i = idlePaints; i < log.Paints.size(); ++i) {
        EXPECT_EQ(log.Paints[i].Widget, widget);
        painted += log.Paints[i].Region;
    }
    EXPECT_EQ(painted - allowed, QRegion());
    EXPECT_TRUE(painted.contains(QRect(a + 50, b + 30, 1, 100)));

    GraphScreenState.CurrentEditor = nullptr;
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace pcb
