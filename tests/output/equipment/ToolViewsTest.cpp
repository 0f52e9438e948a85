/*
 * Drives the tool views and the menus that change tools with queued key presses, on a small board
 * held in memory. Keys are pushed before the call that uses them, because the call returns only
 * when its menus are done. Behind each view a change list and the aperture table are turned into
 * one tool per type for a layer, and those tools together with the usage counts give the rows. The
 * chosen type, layer and tool reach the change menu through the shared Modify record, which some
 * tests fill by hand to call that menu alone.
 */
#include "tests/support/output/EquipmentTestSupport.h"
#include "tests/support/shell/MenuFixture.h"

namespace pcb::test {
namespace {

// A small board on the mil grid and a tool list of two apertures: pads of type 0 (round
// 32 mil) twice, type 1 (round 40 mil) and type 13 (nothing on layer 9); lines of type 2
// (8 mil) twice and type 5 (16 mil) on layer 9, one of type 2 on layer 10.
class ToolViewsTest : public TEquipmentFixture<MenuTest> {
protected:
    ToolViewsTest() {
        table[0].Name.Assign("- >Rejected -");
        // Widths read as thousandths of a millimetre: 812 is about 32 mil and fits pad type 0, 200
        // is about 8 mil and fits line type 2. Pad type 1 and line type 5 are left without a
        // fitting tool on purpose.
        Tool(1, "Flash 812", 812, UsagePads);
        Tool(2, "Line 200", 200, UsageLines);
        eq.Descr.Apertures = table.data();
        // The highest tool number, not the number of entries: entry 0 is the rejected one and
        // comes on top.
        eq.Descr.ApertureCount = 2;
        store.AddPad(100, 100, 0);
        store.AddPad(200, 100, 0);
        store.AddPad(300, 100, 1);
        store.AddPad(400, 100, 13);
        store.AddLine(100, 200, 500, 200, 2, 9);
        store.AddLine(100, 300, 500, 300, 2, 9);
        store.AddLine(100, 400, 500, 400, 5, 9);
        store.AddLine(100, 500, 500, 500, 2, 10);
        board.Layer = 9;
        // A change read before the tool list shrank: tool 7 is not in the table.
        eq.PadChanges.Insert({1, AllLayers, 7});
    }
    // Overwrites entry i, so a test can call it again to turn a tool into another one, as the
    // drill test does with tool 1.
    void Tool(int i, const char* name, int32_t width, uint8_t usage) {
        table[std::size_t(i)].Name.Assign(name);
        table[std::size_t(i)].Shape = ApertureRound;
        table[std::size_t(i)].Width = table[std::size_t(i)].Height = width;
        table[std::size_t(i)].Usage = usage;
    }
    // Goes the same way as the view: changes and apertures give the tools of the layer, the board
    // gives the counts, and both give the rows. The types that belong to the rows are dropped
    // here.
    std::vector<std::string> PadRows(int layer) {
        TPadToolTable tools;
        ApplyPadToolChanges(eq, layer, eq.PadChanges, tools);
        TPadTypeCounts use{};
        store.CountPadTypes(use);
        std::vector<std::string> rows;
        std::vector<int> types;
        PadToolRows(eq, layer, tools, use, rows, types);
        return rows;
    }

    TArtworkEquipment& eq = ArtworkEquipment;
    std::array<TAperture, 8> table{};
};

TEST_F(ToolViewsTest, PadAndLineRowsOfASmallBoard) {
    // Type 0 gets tool 1 by its size, 32 mil being 0.813 mm, and its hole of 16 mil shows as
    // 0.406. Type 1 has a change, but to tool 7 beyond the table, so it stays UNDEFINED. Type 13
    // has no shape on this layer and gets the rejected entry.
    EXPECT_EQ(PadRows(9), (std::vector<std::string>{
                              "Type #\t 0 \t(2)\t    C 0.813          \t 0.406\tFlash \tFlash 812",
                              "Type #\t 1 \t(1)\t    C 1.016          \t 0.610\tFlash \tUNDEFINED",
                              "Type #\t13 \t(1)\t    N (None)         \t\t \t- >Rejected -",
                          }));
    TLineToolTable tools;
    ApplyLineToolChanges(eq, 9, eq.LineChanges, tools);
    TLineTypeCounts use{};
    store.CountLineTypes(use);
    std::vector<std::string> rows;
    std::vector<int> types;
    LineToolRows(eq, 9, tools, use, rows, types);
    // Type 2 counts 2 although the board has three such lines, since the third is on layer 10.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Type #\t 2\t(2)  \t 0.203   \tDraw    \tLine 200",
                        "Type #\t 5\t(1)  \t 0.406   \tDraw    \tUNDEFINED",
                    }));
    // Runs parallel to the rows: the type at index i belongs to the row at index i.
    EXPECT_EQ(types, (std::vector<int>{2, 5}));
}

