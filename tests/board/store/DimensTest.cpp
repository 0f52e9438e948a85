/*
 * Checks the dimension tables for pads, lines and gaps, first their default contents and then the
 * functions that derive shapes, masks and extents from them. The tables are global state that the
 * tests change directly. Values computed from them do not follow by themselves: the layer masks
 * need CalcPadLayerMasks and the margin needs CalcMaxPadExtent after a change. InitDimensions
 * restores the tables and masks, while DimensState.Reset also restores the margin and the range of
 * copper layers.
 */
#include "board/store/Dimens.h"

#include "tests/support/board/DimensFixture.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

// Sits just above the low byte that holds the pad type, so a pad word is the type combined with
// this bit. A turned pad has its two sizes swapped.
constexpr uint16_t Turned = 0x100;

using DimensTables = DefaultDimensions;

TEST_F(DimensTables, DefaultPadTypesAtRepresentativeTypes) {
    struct Case {
        int type, layer;
        TPadLayer expected;
    };
    const TPadLayer none{};
    // In a psSameAs entry the second field is the number of the layer to copy from, not a size.
    const TPadLayer sameAs9{psSameAs, 9, 0}, sameAs8{psSameAs, 8, 0}, sameAs14{psSameAs, 14, 0};
    // Layers just outside the used range are listed too, to show that they are blank. Types 13 and
    // 14 have the same square on opposite sides, one on layers 14 and 15, the other on 8 and 9.
    for (const Case& c : {
             Case{0, 8, {psRound, 32, 32}},
             Case{0, 9, {psRound, 32, 32}},
             Case{0, 10, sameAs9},
             Case{0, 14, sameAs9},
             Case{0, 15, sameAs8},
             Case{0, 7, none},
             Case{0, 16, none},
             Case{12, 9, {psRound, 200, 200}},
             Case{13, 14, {psSquare, 40, 40}},
             Case{13, 15, {psSquare, 40, 40}},
             Case{13, 9, none},
             Case{14, 8, {psSquare, 40, 40}},
             Case{14, 9, {psSquare, 40, 40}},
             Case{14, 14, none},
             Case{15, 9, {psSquare, 52, 52}},
             Case{16, 8, {psSquare, 60, 60}},
             Case{17, 14, {psSquare, 40, 56}},
             Case{17, 15, {psSquare, 40, 56}},
             Case{17, 8, none},
             Case{18, 9, {psSquare, 40, 56}},
             Case{18, 15, none},
             Case{34, 8, {psSquare, 88, 12}},
             Case{41, 14, {psSquare, 120, 112}},
             Case{42, 8, {psSquare, 120, 112}},
             Case{43, 14, {psRound, 60, 400}},
             Case{46, 9, {psRound, 88, 24}},
             Case{47, 9, {psRound, 0, 0}},
             Case{47, 14, sameAs9},
             Case{47, 8, none},
             Case{47, 15, none},
             Case{53, 11, {psRound, 52, 52}},
             Case{53, 12, sameAs9},
             Case{57, 11, {psRound, 80, 80}},
             Case{58, 12, {psRound, 52, 52}},
             Case{58, 11, sameAs9},
             Case{63, 8, {psRound, 146, 146}},
             Case{81, 14, {psSquare, 36, 16}},
             Case{81, 15, sameAs14},
             Case{82, 8, {psSquare, 36, 16}},
             Case{82, 9, sameAs8},
             Case{88, 8, {psSquare, 64, 20}},
             Case{100, 9, {psRound, 0, 0}},
             Case{100, 10, sameAs9},
             Case{100, 8, none},
         })
        EXPECT_EQ(PadTypes[c.type].Layers[c.layer], c.expected)
            << "type " << c.type << " layer " << c.layer;
}

