// Whatever the element, step, widths and gaps, no step that the expansion may take between
// two free cells lays a track closer to the element than the layer's gap, as the
// isolation check measures the two: the corners of pads, of texts' boxes and of round
// ends, where a diagonal step could cut across, are blocked.
#include "RouterTestSupport.h"

#include "routing/checks/Isolate.h"
#include "tests/support/board/StoreTestSupport.h"

#include <random>

namespace pcb::test {
namespace {

class Clearance : public RandomGridTest {
protected:
    Clearance() : RandomGridTest(20250301) {}

    // The free step whose track comes closest to the element on layer A, and by how much
    // it falls short of the gap (negative when none does).
    double WorstStep(int32_t handle, double gap, std::string& where) {
        TGapShape shape;
        BuildGapShape(Board.Store, handle, LayerA, shape);
        constexpr std::pair<int, int> steps[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        double worst = -1e9;
        for (int32_t y = 0; y <= MaxRow; ++y)
            for (int32_t x = 0; x <= MaxColumn; ++x)
                for (const auto& [dx, dy] : steps) {
                    if (!StepAllowed(x, y, dx, dy)) continue;
                    const TPoint p = GridToBoard(x, y), q = GridToBoard(x + dx, y + dy);
                    TGapShape step;
                    step.X1 = p.X, step.Y1 = p.Y, step.X2 = q.X, step.Y2 = q.Y;
                    step.HalfWidth = LineTypes[0][LayerA] / 2.0;
                    const double deficit = gap - ShapeDistance(step, shape);
                    if (deficit > worst) {
                        worst = deficit;
                        where = "cell " + std::to_string(x) + "," + std::to_string(y) + " by " +
                                std::to_string(dx) + "," + std::to_string(dy);
                    }
                }
        return worst;
    }
};

TEST_F(Clearance, NoFreeStepComesCloserThanTheGap) {
    constexpr int32_t steps[] = {5, 7, 10, 12, 25, 40, 50};
    constexpr int32_t size = 32;
    int tried = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        TRandomGrid grid;
        if (!RandomGrid(steps, size, 4, grid)) continue;
        const auto [g, x0, y0, lo, hi] = grid;
        // Below a quarter step of clearance an arc's piece between its last row of cells
        // and its end on the centre line can be crossed; the router tests the copper it
        // lays against such gaps.
        const int kind = Rand(0, 7);
        if (kind == 5 && 4 * TrackClearance[3][0] < g) continue;
        TElemBuffer b;
        double gap = LayerGaps[LayerA].LineToLine;
        if (kind <= 6) {
            if (!RandomElement(kind, grid, 4 * g, b)) continue;
        } else {
            constexpr TPadShape shapes[] = {psRound, psSquare, psAnnulus, psThermal, psNone};
            const TPadShape shape = shapes[Rand(0, 4)];
            const int32_t a = Rand(1, 4 * g);
            const int32_t h = shape == psNone || Rand(0, 1) ? Rand(1, 2 * g) : 0;
            PadTypeOf(150, shape, a, shape == psRound && Rand(0, 1) ? a : Rand(1, 4 * g), h);
            SetupClearances(LayerA, LayerB, 0, 1);
            b = Pad(Rand(lo, hi), Rand(lo, hi), uint16_t(150 | (Rand(0, 1) ? PadTurned : 0)));
            gap = LayerGaps[LayerA].PadToLine;
        }
        const TElem& e = b.elem();
        const int32_t handle = Board.Store.Insert(e);
        if (e.Type() == etPad)
            RasterPad(*Board.Store.Elem(handle), false);
        else
            ASSERT_TRUE(RasterElement(*Board.Store.Elem(handle), false));
        ++tried;
        std::string where;
        const double deficit = WorstStep(handle, gap, where);
        ASSERT_LE(deficit, 1e-6) << "type " << e.Type() << " pad type "
                                 << int(PadTypes[150].Layers[LayerA].Shape) << " step " << g
                                 << " origin " << x0 << "," << y0 << " width "
                                 << LineTypes[0][LayerA] << " gap " << gap << " short by "
                                 << deficit << " at " << where << "\n"
                                 << PlaneImage(CellTrack, CellCorner, 0);
    }
    EXPECT_GT(tried, 1500);
}

} // namespace
} // namespace pcb::test
