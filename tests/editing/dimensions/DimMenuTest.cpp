/*
 * Checks the editing of pad types: assigning, mirroring and normalising their layers, the shape
 * choice, sorting, row texts, statistics and the preview beside the list. A layer holds a
 * definition or, with shape psSameAs, a reference whose A is the number of the layer it follows.
 * Most tests prepare entries of the global PadTypes with FreshPadType, run one operation and read
 * the layers back. The shape choice goes through a buffer: PadLayerHook(0) loads the layer named
 * by EditedPadType and EditedLayer, and PadLayerHook(2) stores it. The list test queues its keys
 * first, since SelectPadType runs until the list ends.
 */
#include "editing/dimensions/DimMenu.h"

#include "shell/view/PadView.h"
#include "tests/support/Golden.h"
#include "tests/support/editing/EditorFixture.h"
#include "tests/support/shell/TestToolWindow.h"

#include <gtest/gtest.h>

#include <numeric>

namespace pcb::test {
namespace {

using Layers = std::array<TPadLayer, LayerCount>;

// References point to lower layers that hold a definition.
::testing::AssertionResult ReferencesHold(int32_t t) {
    const auto& layers = PadTypes[std::size_t(t)].Layers;
    for (int32_t i = 0; i < LayerCount; ++i) {
        const TPadLayer& p = layers[std::size_t(i)];
        if (p.Shape != psSameAs) continue;
        // The range is tested before A is used as an index. A chain fails as well, since the
        // target must itself be a definition. On layer 0 no reference can pass, as no layer is
        // lower.
        if (p.A < 0 || p.A >= i || layers[std::size_t(p.A)].Shape == psSameAs)
            return ::testing::AssertionFailure() << "layer " << i << " refers to " << p.A;
    }
    return ::testing::AssertionSuccess();
}

// Every layer's shape as the board draws it.
Layers Shown(int32_t t) {
    Layers shown;
    for (int32_t n = 0; n < LayerCount; ++n)
        GetPadLayer(uint16_t(t), n, shown[std::size_t(n)]);
    return shown;
}

class DimMenuTest : public EditorTest {
protected:
    DimMenuTest() { DimMenu.Board = &board; }

