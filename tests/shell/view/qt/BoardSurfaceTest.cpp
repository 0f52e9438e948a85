/*
 * Compares pixels to show that the view draws the same picture into a Qt window's back buffer as
 * onto a separate canvas of equal size, and that painting the window copies the buffer without
 * changing it. SetDrawWindows switches the one view between both targets.
 */
#include "board/undo/UndoRedo.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtWindow.h"
#include "shell/view/BoardView.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/RecordingMessages.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::QtApp;

// Brings both images to one pixel format, since a grabbed widget may differ from the buffer in
// format alone.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(BoardSurface, TheViewDrawsIntoTheWindowsBackBufferAndThePaintOnlyCopiesIt) {
    UndoRecording = false;
    TRecordingMessages messages;
    TKbdForm form(QtApp(), messages);
    TWindow& window = form.Window();
    window.SetBounds({100, 100, 900, 700});
    // The handler draws nothing, so whatever the widget shows comes from the buffer.
    window.OnPaint = [](TSurface&, const TScreenRect&) {};
    window.Show();
    QtApp().Pump(false);
    QWidget* widget = static_cast<TQtWindow&>(window).Widget();
    ASSERT_EQ(window.ClientWidth(), 800);

    TBoardSurface surface(window, 48);
    SetDrawWindows(&surface, nullptr, nullptr);
    BoardViewState.Form = &form;
    TBoardView view(100, 10);
    view.AddLine(1200, 2300, 1700, 2300, 9, 9);
    view.AddPad(1470, 2320, 1);
    view.SetView(100, 1000, 2000);
    view.RequestRedraw();
    const QImage drawn = BackBufferOf(window).Image();

    // The same view drawn on a canvas of its own.
    TQtCanvas own(800, 600, 0);
    test::TTestWindow ownWindow(own, 800, 600, 48);
    SetDrawWindows(&ownWindow, nullptr, nullptr);
    view.RequestRedraw();
    EXPECT_EQ(own.Image(), drawn);

    // Painting the window shows the buffer and leaves it as it was.
    SetDrawWindows(&surface, nullptr, nullptr);
    view.RecomputeView();
    QtApp().Pump(false);
    EXPECT_EQ(Rgb(widget->grab().toImage()), Rgb(drawn));
    EXPECT_EQ(BackBufferOf(window).Image(), drawn);

    // The form and both surfaces are locals, so the global pointers to them are cleared before
    // they are destroyed.
    BoardViewState.Form = nullptr;
    SetDrawWindows(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace pcb
