/*
 * Checks how pads, lines and holes are matched to a table of apertures. The fixture points an
 * equipment at its own table; a test fills it, sets tolerances, modes or scale, and compares the
 * tool number and method that come back. Whole-layer tables follow: they are assigned, altered by
 * a list of changes, and finally checked against the counts of types in use. The last test
 * compares the search with a plain scan over random lists. Tool 0 is the rejected entry, so a
 * result of 0 means that nothing was chosen.
 */
#include "tests/support/output/EquipmentTestSupport.h"

#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <random>

namespace pcb::test {
namespace {

// An equipment with a tool list of its own making.
class ApertureTest : public EquipmentTest {
protected:
    // The equipment keeps a pointer to the fixture's table, not a table of its own, so entries
    // rewritten later are seen at once. Entry 0 is named here because Tools fills from entry 1.
    ApertureTest() {
        eq.Descr.Apertures = table.data();
        table[0].Name.Assign("- >Rejected -");
    }
    // Entries 1.. of the table, each {shape, width, usage}.
    void Tools(std::initializer_list<std::array<int32_t, 3>> tools) {
        // Incremented before use, so the first tool lands in entry 1 and i ends as the tool count
        // without entry 0. A shorter second list leaves the old entries in place beyond the count.
        int32_t i = 0;
        for (const auto& [shape, width, usage] : tools) {
            TAperture& a = table[std::size_t(++i)];
            a.Name.Assign("T" + std::to_string(i));
            a.Shape = uint8_t(shape);
            a.Width = a.Height = width;
            a.Usage = uint8_t(usage);
        }
        eq.Descr.ApertureCount = i;
    }
    // Starts from a fresh assignment, so a result equal to TToolAssignment{} means no tool and no
    // method were set. For a ring, a is matched with the ring aperture and b is the width to draw
    // with.
    TToolAssignment Pad(int32_t a, int32_t b, uint8_t shape) const {
        TToolAssignment t;
        AssignPadAperture(eq, a, b, shape, t);
        return t;
    }

