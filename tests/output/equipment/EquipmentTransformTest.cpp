/*
 * Checks how board coordinates become equipment units. SetupTransform takes a window, a mirroring
 * code and offsets in millimetres, and computes scale, matrix and output bounds; TransformPoint
 * then uses the matrix, and CheckBoundaries compares the bounds with the plot area. The order
 * matters, since a change of scale, rotation or units takes effect with the next setup. Further
 * tests cover rounding, mirroring, the choice of the output window and the conversion from
 * microns.
 */
#include "tests/support/output/EquipmentTestSupport.h"

#include <clocale>
#include <cstdint>
#include <limits>

namespace pcb::test {
namespace {

class TransformTest : public EquipmentTest {
protected:
    TransformTest() {
        // 40 equipment units per mm on a metric board: one unit per board unit.
        MetricGrid = 1;
        eq.Descr.UnitsX = eq.Descr.UnitsY = 1000;
        // 1000 units over 25 mm make 40 per mm. The limits below are in mm, so the plot area runs
        // from -1000 to 1000 units.
        eq.Descr.Distance = 25;
        eq.Descr.MinX = eq.Descr.MinY = -25;
        eq.Descr.MaxX = eq.Descr.MaxY = 25;
    }
    TPoint Out(int32_t x, int32_t y) const {
        TPoint p;
        eq.TransformPoint(x, y, p.X, p.Y);
        return p;
    }