    static TPadLayer& Layer(int32_t t, int32_t n) {
        return PadTypes[std::size_t(t)].Layers[std::size_t(n)];
    }
};

// A reset copies a fresh state: the pad size items must edit this state's buffer, not the
// fresh copy's, which is gone.
TEST_F(DimMenuTest, AfterAResetThePadSizeItemsEditTheBuffer) {
    DimMenu.Reset();
    EXPECT_EQ(DimMenu.PadWidth.Var, &DimMenu.PadLayerBuffer.A);
    EXPECT_EQ(DimMenu.PadHeight.Var, &DimMenu.PadLayerBuffer.B);
}

// Each row prepares pad type 1, runs one operation and checks the layers. Between the last two,
// ReferencesHold is asked for every row, so no operation may leave a reference upwards or a chain.
TEST_F(DimMenuTest, ReferenceTable) {
    constexpr TPadLayer Def{psRound, 50, 50}, Other{psSquare, 30, 20};
    struct Row {
        const char* name;
        std::function<void(TPadType&)> setUp;
        std::function<void()> edit;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"assign: change 3, source 7", [&](TPadType& t) { t.Layers[7] = Def; },
         [] { AssignPadLayer(1, 3, 7); },
         [&] {
             // Layer 3 is lower than its source 7, so the definition moves down to 3 and 7 becomes
             // the reference.
             EXPECT_EQ(Layer(1, 3), Def);
             EXPECT_EQ(Layer(1, 7), (TPadLayer{psSameAs, 3, 0}));
         }},
        {"assign: a source with several references",
         [&](TPadType& t) {
             t.Layers[9] = Def;
             t.Layers[10] = t.Layers[14] = {psSameAs, 9, 0};
         },
         [] { AssignPadLayer(1, 2, 14); },
         [&] {
             // The source 14 is itself a reference to 9. Layer 2 gets the definition, and 9 and
             // its two followers must all be turned to 2, or 10 and 14 would end in a chain.
             EXPECT_EQ(Layer(1, 2), Def);
             for (int n : {9, 10, 14})
                 EXPECT_EQ(Layer(1, n), (TPadLayer{psSameAs, 2, 0})) << n;
         }},
        {"mirror: defined on 0, referenced by 23",
         [&](TPadType& t) {
             t.Layers[0] = Def;
             t.Layers[23] = {psSameAs, 0, 0};
             t.Layers[5] = Other;
         },
         [] { MirrorPad(1); },
         [&] {
             // Mirroring takes layer n to 23 - n, so 5 goes to 18. The definition on 0 would land
             // on 23 with 0 referring upwards, so the two trade roles and look as before.
             EXPECT_EQ(Layer(1, 0), Def);
             EXPECT_EQ(Layer(1, 23), (TPadLayer{psSameAs, 0, 0}));
             EXPECT_EQ(Layer(1, 18), Other);
             EXPECT_EQ(Layer(1, 5).Shape, psNone);
         }},
        {"mirror: several references to one layer",
         [&](TPadType& t) {
             t.Layers[2] = Def;
             t.Layers[4] = t.Layers[20] = {psSameAs, 2, 0};
         },
         [] { MirrorPad(1); },
         [&] {
             // Layers 2, 4 and 20 go to 21, 19 and 3. The lowest of them, 3, must carry the
             // definition, and the other two refer to it.
             EXPECT_EQ(Layer(1, 3), Def);
             EXPECT_EQ(Layer(1, 19), (TPadLayer{psSameAs, 3, 0}));
             EXPECT_EQ(Layer(1, 21), (TPadLayer{psSameAs, 3, 0}));
         }},
        {"resolve flattens a chain",
         [&](TPadType& t) {
             t.Layers[1] = Def;
             t.Layers[3] = {psSameAs, 1, 0};
             t.Layers[5] = {psSameAs, 3, 0};
         },
         [] { ResolvePadReferences(1); },
         [&] {
             EXPECT_EQ(Layer(1, 5), (TPadLayer{psSameAs, 1, 0}));
         }},
        {"set all layers",
         [&](TPadType& t) {
             t.Layers[6] = Other;
             t.Layers[8] = {psSameAs, 6, 0};
         },
         [] { SetAllPadLayers(1, 8); },
         [&] {
             // The source 8 refers to 6, so it is 6's definition that arrives on layer 0. The
             // other layers then refer to 0.
             EXPECT_EQ(Layer(1, 0), Other);
             for (int n = 1; n < LayerCount; ++n) {
                 EXPECT_EQ(Layer(1, n).Shape, psSameAs) << n;
                 EXPECT_EQ(Layer(1, n).A, 0) << n;
             }
             // Turning a layer into a reference writes Shape and A only; the old B stays and has
             // no meaning there.
             EXPECT_EQ(Layer(1, 6).B, 20) << "B unchanged";
         }},
        {"increment pads on layer by -1000",
         [&](TPadType& t) {
             t.Layers[0] = Def;
             t.Layers[4] = {psSameAs, 0, 0};
         },
         [] { IncrementPadsOnLayer(4, -1000); },
         [&] {
             // Layer 4 only referred to layer 0, so it first gets a definition of its own. 50 -
             // 1000 is held at 0, and layer 0 keeps its 50.
             EXPECT_EQ(Layer(1, 4), (TPadLayer{psRound, 0, 0}));
             EXPECT_EQ(Layer(1, 0), Def);
         }},
        {"a reference to a higher layer is normalised",
         [&](TPadType& t) {
             t.Layers[7] = Def;
             t.Layers[2] = t.Layers[12] = {psSameAs, 7, 0};
             t.Layers[15] = {psSameAs, 15, 0}; // a loop: shows nothing
         },
         [] {
             const Layers before = Shown(1);
             NormalisePadReferences(1);
             EXPECT_EQ(before[15].Shape, psSameAs) << "the loop showed no definition";
             for (int n = 0; n < LayerCount; ++n)
                 if (n != 15) {
                     EXPECT_EQ(Shown(1)[std::size_t(n)], before[std::size_t(n)]) << n;
                 }
         },
         [&] {
             // Of 2, 7 and 12, which share one definition, 2 is the lowest and takes it over from
             // 7.
             EXPECT_EQ(Layer(1, 2), Def);
             EXPECT_EQ(Layer(1, 7), (TPadLayer{psSameAs, 2, 0}));
             EXPECT_EQ(Layer(1, 15).Shape, psNone);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TPadType& type = FreshPadType(1);
        row.setUp(type);
        row.edit();
        EXPECT_TRUE(ReferencesHold(1));
        row.check();
    }
}

TEST_F(DimMenuTest, OpeningAndClosingTheShapeChoiceKeepsANormalisedReference) {
    TPadType& type = FreshPadType(1);
    type.Layers[7] = {psSquare, 40, 30};
    type.Layers[2] = {psSameAs, 7, 0};
    const Layers before = Shown(1);
    NormalisePadReferences(1);
    EditedPadType = 1;
    for (int32_t layer : {2, 7}) {
        EditedLayer = layer;
        PadLayerHook(0);
        // The choices are five fixed entries and then the lower layers, so layer n has indexes up
        // to 4 + n. Unnormalised, layer 2 referring to 7 would need index 12 where 6 is the
        // highest.
        EXPECT_LE(DimMenu.ShapeChoice.Value, DimMenu.ShapeChoice.MaxIndex) << layer;
        PadLayerHook(2);
    }
    // Opening and closing without a choice stores the buffer back, and that must not change what
    // is drawn.
    EXPECT_EQ(Shown(1), before);
    EXPECT_TRUE(ReferencesHold(1));
}

TEST_F(DimMenuTest, ShapeChoicesFollowTheLayer) {
    TPadType& type = FreshPadType(1);
    type.Layers[0] = {psRound, 50, 40};
    type.Layers[5] = {psSameAs, 0, 0};
    EditedPadType = 1;
    EditedLayer = 0;
    PadLayerHook(0);
    EXPECT_EQ(DimMenu.ShapeChoice.MaxIndex, 4) << "No Pad..Thermal";
    EXPECT_TRUE(PadSizeEnabled());
    EditedLayer = 5;
    PadLayerHook(0);
    EXPECT_EQ(DimMenu.ShapeChoice.MaxIndex, 9) << "also Layer 0..Layer 4";
    // Layer 0 follows the five fixed entries 0 to 4, so a reference to it is index 5.
    EXPECT_EQ(DimMenu.ShapeChoice.Value, 5);
    EXPECT_EQ(DimMenu.PadLayerBuffer.A, 50) << "the referenced layer's sizes";
    // A reference takes its sizes from elsewhere and No Pad has none, so the size items are off
    // for both.
    EXPECT_FALSE(PadSizeEnabled());
    DimMenu.ShapeChoice.Value = psNone;
    EXPECT_FALSE(PadSizeEnabled());
    // Storing a shape takes the buffer's sizes.
    DimMenu.ShapeChoice.Value = psSquare;
    // The buffer still holds 50 and 40 from layer 0, so choosing a shape turns the reference into
    // a definition that keeps the size shown.
    PadLayerHook(2);
    EXPECT_EQ(Layer(1, 5), (TPadLayer{psSquare, 50, 40}));
}

TEST_F(DimMenuTest, SortingBySizeAndByNumber) {
    // With 0 the order is by number, so the table must equal the sequence 0, 1, 2 and so on.
    SortPadTable = 0;
    SortPadTypes();
    std::array<uint8_t, PadTypeCount> numbers;
    std::iota(numbers.begin(), numbers.end(), uint8_t(0));
    EXPECT_EQ(PadTypeOrder, numbers);

    for (int t = 0; t < PadTypeCount; ++t)
        FreshPadType(uint8_t(t));
    FreshPadType(10).Layers[9] = {psRound, 60, 60};
    FreshPadType(10).Hole = 30;
    FreshPadType(11).Layers[9] = {psRound, 80, 80};
    FreshPadType(12).Layers[9] = {psRound, 60, 60};
    FreshPadType(13).Layers[9] = {psRound, 60, 60};
    SortPadTable = 1;
    SortPadTypes();
    // A type's rank in the sorted table. The tests compare ranks only, since the many other types
    // also take places.
    const auto pos = [](uint8_t t) {
        return std::find(PadTypeOrder.begin(), PadTypeOrder.end(), t) - PadTypeOrder.begin();
    };
    EXPECT_LT(pos(11), pos(10)) << "undrilled before drilled, whatever the size";
    EXPECT_LT(pos(12), pos(13)) << "equal sizes by number";
    EXPECT_LT(pos(12), pos(11)) << "smaller first";
    EXPECT_LT(pos(0), pos(12)) << "no shape first";
}

TEST_F(DimMenuTest, PadTypeRows) {
    FreshPadType(3).Layers[9] = {psRound, 60, 60};
    FreshPadType(42).Layers[9] = {psSquare, 80, 40};
    FreshPadType(200).Layers[9] = {psAnnulus, 40, 14};
    PadTypes[200].Hole = 28;
    board.DefaultLayer = 9;
    std::string row;
    // Sizes are shown in millimetres, at 0.0254 to the unit: 60 gives 1.524. The second argument
    // ends the row, with 0 shown as a dash.
    PadTypeRowText(3, 12, row);
    EXPECT_EQ(row, "Type #\t  >3 \tC 1.524          \tC 1.524          \t\t    12");
    PadTypeRowText(42, 0, row);
    EXPECT_EQ(row, "Type #\t 42 \tR 2.032 \xD7 1.016  \tR 2.032 \xD7 1.016  \t\t    -");
    PadTypeRowText(200, 1, row);
    EXPECT_EQ(row, "Type #\t 200\tA 1.016 \xD7 0.356  \tA 1.016 \xD7 0.356  \t 0.711\t    1");
}

TEST_F(DimMenuTest, BasicGridMarksTheBoardOnlyWhenItDiffersOnClosing) {
    std::unique_ptr<TSubMenu> menu(CreateDimensionsMenu());
    // Opening the menu notes the grid and closing compares it. A change that is taken back must
    // leave the file unmodified; one that stays must mark it.
    for (const bool back : {true, false}) {
        BoardFile.ModifiedFlag = false;
        menu->OnAction(0);
        MetricGrid = 1;
        if (back) MetricGrid = 0;
        menu->OnAction(2);
        EXPECT_EQ(BoardFile.ModifiedFlag, !back);
        MetricGrid = 0;
    }
    menu->Done();
}

TEST_F(DimMenuTest, CreateAnnulusesStaysWithinTheSizes) {
    FreshPadType(1).Hole = 900;
    CreateAnnuluses(9, 400, 12);
    // Around a hole of 900 the ring asked for would grow too large, so A stops at 1000. B keeps
    // the 12 asked for.
    EXPECT_EQ(Layer(1, 9), (TPadLayer{psAnnulus, 1000, 12}));
    EXPECT_EQ(CheckDimensionsWritable(), "") << "the board can still be saved";
}

TEST_F(DimMenuTest, StatisticsOfTheFixtureBoard) {
    BuildBoardFixture(board);
    TDimStatistics stats;
    GatherStatistics(board, stats);
    std::vector<std::string> dims, texts, rel;
    DimensionStatisticsLines(stats, dims);
    TextStatisticsLines(stats, texts);
    // The cursor lies 300 and 400 from the relative zero, a distance of exactly 500.
    board.RelZeroX = 100;
    board.RelZeroY = 50;
    board.CursorX = 400;
    board.CursorY = 450;
    RelativeCoordinatesLines(board, rel);
    std::string all;
    // Each group of lines is followed by an empty one, which is part of the text compared.
    for (const auto* lines : {&dims, &texts, &rel}) {
        for (const std::string& line : *lines)
            all += line + "\n";
        all += "\n";
    }
    ExpectGolden("dimension-statistics.txt", all);
}

TEST_F(DimMenuTest, ThePreviewFollowsTheListUntilTheUserClosesIt) {
    TTestToolWindowKit kit{app};
    TPadStackView view{kit};
    SortPadTable = 0;
    // Noted while the list is open, because the preview is hidden again by the time SelectPadType
    // returns.
    std::vector<std::pair<bool, int32_t>> seen; // visible, shown type
    const auto note = [&] { seen.emplace_back(view.Visible(), view.ShownPadType); };
    // Each key after a pause, so that the list is shown in between.
    const auto press = [&](int key) {
        app.Idle(200);
        app.Press(window(), key);
    };
    // Starting at type 5, the first Down shows 6. Then the preview is closed, so the second Down
    // moves the list to 7 while the preview still holds 6. Return chooses 7.
    press(vkDown);
    app.Idle(200);
    app.Then(note);
    app.CloseRequest(*view.Form);
    press(vkDown);
    app.Idle(200);
    app.Then(note);
    press(vkReturn);
    int32_t t = 5;
    bool chosen = false;
    SelectPadType(t, chosen);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(t, 7);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(true, int32_t(6)));
    EXPECT_EQ(seen[1], std::make_pair(false, int32_t(6))) << "closed: not shown again";
    EXPECT_GT(window().Activations, 0) << "the keyboard went back to the main window";
    EXPECT_FALSE(view.Visible());
    EXPECT_EQ(view.Form->Bounds().Width(), PadStackViewMinWidth);

    // The next list shows it again, 10 pixels right of the list's panel.
    seen.clear();
    TScreenRect panel;
    press(vkDown);
    app.Idle(200);
    // The panel exists only while the list is open, so its place is taken here. The point
    // converted is its top right corner, and panel.left therefore holds the right edge.
    app.Then([&] {
        note();
        const TSurface& s = MenuSyst.OpenMenuChain->Panel->Surface();
        const TScreenPoint p = s.ClientToScreen({MenuSyst.OpenMenuChain->Panel->Width(), 0});
        panel = {p.x, p.y, 0, 0};
    });
    // Down had moved the list from 7 to 8, but Escape gives the choice up, so t keeps its 7.
    press(vkEscape);
    SelectPadType(t, chosen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(t, 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(true, int32_t(8)));
    EXPECT_EQ(view.Form->Bounds().left, panel.left + 10);
    EXPECT_EQ(view.Form->Bounds().top, panel.top);
    EXPECT_FALSE(view.Visible()) << "hidden when the list ends";
}

} // namespace
} // namespace pcb::test
