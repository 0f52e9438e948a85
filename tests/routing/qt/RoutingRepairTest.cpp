// The board view while Route All and Optimize run: the repairs of the copper they take up
// wait for the next poll, and the screen they leave is what a full redraw paints.
#include "platform/qt/QtCanvas.h"
#include "tests/support/routing/RoutedBoard.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(RoutingRepair, TheScreenAfterRouteAllAndOptimizeIsAFullRedrawOfTheBoard) {
    struct Case {
        const char* name;
        TColor background;
        int32_t zoom; // 0: the view as it starts
    };
    const Case cases[] = {
        {"light ground, whole board", DefaultBackgroundColor, 0},
        {"dark ground, part of the board", 0x000000, 60},
    };
    test::TBoardSpec spec;
    spec.Width = 1600;
    spec.Height = 1200;
    spec.Links = 120;
    spec.NetRadius = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQtCanvas canvas(800, 600);
        TRoutedBoard b(spec, canvas);
        BackgroundColor = c.background;
        TBoardEditor& view = *b.board;
        if (c.zoom != 0) view.ZoomAt(c.zoom, spec.Origin + spec.Width / 2, spec.Origin);
        view.RedrawAll();
        const QImage unrouted = canvas.Image();

        AutorouterMenuHook(0);
        RouteAll();
        Routing.LinearPasses = 1;
        Routing.ConstantPasses = 0;
        OptimizeRouting();
        // The rip-ups are what the view repairs.
        EXPECT_GT(Routing.RouteStats.RippedUp, 0);
        const QImage routed = canvas.Image();
        EXPECT_NE(routed, unrouted);
        EXPECT_TRUE(view.HeldDamage.empty());

        view.RedrawAll();
        EXPECT_EQ(routed, canvas.Image());
    }
}

} // namespace
} // namespace pcb