TEST_F(DimensTables, DefaultHolesAndOppositeSides) {
    struct Case {
        int type;
        int32_t hole;
        int opposite;
    };
    // Pads with a hole go through the board and are their own opposite. Surface pads come in pairs
    // that name each other, such as 13 with 14 or 81 with 82. Undefined types like 52 and 255 also
    // point to themselves, so a lookup yields a valid type.
    for (const Case& c :
         {Case{0, 16, 0},     Case{5, 40, 5},    Case{12, 128, 12}, Case{13, 0, 14},
          Case{14, 0, 13},    Case{15, 36, 15},  Case{16, 36, 16},  Case{17, 0, 18},
          Case{18, 0, 17},    Case{41, 0, 42},   Case{42, 0, 41},   Case{43, 0, 44},
          Case{46, 0, 45},    Case{47, 24, 47},  Case{51, 128, 51}, Case{52, 0, 52},
          Case{53, 36, 53},   Case{57, 52, 57},  Case{62, 52, 62},  Case{63, 24, 63},
          Case{81, 0, 82},    Case{82, 0, 81},   Case{87, 0, 88},   Case{88, 0, 87},
          Case{100, 70, 100}, Case{101, 0, 101}, Case{255, 0, 255}})
        EXPECT_EQ(std::make_pair(PadTypes[c.type].Hole, int(PadTypes[c.type].Opposite)),
                  std::make_pair(c.hole, c.opposite))
            << "type " << c.type;
}

TEST_F(DimensTables, OnlyTheListedPadTypesAreDefined) {
    int defined = 0;
    // A type counts as defined if it has a hole or at least one layer entry that is not blank.
    // Surface pads have no hole and are found by their layers alone.
    for (const TPadType& t : PadTypes)
        if (t.Hole != 0 || t.Layers != TPadType{}.Layers) ++defined;
    // 0-63 but 52, the four pairs 81-88 and 100
    EXPECT_EQ(defined, 63 + 8 + 1);
}

TEST_F(DimensTables, DefaultLineTypesGapsAndUnits) {
    const int32_t widths[] = {4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 52, 60, 80, 100, 120, 200};
    // Only the first 16 line types have a width, the same on each layer. The remaining ones are 0.
    for (int t = 0; t < LineTypeCount; ++t)
        for (int l = 0; l < LayerCount; ++l)
            ASSERT_EQ(LineTypes[t][l], t < 16 ? widths[t] : 0) << "type " << t << " layer " << l;
    for (const TLayerGaps& g : LayerGaps)
        EXPECT_EQ(g, (TLayerGaps{12, 12, 12}));
    EXPECT_EQ(HoleGap, 10);
    EXPECT_EQ(MetricGrid, 0);
    EXPECT_EQ(FirstConductiveLayer, 9);
    EXPECT_EQ(LastConductiveLayer, 14);
}

TEST_F(DimensTables, InitDimensionsRestoresEveryTableAndTheMasks) {
    MetricGrid = 1;
    PadTypes[0].Hole = 0;
    PadTypes[13].Layers[3] = {psRound, 5, 5};
    LineTypes[20][4] = 7;
    LayerGaps[2].LineToLine = 3;
    HoleGap = 99;
    CalcPadLayerMasks();
    // Makes sure the disturbance took effect. Without its hole, type 0 covers only the layers with
    // an entry, so its mask is no longer the full one.
    ASSERT_NE(PadLayerMasks[0], AllLayersMask);

    InitDimensions();
    EXPECT_EQ(MetricGrid, 0);
    EXPECT_EQ(PadTypes[0].Hole, 16);
    EXPECT_EQ(PadTypes[13].Layers[3], TPadLayer{});
    EXPECT_EQ(LineTypes[20][4], 0);
    EXPECT_EQ(LayerGaps[2].LineToLine, 12);
    EXPECT_EQ(HoleGap, 10);
    EXPECT_EQ(PadLayerMasks[0], AllLayersMask);
    // 0xC000 has bits 14 and 15 set, the two layers on which type 13 has a shape.
    EXPECT_EQ(PadLayerMasks[13], 0xC000u);
}

TEST_F(DimensTables, ResetAlsoRestoresTheMarginAndTheCopperLayers) {
    LineTypes[3][9] = 2000;
    CalcMaxPadExtent();
    FirstConductiveLayer = 2;
    LastConductiveLayer = 21;
    InitDimensions();
    // The width of 2000 gave a margin of 2000 / 2 + 1 = 1001. InitDimensions puts the width back
    // to 10 but leaves the margin, so whoever calls it has to run CalcMaxPadExtent as well.
    EXPECT_EQ(MaxPadExtent, 1001) << "the margin is the callers' to recompute";
    EXPECT_EQ(LastConductiveLayer, 21) << "the board file's Setup section sets the layers";

    DimensState.Reset();
    EXPECT_EQ(MaxPadExtent, 201);
    EXPECT_EQ(FirstConductiveLayer, 9);
    EXPECT_EQ(LastConductiveLayer, 14);
    EXPECT_EQ(LineTypes[3][9], 10);
    EXPECT_EQ(&PadTypes, &DimensState.PadTypes) << "the tables are the state's members";
}

