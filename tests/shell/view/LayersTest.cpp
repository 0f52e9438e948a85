/*
 * Checks how layers are named, picked from a list and set through the Layers menu, using an editor
 * double in place of a real view. The name tests write the copper range and the layer pair into
 * shared state and read back the built strings. The menu tests queue their keys first and then run
 * the menu, which takes them from the same macro queue until it closes. What a menu did is read
 * from the editor's fields, from the log of SetCurrentLayer calls and from the keys left over, so
 * a case has to leave that queue empty for the next one.
 */
#include "board/base/IntMath.h"
#include "tests/shell/view/MenuViewFixture.h"
#include "tests/support/board/CompTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace pcb::test {
namespace {

using LayersTest = MenuViewFixture;

// A bar follows the layer just below the first copper layer and the last copper layer itself, so
// the range 9 to 14 marks layers 8 and 14. A range that starts at 0 or ends at 23 has no neighbour
// to part from and gets no bar on that side, and a reversed range gets none at all.
TEST_F(LayersTest, NamesCarryTheNumberThePairAndTheMarksAroundTheCopperRange) {
    struct Case {
        const char* name;
        int32_t first, last, a, b;
        std::map<int, std::string> entries; // the layers that end in marks, and some others
    };
    const Case cases[] = {
        {"defaults",
         9,
         14,
         9,
         14,
         {{5, "Layer  >5"},
          {8, "Layer  >8|"},
          {9, "Layer  >9 >A"},
          {12, "Layer 12"},
          {14, "Layer 14 >B|"},
          {23, "Layer 23"}}},
        {"copper from layer 0", 0, 14, 9, 14, {{0, "Layer  >0"}, {14, "Layer 14 >B|"}}},
        {"copper to layer 23", 9, 23, 9, 14, {{8, "Layer  >8|"}, {23, "Layer 23"}}},
        {"empty range", 14, 9, 9, 14, {}},
        {"one layer pair, longest entry",
         9,
         14,
         8,
         8,
         {{8, "Layer  >8 >A >B|"}, {14, "Layer 14|"}}},
        {"pair on the last copper layer",
         3,
         14,
         14,
         14,
         {{2, "Layer  >2|"}, {14, "Layer 14 >A >B|"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstConductiveLayer = c.first;
        LastConductiveLayer = c.last;
        editor.LayerA = c.a;
        editor.LayerB = c.b;
        TLayerNames names, plain;
        TLayerMarks marks;
        BuildLayerNames(names, true);
        BuildLayerNames(plain, false);
        GetLayerSeparators(marks);
        for (int layer = 0; layer < LayerCount; ++layer) {
            SCOPED_TRACE(layer);
            const std::string& name = names[std::size_t(layer)];
            // The tightest row is the pair 8 and 8, where both letters and the bar meet on one
            // layer: "Layer  >8 >A >B|" is 16 characters long.
            EXPECT_LE(name.size(), LayerNameLength);
            const auto expected = c.entries.find(layer);
            if (expected != c.entries.end()) {
                EXPECT_EQ(name, expected->second);
            }
            const bool marked = name.back() == '|';
            EXPECT_EQ(marked, marks[std::size_t(layer)] == "|");
            // A layer missing from the table must carry no bar, so a new row has to list its
            // barred layers even if their text is of no interest.
            EXPECT_EQ(marked, expected != c.entries.end() && expected->second.back() == '|');
            // The flag passed to BuildLayerNames may add the bar and change nothing else.
            EXPECT_EQ(plain[std::size_t(layer)] + (marked ? "|" : ""), name);
        }
    }
}

TEST_F(LayersTest, LayerNumbersAreDigitsWithTheirMarkOrRightAlignedNumbers) {
    // The string is reused without being cleared, so LayerNumberText has to replace its content
    // and not append to it.
    std::string s;
    for (const auto& [n, text] : std::map<int32_t, std::string>{
             {0, "  >0"}, {5, "  >5"}, {9, "  >9"}, {10, " 10"}, {23, " 23"}}) {
        LayerNumberText(n, s);
        EXPECT_EQ(s, text);
    }
}

// The letters come from the editor's pair and the bar from the copper range, so without an editor
// layer 14 loses its B but keeps its bar.
TEST_F(LayersTest, WithoutAnEditorTheNamesHaveNoPairMarks) {
    GraphScreenState.CurrentEditor = nullptr;
    TLayerNames names;
    BuildLayerNames(names, true);
    EXPECT_EQ(names[9], "Layer  >9");
    EXPECT_EQ(names[14], "Layer 14|");
}

TEST_F(LayersTest, ChooseLayerPicksByDigitAndByThePairLetters) {
    editor.LayerA = 3;
    editor.LayerB = 17;
    struct Case {
        // The arrays behind these lists live as long as the cases array, because it is aggregate
        // initialised in place. A list stored in some other way could outlive its keys.
        std::initializer_list<TKeyCode> keys;
        int32_t layer;
        bool ok;
    };
    const Case cases[] = {
        {{'5'}, 5, true},
        {{'a'}, 3, true},
        {{'B'}, 17, true},
        {{EnterKey}, 11, true}, // the list starts on the layer given
        {{DArrKey, EnterKey}, 12, true},
        {{EscKey}, 11, false},
        // Layer 3 carries the hot letter A, so the digit finds nothing.
        {{'3', EscKey}, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first key " << std::hex << *c.keys.begin());
        int32_t layer = 11;
        // Starting from the opposite of the expected answer makes a ChooseLayer that never writes
        // ok fail.
        bool ok = !c.ok;
        Push(c.keys);
        ChooseLayer("Layer to Change:", 399, layer, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    }
    // The count covers the whole table: the one beep belongs to the digit 3, which matches no
    // entry while that layer answers to A.
    EXPECT_EQ(Bells(TBeepKind::Simple), 1);
}

TEST_F(LayersTest, TheLayerListIsTitledByThePromptAndShowsEachLayersColour) {
    ScreenColors.Layers[4].Color = 0x123456;
    std::string title;
    std::vector<int64_t> swatches;
    app.Idle(150);
    // SelectLayer does not return while its list is open, so the list is inspected from this
    // scripted step, which runs during the call. The Esc pushed at the end lets the call return,
    // and the title is copied because the open menu is gone by then.
    app.Then([&] {
        const TSubMenu& list = *MenuSyst.OpenMenuChain;
        title = std::string(list.CaptionText);
        for (TMenuEntry* row : list.Items)
            swatches.push_back(row->Color());
        form.Macros().PushKey(EscKey);
    });
    int32_t layer = 0;
    // Starts as true so that the cancelled choice has to write false.
    bool ok = true;
    SelectLayer(layer, ok);
    EXPECT_TRUE(app.ScriptDone());
    EXPECT_FALSE(ok);
    EXPECT_EQ(title, "Select Layer:");
    ASSERT_EQ(swatches.size(), std::size_t(LayerCount));
    EXPECT_EQ(swatches[4], 0x123456);
    EXPECT_EQ(swatches[23], DefaultScreenColors.Layers[23].Color);
}

TEST_F(LayersTest, TheLayersMenuSetsThePairTheCurrentLayerAndTheCopperRange) {
    struct Case {
        const char* name;
        std::initializer_list<TKeyCode> keys;
        int32_t a, b, current;
        std::vector<int32_t> setCurrent;
    };
    // In the pair rows the second key goes to the layer list, where A stands for the current layer
    // A: with the pair 9 and 14, the keys b and a make layer B 9. The toggle row starts on layer
    // 9, which is layer A, so the double switches to layer B, 14.
    const Case cases[] = {
        {"layer A", {'a', '3'}, 3, 14, 9, {}},
        {"layer B", {'b', '7'}, 9, 7, 9, {}},
        {"layer B to A's layer", {'b', 'a'}, 9, 9, 9, {}},
        {"default layer", {'d', '5'}, 9, 14, 5, {5}},
        {"a cancelled choice keeps the menu open", {'d', EscKey, EscKey}, 9, 14, 9, {}},
        {"toggle", {'t'}, 9, 14, 14, {14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows change these fields, so the start state is written again before each run.
        editor.LayerA = 9;
        editor.LayerB = 14;
        editor.DefaultLayer = 9;
        editor.CurrentLayers.clear();
        Run(CreateLayersMenu(), c.keys, 153);
        EXPECT_EQ(editor.LayerA, c.a);
        EXPECT_EQ(editor.LayerB, c.b);
        EXPECT_EQ(editor.DefaultLayer, c.current);
        EXPECT_EQ(editor.CurrentLayers, c.setCurrent);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
        // No key may be left over. In the cancelled row this shows that the first Esc closed just
        // the list and the second one the menu.
        EXPECT_FALSE(form.Macros().KeyPressed(false));
    }
}

TEST_F(LayersTest, TheCopperRangeIsANumberFromZeroToTwentyThree) {
    // Both limits are changed in one run, so the menu has to stay open after the first change; the
    // closing Esc then ends it.
    Run(CreateLayersMenu(), {EndKey, 0x222, UArrKey, 0x221, EscKey});
    EXPECT_EQ(FirstConductiveLayer, 0);
    EXPECT_EQ(LastConductiveLayer, 23);
}

TEST_F(LayersTest, PickDefaultLayerTakesTheLayerOfALineArcOrTextButNotOfAPadOrComponent) {
    const int32_t comp = AddComp(editor, "R1", 5000, 5000, {{1, 5000, 4900}});
    struct Case {
        const char* name;
        int32_t handle;
        bool enabled;
    };
    const Case cases[] = {
        {"nothing", 0, false},
        {"pad", editor.AddPad(1000, 1000, 1), false},
        {"component", comp, false},
        {"line", editor.AddLine(100, 100, 600, 100, 4, 3), true},
        {"free segment", editor.AddLine(100, 100, 600, 300, 4, 5), true},
        {"arc", editor.AddArc(2000, 2000, 100, 1, 4, 6), true},
        {"text", editor.AddText(3000, 3000, 60, 0, 1, 21, "T"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.CursorHandle = c.handle;
        editor.DefaultLayer = 9;
        editor.CurrentLayers.clear();
        EXPECT_EQ(PickDefaultLayerEnabled(), c.enabled);
        Run(CreateLayersMenu(), {'p', EscKey});
        // The layer is read from the element itself, and just for enabled rows, since the row with
        // handle 0 has no element to ask.
        const std::vector<int32_t> expected =
            c.enabled ? std::vector<int32_t>{editor.Elem(c.handle)->Layer()}
                      : std::vector<int32_t>{};
        EXPECT_EQ(editor.CurrentLayers, expected);
        // P closes the menus, so Esc is left when it was enabled.
        EXPECT_EQ(form.Macros().KeyPressed(false), c.enabled);
        // Takes the unused Esc out of the queue; otherwise it would close the next row's menu
        // before P is read.
        if (c.enabled) form.Macros().ReadKey();
    }
}

} // namespace
} // namespace pcb::test