    TEquipment eq;
    // 400 wide and 200 high and away from the origin, so swapped axes or a forgotten shift change
    // the results.
    const TBox window{100, 200, 500, 400};
};

// Without rotation, code 1 flips Y, code 2 flips X and code 3 flips both. Following both corners
// is enough to tell the eight arrangements apart.
TEST_F(TransformTest, WindowCornersGoToTheOutputCornersOfEachCode) {
    struct Case {
        uint8_t rotation, code;
        TPoint low, high; // where (XMin, YMin) and (XMax, YMax) go
    };
    const Case cases[] = {
        {0, 0, {0, 0}, {400, 200}}, {0, 1, {0, 200}, {400, 0}}, {0, 2, {400, 0}, {0, 200}},
        {0, 3, {400, 200}, {0, 0}}, {1, 0, {0, 400}, {200, 0}}, {1, 1, {0, 0}, {200, 400}},
        {1, 2, {200, 400}, {0, 0}}, {1, 3, {200, 0}, {0, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rotation " << int(c.rotation) << " code " << int(c.code));
        eq.Rotation = c.rotation;
        eq.SetupTransform(window, c.code, 0, 0);
        EXPECT_EQ(Out(window.X1, window.Y1), c.low);
        EXPECT_EQ(Out(window.X2, window.Y2), c.high);
        // A rotation swaps the sides: the 400 by 200 window fills 200 by 400. The bounds begin at
        // 0, 0 in each case, as no offset is given.
        const int32_t w = c.rotation ? 200 : 400, h = c.rotation ? 400 : 200;
        EXPECT_EQ((TBox{eq.OutXMin, eq.OutYMin, eq.OutXMax, eq.OutYMax}), (TBox{0, 0, w, h}));
        EXPECT_EQ(eq.Rotated, c.rotation);
        // Set for code 3 too, although two flips together amount to a half turn.
        EXPECT_EQ(eq.Mirrored, c.code != 0);
    }
}

TEST_F(TransformTest, ScaleDividendDoublesDistancesAndOffsets) {
    // Offsets are millimetres turned into equipment units through the scale, so the
    // dividend scales them as well.
    eq.SetupTransform(window, 0, 5, 2);
    // 5 mm and 2 mm at 40 units each shift the corner to 200, 80. With the dividend at 2 both the
    // shift and the 400 by 200 window double, so the far corner becomes 800 + 400 and 400 + 160.
    EXPECT_EQ(Out(window.X1, window.Y1), (TPoint{200, 80}));
    EXPECT_EQ(Out(window.X2, window.Y2), (TPoint{600, 280}));
    eq.Dividend = 2;
    eq.SetupTransform(window, 0, 5, 2);
    EXPECT_DOUBLE_EQ(eq.ScaleX, 2.0);
    EXPECT_EQ(Out(window.X1, window.Y1), (TPoint{400, 160}));
    EXPECT_EQ(Out(window.X2, window.Y2), (TPoint{1200, 560}));
}

TEST_F(TransformTest, ExactHalvesRoundToEven) {
    // The matrix is set directly, without SetupTransform, to hit exact halves: 1 gives 0.5 and
    // goes to 0, 3 gives 1.5 and goes to 2, 5 gives 2.5 and goes to 2.
    eq.TransformXX = 0.5;
    eq.TransformYY = 1;
    eq.TransformY0 = 0.5;
    const int32_t xs[] = {1, 3, 5, -1, -3, 7};
    const int32_t rounded[] = {0, 2, 2, 0, -2, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Out(xs[i], 0).X, rounded[i]) << xs[i];
    // The shift is added before rounding: 2 + 0.5 gives 2 and 3 + 0.5 gives 4.
    EXPECT_EQ(Out(0, 2).Y, 2);
    EXPECT_EQ(Out(0, 3).Y, 4);
}

TEST_F(TransformTest, CombineMirroringOfEveryPair) {
    // Code 0 changes nothing and equal codes cancel out; all other pairs give 3. This is no
    // exclusive or, which would turn 1 and 3 into 2.
    const uint8_t expected[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 3}, {2, 3, 0, 3}, {3, 3, 3, 0}};
    for (uint8_t e = 0; e < 4; ++e)
        for (uint8_t s = 0; s < 4; ++s) {
            eq.Mirroring = e;
            EXPECT_EQ(CombineMirroring(eq, s), expected[e][s]) << int(e) << " " << int(s);
        }
}

TEST_F(TransformTest, OnlyTheFirstBoundaryExceededIsReported) {
    // 2.5 units per mm: the left limit lies at 12.5 units, the upper one at 25.
    eq.Descr.UnitsX = eq.Descr.UnitsY = 5;
    eq.Descr.Distance = 2;
    eq.Descr.MinX = 5;
    eq.Descr.MinY = 0;
    eq.Descr.MaxX = 1000;
    eq.Descr.MaxY = 10;
    // The board is 1000 units or 25 mm, which makes 62.5 equipment units. It passes the upper
    // limit of 25 as well, but the left boundary is tested first and ends the check.
    eq.SetupTransform({0, 0, 1000, 1000}, 0, 0, 0);
    EXPECT_FALSE(eq.CheckBoundaries());
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{"Left boundary exceeded (by 12.5 Equipment Units)"});
    EXPECT_EQ(errors.shown.at(0).help, BoundaryHelp);
    // Fitting to the page lets the same output pass, and no second error is added.
    eq.FitInPage = 1;
    EXPECT_TRUE(eq.CheckBoundaries());
    EXPECT_EQ(errors.shown.size(), 1u);
}

TEST_F(TransformTest, EachBoundaryWithTheAmountItIsExceededBy) {
    struct Case {
        TBox window;
        int32_t offsetX, offsetY; // mm, 40 units each
        const char* message;
    };
    // The plot area is -1000..1000 units both ways.
    const Case cases[] = {
        {{0, 0, 100, 100}, 0, 0, nullptr},
        {{0, 0, 100, 100}, -40, 0, "Left boundary exceeded (by 600.0 Equipment Units)"},
        {{0, 0, 1200, 100}, 0, 0, "Right boundary exceeded (by 200.0 Equipment Units)"},
        {{0, 0, 100, 100}, 0, -30, "Lower boundary exceeded (by 200.0 Equipment Units)"},
        {{0, 0, 100, 2500}, 0, 0, "Upper boundary exceeded (by 1500.0 Equipment Units)"},
    };
    for (const Case& c : cases) {
        errors.shown.clear();
        eq.SetupTransform(c.window, 0, c.offsetX, c.offsetY);
        EXPECT_EQ(eq.CheckBoundaries(), c.message == nullptr);
        EXPECT_EQ(ErrorTexts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(TransformTest, BoundaryNumbersIgnoreTheLocale) {
    // This locale writes a decimal comma, so a message formatted through it would read 12,5.
    if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale";
    eq.Descr.Distance = 80; // 12.5 units per mm
    eq.Descr.MinX = 1;
    eq.SetupTransform({0, 0, 10, 10}, 0, 0, 0);
    EXPECT_FALSE(eq.CheckBoundaries());
    // The locale holds for the whole process, so it is put back before anything else can be
    // affected. The failed expectation above would not leave the function, so this line is
    // reached.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{"Left boundary exceeded (by 12.5 Equipment Units)"});
}

TEST_F(TransformTest, PointsBeyondThirtyTwoBitsAreHeldAndFailTheCheck) {
    // Units so fine that the board does not fit 32 bits, with a plot area that would hold it.
    eq.Descr.UnitsX = eq.Descr.UnitsY = 2000000000;
    eq.Descr.Distance = 1;
    eq.Descr.MinX = eq.Descr.MinY = 0;
    eq.Descr.MaxX = eq.Descr.MaxY = 2000000000;
    eq.SetupTransform({0, 0, 32000, 10}, 0, 0, 0);
    // 32000 board units are 800 mm, or 1.6e12 units, far above 32 bits. The value is held at the
    // limit instead of wrapping round to a negative one.
    EXPECT_EQ(eq.OutXMax, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Out(32000, 0).X, std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(eq.CheckBoundaries());
    EXPECT_EQ(ErrorTexts().size(), 1u);
    // Only the start of the message is compared, so the amount is left open.
    EXPECT_EQ(ErrorTexts().at(0).rfind("Right boundary exceeded (by ", 0), 0u);
}

TEST_F(TransformTest, TheOutputWindowIsTheBoardsWindowOnlyWhenAskedAndValid) {
    store.AddLine(1000, 1000, 3000, 2000, 0, 9);
    store.AddLine(500, 4000, 600, 4000, 0, 9);
    board.BoardWindow = {900, 900, 1200, 1100};
    TBox w;
    eq.GetOutputWindow(w);
    TBox bounds;
    store.GetBounds(bounds);
    EXPECT_EQ(w, bounds);
    eq.WindowOnly = 1;
    eq.GetOutputWindow(w);
    EXPECT_EQ(w, board.BoardWindow);
    // The clip box is the window widened by MaxPadExtent on every side, so it is larger than the
    // window returned.
    EXPECT_EQ(AWDriver.OutputClip, (TBox{900 - MaxPadExtent, 900 - MaxPadExtent,
                                         1200 + MaxPadExtent, 1100 + MaxPadExtent}));
    // A window with its corners the wrong way round is no window.
    board.BoardWindow = {1200, 900, 900, 1100};
    eq.GetOutputWindow(w);
    EXPECT_EQ(w, bounds);
    // The clip box stays on the board.
    board.BoardWindow = {0, 0, 50, 50};
    eq.GetOutputWindow(w);
    // 0 - MaxPadExtent would lie outside the board, so the lower edges are held at BoardMin.
    EXPECT_EQ(AWDriver.OutputClip.X1, BoardMin);
    EXPECT_EQ(AWDriver.OutputClip.Y1, BoardMin);
}

TEST_F(TransformTest, PrepareSideTransformsTheBoardAndChecksIt) {
    // The bounds of the board go to 0, 0; the plot area ends at 1000 units.
    store.AddLine(100, 100, 900, 500, 0, 9);
    bool ok = false;
    eq.PrepareSide(0, 0, 0, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(eq.OutXMin, 0);
    EXPECT_EQ(eq.OutYMin, 0);
    // At least the 800 between the end points, as the bounds may also take in the width of the
    // line.
    EXPECT_GE(eq.OutXMax, 800);
    // Now the board is at least 1100 wide, past the 1000 available. The setup has to use the new
    // bounds for this to be noticed.
    store.AddLine(100, 100, 1200, 100, 0, 9);
    eq.PrepareSide(0, 0, 0, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ErrorTexts().size(), 1u);
}

TEST_F(TransformTest, MicronsToBoardUnits) {
    MetricGrid = 0;
    EXPECT_EQ(MicronsToUnits(1000), 39); // 39.37 mil
    EXPECT_EQ(MicronsToUnits(254), 10);
    MetricGrid = 1;
    // A metric board unit is 25 microns, so 1000 gives 40. On the other grid it is a mil of 25.4
    // microns, and 39.37 is rounded to 39.
    EXPECT_EQ(MicronsToUnits(1000), 40);
    EXPECT_EQ(MicronsToUnits(-50), -2);
}

} // namespace
} // namespace pcb::test