TEST_F(ToolViewsTest, AChosenRowGivesItsTypeAndTheNextViewOpensOnIt) {
    TPadToolTable tools;
    ApplyPadToolChanges(eq, 9, eq.PadChanges, tools);
    // The first view opens on type 0, so one step down reaches type 1.
    Push({DArrKey, EnterKey});
    EXPECT_EQ(ShowPadTools(eq, 9, tools), 1);
    // Enter alone returns type 1 again, which shows that the view remembered the last choice.
    Push({EnterKey});
    EXPECT_EQ(ShowPadTools(eq, 9, tools), 1);
    Push({EscKey});
    EXPECT_EQ(ShowPadTools(eq, 9, tools), -1);
    EXPECT_TRUE(errors.shown.empty());

    TLineToolTable lines;
    // Layer 3 has no lines, so the view reports an error and returns -1, the same value as for
    // Esc.
    ApplyLineToolChanges(eq, 3, eq.LineChanges, lines);
    EXPECT_EQ(ShowLineTools(eq, 3, lines), -1);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "No lines used on this layer");
    EXPECT_EQ(errors.shown[0].help, NoLinesHelp);
    store.Clear();
    EXPECT_EQ(ShowPadTools(eq, 9, tools), -1);
    EXPECT_EQ(errors.shown.at(1).text, "No pads used");
    EXPECT_EQ(errors.shown.at(1).help, NoPadsHelp);
}

TEST_F(ToolViewsTest, PadToolsCommandPicksALayerATypeAndATool) {
    std::vector<int> asked;
    // Returning true just for the first call ends the command's loop at its second request for a
    // layer. The layer is left as offered, which is the board's layer 9.
    Modify.SelectLayer = [&asked](int& layer) {
        asked.push_back(layer);
        return asked.size() == 1;
    };
    // Type 0 on layer 9 (its tool 1 preselected), on all layers, the next tool; then the
    // view again with the change, Esc, and no second layer.
    Push({EnterKey, 'a', DArrKey, EnterKey, EscKey});
    PadToolsCommand();
    EXPECT_EQ(asked, (std::vector<int>{9, 9}));
    EXPECT_EQ(Entries(eq.PadChanges),
              (std::vector<TToolChange>{{0, AllLayers, 2}, {1, AllLayers, 7}}));
    EXPECT_TRUE(eq.ConfigDocument.ModifiedFlag);
    EXPECT_EQ(Modify.CurrentChangeList, &eq.PadChanges);
    EXPECT_EQ(Modify.ToolListType, 0);
    // Modify keeps the tool that type 0 had when it was picked in the view, not the tool 2 that
    // replaced it.
    EXPECT_EQ(Modify.ToolListTool, 1);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

TEST_F(ToolViewsTest, LineToolsCommandRejectsALineTypeOnTheLayerShown) {
    // The count lives in the lambda itself, hence mutable.
    Modify.SelectLayer = [calls = 0](int& layer) mutable {
        layer = 9;
        return ++calls == 1;
    };
    // Line type 2 (its tool 2 preselected), on layer 9, the rejected entry.
    Push({EnterKey, 'm', HomeKey, EnterKey, EscKey});
    LineToolsCommand();
    // The 'm' item stores the change for layer 9, where 'a' stores it for all layers. Home moves
    // from the preselected tool 2 to entry 0.
    EXPECT_EQ(Entries(eq.LineChanges), (std::vector<TToolChange>{{2, 9, 0}}));
    EXPECT_EQ(Modify.CurrentChangeList, &eq.LineChanges);
    EXPECT_EQ(Modify.ToolListTool, 2);
    TLineToolTable lines;
    ApplyLineToolChanges(eq, 9, eq.LineChanges, lines);
    TLineTypeCounts use{};
    store.CountLineTypes(use);
    EXPECT_FALSE(CheckLineTools(eq, use, 9, lines)); // type 5 is still undefined
    // Tool 2 is narrower than the 16 mil of type 5, yet the check passes: it is enough that a tool
    // is defined.
    lines[5] = {2, tmDraw};
    EXPECT_TRUE(CheckLineTools(eq, use, 9, lines)); // the rejected type 2 passes
}

TEST_F(ToolViewsTest, AtAHundredChangesAnExistingKeyChangesAndANewOneIsRefused) {
    // Drops the change made by the fixture, so that the loop fills the list exactly with types 0
    // to 99.
    eq.PadChanges.Init();
    for (int t = 0; t < MaxToolChanges; ++t)
        eq.PadChanges.Insert({uint8_t(t), AllLayers, 1});
    // ModifyMenu is called without a view before it, so the type and the preselected tool are set
    // here. One step down from tool 1 gives tool 2.
    Modify.ToolListType = 5;
    Modify.ToolListTool = 1;
    Push({'a', DArrKey, EnterKey});
    eq.PadChanges.ModifyMenu("Pad 5");
    EXPECT_EQ(eq.PadChanges.Count, MaxToolChanges);
    // With one entry per type from 0 on and the list sorted, the index equals the type.
    EXPECT_EQ(eq.PadChanges.Items[5], (TToolChange{5, AllLayers, 2}));
    EXPECT_TRUE(errors.shown.empty());

    // Type 150 has no entry to overwrite and would need a 101st place.
    Modify.ToolListType = 150;
    Push({'a', EnterKey});
    eq.PadChanges.ModifyMenu("Pad 150");
    EXPECT_EQ(eq.PadChanges.Count, MaxToolChanges);
    EXPECT_FALSE(eq.PadChanges.Find(150, 9));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "List of changes full");
    EXPECT_EQ(errors.shown[0].help, ChangesFullHelp);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

TEST_F(ToolViewsTest, CancelDropsTheLayersChangeElseTheAllLayerOne) {
    eq.PadChanges.Init();
    eq.PadChanges.Insert({3, AllLayers, 3});
    eq.PadChanges.Insert({3, 9, 5});
    Modify.ToolListType = 3;
    Modify.ToolListLayer = 9;
    // The first 'c' removes {3, 9, 5}, the change for the layer shown. With that gone, the second
    // one falls back to the entry for all layers.
    Push({'c'});
    eq.PadChanges.ModifyMenu("Pad 3");
    EXPECT_EQ(Entries(eq.PadChanges), (std::vector<TToolChange>{{3, AllLayers, 3}}));
    Push({'c'});
    eq.PadChanges.ModifyMenu("Pad 3");
    EXPECT_EQ(eq.PadChanges.Count, 0);
    // Nothing left to cancel, preset or view: those items are disabled.
    Push({'c', 'p', 'v', EscKey});
    eq.PadChanges.ModifyMenu("Pad 3");
    // Presetting asks a question first, so an empty list of questions shows that 'p' had no
    // effect.
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(ToolViewsTest, PresetAllToolsAsksFirst) {
    Modify.ToolListType = 1;
    questions.answers = {ansNo, ansYes};
    // The item is disabled for an empty list, so the second 'p' can ask again just because the
    // answer No kept the fixture's change.
    Push({'p', 'p', EscKey});
    eq.PadChanges.ModifyMenu("Pad 1");
    EXPECT_EQ(eq.PadChanges.Count, 0);
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0],
              (AskedQuestion{" All tool changes will be lost ", " Continue anyway? ", 616}));
}