TEST_F(DimensTables, GetPadLayerResolvesOneReferenceAndTurns) {
    TPadType& t = FreshPadType(Custom);
    t.Layers[0] = {psAnnulus, 20, 10};
    t.Layers[1] = {psSameAs, 0, 0};
    // Refers to a layer that is itself a reference. Only one step is followed, so the result is
    // the entry of layer 1, still marked psSameAs. Tables therefore have to refer to a real shape
    // directly.
    t.Layers[2] = {psSameAs, 1, 0};
    t.Layers[3] = {psNone, 7, 9};
    t.Layers[4] = {psSquare, 10, 30};
    struct Case {
        uint16_t word;
        int layer;
        TPadLayer expected;
    };
    // The reference is resolved before the turn: type 81 on layer 15 takes 36 x 16 from layer 14
    // and gives 16 x 36 when turned. An entry of psNone comes back with both sizes 0, even if the
    // table holds other numbers.
    for (const Case& c : {
             Case{0, 12, {psRound, 32, 32}},
             Case{17, 14, {psSquare, 40, 56}},
             Case{17 | Turned, 14, {psSquare, 56, 40}},
             Case{81 | Turned, 15, {psSquare, 16, 36}},
             Case{17, 9, {psNone, 0, 0}},
             Case{Custom, 1, {psAnnulus, 20, 10}},
             Case{Custom | Turned, 1, {psAnnulus, 20, 10}}, // rings have no direction
             Case{Custom, 2, {psSameAs, 0, 0}},             // a single step only
             Case{Custom, 3, {psNone, 0, 0}},
             Case{Custom | Turned, 4, {psSquare, 30, 10}},
         }) {
        // Starts with values that no case expects, so a field the function failed to write would
        // show up.
        TPadLayer p{psThermal, -1, -1};
        GetPadLayer(c.word, c.layer, p);
        EXPECT_EQ(p, c.expected) << "word " << c.word << " layer " << c.layer;
    }
    EXPECT_EQ(PadShapeOf(0, 12), psRound);
    EXPECT_EQ(PadShapeOf(81, 15), psSquare);
    EXPECT_EQ(PadShapeOf(Custom, 2), psSameAs);
    EXPECT_EQ(PadShapeOf(13, 9), psNone);
}

TEST_F(DimensTables, GetPadLayerHoleWidensDrilledLayersToTheHole) {
    TPadType& t = FreshPadType(Custom);
    t.Hole = 20;
    t.Layers[9] = {psSquare, 10, 40};
    t.Layers[10] = {psAnnulus, 8, 2};
    struct Case {
        uint16_t word;
        int layer;
        TPadLayer expected;
    };
    // Each size is raised to the hole if it is smaller. With a hole of 20, the 10 x 40 square
    // becomes 20 x 40, while the 32 of type 0 already exceeds its hole of 16. A layer without a
    // shape gives a round pad of the hole's size, and a ring is left as it is.
    for (const Case& c : {
             Case{47, 9, {psRound, 24, 24}},
             Case{47, 12, {psRound, 24, 24}},
             Case{47, 0, {psRound, 24, 24}}, // no shape, but drilled
             Case{0, 9, {psRound, 32, 32}},
             Case{13, 9, {psNone, 0, 0}}, // undrilled
             Case{Custom, 9, {psSquare, 20, 40}},
             Case{Custom | Turned, 9, {psSquare, 40, 20}},
             Case{Custom, 10, {psAnnulus, 8, 2}},
         }) {
        TPadLayer p;
        GetPadLayerHole(c.word, c.layer, p);
        EXPECT_EQ(p, c.expected) << "word " << c.word << " layer " << c.layer;
    }
}

