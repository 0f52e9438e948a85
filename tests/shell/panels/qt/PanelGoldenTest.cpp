/*
 * Paints dialog and input panels off screen and compares the pictures with named golden images.
 * The fixture gives the panels a shown form, and Compose joins a panel and its separately painted
 * buttons into one image. The last test ties that picture to the screen by comparing it with what
 * the panel's own widget shows once the dialog is open.
 */
#include "board/base/ModuleReset.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtWindow.h"
#include "shell/panels/TextMsg.h"

#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pcb {
namespace {

using test::QtApp;

class PanelGoldenTest : public ::testing::Test {
protected:
    PanelGoldenTest() {
        // The members are already built when this body runs, so the global can take the form's
        // address.
        TextMsg.Form = &form;
        form.Window().SetBounds({100, 100, 900, 700});
        form.Window().Show();
        QtApp().Pump(false);
    }
    // Runs before the members are destroyed, so the modules are reset while the form that TextMsg
    // points to still exists.
    ~PanelGoldenTest() override { ResetAllModules(); }

    // The panel with its buttons, each painted on a canvas of its own and put together.
    static QImage Compose(TDialogPanel& panel) {
        TQtCanvas canvas(panel.Width(), panel.Height());
        panel.Paint(canvas);
        QImage image = canvas.Image().convertToFormat(QImage::Format_RGB32);
        QPainter p(&image);
        // Walks the kinds by number; a kind the panel was not created with gives null and is
        // skipped.
        for (int k = bkOK; k <= bkAbort; ++k)
            if (const TDialogBtn* b = panel.Button(TButtonKind(k))) {
                TQtCanvas bc(b->Position.Width(), b->Position.Height());
                b->Paint(bc);
                p.drawImage(b->Position.left, b->Position.top, bc.Image());
            }
        return image;
    }

    TPanelMessages sink;
    TKbdForm form{QtApp(), sink};
};

TEST_F(PanelGoldenTest, ErrorPanel) {
    TDialogPanel panel(form);
    panel.CreatePanel(clErrorTitle, " ERROR: ", " Duplicate component name. ",
                      ButtonBit(bkOK) | ButtonBit(bkHelp));
    test::ExpectGoldenImage(Compose(panel), "error_panel");
}

TEST_F(PanelGoldenTest, YesNoCancelQuestion) {
    TDialogPanel panel(form);
    panel.CreatePanel(clPanelTitle, " Board modified ", " Save changes to NewBoard.PCB? ",
                      ButtonBit(bkYes) | ButtonBit(bkNo) | ButtonBit(bkCancel));
    test::ExpectGoldenImage(Compose(panel), "yes_no_cancel");
}

TEST_F(PanelGoldenTest, InputLineInInsertMode) {
    TInputPanel panel(form);
    panel.CreatePanel(clInputPrompt, " Enter component name: ", 31);
    panel.SetEntry("IC12", false, 2, true);
    panel.SetMode("Insert");
    test::ExpectGoldenImage(Compose(panel), "input_line");
}

TEST_F(PanelGoldenTest, TheShownPanelIsWhatItsSurfacesPaint) {
    TDialogPanel panel(form);
    panel.CreatePanel(clPanelTitle, " Board modified ", " Save changes? ",
                      ButtonBit(bkYes) | ButtonBit(bkNo) | ButtonBit(bkCancel));
    panel.ShowDialog();
    QtApp().Pump(false);
    auto& surface = static_cast<TQtSurface&>(panel.Surface());
    EXPECT_TRUE(surface.IsVisible());
    // QImage equality also compares the pixel format, so the grab is converted to the one Compose
    // returns.
    const QImage shown = surface.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Compose(panel));
    const TScreenRect b = panel.Surface().Bounds();
    // The form is 800 by 600, from {100, 100, 900, 700}; a panel 300 wide would start at (800 -
    // 300) / 2 = 250.
    EXPECT_EQ(b.left, (800 - panel.Width()) / 2);
    EXPECT_EQ(b.top, (600 - panel.Height()) / 2);
}

} // namespace
} // namespace pcb
