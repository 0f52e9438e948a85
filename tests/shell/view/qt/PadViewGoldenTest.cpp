// Pictures of the pad-stack preview with its check boxes and status bar, painted
// offscreen (PCB_UPDATE_GOLDEN=1 rewrites them).
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "platform/qt/QtToolWindow.h"
#include "platform/qt/QtWindow.h"
#include "shell/view/BoardView.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/PadView.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include "tests/support/board/TestBoard.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

class PadViewGolden : public ::testing::Test {
protected:
    PadViewGolden() {
        TPadType& drilled = FreshPadType(1);
        drilled.Layers[0] = {psRound, 64, 64};
        for (int n = 1; n < LayerCount; ++n)
            drilled.Layers[n] = {psSameAs, 0, 0};
        // Has to follow the loop, which would set this entry back to psSameAs; layer 14 thus gets
        // 80 where layer 0 has 64.
        drilled.Layers[14] = {psRound, 80, 80};
        drilled.Hole = 32;
        // The sides of 80 and 40 differ, so that a turn by FormClick shows in the picture.
        FreshPadType(2).Layers[9] = {psSquare, 80, 40};
        FreshPadType(3);
    }
    ~PadViewGolden() override { ResetAllModules(); }

    // The whole form as the desktop shows it, children included.
    QImage Picture() {
        QWidget* w = static_cast<TQtWindow&>(*view.Form).Widget();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TQtApplication& qt = QtApp(); // before the members that need Qt
    // Declared before view, which is built with it and is destroyed first.
    TQtToolWindowKit kit;
    TPadStackView view{kit};
};

TEST_F(PadViewGolden, DrilledRoundSmdRectangleAndEmptyType) {
    view.Show();
    for (const auto& [type, name] : {std::pair{1, "padview-drilled"}, std::pair{2, "padview-smd"},
                                     std::pair{3, "padview-empty"}}) {
        // One view serves all three types in turn, so a picture would also show anything left over
        // from the type before.
        view.ShowPadType(type);
        ExpectGoldenImage(Picture(), name);
    }
}

TEST_F(PadViewGolden, AClickTurnsThePadAndASecondGivesTheFirstImageBack) {
    view.Show();
    view.ShowPadType(2);
    // Kept in memory, so that the second click is measured against this very run and not a stored
    // image.
    const QImage first = Picture();
    view.FormClick();
    ExpectGoldenImage(Picture(), "padview-smd-turned");
    view.FormClick();
    EXPECT_EQ(Picture(), first);
}

TEST_F(PadViewGolden, BothCheckBoxes) {
    // Hides the layer that carries the larger pad of type 1, while ShowAllPadLayers is on.
    ScreenColors.Layers[14].Visible = 0;
    ShowAllPadLayers = 1;
    ShowPadGrid = 1;
    GridStep = 10;
    view.Show();
    view.ShowPadType(1);
    ExpectGoldenImage(Picture(), "padview-all-layers-grid");
}

} // namespace
} // namespace pcb::test