TEST_F(ToolViewsTest, ViewModifiedToolsOpensOnTheChosenTypesChange) {
    eq.PadChanges.Insert({0, AllLayers, 1});
    eq.PadChanges.Insert({1, 9, 2});
    Modify.ToolListType = 1;
    Modify.ToolListLayer = 9;
    std::vector<std::string> lines;
    int32_t current = -1;
    app.Idle(100);
    // The view returns only once it is closed, so its window is read by a callback that runs while
    // it waits. The Esc pushed at the end lets the call return.
    app.Then([&] {
        lines = MenuWindowLines(*MenuSyst.OpenMenuChain);
        current = MenuSyst.OpenMenuChain->CurrentIndex;
        keys.PushKey(EscKey);
    });
    eq.PadChanges.ViewModifiedTools();
    // The title and three changes: types 0 and 1 for all layers, then type 1 for layer 9.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Modified Tools");
    // Counted from 0 without the title. Type 1 has two changes, and the one for layer 9 is
    // preferred to the one at index 1.
    EXPECT_EQ(current, 2);
}

TEST_F(ToolViewsTest, TheDrillViewUsesOnlyAllLayerChanges) {
    TDrillEquipment& drill = DrillEquipment;
    drill.Descr.Apertures = table.data();
    drill.Descr.ApertureCount = 2;
    Tool(1, "Drill 406", 406, UsageDrilling); // the hole of type 0 is 16 mil
    drill.DrillChanges.Insert({1, AllLayers, 0});
    // Type 0 drilled with tool 1; Modify Tool picks the rejected entry.
    Push({EnterKey, 'm', UArrKey, EnterKey, EscKey});
    DrillToolsCommand();
    // The same 'm' that stores a single layer for artwork stores AllLayers here. One step up from
    // tool 1 reaches entry 0, and the new change sorts ahead of type 1.
    EXPECT_EQ(Entries(drill.DrillChanges),
              (std::vector<TToolChange>{{0, AllLayers, 0}, {1, AllLayers, 0}}));
    EXPECT_TRUE(drill.ConfigDocument.ModifiedFlag);
}

} // namespace
} // namespace pcb::test