    TArtworkEquipment eq;
    // Value-initialised, so entries a test has not written are zero. The size leaves room above
    // the longest list used, 60 random tools.
    std::array<TAperture, 400> table{};
};

// These are masks and may be combined, as in Flash | Draw. FindAperture takes the number of a bit
// instead, such as auFlashing.
constexpr int32_t Flash = UsagePads, Draw = UsageLines, Drill = UsageDrilling;

TEST_F(ApertureTest, TheNearestWithinThePlusToleranceAndTheLowerIndexOnATie) {
    struct Case {
        // An initializer_list does not own its elements. Plain brace initialisation of the array
        // below keeps them alive as long as cases; a constructor taking the list would leave it
        // dangling.
        std::initializer_list<std::array<int32_t, 3>> tools;
        int32_t plus, wanted, found;
    };
    const Case cases[] = {
        // Equally near: the lower index.
        {{{ApertureRound, 990, Flash}, {ApertureRound, 1010, Flash}}, 20, 1000, 1},
        {{{ApertureRound, 1010, Flash}, {ApertureRound, 990, Flash}}, 20, 1000, 1},
        // 3 larger beats 4 smaller; 6 larger is never considered.
        {{{ApertureRound, 996, Flash}, {ApertureRound, 1003, Flash}}, 5, 1000, 2},
        {{{ApertureRound, 1006, Flash}, {ApertureRound, 990, Flash}}, 5, 1000, 2},
        {{{ApertureRound, 1006, Flash}}, 5, 1000, 0},
        // Only its shape and its use count.
        {{{ApertureRectangle, 1000, Flash}, {ApertureRound, 1000, Draw}}, 5, 1000, 0},
    };
    for (const Case& c : cases) {
        Tools(c.tools);
        // The tolerance limits larger apertures: with 5 and a wanted 1000, 1006 is out although it
        // is nearer than 990, so 990 in entry 2 is found.
        eq.PlusTolerance = c.plus;
        EXPECT_EQ(FindAperture(eq, c.wanted, ApertureRound, auFlashing), c.found)
            << c.plus << " " << c.wanted;
    }
    // Usage is stored in one byte, so bit number 8 does not exist and no aperture can have it, not
    // even the two of size 1000 left from the last case.
    EXPECT_EQ(FindAperture(eq, 1000, ApertureRound, 8), 0);
}

// The search has no lower limit; the size is judged afterwards by AcceptAperture. 994 is refused
// for 1000, being 6 short, but accepted for 999, being 5 short. Entry 0 is refused even for size
// 0, where the difference would be nothing.
TEST_F(ApertureTest, AnApertureTooSmallIsFoundButNotAccepted) {
    // 6 below the wanted size with a minus tolerance of 5.
    Tools({{ApertureRound, 994, Flash | Draw}, {ApertureRound, 300, Draw}});
    EXPECT_EQ(FindAperture(eq, 1000, ApertureRound, auFlashing), 1);
    EXPECT_FALSE(AcceptAperture(eq, 1, 1000));
    EXPECT_TRUE(AcceptAperture(eq, 1, 999));
    EXPECT_FALSE(AcceptAperture(eq, 0, 0));
    // The pad falls back to emulation with the drawing aperture, the line to no tool.
    EXPECT_EQ(Pad(1000, 1000, psRound), (TToolAssignment{1, tmEmulate}));
    // The mode changes the method alone: the pad is still made with tool 1, which has the drawing
    // use as well.
    eq.RoundPadsMode = tmDraw;
    EXPECT_EQ(Pad(1000, 1000, psRound), (TToolAssignment{1, tmDraw}));
    TToolAssignment line;
    // Tool 1 is nearest to 1000 but too small, so the line keeps its method and gets tool 0. A
    // width of 0 further down gives tmNone instead: nothing to draw, which differs from a missing
    // tool.
    AssignLineAperture(eq, 1000, line);
    EXPECT_EQ(line, (TToolAssignment{0, tmDraw}));
    AssignLineAperture(eq, 300, line);
    EXPECT_EQ(line, (TToolAssignment{2, tmDraw}));
    AssignLineAperture(eq, 0, line);
    EXPECT_EQ(line, (TToolAssignment{0, tmNone}));
}

TEST_F(ApertureTest, ARectangleLongerThanItsSquareApertureIsFlashedOnlyInFlashMode) {
    Tools({{ApertureRectangle, 1000, Flash}});
    // The list has no drawing aperture, so emulating the 2000 by 1000 pad finds tool 0. With equal
    // sides the square aperture fits exactly and is flashed even in the default mode.
    EXPECT_EQ(Pad(2000, 1000, psSquare), (TToolAssignment{0, tmEmulate}));
    EXPECT_EQ(Pad(1000, 1000, psSquare), (TToolAssignment{1, tmFlash}));
    eq.SquarePadsMode = tmFlash;
    EXPECT_EQ(Pad(2000, 1000, psSquare), (TToolAssignment{1, tmFlash}));
    // Without a square one a round flash aperture serves.
    Tools({{ApertureRound, 1000, Flash}});
    // Back to the first mode, so that the round aperture is chosen because no square one exists
    // and not because flashing was forced.
    eq.SquarePadsMode = tmEmulate;
    EXPECT_EQ(Pad(1000, 1000, psSquare), (TToolAssignment{1, tmFlash}));
}

TEST_F(ApertureTest, RingsFlashWhenTheirApertureFitsElseTheyAreDrawnWithTheRingWidth) {
    Tools(
        {{ApertureAnnulus, 800, Flash}, {ApertureRound, 200, Draw}, {ApertureThermal, 800, Flash}});
    EXPECT_EQ(Pad(800, 200, psAnnulus), (TToolAssignment{1, tmFlash}));
    EXPECT_EQ(Pad(800, 200, psThermal), (TToolAssignment{3, tmFlash}));
    // The 800 annulus is 100 short of 900, so the ring is drawn with the round 200 aperture, which
    // equals the ring width.
    EXPECT_EQ(Pad(900, 200, psAnnulus), (TToolAssignment{2, tmDraw}));
    // A scale applies, the increment does not.
    eq.Increment = 500;
    EXPECT_EQ(Pad(800, 200, psAnnulus), (TToolAssignment{1, tmFlash}));
    // Both measures are halved: 1600 and 400 become 800 and 200, and tool 1 fits again. The
    // increment of 500 is still set.
    eq.Divisor = 2;
    EXPECT_EQ(Pad(1600, 400, psAnnulus), (TToolAssignment{1, tmFlash}));
    // A ring without an outer size gets no tool, although its ring width of 400 is not zero.
    EXPECT_EQ(Pad(0, 400, psAnnulus), (TToolAssignment{}));
}

TEST_F(ApertureTest, HolesWithTheIncrementAndTheDrillingUse) {
    Tools({{ApertureRound, 900, Flash}, {ApertureRound, 1000, Drill}});
    TToolAssignment hole;
    // The use decides as well as the size: the 900 aperture is for flashing, so the drill in entry
    // 2 is taken.
    AssignHoleAperture(eq, 1000, hole);
    EXPECT_EQ(hole, (TToolAssignment{2, tmFlash}));
    eq.Increment = 100; // 1100 wanted: 1000 is 100 short
    AssignHoleAperture(eq, 1000, hole);
    EXPECT_EQ(hole, (TToolAssignment{0, tmFlash}));
    // The increment is still 100, yet a hole of size 0 stays no hole and is not turned into one of
    // 100.
    AssignHoleAperture(eq, 0, hole);
    EXPECT_EQ(hole, (TToolAssignment{}));
}

TEST_F(ApertureTest, AutomaticNumbersFlashRoundAndSquarePadsAndDrawRings) {
    eq.Descr.ToolFlags = ToolAutoNumbering;
    // With automatic numbers a single pad takes the running number as it is. Four pads in a row
    // get 77, so Pad does not advance it, and the table is not searched.
    RunningToolNumber = 77;
    EXPECT_EQ(Pad(100, 100, psRound), (TToolAssignment{77, tmFlash}));
    EXPECT_EQ(Pad(100, 300, psSquare), (TToolAssignment{77, tmFlash}));
    EXPECT_EQ(Pad(100, 100, psAnnulus), (TToolAssignment{77, tmDraw}));
    EXPECT_EQ(Pad(100, 100, psThermal), (TToolAssignment{77, tmDraw}));

    // Pad type t gets t + 33 and line type t gets t + 1; the count holds them all.
    TPadToolTable pads;
    TLineToolTable lines;
    // The numbers depend on the type and not on how many types came before: type 13 has no pad
    // here, yet type 15 still gets 15 + 33 = 48.
    AssignLayerPadTools(eq, 9, pads);
    AssignLineTools(eq, 9, lines);
    EXPECT_EQ(pads[0], (TToolAssignment{33, tmFlash}));
    EXPECT_EQ(pads[15], (TToolAssignment{48, tmFlash})); // square
    EXPECT_EQ(pads[13], (TToolAssignment{}));            // nothing on layer 9
    EXPECT_EQ(lines[0], (TToolAssignment{1, tmDraw}));
    EXPECT_EQ(lines[15], (TToolAssignment{16, tmDraw}));
    EXPECT_EQ(lines[16], (TToolAssignment{})); // no width
    // Lines were assigned last, and 32 belongs to their range, just below the 33 where the pads
    // begin.
    EXPECT_EQ(RunningToolNumber, 32);
    // The unary plus hands EXPECT_EQ a copy of the value, so no reference to the descriptor's
    // field is taken.
    EXPECT_EQ(+eq.Descr.ApertureCount, AutoPadToolCount);

    TDrillEquipment drill;
    drill.Descr.ToolFlags = ToolAutoNumbering;
    // The same table is filled anew: type 0 goes from 33 to 0 + 1, since holes are numbered from 1
    // and leave no room for lines.
    AssignHoleTools(drill, pads);
    EXPECT_EQ(pads[0], (TToolAssignment{1, tmFlash}));
    EXPECT_EQ(pads[100], (TToolAssignment{101, tmFlash}));
    EXPECT_EQ(pads[13], (TToolAssignment{})); // no hole
    EXPECT_EQ(+drill.Descr.ApertureCount, AutoHoleToolCount);
}

TEST_F(ApertureTest, APadTypeWithoutAShapeOnTheLayerIsNeverUndefined) {
    Tools({{ApertureRound, 10, Flash}});
    TPadToolTable pads;
    AssignLayerPadTools(eq, 9, pads);
    TPadTypeCounts use{};
    // The count says that type 13 is used, but it has no shape on this layer. Its empty assignment
    // must therefore not be taken for a missing tool.
    use[13] = 4; // on layers 14 and 15 only
    EXPECT_EQ(pads[13], (TToolAssignment{}));
    EXPECT_TRUE(CheckPadTools(eq, use, pads));
    use[0] = 1; // round 32 mil: no aperture fits
    EXPECT_FALSE(CheckPadTools(eq, use, pads));
}

TEST_F(ApertureTest, ALayerChangeWinsOverTheAllLayerChangeOfItsType) {
    Tools({{ApertureRound, 10, Flash},
           {ApertureRound, 20, Flash},
           {ApertureRound, 30, Flash},
           {ApertureRound, 40, Flash},
           {ApertureRound, 50, Flash}});
    // A change is {type, layer, tool}. For pads the one for layer 9 goes in before the one for all
    // layers, for lines further down after it, so the order of insertion cannot decide.
    eq.PadChanges.Insert({3, 9, 5});
    eq.PadChanges.Insert({3, AllLayers, 3});
    eq.PadChanges.Insert({4, AllLayers, 0});
    TPadToolTable pads;
    ApplyPadToolChanges(eq, 9, eq.PadChanges, pads);
    EXPECT_EQ(pads[3], (TToolAssignment{5, tmFlash}));
    EXPECT_EQ(pads[4], (TToolAssignment{0, tmNone})); // rejected
    // The table is reused without clearing, so the 5 left by layer 9 must be overwritten with the
    // 3 meant for all layers.
    ApplyPadToolChanges(eq, 10, eq.PadChanges, pads);
    EXPECT_EQ(pads[3], (TToolAssignment{3, tmFlash}));
    // A rejected type draws nothing and passes the check.
    TPadTypeCounts use{};
    // Type 4 has tool 0 with tmNone, which means rejected on purpose. Tool 0 with another method
    // counts as undefined.
    use[4] = 1;
    EXPECT_TRUE(CheckPadTools(eq, use, pads));

    // The drill passes no layer: only the change for all layers applies.
    TDrillEquipment drill;
    drill.Descr.Apertures = table.data();
    // The table is shared but the count belongs to each descriptor, so it has to be copied for
    // tools 3 and 5 to exist here.
    drill.Descr.ApertureCount = eq.Descr.ApertureCount;
    drill.DrillChanges.Insert({3, 9, 5});
    drill.DrillChanges.Insert({3, AllLayers, 3});
    ApplyPadToolChanges(drill, AllLayers, drill.DrillChanges, pads);
    EXPECT_EQ(pads[3], (TToolAssignment{3, tmFlash}));

    eq.LineChanges.Insert({2, AllLayers, 4});
    // Tool 0 is a change like the others: on layer 9 it rejects the type although all layers would
    // give it tool 4.
    eq.LineChanges.Insert({2, 9, 0});
    TLineToolTable lines;
    ApplyLineToolChanges(eq, 9, eq.LineChanges, lines);
    EXPECT_EQ(lines[2], (TToolAssignment{0, tmNone}));
    ApplyLineToolChanges(eq, 8, eq.LineChanges, lines);
    EXPECT_EQ(lines[2], (TToolAssignment{4, tmDraw}));
}

TEST_F(ApertureTest, AToolBeyondTheTableIsUndefined) {
    // A change read before a shorter tool list.
    Tools({{ApertureRound, 10, Flash | Draw}, {ApertureRound, 20, Flash | Draw}});
    eq.PadChanges.Insert({0, AllLayers, 3});
    eq.LineChanges.Insert({0, AllLayers, 3});
    TPadToolTable pads;
    TLineToolTable lines;
    // Applying a change keeps tool 3 although the list ends at 2. The range is tested when the
    // tools are checked.
    ApplyPadToolChanges(eq, 9, eq.PadChanges, pads);
    ApplyLineToolChanges(eq, 9, eq.LineChanges, lines);
    TPadTypeCounts padUse{};
    padUse[0] = 1;
    TLineTypeCounts lineUse{};
    // Lines are counted per type and layer, pads here per type. That is why the same undefined
    // line tool fails on layer 9 and passes on layer 8.
    lineUse[0][9] = 1;
    EXPECT_FALSE(CheckPadTools(eq, padUse, pads));
    EXPECT_FALSE(CheckLineTools(eq, lineUse, 9, lines));
    EXPECT_TRUE(CheckLineTools(eq, lineUse, 8, lines)); // not used there
    // Nothing is applied again: raising the count alone makes the stored tool 3 valid.
    eq.Descr.ApertureCount = 3;
    EXPECT_TRUE(CheckPadTools(eq, padUse, pads));
}

// The plain search: every aperture in index order.
int32_t NearestByScan(const TDriverEquipment& eq, int32_t size, uint8_t shape, uint8_t usage) {
    int32_t best = 0;
    int64_t bestDiff = std::numeric_limits<int64_t>::max();
    for (int32_t i = 1; i <= eq.Descr.ApertureCount; ++i) {
        const TAperture& a = eq.Descr.Apertures[i];
        // Widened to 64 bits before subtracting, so the difference cannot overflow.
        const int64_t diff = std::llabs(int64_t(size) - a.Width);
        // The strict comparison with bestDiff keeps the first of two equally near apertures, which
        // is the rule of the lower index on a tie.
        if (a.Shape == shape && ((a.Usage >> usage) & 1) && a.Width <= size + eq.PlusTolerance &&
            diff < bestDiff)
            best = i, bestDiff = diff;
    }
    return best;
}

TEST_F(ApertureTest, TablesOfRandomToolListsMatchThePlainSearch) {
    // A fixed seed makes each run produce the same lists, so a failing round can be repeated.
    std::mt19937 rng(4711);
    const uint8_t shapes[] = {ApertureRound, ApertureRectangle, ApertureAnnulus, ApertureThermal};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + int(rng() % 60);
        for (int i = 1; i <= count; ++i) {
            TAperture& a = table[std::size_t(i)];
            a.Shape = shapes[rng() % 4];
            a.Width = a.Height = int32_t(rng() % 3000);
            // Values 0 to 7 cover every combination of the three uses searched below, including an
            // aperture with no use, which must not be found.
            a.Usage = uint8_t(rng() % 8);
        }
        eq.Descr.ApertureCount = count;
        eq.PlusTolerance = int32_t(rng() % 50);
        for (int k = 0; k < 50; ++k) {
            // Reaches past the largest possible width of 2999, so sizes above the whole list are
            // searched too.
            const int32_t size = int32_t(rng() % 3200);
            const uint8_t shape = shapes[rng() % 4], usage = uint8_t(rng() % 3);
            EXPECT_EQ(FindAperture(eq, size, shape, usage), NearestByScan(eq, size, shape, usage));
        }
        // A whole layer's table, one search for all types, equals each type on its own.
        TPadToolTable pads;
        AssignLayerPadTools(eq, 9, pads);
        for (int t = 0; t < PadTypeCount; ++t) {
            TPadLayer pl;
            GetPadLayer(uint16_t(t), 9, pl);
            if (pl.Shape == psNone) continue;
            // Pad sizes come in board units while the apertures are matched in microns, hence the
            // conversion before the single assignment.
            EXPECT_EQ(pads[std::size_t(t)],
                      Pad(UnitsToMicrons(pl.A), UnitsToMicrons(pl.B), pl.Shape))
                << t;
        }
    }
}

} // namespace
} // namespace pcb::test