TEST_F(DimensTables, PadLayerMasks) {
    EXPECT_EQ(PadLayerMasks[13], (1u << 14) | (1u << 15));
    EXPECT_EQ(PadLayerMasks[14], (1u << 8) | (1u << 9));
    EXPECT_EQ(PadLayerMasks[81], (1u << 14) | (1u << 15));
    // A hole passes through the whole board, so a drilled type occupies all layers whatever its
    // entries say.
    EXPECT_EQ(PadLayerMasks[0], AllLayersMask);
    EXPECT_EQ(PadLayerMasks[47], AllLayersMask);
    EXPECT_EQ(PadLayerMasks[52], 0u);

    TPadType& t = FreshPadType(Custom);
    t.Layers[2] = {psThermal, 10, 5};
    t.Layers[3] = {psSameAs, 2, 0};
    t.Layers[4] = {psSameAs, 5, 0}; // refers to an empty layer
    t.Layers[6] = {psSameAs, 3, 0}; // refers to a reference, which counts as a shape
    TLayerMask mask = 0;
    CalcPadLayerMask(Custom, mask);
    // Layers 2, 3 and 6 count. Layer 4 does not, because the layer it refers to is blank. Layer 6
    // refers to layer 3, and that entry is enough although it is only a reference itself.
    EXPECT_EQ(mask, (1u << 2) | (1u << 3) | (1u << 6));
    EXPECT_EQ(PadLayerMasks[Custom], 0u) << "derived only on request";
    CalcPadLayerMasks();
    EXPECT_EQ(PadLayerMasks[Custom], mask);

    t.Hole = 1;
    CalcPadLayerMask(Custom, mask);
    EXPECT_EQ(mask, AllLayersMask);
}

TEST_F(DimensTables, PadIsRoundLooksOnlyAtTheCopperLayersOfThePad) {
    TPadType& t = FreshPadType(Custom);
    t.Layers[9] = {psAnnulus, 10, 20};
    t.Layers[20] = {psSquare, 50, 50}; // outside the copper layers
    CalcPadLayerMasks();
    struct Case {
        uint16_t word;
        bool round;
    };
    // Round means the same size in both directions, so the 60 x 400 oval of type 43 is not round.
    // Type 52 has no shape on the copper layers and nothing speaks against it, so it counts as
    // round.
    for (const Case& c :
         {Case{0, true}, Case{12, true}, Case{47, true}, Case{100, true}, Case{15, false},
          Case{13, false}, Case{17, false}, Case{43, false}, Case{45 | Turned, false},
          Case{81, false}, Case{52, true}, Case{Custom, true}})
        EXPECT_EQ(PadIsRound(c.word), c.round) << "word " << c.word;

    // Widens the copper range to take in layer 20, where the same pad type has a square.
    LastConductiveLayer = 23;
    EXPECT_FALSE(PadIsRound(Custom));
}

TEST_F(DimensTables, GetPadExtent) {
    TPadType& t = FreshPadType(Custom);
    t.Layers[1] = {psAnnulus, 20, 10};
    t.Layers[2] = {psSquare, 30, 50};
    t.Layers[3] = {psSameAs, 99, 99}; // references add nothing of their own
    struct Case {
        uint16_t word;
        int32_t x, y;
    };
    // The largest size is taken for each direction by itself, so the two may come from different
    // layers. The ring measures 20 + 2 * 10 = 40 across and the square is 30 x 50, which gives 40
    // x 50. Type 47 has no sizes of its own and gets 24 from its hole.
    for (const Case& c :
         {Case{17, 40, 56}, Case{17 | Turned, 56, 40}, Case{0, 32, 32}, Case{47, 24, 24},
          Case{52, 0, 0}, Case{Custom, 40, 50}, Case{Custom | Turned, 50, 40}}) {
        TPadLayer p{psRound, -1, -1};
        GetPadExtent(c.word, p);
        EXPECT_EQ(p, (TPadLayer{psNone, c.x, c.y})) << "word " << c.word;
    }
}

