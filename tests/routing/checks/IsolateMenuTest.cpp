// The Check Violations menu: its items in order with their help numbers, the enabling
// rules over the conductive range and the editor's layers, and the settings it shows.
#include "IsolateTestSupport.h"

#include "board/base/ModuleReset.h"
#include "routing/checks/IsolateMenu.h"

#include <memory>

namespace pcb::test {
namespace {

// Builds the menu over a test editor and keeps the codes its hook receives. The tests change
// global settings and the editor's layers after the menu is built, so captions, values and
// enabling have to be worked out when asked for.
class IsolateMenuTest : public DefaultDimensions {
protected:
    void SetUp() override {
        Isolate.Editor = &editor;
        // The fixture owns the menu. The hook captures this, so the menu must not be used after
        // the fixture is gone.
        menu.reset(
            NewCheckViolationsMenu([this](int code) { hookCodes.push_back(code); }, nullptr));
    }
    void TearDown() override {
        menu->Done();
        ResetAllModules();
    }
    // Follows the Next links from FirstItem, so the indices in the tests are menu positions: 0 to
    // 2 are the layer commands, 3 the holes, 4 the mode and 5 text to text. An item inserted in
    // between shifts them.
    std::vector<TMenuEntry*> Items() const {
        std::vector<TMenuEntry*> items;
        for (TMenuEntry* item = menu->FirstItem; item; item = item->Next)
            items.push_back(item);
        return items;
    }

    TTestGapEditor editor;
    std::unique_ptr<TSubMenu> menu;
    std::vector<int> hookCodes;
};

TEST_F(IsolateMenuTest, ListsTheItemsInOrderWithTheirHelpNumbers) {
    EXPECT_EQ(menu->CaptionText, ">Check Violations");
    EXPECT_EQ(menu->Help, 405);
    // The menu's own action has to reach the hook with its code unchanged.
    menu->OnAction(0);
    EXPECT_EQ(hookCodes, std::vector<int>{0});
    const std::vector<std::pair<std::string_view, uint16_t>> expected{
        {">All Layers", 406},      {">Layers A and B", 407}, {">Default Layer", 408},
        {">Holes Distance|", 409}, {">Mode", 410},           {">Text to Text", 411}};
    std::vector<std::pair<std::string_view, uint16_t>> items;
    for (TMenuEntry* item : Items())
        items.push_back({item->CaptionText, item->Help});
    EXPECT_EQ(items, expected);
    EXPECT_EQ(Items()[4]->ValueText(), " Standard ");
    EXPECT_EQ(Items()[5]->ValueText(), " On ");
    // The same entries are asked again without rebuilding the menu, so their values must follow
    // the variables.
    CheckMode = cmTwoParts, TextToText = 0;
    EXPECT_EQ(Items()[4]->ValueText(), " Two Parts ");
    EXPECT_EQ(Items()[5]->ValueText(), " Off ");
}

// A layer command is enabled only if the layers it names lie from First to Last, both included:
// with 9 to 14, layer 14 passes and 15 does not. The range 9 to 8 is empty, which disables even
// All Layers. Holes Distance does not depend on the range.
TEST_F(IsolateMenuTest, LayerCommandsNeedConductiveLayers) {
    struct TCase {
        const char* Name;
        int32_t First, Last;
        int LayerA, LayerB, Default;
        bool All, AB, Default_;
    } cases[] = {
        {"defaults", 9, 14, 9, 14, 9, true, true, true},
        {"layer B outside", 9, 14, 9, 15, 14, true, false, true},
        {"default layer outside", 9, 14, 10, 13, 21, true, true, false},
        {"no conductive layer", 9, 8, 9, 14, 9, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FirstConductiveLayer = c.First, LastConductiveLayer = c.Last;
        editor.LayerA_ = c.LayerA, editor.LayerB_ = c.LayerB, editor.DefaultLayer_ = c.Default;
        const std::vector<TMenuEntry*> items = Items();
        EXPECT_EQ(items[0]->Enabled(), c.All);
        EXPECT_EQ(items[1]->Enabled(), c.AB);
        EXPECT_EQ(items[2]->Enabled(), c.Default_);
        EXPECT_TRUE(items[3]->Enabled());
    }
    Isolate.Editor = nullptr;
    EXPECT_FALSE(Items()[1]->Enabled());
    EXPECT_FALSE(Items()[2]->Enabled());
}

// The holes of 16 lie 20 apart, which leaves 4 units, under the gap of 10. The command marks the
// pair and flags the editor once, but does not redraw it as a report with violations does.
TEST_F(IsolateMenuTest, HolesDistanceMarksWithoutAReport) {
    const int32_t a = editor.Board.AddPad(1000, 1000, 0);
    const int32_t b = editor.Board.AddPad(1020, 1000, 0);
    Items()[3]->Execute();
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{a, b}));
    EXPECT_EQ(editor.Flagged, 1);
    EXPECT_EQ(editor.Redrawn, 0);
    EXPECT_TRUE(TextMsg.ClosingAll);
    // The selection flag is scratch for the check and must not stay on the elements.
    for (int32_t p = 1; p <= editor.Board.Count(); ++p)
        EXPECT_FALSE(editor.Board.ElemAt(p)->Has(efGapSelected));
}

} // namespace
} // namespace pcb::test
