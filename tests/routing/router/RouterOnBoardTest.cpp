// The router on the board editor, through the editor's own lifting and erasing, lays the
// same board as on the plain store of the router's tests.
#include "board/base/ModuleReset.h"
#include "routing/router/EditorRouter.h"
#include "tests/support/editing/EditOpsFixture.h"
#include "tests/support/routing/RouterCorridor.h"

namespace pcb::test {
namespace {

// The corridor board, sorted as a read board is; its net to route.
TLink SortedCorridor(TUndoList& b) {
    int parts = 0;
    const TLink link = BuildCorridor(b, 1400, parts).first;
    b.Sort();
    return link;
}

class RouterOnBoardTest : public EditOpsTest {
protected:
    void SetUp() override {
        BoardSetup.RouterGridStep = 25;
        BoardSetup.FirstCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20};
    }
    void TearDown() override { ResetAllModules(); }
    static RouterStats Route(TLink link) {
        RouterOptions options;
        options.Depth = 1;
        options.Mark = true;
        options.SecondaryTargets = true;
        RouterStats stats;
        EXPECT_EQ(
            RouteConnection(link.first, link.second, TBox{0, 0, MaxColumn, MaxRow}, options, stats),
            RouteDone);
        return stats;
    }
};

TEST_F(RouterOnBoardTest, TheRouterOnTheBoardLaysWhatItLaysOnThePlainStore) {
    UndoRecording = false;
    TRoutingBoard plain(4000, 200);
    const TLink plainLink = SortedCorridor(plain.Store);
    ASSERT_TRUE(SetupRouting(plain, false));
    const RouterStats plainStats = Route(plainLink);
    FreeWorkspace();
    ASSERT_EQ(plainStats.RippedUp, 1);

    SetUndoShell(&undoShell);
    UndoRecording = true;
    const TLink link = SortedCorridor(board);
    Begin();
    TEditorRouter router(board);
    ASSERT_TRUE(SetupRoutingOn(router, router, board, false));
    EXPECT_EQ(Route(link), plainStats);
    plain.Store.ChangeAllFlags(FlagOperand(0, efVisited | efWork | efSavedVisited));
    EXPECT_EQ(BoardDump(), Dump(plain.Store));
    ExpectUndoneToBefore();
}

} // namespace
} // namespace pcb::test