TEST_F(DimensTables, GetLargestPadLayerAndMainPadLayer) {
    struct Case {
        int type;
        TPadLayer largest;
        int layer, main;
    };
    // The larger side comes first, so the 40 x 56 of type 17 is returned as 56 x 40. If several
    // layers are equal, the lowest one is reported. A type without shapes gives layer -1, but its
    // main layer is 0.
    for (const Case& c : {Case{0, {psRound, 32, 32}, 8, 8}, Case{17, {psSquare, 56, 40}, 14, 14},
                          Case{42, {psSquare, 120, 112}, 8, 8}, Case{47, {psRound, 0, 0}, 9, 9},
                          Case{52, {psNone, 0, 0}, -1, 0}}) {
        TPadLayer p{psThermal, -1, -1};
        int layer = 99;
        GetLargestPadLayer(uint8_t(c.type), p, layer);
        EXPECT_EQ(p, c.largest) << "type " << c.type;
        EXPECT_EQ(layer, c.layer) << "type " << c.type;
        EXPECT_EQ(MainPadLayer(uint8_t(c.type)), c.main) << "type " << c.type;
    }

    TPadType& t = FreshPadType(Custom);
    t.Layers[5] = {psAnnulus, 10, 30};
    t.Layers[7] = {psThermal, 30, 5};
    t.Layers[8] = {psThermal, 30, 8};
    TPadLayer p;
    int layer;
    GetLargestPadLayer(Custom, p, layer);
    // The outer size of a ring is its inner diameter plus twice its width: 10 + 2 * 30 = 70. The
    // thermals reach 40 and 46, so layer 5 wins here, while the main layer goes by the inner
    // diameter of 30.
    EXPECT_EQ(p, (TPadLayer{psAnnulus, 70, 70}));
    EXPECT_EQ(layer, 5);
    EXPECT_EQ(MainPadLayer(Custom), 7) << "rings by their inner diameter, first on ties";

    t.Layers[10] = {psRound, 60, 10}; // smaller outside, but round shapes come first
    GetLargestPadLayer(Custom, p, layer);
    EXPECT_EQ(layer, 5);
    EXPECT_EQ(MainPadLayer(Custom), 10);
}

TEST_F(DimensTables, CalcMaxPadExtent) {
    EXPECT_EQ(MaxPadExtent, 201);
    CalcMaxPadExtent();
    EXPECT_EQ(MaxPadExtent, 201); // the 60 x 400 oval

    struct Case {
        void (*change)();
        int32_t expected;
    };
    // The margin is half the largest size, rounded up, plus 1. A hole of 999 gives 500 + 1 = 501,
    // and a ring of 300 + 2 * 100 = 500 gives 251. The sizes in a psSameAs entry are ignored, so
    // the 201 of the default tables remains.
    for (const Case& c : {
             Case{[] { LineTypes[31][23] = 1000; }, 501},
             Case{[] {
                      PadTypes[Custom].Layers[0] = {psAnnulus, 300, 100};
                  },
                  251},
             Case{[] { PadTypes[Custom].Hole = 999; }, 501},
             Case{[] {
                      PadTypes[Custom].Layers[0] = {psSquare, 800, 3};
                  },
                  401},
             Case{[] {
                      PadTypes[Custom].Layers[0] = {psSameAs, 900, 900};
                  },
                  201},
         }) {
        // Each case starts from the default tables. Otherwise the line width of 1000 from the
        // first case would remain and hide the smaller results that follow.
        InitDimensions();
        c.change();
        CalcMaxPadExtent();
        EXPECT_EQ(MaxPadExtent, c.expected);
    }
}

TEST_F(DimensTables, Units) {
    EXPECT_DOUBLE_EQ(MMPerUnit(), 0.0254);
    EXPECT_EQ(UnitsToMicrons(100), 2540);
    // 7 * 25.4 is 177.8, and the fraction is cut off towards zero, so -7 gives -177 and not -178.
    // On the metric grid a unit is exactly 25 microns and nothing is lost.
    EXPECT_EQ(UnitsToMicrons(7), 177);
    EXPECT_EQ(UnitsToMicrons(-7), -177);
    MetricGrid = 1;
    EXPECT_DOUBLE_EQ(MMPerUnit(), 0.025);
    EXPECT_EQ(UnitsToMicrons(100), 2500);
    EXPECT_EQ(UnitsToMicrons(-7), -175);
}

} // namespace
} // namespace pcb
