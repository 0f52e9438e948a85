/*
 * Edits a driver's parameters through its menu and checks the calls that reach the driver. Keys
 * are queued first, then EditParameters runs the menu, and a callback during an idle moment looks
 * at it while it is open. The driver writes a log, and Take returns and empties it, so each test
 * compares just its own calls.
 */
#include "tests/support/output/EquipmentTestSupport.h"
#include "tests/support/shell/MenuFixture.h"

namespace pcb::test {
namespace {

class DriverParamsTest : public TEquipmentFixture<MenuTest> {
protected:
    // The driver stays in memory between tests: its values are set as it starts them.
    DriverParamsTest() {
        Load(eq, "RecVector");
        // Must come after the load, which supplies the entry points. Take then drops these two
        // calls from the log.
        eq.Entries.SetParamValue(0, 1);
        eq.Entries.SetParamValue(1, 10);
        log.Take();
    }

    TArtworkEquipment& eq = ArtworkEquipment;
    TDriverLog log{PluginPath("RecVector")};
};

TEST_F(DriverParamsTest, TheMenuEditsCopiesAndSetsEveryValueLastIndexFirst) {
    ASSERT_TRUE(eq.IsLoaded());
    // Mode is a choice of three, a list at the threshold; Speed an integer 1..100.
    Push({'m', 'b', 's', CtrlBit | 'Y'});
    Type("42");
    Push({EnterKey});
    // Nothing reaches the driver while the menu is open.
    bool sawMenu = false;
    // EditParameters returns when the menu is closed, so the callback has to send Esc itself.
    // sawMenu proves that it ran while the menu was open.
    app.Idle(100);
    app.Then([&] {
        sawMenu = MenuSyst.OpenMenuChain != nullptr;
        EXPECT_EQ(log.Take(), "");
        EXPECT_EQ(+eq.Entries.GetParamPtr(0)->Value, 1);
        keys.PushKey(EscKey);
    });
    eq.EditParameters();
    EXPECT_TRUE(sawMenu);
    EXPECT_EQ(log.Take(), "SetParamValue 1 42\nSetParamValue 0 2\n");
    EXPECT_EQ(+eq.Entries.GetParamPtr(0)->Value, 2);
    EXPECT_EQ(+eq.Entries.GetParamPtr(1)->Value, 42);
    EXPECT_TRUE(eq.ConfigDocument.ModifiedFlag);
}

TEST_F(DriverParamsTest, ClosingUntouchedStillSetsEveryValueAndChangesNothing) {
    Push({EscKey});
    eq.EditParameters();
    EXPECT_EQ(log.Take(), "SetParamValue 1 10\nSetParamValue 0 1\n");
    // The values are sent on closing in any case, but the configuration counts as modified only
    // after a real change.
    EXPECT_FALSE(eq.ConfigDocument.ModifiedFlag);
}

TEST_F(DriverParamsTest, TheSubmenuShowsEachParameterAsItsKind) {
    std::vector<std::string> lines;
    app.Idle(100);
    app.Then([&] {
        lines = MenuWindowLines(*MenuSyst.OpenMenuChain);
        keys.PushKey(EscKey);
    });
    eq.EditParameters();
    // The title and one line for each of the two parameters.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Driver Parameters"), std::string::npos);
    EXPECT_NE(lines[1].find("Mode"), std::string::npos);
    EXPECT_NE(lines[1].find("Slow"), std::string::npos);
    EXPECT_NE(lines[2].find("Speed"), std::string::npos);
    EXPECT_NE(lines[2].find("10"), std::string::npos);
}

TEST_F(DriverParamsTest, SelectToolListsTheApertureTableFromTheRejectedEntry) {
    // Both the starting position and the result: Down goes from 2 to 3, Home to the rejected entry
    // 0, and Esc leaves it unchanged.
    int32_t tool = 2;
    Push({DArrKey, EnterKey});
    EXPECT_TRUE(eq.SelectTool(tool));
    EXPECT_EQ(tool, 3);
    Push({HomeKey, EnterKey});
    EXPECT_TRUE(eq.SelectTool(tool));
    EXPECT_EQ(tool, 0);
    Push({EscKey});
    EXPECT_FALSE(eq.SelectTool(tool));
    EXPECT_EQ(tool, 0);
}

} // namespace
} // namespace pcb::test
